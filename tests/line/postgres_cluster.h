#pragma once

#include <stdlib.h>
#include <unistd.h>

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
  explicit PostgresCluster(bool durable = false) {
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
    if (Run(as + bin + "/initdb -D " + data + " -U line --auth=trust -E UTF8 --no-sync") != 0) {
      problem_ = "initdb failed";
      return;
    }
    // No TCP at all.
    const std::string settings =
        "-k " + folder_ + " -c listen_addresses=''" + (durable ? "" : " -c fsync=off");
    if (Run(as + bin + "/pg_ctl -D " + data + " -w -l " + folder_ + "/log -o \"" + settings +
            "\" start") != 0) {
      problem_ = "the server did not start (see " + folder_ + "/log)";
      return;
    }
    stop_ = as + bin + "/pg_ctl -D " + data + " -m immediate stop";
    uri_ = "postgresql:///postgres?host=" + folder_ + "&user=line";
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

 private:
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
  std::string uri_;
};

}  // namespace corvane::testing
