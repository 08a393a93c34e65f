#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::testing {

// A PostgreSQL cluster of its own in a temporary folder, listening only on a Unix socket there
// and run by an unprivileged user (the server refuses root); stopped and removed at the end.
// For the line tests and the store benchmark.
class PostgresCluster {
 public:
  // `durable`: the server's own defaults (fsync on), as a line would run it; else fsync off.
  // `tls`: also on TCP at localhost, TLS only, with a certificate of a CA made here (ca.crt).
  explicit PostgresCluster(bool durable = false, bool tls = false) {
    const std::string bin = ServerPrograms();
    if (bin.empty()) {
      problem_ = "no PostgreSQL server programs (make deps installs the postgresql package)";
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_pg_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      problem_ = "no temporary folder";
      return;
    }
    folder_ = pattern;
    std::string as;
    if (geteuid() == 0) {
      // The folder and everything in it belongs to nobody, who runs the server.
      if (Run("chown nobody " + folder_) != 0) {
        problem_ = "cannot hand " + folder_ + " to nobody";
        return;
      }
      as = "runuser -u nobody -- ";
    }
    const std::string data = folder_ + "/data";
    // A copy of one cluster made once: initdb costs seconds, a copy a fraction of one.
    const std::string made = Template(bin, as);
    if (made.empty() || Run("cp -a " + made + " " + data) != 0) {
      problem_ = "initdb failed";
      return;
    }
    // No TCP at all, unless for TLS.
    std::string settings =
        "-k " + folder_ + " -c listen_addresses=''" + (durable ? "" : " -c fsync=off");
    if (tls) {
      if (!MakeCertificates(as)) {
        problem_ = "openssl could not make the certificates";
        return;
      }
      port_ = FreePort();
      settings = "-k " + folder_ + " -c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                 " -c ssl=on -c ssl_cert_file=" + folder_ +
                 "/server.crt -c ssl_key_file=" + folder_ + "/server.key" +
                 (durable ? "" : " -c fsync=off");
    }
    start_ = as + bin + "/pg_ctl -D " + data + " -w -l " + folder_ + "/log -o \"" + settings +
             "\" start";
    if (Run(start_) != 0) {
      problem_ = "the server did not start (see " + folder_ + "/log)";
      return;
    }
    stop_ = as + bin + "/pg_ctl -D " + data + " -m immediate stop";
    uri_ = "postgresql:///postgres?host=" + folder_ + "&user=line" +
           (tls ? "&port=" + std::to_string(port_) : "");
  }
  ~PostgresCluster() {
    if (!stop_.empty()) Run(stop_);
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Why there is no server; empty when there is one.
  const std::string& problem() const { return problem_; }
  const std::string& uri() const { return uri_; }
  // The same database as `user`, over the Unix socket.
  std::string UriAs(const std::string& user) const {
    return "postgresql:///postgres?host=" + folder_ + "&user=" + user +
           (port_ != 0 ? "&port=" + std::to_string(port_) : "");
  }
  const std::string& folder() const { return folder_; }
  // The server gone (as a crash or a pull of the plug leaves it) and back; true when done.
  bool Stop() const { return Run(stop_) == 0; }
  bool Start() const { return Run(start_) == 0; }
  int port() const { return port_; }

  // Runs `sql` with psql on `uri`; its exit status, and what it printed (both streams) in `said`.
  static int Psql(const std::string& uri, const std::string& sql, std::string* said = nullptr) {
    const std::string command =
        "psql -X -q -A -t -v ON_ERROR_STOP=1 '" + uri + "' -c \"" + sql + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
      out += buffer.data();
    }
    const int status = pclose(pipe);
    if (said != nullptr) *said = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // A CA and the server's certificate for localhost, signed by it; the key is the server's own.
  bool MakeCertificates(const std::string& as) {
    const std::string f = folder_ + "/";
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    if (Run("openssl req -x509 " + key + " -keyout " + f + "ca.key -out " + f +
            "ca.crt -days 2 -subj /CN=corvane-test-ca") != 0 ||
        Run("openssl req " + key + " -keyout " + f + "server.key -out " + f +
            "server.csr -subj /CN=localhost") != 0 ||
        Run("printf 'subjectAltName=DNS:localhost\\n' > " + f + "san.ext") != 0 ||
        Run("openssl x509 -req -in " + f + "server.csr -CA " + f + "ca.crt -CAkey " + f +
            "ca.key -CAcreateserial -out " + f + "server.crt -days 2 -extfile " + f + "san.ext") !=
            0) {
      return false;
    }
    Run("chmod 600 " + f + "server.key");
    if (!as.empty()) Run("chown nobody " + f + "server.key " + f + "server.crt");
    return true;
  }
  // A port nobody listens on now (the kernel's choice for port 0).
  static int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
  }
  // The data folder of a fresh cluster, made by initdb once for every test of this machine's
  // user and server version and never started itself; empty when initdb failed. Tests starting
  // together wait for the one that makes it, and it appears whole or not at all.
  static std::string Template(const std::string& bin, const std::string& as) {
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    const std::string name = "corvane_pg_template_" + std::to_string(geteuid()) + "_" +
                             std::filesystem::path(bin).parent_path().filename().string();
    const std::string made = (tmp / name).string();
    const int lock = open((made + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return {};
    flock(lock, LOCK_EX);
    std::string result;
    if (std::filesystem::exists(made + "/PG_VERSION")) {
      result = made;
    } else {
      std::string building = (tmp / (name + "_XXXXXX")).string();
      if (mkdtemp(building.data()) != nullptr &&
          (as.empty() || Run("chown nobody " + building) == 0) &&
          Run(as + bin + "/initdb -D " + building + "/data -U line --auth=trust -E UTF8") == 0 &&
          std::rename((building + "/data").c_str(), made.c_str()) == 0) {
        result = made;
      }
      std::error_code ignored;
      std::filesystem::remove_all(building, ignored);
    }
    flock(lock, LOCK_UN);
    close(lock);
    return result;
  }
  static int Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
  }
  static std::string ServerPrograms() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
      if (std::filesystem::exists(entry.path() / "bin" / "initdb")) {
        return (entry.path() / "bin").string();
      }
    }
    return {};
  }

  std::string folder_;
  std::string problem_;
  std::string stop_;
  std::string start_;
  std::string uri_;
  int port_ = 0;
};

}  // namespace corvane::testing
