// A chip handler's loop against corvane_line, end to end: four stations, each on corvane_emu over
// a pseudo-terminal whose socket the handler fills and empties through the emulator's socket
// control, starts through the API and follows through the events, one station failing its chips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../data/temp_dir.h"
#include "production/job.h"
#include "production/results_store.h"

extern char** environ;

namespace corvane::line {
namespace {

using Json = nlohmann::json;

// A child process whose standard output the test reads line by line.
class Child {
 public:
  bool Start(std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
    if (spawned != 0) pid_ = -1;
    return spawned == 0;
  }
  ~Child() { Stop(SIGTERM); }

  // Ends it and waits for it.
  void Stop(int signal) {
    if (pid_ > 0) {
      ::kill(pid_, signal);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }

  // The next whole line it wrote (without its newline); nullopt at its end or after `limitS`
  // seconds, a bound only against a hang.
  std::optional<std::string> Line(int limitS = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitS);
    for (;;) {
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (std::chrono::steady_clock::now() > until) return std::nullopt;
      pollfd watch{out_, POLLIN, 0};
      if (::poll(&watch, 1, 500) <= 0) continue;
      char chunk[16384];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // A whole line already read, without waiting.
  std::optional<std::string> Ready() {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
  }
  // Reads what is there; false at its end.
  bool Fill() {
    char chunk[16384];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  // Everything it wrote, once it ended; its exit waited for.
  std::string Rest() {
    while (Fill()) {
    }
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return std::exchange(buffer_, {});
  }
  int Fd() const { return out_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// One programmer of the line: its emulator, the FIFO of its socket, and what the handler did.
struct Station {
  Child emulator;
  std::string link;
  int control = -1;  // the socket control's FIFO, open for writing
  bool chipIn = false;
  int started = 0;
  // The handler's step on this station: what it waits for now.
  enum class Waits { Nothing, Inserted, ChipEnd, Removed } waits = Waits::Nothing;
  std::unique_ptr<Child> start;  // the start request in flight
  bool answered = false;         // its answer came
  bool ended = false;            // the chip's end came
};

constexpr int kStations = 4;
constexpr int kChips = 200;
constexpr int kFaulty = 3;  // the station whose programmer spoils a cell of every chip

class ChipHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("app.bin", corvane::testing::PatternBytes(2048, 5));
    production::Job job;
    job.name = "handler";
    job.device = "AT89C2051";
    job.image = "app.bin";
    job.imageCrc32 = *production::FileCrc32(dir_.PathOf("app.bin"));
    job.steps = {"program", "verify"};
    job.results = "sqlite:" + dir_.PathOf("results.sqlite");
    ASSERT_EQ(production::WriteJob(job, dir_.PathOf("job.json")), "");
    std::string gang;
    for (int s = 0; s < kStations; ++s) {
      Station& station = stations_[s];
      station.link = dir_.PathOf("com" + std::to_string(s));
      const std::string fifo = dir_.PathOf("socket" + std::to_string(s));
      std::vector<std::string> args{std::string(CORVANE_BINARY_DIR) + "/corvane_emu",
                                    "--link",
                                    station.link,
                                    "--empty-socket",
                                    "--socket-control",
                                    fifo};
      // Programming any other block leaves this cell at 00: verify finds it on every chip.
      if (s == kFaulty) args.insert(args.end(), {"--disturb-cell", "0x10"});
      ASSERT_TRUE(station.emulator.Start(args));
      ASSERT_TRUE(station.emulator.Line());  // its pseudo-terminal, the link in place
      station.control = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(station.control, 0);
      gang += (s == 0 ? "" : ",") + station.link;
    }
    ASSERT_TRUE(line_.Start({std::string(CORVANE_BINARY_DIR) + "/corvane_line", "--gang", gang,
                             "--job", dir_.PathOf("job.json"), "--listen", "127.0.0.1:0",
                             "--token-file", dir_.PathOf("token")}));
    const std::optional<std::string> first = line_.Line();
    ASSERT_TRUE(first && first->rfind("listening on ", 0) == 0) << first.value_or("");
    url_ = first->substr(13);
    url_.erase(url_.find_last_not_of('/') + 1);
    token_ = Output("cat '" + dir_.PathOf("token") + "'");
    token_.erase(token_.find_last_not_of('\n') + 1);
  }
  void TearDown() override {
    line_.Stop(SIGTERM);
    for (Station& station : stations_) {
      if (station.control >= 0) ::close(station.control);
    }
  }

  // Says `change` to the station's socket; its emulator says it back once done.
  void Socket(int s, const std::string& change) {
    const std::string line = change + "\n";
    ASSERT_EQ(::write(stations_[s].control, line.data(), line.size()),
              static_cast<ssize_t>(line.size()));
  }

  // The handler's "chip is in, go", sent without waiting: the answer names the chip.
  void Start(int s) {
    stations_[s].start = std::make_unique<Child>();
    ASSERT_TRUE(stations_[s].start->Start(
        {"curl", "-sS", "--max-time", "60", "-X", "POST", "-w", "\n%{http_code}", "-H",
         "Authorization: Bearer " + token_, url_ + "/api/v1/stations/" + Name(s) + "/start"}));
  }

  // A station on a device path is named by the path's last part.
  static std::string Name(int s) { return "com" + std::to_string(s); }

  int Index(const std::string& name) const {
    for (int s = 0; s < kStations; ++s) {
      if (Name(s) == name) return s;
    }
    return -1;
  }

  corvane::testing::TempDir dir_;
  Station stations_[kStations];
  Child line_;
  std::string url_;
  std::string token_;
};

TEST_F(ChipHandler, TwoHundredChipsEachStartedOnceOnAFullSocketAndEveryOutcomeCounted) {
  Child events;
  ASSERT_TRUE(events.Start({"curl", "-sN", "--max-time", "600", url_ + "/api/v1/events"}));
  ASSERT_TRUE(events.Line());  // the hello: the stream is live

  std::set<std::uint64_t> serials;
  std::map<std::string, std::map<std::string, int>> ended;  // by station, by result
  int begun = 0;
  int done = 0;
  // Each station on its own: insert, start, its chip's end, remove, and again; the four side by
  // side, as a handler with four arms would.
  const auto insert = [&](int s) {
    Socket(s, "insert");
    stations_[s].waits = Station::Waits::Inserted;
    ++begun;
  };
  const auto finish = [&](int s) {
    Station& station = stations_[s];
    if (!station.answered || !station.ended) return;
    Socket(s, "remove");
    station.waits = Station::Waits::Removed;
  };
  for (int s = 0; s < kStations; ++s) insert(s);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (done < kChips ||
         std::any_of(std::begin(stations_), std::end(stations_), [](const Station& station) {
           return station.waits != Station::Waits::Nothing;
         })) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << done << " chips ended";
    std::vector<pollfd> watch{{events.Fd(), POLLIN, 0}};
    for (const Station& station : stations_) {
      watch.push_back({station.emulator.Fd(), POLLIN, 0});
      watch.push_back({station.start ? station.start->Fd() : -1, POLLIN, 0});
    }
    if (::poll(watch.data(), watch.size(), 1000) <= 0) continue;
    if (watch[0].revents != 0) {
      ASSERT_TRUE(events.Fill()) << "the events ended";
    }
    for (int s = 0; s < kStations; ++s) {
      Station& station = stations_[s];
      if (watch[1 + 2 * s].revents != 0) {
        ASSERT_TRUE(station.emulator.Fill());
      }
      if (watch[2 + 2 * s].revents != 0 && station.start) {
        const std::string out = station.start->Rest();
        station.start.reset();
        const std::size_t cut = out.rfind('\n');
        ASSERT_NE(cut, std::string::npos) << out;
        ASSERT_EQ(out.substr(cut + 1), "202") << out;
        const Json answer = Json::parse(out.substr(0, cut), nullptr, false);
        ASSERT_TRUE(answer.contains("serial") && answer["serial"].is_number()) << answer;
        EXPECT_TRUE(serials.insert(answer["serial"].get<std::uint64_t>()).second)
            << "chip " << answer["serial"] << " started twice";
        station.answered = true;
        finish(s);
      }
      while (const std::optional<std::string> said = station.emulator.Ready()) {
        if (*said == "insert") {
          ASSERT_EQ(station.waits, Station::Waits::Inserted);
          station.chipIn = true;
          station.answered = false;
          station.ended = false;
          station.waits = Station::Waits::ChipEnd;
          ++station.started;
          Start(s);
        } else if (*said == "remove") {
          ASSERT_EQ(station.waits, Station::Waits::Removed);
          station.chipIn = false;
          station.waits = Station::Waits::Nothing;
          if (begun < kChips) insert(s);
        } else {
          ADD_FAILURE() << "the emulator said " << *said;
        }
      }
    }
    while (const std::optional<std::string> line = events.Ready()) {
      if (line->rfind("data: ", 0) != 0) continue;
      const Json event = Json::parse(line->substr(6));
      if (event["event"] != "chip_end") continue;
      const int s = Index(event["station"]);
      ASSERT_GE(s, 0) << event;
      ASSERT_TRUE(stations_[s].chipIn) << "a chip ended on an empty socket: " << event;
      ASSERT_EQ(stations_[s].waits, Station::Waits::ChipEnd) << event;
      ASSERT_FALSE(stations_[s].ended) << "a chip ended twice: " << event;
      ++ended[event["station"]][event["chip"]["result"]];
      ++done;
      stations_[s].ended = true;
      finish(s);
    }
  }
  EXPECT_EQ(begun, kChips);
  for (int s = 0; s < kStations; ++s) EXPECT_GT(stations_[s].started, 10) << s;

  // Every outcome is in the store, each chip once, as the events told it.
  auto opening = production::OpenResultsStore("sqlite:" + dir_.PathOf("results.sqlite"));
  ASSERT_TRUE(opening.store);
  std::string error;
  const std::vector<production::ChipRow> rows =
      opening.store->Rows(error).value_or(std::vector<production::ChipRow>{});
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kChips)) << error;
  std::map<std::string, std::map<std::string, int>> stored;
  std::set<std::uint64_t> storedSerials;
  for (const production::ChipRow& row : rows) {
    EXPECT_TRUE(storedSerials.insert(row.serial).second) << row.serial;
    int s = -1;
    for (int i = 0; i < kStations; ++i) {
      if (row.station.find(stations_[i].link) != std::string::npos) s = i;
    }
    ASSERT_GE(s, 0) << row.station;
    ++stored[Name(s)][row.result];
    // A chip on an empty socket would fail its signature, never its verify.
    if (s == kFaulty) {
      EXPECT_EQ(row.result, "fail") << row.serial;
      EXPECT_EQ(row.failedStep, "verify") << row.serial << " " << row.message;
    } else {
      EXPECT_EQ(row.result, "pass") << row.serial << " " << row.message;
    }
  }
  EXPECT_EQ(storedSerials, serials);
  EXPECT_EQ(stored, ended);

  // The metrics count what the store holds.
  const std::string metrics = Output("curl -sS --max-time 20 '" + url_ + "/metrics'");
  for (const auto& [station, results] : stored) {
    for (const char* result : {"pass", "fail", "error"}) {
      const auto found = results.find(result);
      const std::string line = "corvane_chips_total{station=\"" + station + "\",result=\"" +
                               result + "\"} " +
                               std::to_string(found == results.end() ? 0 : found->second) + "\n";
      EXPECT_NE(metrics.find(line), std::string::npos) << line << metrics;
    }
  }
}

}  // namespace
}  // namespace corvane::line
