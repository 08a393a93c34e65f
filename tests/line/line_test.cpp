// A line of stations: several corvane_prog processes, each on its own built-in emulator, run one
// job at once against one results store, a SQLite file or a PostgreSQL server the test starts in
// a throwaway cluster of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(Line, StationsSharingASqliteFileNeverShareANumber) {
  const corvane::testing::TempDir dir;
  RunLine("sqlite:" + dir.PathOf("results.sqlite"), dir);
}

TEST(Line, StationsSharingAPostgresDatabaseNeverShareANumber) {
  const corvane::testing::PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  const corvane::testing::TempDir dir;
  RunLine(cluster.uri(), dir);
}

}  // namespace
}  // namespace corvane::production
