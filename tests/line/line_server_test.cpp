// corvane_line over real HTTP: curl as the client, promtool on its metrics, headless chromium
// on its dashboard, the stations simulated.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "headless_chromium.h"
#include "postgres_cluster.h"
#include "production/job.h"

extern char** environ;

namespace corvane::line {
namespace {

using Json = nlohmann::json;

// What a shell command wrote on stdout, and its exit status.
struct Ran {
  std::string out;
  int status = -1;
};

Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    ran.out.append(buffer, n);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::string WriteJob(const corvane::testing::TempDir& dir, const std::string& results = {}) {
  dir.Write("eeprom.bin", corvane::testing::PatternBytes(256, 3));
  production::Job job;
  job.name = "line-server";
  job.device = "AT24C02";
  job.image = "eeprom.bin";
  job.imageCrc32 = *production::FileCrc32(dir.PathOf("eeprom.bin"));
  job.steps = {"program", "verify"};
  job.serial = production::SerialSettings{
      0xF0, 4, production::SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
  job.results = results.empty() ? "sqlite:" + dir.PathOf("results.sqlite") : results;
  const std::string path = dir.PathOf("line.json");
  EXPECT_EQ(production::WriteJob(job, path), "");
  return path;
}

// corvane_line on a free port of its choosing, with four simulated stations.
class LineServer : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = WriteJob(dir_, results_);
    tokenFile_ = dir_.PathOf("token");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = std::string(CORVANE_BINARY_DIR) + "/corvane_line";
    std::vector<std::string> args{program,        "--gang",     "1-4",      "--job",
                                  job_,           "--simulate", "--listen", "127.0.0.1:0",
                                  "--token-file", tokenFile_};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out_), nullptr);
    const std::string first = line;
    const std::string prefix = "listening on ";
    ASSERT_EQ(first.rfind(prefix, 0), 0U) << first;
    url_ = first.substr(prefix.size());
    url_.erase(url_.find_last_not_of("/\n") + 1);
    std::FILE* token = std::fopen(tokenFile_.c_str(), "r");
    ASSERT_NE(token, nullptr);
    char text[128] = {};
    ASSERT_NE(std::fgets(text, sizeof text, token), nullptr);
    std::fclose(token);
    token_ = text;
    token_.erase(token_.find_last_not_of('\n') + 1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ != nullptr) std::fclose(out_);
  }

  std::string Curl(const std::string& options, const std::string& path) {
    return "curl -sS --max-time 20 " + options + " '" + url_ + path + "'";
  }
  std::string Bearer() const { return "-H 'Authorization: Bearer " + token_ + "'"; }
  Json Stations() { return Json::parse(Shell(Curl("", "/api/v1/stations")).out)["stations"]; }
  // The status code of a POST, its body in `body`.
  int Post(const std::string& path, const std::string& headers, std::string* body = nullptr) {
    const Ran ran = Shell(Curl("-X POST -w '\\n%{http_code}' " + headers, path));
    const std::size_t cut = ran.out.rfind('\n');
    if (body != nullptr) *body = ran.out.substr(0, cut);
    return std::stoi(ran.out.substr(cut + 1));
  }
  // Starts a chip on `station` and reads the events until that chip's end; the chip_end event.
  // The start's answer, which names the chip before it ends, in `started`.
  Json RunChip(const std::string& station, Json* started = nullptr) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string events = url_ + "/api/v1/events";
    std::vector<std::string> args{"curl", "-sN", "--max-time", "60", events};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t curl = -1;
    EXPECT_EQ(posix_spawnp(&curl, "curl", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::FILE* stream = ::fdopen(out[0], "r");
    char line[65536];
    EXPECT_NE(std::fgets(line, sizeof line, stream), nullptr);  // the hello: the stream is live
    std::string body;
    EXPECT_EQ(Post("/api/v1/stations/" + station + "/start", Bearer(), &body), 202) << body;
    if (started != nullptr) *started = Json::parse(body, nullptr, false);
    Json end;
    while (std::fgets(line, sizeof line, stream) != nullptr) {
      const std::string text = line;
      if (text.rfind("data: ", 0) != 0) continue;
      const Json event = Json::parse(text.substr(6));
      if (event["event"] == "chip_end" && event["station"] == station) {
        end = event;
        break;
      }
    }
    ::kill(curl, SIGTERM);
    ::waitpid(curl, nullptr, 0);
    std::fclose(stream);
    return end;
  }

  corvane::testing::TempDir dir_;
  std::string results_;  // the job's store; a SQLite file of the test's own when empty
  std::string job_;
  std::string tokenFile_;
  std::string token_;
  std::string url_;
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
};

TEST_F(LineServer, MakesItsTokenFileReadableByItsOwnerOnly) {
  struct stat info {};
  ASSERT_EQ(::stat(tokenFile_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(token_.size(), 64U);
}

TEST_F(LineServer, ListsEveryStationAndTheJob) {
  const Json stations = Stations();
  ASSERT_EQ(stations.size(), 4U);
  EXPECT_EQ(stations[0]["name"], "Com1");
  EXPECT_EQ(stations[3]["name"], "Com4");
  EXPECT_EQ(stations[0]["state"], "idle");
  EXPECT_EQ(stations[0]["job"], "line-server");
  const Json job = Json::parse(Shell(Curl("", "/api/v1/job")).out);
  EXPECT_EQ(job["name"], "line-server");
  EXPECT_EQ(job["device"], "AT24C02");
  EXPECT_EQ(job["steps"], Json({"program", "verify"}));
}

TEST_F(LineServer, ControlWithoutTheRightTokenIsRefusedAndChangesNothing) {
  for (const std::string& headers :
       {std::string(), std::string("-H 'Authorization: Bearer wrong'"),
        "-H 'Authorization: Bearer " + token_ + "x'", "-H 'Authorization: " + token_ + "'"}) {
    EXPECT_EQ(Post("/api/v1/stations/Com1/start", headers), 401) << headers;
    EXPECT_EQ(Post("/api/v1/stop", headers), 401) << headers;
  }
  const Json stations = Stations();
  for (const Json& station : stations) {
    EXPECT_EQ(station["state"], "idle");
    EXPECT_TRUE(station["running"].is_null());
    EXPECT_EQ(station["passed"], 0);
  }
}

// The corvane_prog stations corvane_line runs: one per port, from its start on.
std::vector<pid_t> StationProcesses(pid_t line) {
  std::vector<pid_t> children;
  std::istringstream list(Shell("ps -o pid= --ppid " + std::to_string(line)).out);
  for (pid_t pid; list >> pid;) children.push_back(pid);
  return children;
}

TEST_F(LineServer, AStartRunsOneChipWhoseEndReachesTheEventsAndTheCounts) {
  const std::vector<pid_t> processes = StationProcesses(pid_);
  EXPECT_EQ(processes.size(), 4U);
  Json started;
  const Json end = RunChip("Com2", &started);
  ASSERT_FALSE(end.is_null());
  EXPECT_EQ(end["chip"]["result"], "pass");
  EXPECT_EQ(end["chip"]["serial"], 1);
  // Answered with the chip's number as it started, not with its outcome.
  EXPECT_EQ(started["station"], "Com2") << started;
  EXPECT_EQ(started["serial"], 1) << started;
  EXPECT_FALSE(started.contains("result")) << started;
  EXPECT_EQ(RunChip("Com3", &started)["chip"]["serial"], 2);
  EXPECT_EQ(started["serial"], 2) << started;
  // Each chip went to the station already waiting for it: no station was started again.
  EXPECT_EQ(StationProcesses(pid_), processes);
  const Json stations = Stations();
  EXPECT_EQ(stations[1]["passed"], 1);
  EXPECT_EQ(stations[2]["passed"], 1);
  EXPECT_EQ(stations[0]["passed"], 0);
  EXPECT_EQ(stations[1]["last_chip"]["serial"], 1);
}

TEST_F(LineServer, AStartNamesOnlyStationsOfTheLine) {
  std::string body;
  EXPECT_EQ(Post("/api/v1/stations/Com9/start", Bearer(), &body), 404);
  EXPECT_NE(body.find("Com9"), std::string::npos);
}

TEST_F(LineServer, AStopIsAnsweredAndLeavesTheStationsStopped) {
  std::string body;
  EXPECT_EQ(Post("/api/v1/stop", Bearer(), &body), 200) << body;
  for (const Json& station : Stations()) EXPECT_EQ(station["state"], "stopped");
  // The waiting stations end at once; a generous bound only against a hang.
  for (int wait = 0; wait < 1000 && !StationProcesses(pid_).empty(); ++wait) ::usleep(20000);
  EXPECT_TRUE(StationProcesses(pid_).empty());
  for (const Json& station : Stations()) EXPECT_EQ(station["state"], "stopped");
}

TEST_F(LineServer, MetricsPassPromtoolAndCountTheChips) {
  RunChip("Com1");
  const std::string metrics = dir_.PathOf("metrics.txt");
  ASSERT_EQ(Shell(Curl("-o '" + metrics + "'", "/metrics")).status, 0);
  const Ran check = Shell("promtool check metrics < '" + metrics + "' 2>&1");
  EXPECT_EQ(check.status, 0) << check.out;
  const Ran text = Shell("cat '" + metrics + "'");
  EXPECT_NE(text.out.find("corvane_chips_total{station=\"Com1\",result=\"pass\"} 1"),
            std::string::npos);
}

// One page, loaded once: its cards come from the server, and a chip's end changes them in place
// through the events, the bar showing the chip's way through its steps while it runs.
TEST_F(LineServer, TheDashboardShowsEveryStationAndItsCountsChange) {
  corvane::testing::HeadlessChromium chromium;
  ASSERT_TRUE(chromium.Start());
  // The page speaks the reader's language when the server is not told one.
  ASSERT_TRUE(chromium.Open(url_ + "/", "en-US,en;q=0.9"));
  ASSERT_TRUE(chromium.WaitFor("document.querySelectorAll('.card').length === 4"));
  EXPECT_EQ(chromium.Evaluate("document.documentElement.lang"), "en");
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com1 .state').textContent"),
            "Idle");

  ASSERT_TRUE(chromium.Open(url_ + "/", "zh-CN,zh;q=0.9,en;q=0.5"));
  ASSERT_TRUE(
      chromium.WaitFor("document.querySelectorAll('.card').length === 4 && "
                       "document.getElementById('link').textContent === T.connected"));
  EXPECT_EQ(chromium.Evaluate("[...document.querySelectorAll('.card')].map((c) => c.id)"),
            Json({"station-Com1", "station-Com2", "station-Com3", "station-Com4"}));
  EXPECT_EQ(chromium.Evaluate("document.documentElement.lang"), "zh-CN");
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com1 .state').textContent"),
            "空闲");
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com1 .n-pass').textContent"), "0");
  EXPECT_EQ(chromium.Evaluate("document.getElementById('total-pass').textContent"), "0");
  EXPECT_EQ(chromium.Evaluate("typeof Chart"), "function");  // served by the program itself
  // What Com1's bar shows at each change of the page, and a mark a reload would lose.
  ASSERT_EQ(chromium.Evaluate(R"(
      window.loadedOnce = true;
      window.bars = [];
      new MutationObserver(() => {
        const card = document.getElementById('station-Com1');
        const bar = card.querySelector('.bar');
        if (card.classList.contains('running') && getComputedStyle(bar).visibility === 'visible')
          bars.push(bar.dataset.percent);
      }).observe(document.getElementById('cards'), {subtree: true, childList: true});
      true)"),
            true);

  ASSERT_EQ(RunChip("Com1")["chip"]["result"], "pass");
  ASSERT_TRUE(chromium.WaitFor("document.getElementById('total-pass').textContent === '1'"));
  EXPECT_EQ(chromium.Evaluate("window.loadedOnce === true"), true);
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com1 .n-pass').textContent"), "1");
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com2 .n-pass').textContent"), "0");
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com1 .state').textContent"),
            "空闲");
  EXPECT_EQ(chromium.Evaluate("document.querySelector('#station-Com1 .bar').dataset.percent"), "");
  // The bar ran while the chip did: unknown before its first step, then up through the steps
  // (program, verify: half each) and never back.
  const Json bars = chromium.Evaluate("bars");
  ASSERT_TRUE(bars.is_array() && !bars.empty()) << bars;
  std::vector<int> percents;
  for (const Json& bar : bars) {
    if (bar != "") percents.push_back(std::stoi(bar.get<std::string>()));
  }
  ASSERT_FALSE(percents.empty()) << bars;
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << bars;
  EXPECT_GE(percents.back(), 50) << bars;
  EXPECT_LE(percents.back(), 100) << bars;
}

// The same server on a PostgreSQL store that other stations, elsewhere, write to as well.
class LineServerOnPostgres : public LineServer {
 protected:
  void SetUp() override {
    ASSERT_EQ(cluster_.problem(), "");
    ASSERT_EQ(Shell(std::string(CORVANE_BINARY_DIR) + "/corvane_prog --batch --results '" +
                    cluster_.uri() + "' --init-results >/dev/null")
                  .status,
              0);
    results_ = cluster_.uri();
    LineServer::SetUp();
  }
  const corvane::testing::PostgresCluster cluster_;
};

// The line view is the store's: stations of other PCs, which this server never ran, are there
// with their chips, and another job's chips are not. (This server's own stations are simulated:
// their chips go to a file of their own, never into a production store.)
TEST_F(LineServerOnPostgres, TheLineViewShowsEveryStationThatWroteToTheJobsStore) {
  const auto reservation = [](const std::string& job, int serial, const std::string& station) {
    return "('" + job + "', " + std::to_string(serial) + ", '" + station +
           "', 'AT24C02', '', '2026-01-01T00:00:00Z', '', 'corvane_prog', '1', '', false)";
  };
  const auto outcome = [](int serial, const std::string& result) {
    return "('line-server', " + std::to_string(serial) + ", '" + result +
           "', '2026-01-01T00:00:01Z', '" + (result == "pass" ? "" : "verify") + "', '', '" +
           (result == "pass" ? "" : "verify_mismatch") + "', '', '', '', '', '', 'x')";
  };
  const std::string insert =
      "INSERT INTO reservations (job, serial, station, device, image_crc32, started, job_sha256, "
      "program, version, operator, simulated) VALUES " +
      reservation("line-server", 900, "line-pc-2:/dev/ttyUSB0") + ", " +
      reservation("line-server", 901, "line-pc-3:/dev/ttyACM0") + ", " +
      reservation("line-server", 902, "line-pc-2:/dev/ttyUSB0") + ", " +
      reservation("line-server", 903, "line-pc-3:/dev/ttyACM0") + ", " +
      reservation("line-server", 904, "line-pc-2:/dev/ttyUSB0") + ", " +
      reservation("other-job", 1, "line-pc-4:/dev/ttyUSB0") +
      "; INSERT INTO outcomes (job, serial, result, finished, failed_step, message, failure_kind, "
      "expected, found, signature, chip_crc32, previous_hash, record_hash) VALUES " +
      outcome(900, "fail") + ", " + outcome(901, "pass") + ", " + outcome(902, "pass") + ", " +
      outcome(903, "pass") + ";";
  ASSERT_EQ(corvane::testing::PostgresCluster::Psql(cluster_.uri(), insert), 0);
  const Json view = Json::parse(Shell(Curl("", "/api/v1/line")).out);
  EXPECT_EQ(view["job"], "line-server");
  ASSERT_EQ(view["stations"].size(), 2U) << view;
  const Json first = view["stations"][0];
  EXPECT_EQ(first["host"], "line-pc-2");
  EXPECT_EQ(first["port"], "/dev/ttyUSB0");
  EXPECT_EQ(first["passed"], 1);
  EXPECT_EQ(first["failed"], 1);
  EXPECT_EQ(first["unfinished"], 1);  // 904: reserved, no outcome yet
  EXPECT_DOUBLE_EQ(first["yield"].get<double>(), 0.5);
  EXPECT_EQ(first["last_chip"]["serial"], 902);
  const Json second = view["stations"][1];
  EXPECT_EQ(second["host"], "line-pc-3");
  EXPECT_EQ(second["passed"], 2);
  EXPECT_EQ(view["totals"]["passed"], 3);
  EXPECT_EQ(view["totals"]["failed"], 1);
  EXPECT_EQ(view.dump().find("line-pc-4"), std::string::npos);

  // The dashboard shows it in a section of its own.
  corvane::testing::HeadlessChromium chromium;
  ASSERT_TRUE(chromium.Start());
  ASSERT_TRUE(chromium.Open(url_ + "/", "en"));
  ASSERT_TRUE(chromium.WaitFor("document.querySelectorAll('.line-station').length === 2"));
  EXPECT_EQ(chromium.Evaluate("document.querySelector('.line-station .n-pass').textContent"), "1");
  EXPECT_EQ(chromium.Evaluate("document.getElementById('line').textContent.includes('line-pc-3')"),
            true);
}

// Without a store to read, the line view says why and the rest of the API goes on.
TEST_F(LineServer, TheLineViewOfAStoreThatCannotBeReadIsUnavailable) {
  std::filesystem::remove(dir_.PathOf("results.sqlite"));
  const Ran ran = Shell(Curl("-w '\\n%{http_code}'", "/api/v1/line"));
  EXPECT_EQ(ran.out.substr(ran.out.rfind('\n') + 1), "503") << ran.out;
  EXPECT_EQ(Stations().size(), 4U);
}

}  // namespace
}  // namespace corvane::line
