// A line of stations: several corvane_prog processes, each on its own built-in emulator, run one
// job at once against one results store, a SQLite file or a PostgreSQL server the test starts in
// a throwaway cluster of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "postgres_cluster.h"
#include "production/job.h"
#include "production/results_store.h"

extern char** environ;

namespace corvane::production {
namespace {

constexpr int kStations = 8;
constexpr int kChipsEach = 50;

// Starts `args`; -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Each chip's lines on stdout would drown the test's own; a failure still shows on stderr.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A job for a 256-byte EEPROM (written without an erase, so each chip is quick): program and
// verify, a four-byte number near the end.
std::string WriteLineJob(const corvane::testing::TempDir& dir) {
  dir.Write("eeprom.bin", corvane::testing::PatternBytes(256, 3));
  Job job;
  job.name = "line";
  job.device = "AT24C02";
  job.image = "eeprom.bin";
  job.imageCrc32 = *FileCrc32(dir.PathOf("eeprom.bin"));
  job.steps = {"program", "verify"};
  job.serial = SerialSettings{0xF0, 4, SerialFormat::BinaryLe, 1, 1, std::nullopt};
  const std::string path = dir.PathOf("line.json");
  EXPECT_EQ(WriteJob(job, path), "");
  return path;
}

// Every station runs its chips at once; all must pass, and the store then holds every chip
// once under a number of its own.
void RunLine(const std::string& uri, const corvane::testing::TempDir& dir) {
  const std::string program = std::string(CORVANE_BINARY_DIR) + "/corvane_prog";
  const std::string job = WriteLineJob(dir);
  std::vector<pid_t> stations;
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(Spawn({program, "--batch", "--simulate", "--job", job, "--chips",
                              std::to_string(kChipsEach), "--results", uri}));
  }
  for (const pid_t pid : stations) EXPECT_EQ(Wait(pid), 0) << "a station failed";

  StoreOpening opening = OpenResultsStore(uri);
  ASSERT_TRUE(opening.store) << opening.error;
  std::string error;
  const auto rows = opening.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  EXPECT_EQ(rows->size(), static_cast<std::size_t>(kStations * kChipsEach));
  std::set<std::uint64_t> serials;
  for (const ChipRow& row : *rows) {
    serials.insert(row.serial);
    EXPECT_EQ(row.result, "pass") << row.serial << " " << row.message;
  }
  EXPECT_EQ(serials.size(), static_cast<std::size_t>(kStations * kChipsEach));
  EXPECT_EQ(*serials.rbegin(), static_cast<std::uint64_t>(kStations * kChipsEach));
}

// Sixteen stations, held at a barrier (a pipe none of them may read past until it closes), open
// one new SQLite file at the same moment and each reserve a number: none may be refused. The
// switch to WAL mode is where they collide, so each round starts on a file that does not exist.
TEST(Line, SixteenStationsOpeningANewSqliteFileTogetherAreAllServed) {
  constexpr int kTogether = 16;
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    const corvane::testing::TempDir dir;
    const std::string uri = "sqlite:" + dir.PathOf("new/results.sqlite");
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    std::vector<pid_t> stations;
    for (int i = 0; i < kTogether; ++i) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(barrier[1]);
        char released = 0;
        (void)!read(barrier[0], &released, 1);  // end of file: everyone goes
        StoreOpening opening = OpenResultsStore(uri);
        if (!opening.store) {
          fprintf(stderr, "station %d: %s\n", i, opening.error.c_str());
          _exit(1);
        }
        ChipStart start;
        start.station = "s" + std::to_string(i);
        const Reservation reservation =
            opening.store->Reserve(SerialRange{"together", 1, 1, std::nullopt}, start);
        if (!reservation.serial) fprintf(stderr, "station %d: %s\n", i, reservation.error.c_str());
        _exit(reservation.serial ? 0 : 1);
      }
      stations.push_back(pid);
    }
    close(barrier[0]);
    close(barrier[1]);
    int refused = 0;
    for (const pid_t pid : stations) refused += Wait(pid) == 0 ? 0 : 1;
    EXPECT_EQ(refused, 0) << "round " << round;

    StoreOpening opening = OpenResultsStore(uri);
    ASSERT_TRUE(opening.store) << opening.error;
    std::string error;
    const auto rows = opening.store->Rows(error);
    ASSERT_TRUE(rows) << error;
    std::set<std::uint64_t> serials;
    for (const ChipRow& row : *rows) serials.insert(row.serial);
    EXPECT_EQ(serials.size(), static_cast<std::size_t>(kTogether - refused)) << "round " << round;
  }
}

TEST(Line, StationsSharingASqliteFileNeverShareANumber) {
  const corvane::testing::TempDir dir;
  RunLine("sqlite:" + dir.PathOf("results.sqlite"), dir);
}

// A station killed mid-chip (its erase keeps the emulator busy for seconds) records nothing: its
// number stays reserved, and the next run takes the one after it.
TEST(Line, AKilledStationsNumberStaysReserved) {
  const corvane::testing::TempDir dir;
  dir.Write("app.bin", corvane::testing::PatternBytes(2048, 5));
  Job job;
  job.name = "killed";
  job.device = "AT89C2051";
  job.image = "app.bin";
  job.imageCrc32 = *FileCrc32(dir.PathOf("app.bin"));
  job.steps = {"erase", "program", "verify"};
  job.serial = SerialSettings{0, 2, SerialFormat::BinaryBe, 7, 1, std::nullopt};
  ASSERT_EQ(WriteJob(job, dir.PathOf("job.json")), "");
  const std::string uri = "sqlite:" + dir.PathOf("results.sqlite");
  const std::string program = std::string(CORVANE_BINARY_DIR) + "/corvane_prog";

  const pid_t station =
      Spawn({program, "--batch", "--simulate", "--job", dir.PathOf("job.json"), "--results", uri});
  ASSERT_GT(station, 0);
  std::vector<ChipRow> rows;
  for (int tries = 0; tries < 500 && rows.empty(); ++tries) {
    usleep(10'000);
    StoreOpening opening = OpenResultsStore(uri);
    std::string error;
    if (opening.store) rows = opening.store->Rows(error).value_or(std::vector<ChipRow>{});
  }
  kill(station, SIGKILL);
  EXPECT_EQ(Wait(station), 128 + SIGKILL);
  ASSERT_EQ(rows.size(), 1u) << "the station reserved its number within five seconds";

  // The next run needs no erase on its fresh emulator, and so no wait.
  job.steps = {"program", "verify"};
  ASSERT_EQ(WriteJob(job, dir.PathOf("job.json")), "");

  ASSERT_EQ(Wait(Spawn({program, "--batch", "--simulate", "--job", dir.PathOf("job.json"),
                        "--results", uri})),
            0);
  StoreOpening opening = OpenResultsStore(uri);
  ASSERT_TRUE(opening.store) << opening.error;
  std::string error;
  rows = opening.store->Rows(error).value_or(std::vector<ChipRow>{});
  ASSERT_EQ(rows.size(), 2u) << error;
  EXPECT_EQ(rows[0].serial, 7u);
  EXPECT_EQ(rows[0].result, "reserved");
  EXPECT_EQ(rows[1].serial, 8u);
  EXPECT_EQ(rows[1].result, "pass");
}

// One gang of four simulated stations runs the job: each station's chips get numbers of their
// own from the one store, every chip is recorded, and each station's lines carry its name.
TEST(Line, AGangsStationsEachRecordTheirChipsUnderNumbersOfTheirOwn) {
  const corvane::testing::TempDir dir;
  const std::string job = WriteLineJob(dir);
  const std::string uri = "sqlite:" + dir.PathOf("results.sqlite");
  const std::string command = std::string(CORVANE_BINARY_DIR) +
                              "/corvane_prog --batch --simulate --gang 1-4 --job '" + job +
                              "' --chips 3 --results '" + uri + "' >'" + dir.PathOf("out") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream out(dir.PathOf("out"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  const std::vector<std::string> summary(lines.end() - std::min<std::size_t>(lines.size(), 4),
                                         lines.end());
  EXPECT_EQ(summary,
            (std::vector<std::string>{"[Com1] pass", "[Com2] pass", "[Com3] pass", "[Com4] pass"}));
  std::set<std::string> passedChips;
  for (const std::string& line : lines) {
    if (line.find("] chip ") != std::string::npos && line.ends_with(": pass")) {
      passedChips.insert(line.substr(line.find("chip ")));
    }
  }
  EXPECT_EQ(passedChips.size(), 12u) << "each chip passed under a number no other station had";

  StoreOpening opening = OpenResultsStore(uri);
  ASSERT_TRUE(opening.store) << opening.error;
  std::string error;
  const auto rows = opening.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  std::set<std::uint64_t> serials;
  for (const ChipRow& row : *rows) {
    serials.insert(row.serial);
    EXPECT_EQ(row.result, "pass") << row.serial;
  }
  EXPECT_EQ(rows->size(), 12u);
  EXPECT_EQ(serials, (std::set<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(Line, StationsSharingAPostgresDatabaseNeverShareANumber) {
  const corvane::testing::PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  const corvane::testing::TempDir dir;
  RunLine(cluster.uri(), dir);
}

}  // namespace
}  // namespace corvane::production
