// A line that rides out its store's outages: four corvane_prog stations with a lease, each chip
// signalled by a line on its standard input, while the test stops the server twice and makes it
// refuse connections once. The outages last two seconds and one (not ten): a station's
// behaviour is the same from the first failed statement on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "postgres_cluster.h"
#include "production/job.h"
#include "production/results_store.h"
#include "production/spool.h"

extern char** environ;

namespace corvane::production {
namespace {

using corvane::testing::PostgresCluster;

// One station: its chip signals through a pipe, its stderr in a file.
struct Station {
  pid_t pid = -1;
  int signals = -1;
  std::string errPath;
};

Station StartStation(const std::vector<std::string>& args, const std::string& errPath) {
  Station station;
  station.errPath = errPath;
  int pipeEnds[2];
  // Close-on-exec: no other station may hold this one's signals open past their end.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return station;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawnp(&station.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    station.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  station.signals = pipeEnds[1];
  return station;
}

void Signal(std::vector<Station>& stations, int chips) {
  for (Station& station : stations) {
    for (int i = 0; i < chips; ++i) EXPECT_EQ(write(station.signals, "\n", 1), 1);
  }
}

int WaitFor(Station& station) {
  if (station.signals >= 0) close(station.signals);
  int status = 0;
  if (station.pid < 0 || waitpid(station.pid, &status, 0) != station.pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Polls until the store holds `count` passed chips (half a minute at most).
bool Passed(const std::string& uri, int count) {
  for (int tries = 0; tries < 600; ++tries) {
    std::string said;
    if (PostgresCluster::Psql(uri, "SELECT COUNT(*) FROM outcomes WHERE result = 'pass'", &said) ==
            0 &&
        std::atoi(said.c_str()) >= count) {
      return true;
    }
    usleep(50'000);
  }
  return false;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Outage, FourLeasingStationsRideOutAServerStoppedTwiceAndRefusingOnce) {
  const PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  const corvane::testing::TempDir dir;
  // The stations' spools for a server live in the state folder: this test's own.
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string keptState = oldState != nullptr ? oldState : "";
  setenv("XDG_STATE_HOME", dir.PathOf("state").c_str(), 1);
  const std::string program = std::string(CORVANE_BINARY_DIR) + "/corvane_prog";
  ASSERT_EQ(
      std::system((program + " --batch --results '" + cluster.uri() + "' --init-results >/dev/null")
                      .c_str()),
      0);
  dir.Write("eeprom.bin", corvane::testing::PatternBytes(256, 3));
  Job job;
  job.name = "outage";
  job.device = "AT24C02";
  job.image = "eeprom.bin";
  job.imageCrc32 = *FileCrc32(dir.PathOf("eeprom.bin"));
  job.steps = {"program", "verify"};
  job.serial = SerialSettings{0xF0, 4, SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
  job.lease = 5;
  ASSERT_EQ(WriteJob(job, dir.PathOf("job.json")), "");

  constexpr int kStations = 4;
  std::vector<Station> stations;
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(
        StartStation({program, "--batch", "--simulate", "--job", dir.PathOf("job.json"), "--insert",
                      "stdin", "--results", cluster.uri()},
                     dir.PathOf("err" + std::to_string(i))));
    ASSERT_GT(stations.back().pid, 0);
  }
  Signal(stations, 3);
  ASSERT_TRUE(Passed(cluster.uri(), 3 * kStations));
  // Twice the server is gone while chips are signalled: the lease's numbers keep the stations
  // programming, the outcomes wait in the spool.
  int signalled = 3;
  for (int outage = 0; outage < 2; ++outage) {
    ASSERT_TRUE(cluster.Stop());
    Signal(stations, 2);
    usleep(2'000'000);
    ASSERT_TRUE(cluster.Start());
    Signal(stations, 1);
    signalled += 3;
    ASSERT_TRUE(Passed(cluster.uri(), signalled * kStations)) << "outage " << outage;
  }
  // Once it refuses every connection, its sessions ended (said from another database).
  const std::string other = "postgresql:///template1?host=" + cluster.folder() + "&user=line";
  ASSERT_EQ(PostgresCluster::Psql(other, "ALTER DATABASE postgres WITH ALLOW_CONNECTIONS false"),
            0);
  PostgresCluster::Psql(other,
                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                        "'postgres' AND pid <> pg_backend_pid()");
  Signal(stations, 2);
  signalled += 2;
  usleep(1'000'000);
  ASSERT_EQ(PostgresCluster::Psql(other, "ALTER DATABASE postgres WITH ALLOW_CONNECTIONS true"), 0);
  std::string told;
  for (Station& station : stations) {
    EXPECT_EQ(WaitFor(station), 0) << FileText(station.errPath);
    told += FileText(station.errPath);
  }
  EXPECT_NE(told.find("本地队列"), std::string::npos) << "some outcome waited in a spool: " << told;

  // Every chip once, passed; every number leased and not used, void; nothing left behind.
  StoreOpening opening = OpenResultsStore(cluster.uri());
  ASSERT_TRUE(opening.store) << opening.error;
  std::string error;
  const auto rows = opening.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  std::set<std::uint64_t> serials;
  int passed = 0;
  int voided = 0;
  for (const ChipRow& row : *rows) {
    EXPECT_TRUE(serials.insert(row.serial).second) << "number " << row.serial << " given twice";
    EXPECT_TRUE(row.result == "pass" || row.result == "void") << row.serial << ": " << row.result;
    passed += row.result == "pass" ? 1 : 0;
    voided += row.result == "void" ? 1 : 0;
  }
  EXPECT_EQ(passed, signalled * kStations);
  EXPECT_EQ(static_cast<std::size_t>(passed + voided), rows->size());
  EXPECT_EQ(*serials.rbegin(), rows->size()) << "no number skipped";
  const auto outcomes = opening.store->Outcomes("outage", error);
  ASSERT_TRUE(outcomes) << error;
  EXPECT_TRUE(VerifyChain(*outcomes).whole);
  EXPECT_EQ(SpoolCount(cluster.uri()), 0u);
  const std::string flushed =
      program + " --batch --results '" + cluster.uri() + "' --flush-results >/dev/null 2>&1";
  const int status = std::system(flushed.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  if (keptState.empty()) {
    unsetenv("XDG_STATE_HOME");
  } else {
    setenv("XDG_STATE_HOME", keptState.c_str(), 1);
  }
}

// --flush-results against a server that is not there: status 3, the spool kept.
TEST(Outage, FlushResultsSaysWhenTheStoreCannotBeReached) {
  const corvane::testing::TempDir dir;
  const std::string program = std::string(CORVANE_BINARY_DIR) + "/corvane_prog";
  const std::string uri = "postgresql:///postgres?host=" + dir.PathOf("none") + "&user=line";
  const int status = std::system(("XDG_STATE_HOME=" + dir.PathOf("state") + " " + program +
                                  " --batch --results '" + uri + "' --flush-results 2>/dev/null")
                                     .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
}  // namespace corvane::production
