// A line of stations: several corvane_prog processes, each on its own built-in emulator, run one
// job at once against one results store, a SQLite file or a PostgreSQL server the test starts in
// a throwaway cluster of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// A job's numbers from 1 on, one by one, without end.
SerialRange RangeOf(const std::string& job) {
  SerialRange range;
  range.job = job;
  return range;
}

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
  job.serial = SerialSettings{0xF0, 4, SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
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
                              std::to_string(kChipsEach), "--insert", "none", "--results", uri}));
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
// `uri` at the same moment and each reserve a number. Returns how many were refused, and checks
// that the store holds one number for each of the others.
// `held` runs once every station waits at the barrier (so that none of them inherits what it
// opens), `released` once they have been let go.
int OpenTogether(
    const std::string& uri, const std::function<void()>& held = [] {},
    const std::function<void()>& released = [] {}) {
  constexpr int kTogether = 16;
  int barrier[2];
  if (pipe(barrier) != 0) return kTogether;
  std::vector<pid_t> stations;
  for (int i = 0; i < kTogether; ++i) {
    const pid_t pid = fork();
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
      const Reservation reservation = opening.store->Reserve(RangeOf("together"), start);
      if (!reservation.serial) fprintf(stderr, "station %d: %s\n", i, reservation.error.c_str());
      _exit(reservation.serial ? 0 : 1);
    }
    stations.push_back(pid);
  }
  close(barrier[0]);
  held();
  close(barrier[1]);
  released();
  int refused = 0;
  for (const pid_t pid : stations) refused += Wait(pid) == 0 ? 0 : 1;

  StoreOpening opening = OpenResultsStore(uri);
  EXPECT_TRUE(opening.store) << opening.error;
  if (!opening.store) return refused;
  std::string error;
  const auto rows = opening.store->Rows(error);
  EXPECT_TRUE(rows) << error;
  std::set<std::uint64_t> serials;
  for (const ChipRow& row : rows.value_or(std::vector<ChipRow>{})) serials.insert(row.serial);
  EXPECT_EQ(serials.size(), static_cast<std::size_t>(kTogether - refused));
  return refused;
}

// The switch to WAL mode is where stations starting together collide, so each round starts on a
// file that does not exist yet.
TEST(Line, SixteenStationsOpeningANewSqliteFileTogetherAreAllServed) {
  for (int round = 0; round < 3; ++round) {
    const corvane::testing::TempDir dir;
    EXPECT_EQ(OpenTogether("sqlite:" + dir.PathOf("new/results.sqlite")), 0) << "round " << round;
  }
}

// A file still in rollback-journal mode that someone is about to write when the stations start:
// each station's switch to WAL (a read that upgrades to a write) is answered busy at once, since
// SQLite calls no busy handler where waiting could deadlock, until the writer lets go.
TEST(Line, StationsWaitForAWriterOfAFileStillInRollbackMode) {
  const corvane::testing::TempDir dir;
  const std::string file = dir.PathOf("results.sqlite");
  // A store made by --init-results, back in rollback mode as an older program left it.
  {
    StoreOptions init;
    init.initialize = true;
    StoreOpening opening = OpenResultsStore("sqlite:" + file, init);
    ASSERT_TRUE(opening.store) << opening.error;
  }
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(writer);  // no connection may be open when the stations are forked
  const auto write = [&] {
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    // Its commit waits for the stations' reads to end, as theirs wait for it.
    sqlite3_busy_timeout(writer, 10'000);
    const char* sql = "CREATE TABLE old (x); BEGIN IMMEDIATE; INSERT INTO old VALUES (1);";
    ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  };
  const auto letGo = [&] {
    usleep(300'000);
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  };
  EXPECT_EQ(OpenTogether("sqlite:" + file, write, letGo), 0);
  sqlite3_close(writer);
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
  job.serial = SerialSettings{0, 2, SerialFormat::BinaryBe, 7, 1, std::nullopt, true};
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
  const std::string command =
      std::string(CORVANE_BINARY_DIR) + "/corvane_prog --batch --simulate --gang 1-4 --job '" +
      job + "' --chips 3 --insert none --results '" + uri + "' >'" + dir.PathOf("out") + "'";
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

// The engineer's step that makes a server's tables; stations never do.
void InitResults(const std::string& uri) {
  const std::string command = std::string(CORVANE_BINARY_DIR) +
                              "/corvane_prog --batch --results '" + uri +
                              "' --init-results >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(Line, StationsSharingAPostgresDatabaseNeverShareANumber) {
  const corvane::testing::PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  InitResults(cluster.uri());
  const corvane::testing::TempDir dir;
  RunLine(cluster.uri(), dir);
}

struct Ran {
  int status = -1;
  std::string out;  // stdout and stderr
};

// Runs a shell command line, both streams caught.
Ran RunCaught(const std::string& command) {
  Ran ran;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) ran.out += buffer;
  const int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::string Program() {
  return std::string(CORVANE_BINARY_DIR) + "/corvane_prog";
}

// The grants of the README: a station's role may read and insert, nothing more.
constexpr const char* kStationGrants =
    "CREATE ROLE station LOGIN; "
    "GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA public TO station; "
    "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO station;";

// A station whose role has exactly SELECT, INSERT and the sequences' USAGE runs a line: it is
// told to ask for --init-results while there are no tables, runs its chips once there are,
// exports them, and the server refuses it any UPDATE or DELETE.
TEST(Line, AStationRoleThatOnlyReadsAndInsertsRunsALine) {
  using corvane::testing::PostgresCluster;
  const PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  const corvane::testing::TempDir dir;
  const std::string job = WriteLineJob(dir);
  ASSERT_EQ(PostgresCluster::Psql(cluster.uri(), "CREATE ROLE station LOGIN"), 0);
  const std::string station = cluster.UriAs("station");

  const Ran early = RunCaught(Program() + " --batch --simulate --job '" + job +
                              "' --chips 1 --results '" + station + "'");
  EXPECT_NE(early.status, 0);
  EXPECT_NE(early.out.find("no tables of this program yet: run `corvane_prog --batch --results " +
                           station + " --init-results`"),
            std::string::npos)
      << early.out;
  // Nor may the station make them itself.
  const Ran refused = RunCaught(Program() + " --batch --results '" + station + "' --init-results");
  EXPECT_EQ(refused.status, 3) << refused.out;
  EXPECT_NE(refused.out.find("permission denied"), std::string::npos) << refused.out;

  const Ran init =
      RunCaught(Program() + " --batch --results '" + cluster.uri() + "' --init-results");
  EXPECT_EQ(init.status, 0) << init.out;
  EXPECT_NE(init.out.find("tables of version 2 created"), std::string::npos) << init.out;
  ASSERT_EQ(
      PostgresCluster::Psql(cluster.uri(), "DROP ROLE station; " + std::string(kStationGrants)), 0);

  const Ran line = RunCaught(Program() + " --batch --simulate --job '" + job +
                             "' --chips 3 --insert none --results '" + station +
                             "' --export-results '" + dir.PathOf("out.csv") + "'");
  EXPECT_EQ(line.status, 0) << line.out;
  std::ifstream csv(dir.PathOf("out.csv"));
  std::vector<std::string> lines;
  for (std::string text; std::getline(csv, text);) lines.push_back(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].rfind("1,pass,line,", 0), 0u) << lines[1];

  std::string said;
  for (const char* sql : {"UPDATE outcomes SET result = 'pass'", "DELETE FROM outcomes",
                          "UPDATE reservations SET station = 'x'", "DELETE FROM reservations",
                          "CREATE TABLE mine (x INTEGER)"}) {
    EXPECT_NE(PostgresCluster::Psql(station, sql, &said), 0) << sql;
    EXPECT_NE(said.find("permission denied"), std::string::npos) << sql << ": " << said;
  }
  // A second outcome for a number is refused by the database, whoever writes it.
  EXPECT_NE(PostgresCluster::Psql(station,
                                  "INSERT INTO outcomes (job, serial, result, finished, "
                                  "failed_step, message, failure_kind, expected, found, "
                                  "signature, chip_crc32, previous_hash, record_hash) VALUES "
                                  "('line', 1, 'fail', '', '', '', '', '', '', '', '', '', '')",
                                  &said),
            0);
  EXPECT_NE(said.find("duplicate key"), std::string::npos) << said;
  const Ran verified =
      RunCaught(Program() + " --batch --results '" + station + "' --verify-results");
  EXPECT_EQ(verified.status, 0) << verified.out;
  EXPECT_NE(verified.out.find("job line: last hash "), std::string::npos) << verified.out;
}

// An engineer with every right changes, deletes or slips in a row: --verify-results names it.
TEST(Line, VerifyResultsNamesTheRowAnEngineerChangedOnAServer) {
  using corvane::testing::PostgresCluster;
  const PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  InitResults(cluster.uri());
  {
    StoreOpening opening = OpenResultsStore(cluster.uri());
    ASSERT_TRUE(opening.store) << opening.error;
    for (const char* job : {"changed", "deleted", "inserted"}) {
      for (int chip = 1; chip <= 3; ++chip) {
        ChipStart start;
        start.station = "s";
        ASSERT_TRUE(opening.store->Reserve(RangeOf(job), start).serial);
        ChipEnd end;
        end.passed = chip != 2;
        ASSERT_EQ(opening.store->Record(job, chip, end), "");
      }
    }
  }
  const Ran whole =
      RunCaught(Program() + " --batch --results '" + cluster.uri() + "' --verify-results");
  EXPECT_EQ(whole.status, 0) << whole.out;
  EXPECT_NE(whole.out.find("9 outcomes, every chain whole"), std::string::npos) << whole.out;

  ASSERT_EQ(PostgresCluster::Psql(
                cluster.uri(),
                "UPDATE outcomes SET result = 'pass' WHERE job = 'changed' AND serial = 2; "
                "DELETE FROM outcomes WHERE job = 'deleted' AND serial = 2; "
                "INSERT INTO reservations (job, serial, station, device, image_crc32, started, "
                "job_sha256, program, version, operator, simulated) VALUES ('inserted', 7, 's', "
                "'', '', '', '', '', '', '', false); "
                "INSERT INTO outcomes (job, serial, result, finished, failed_step, message, "
                "failure_kind, expected, found, signature, chip_crc32, previous_hash, "
                "record_hash) VALUES ('inserted', 7, 'pass', '', '', '', '', '', '', '', '', "
                "'x', 'y')"),
            0);
  const std::pair<const char*, const char*> cases[] = {
      {"changed", "job changed, serial 2 (outcome 2): changed"},
      {"deleted", "job deleted, serial 3 (outcome 6): the outcome before it was deleted"},
      {"inserted", "job inserted, serial 7 (outcome 10): inserted out of order"},
  };
  for (const auto& [job, named] : cases) {
    const Ran broken = RunCaught(Program() + " --batch --results '" + cluster.uri() +
                                 "' --verify-results --job " + job);
    EXPECT_EQ(broken.status, 1) << job;
    EXPECT_NE(broken.out.find(named), std::string::npos) << broken.out;
  }
}

// The one table chips of the version before, on a server: a station is told what to run, and
// --init-results moves it.
TEST(Line, InitResultsMovesAServersOlderTable) {
  using corvane::testing::PostgresCluster;
  const PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  ASSERT_EQ(PostgresCluster::Psql(
                cluster.uri(),
                "CREATE TABLE serial_ranges (job TEXT PRIMARY KEY, next_serial BIGINT NOT NULL); "
                "CREATE TABLE chips (id BIGSERIAL PRIMARY KEY, job TEXT NOT NULL, serial BIGINT "
                "NOT NULL, result TEXT NOT NULL, station TEXT NOT NULL, device TEXT NOT NULL, "
                "image_crc32 TEXT NOT NULL, started TEXT NOT NULL, finished TEXT, failed_step "
                "TEXT, message TEXT, UNIQUE (job, serial)); "
                "INSERT INTO chips (job, serial, result, station, device, image_crc32, started, "
                "finished) VALUES ('a', 1, 'pass', 's', 'd', 'c', 't', 'f'), ('a', 2, "
                "'reserved', 's', 'd', 'c', 't', NULL), ('a', 3, 'fail', 's', 'd', 'c', 't', "
                "'f')"),
            0);
  const StoreOpening station = OpenResultsStore(cluster.uri());
  EXPECT_FALSE(station.store);
  EXPECT_NE(station.error.find("tables of version 1"), std::string::npos) << station.error;
  InitResults(cluster.uri());
  StoreOpening opening = OpenResultsStore(cluster.uri());
  ASSERT_TRUE(opening.store) << opening.error;
  std::string error;
  const auto rows = opening.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[1].result, "reserved");
  EXPECT_EQ((*rows)[2].result, "fail");
  EXPECT_EQ(opening.store->Reserve(RangeOf("a"), ChipStart()).serial, 4u);
  EXPECT_TRUE(VerifyChain(*opening.store->Outcomes("", error)).whole);
}

// A password in any form of the URI shows in no line, no CSV and no station's command line.
TEST(Line, APasswordInTheUriIsNeverShown) {
  using corvane::testing::PostgresCluster;
  const PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  const corvane::testing::TempDir dir;
  const std::string job = WriteLineJob(dir);
  const std::string socket = "host=" + cluster.folder();
  const std::string forms[] = {
      "postgresql://line:s3cretA@/postgres?" + socket,
      "postgresql:///postgres?" + socket + "&user=line&password=s3cretA",
  };
  for (const std::string& uri : forms) {
    SCOPED_TRACE(uri);
    // No tables yet: the error names the store.
    const Ran missing =
        RunCaught(Program() + " --batch --simulate --job '" + job + "' --results '" + uri + "'");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.out.find("--init-results"), std::string::npos) << missing.out;
    EXPECT_EQ(missing.out.find("s3cret"), std::string::npos) << missing.out;
    const Ran init = RunCaught(Program() + " --batch --results '" + uri + "' --init-results");
    EXPECT_EQ(init.out.find("s3cret"), std::string::npos) << init.out;
    // A gang's stations: each writes its rows; the URI reached them off their command lines.
    const Ran gang = RunCaught(Program() + " --batch --simulate --gang 1-2 --job '" + job +
                               "' --chips 1 --insert none --results '" + uri + "'");
    EXPECT_EQ(gang.status, 0) << gang.out;
    EXPECT_EQ(gang.out.find("s3cret"), std::string::npos) << gang.out;
    const Ran exported = RunCaught(Program() + " --batch --results '" + uri +
                                   "' --export-results '" + dir.PathOf("out.csv") + "'");
    EXPECT_EQ(exported.status, 0) << exported.out;
    std::ifstream csv(dir.PathOf("out.csv"));
    const std::string text((std::istreambuf_iterator<char>(csv)), {});
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    ASSERT_EQ(PostgresCluster::Psql(cluster.uri(),
                                    "DROP VIEW chips; DROP TABLE outcomes, reservations, "
                                    "schema_version"),
              0);
  }
}

// A station that waits on the server for its number (another holds the job's lock) gives the
// wait up when the run is stopped, and takes no number.
TEST(Line, AStopEndsAWaitOnTheServer) {
  using corvane::testing::PostgresCluster;
  const PostgresCluster cluster;
  ASSERT_EQ(cluster.problem(), "");
  InitResults(cluster.uri());
  // Another session holds the job's numbers until it is killed with the server.
  const std::string holder = "psql -X -q '" + cluster.uri() +
                             "' -c \"BEGIN; SELECT pg_advisory_xact_lock(723651, "
                             "hashtext('held')); SELECT pg_sleep(600)\" >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(holder.c_str()), 0);
  std::string held;
  for (int tries = 0; tries < 500 && held != "1\n"; ++tries) {
    PostgresCluster::Psql(cluster.uri(),
                          "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted",
                          &held);
    if (held != "1\n") usleep(10'000);
  }
  ASSERT_EQ(held, "1\n");
  StoreOptions options;
  int asked = 0;
  options.stopRequested = [&asked] { return ++asked > 5; };  // the stop comes mid-wait
  StoreOpening opening = OpenResultsStore(cluster.uri(), options);
  ASSERT_TRUE(opening.store) << opening.error;
  ChipStart start;
  start.station = "s";
  const Reservation stopped = opening.store->Reserve(RangeOf("held"), start);
  EXPECT_TRUE(stopped.stopped) << stopped.error;
  EXPECT_FALSE(stopped.serial);
  EXPECT_GT(asked, 5) << "it waited";
  std::string count;
  PostgresCluster::Psql(cluster.uri(), "SELECT COUNT(*) FROM reservations", &count);
  EXPECT_EQ(count, "0\n");
  PostgresCluster::Psql(cluster.uri(),
                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE "
                        "'%pg_sleep%' AND pid <> pg_backend_pid()");
}

// A server on the network is reached over TLS as libpq does it: verify-full against the
// line's own CA passes, another CA's certificate is refused.
TEST(Line, ATlsServerIsVerifiedAgainstTheGivenRootCertificate) {
  using corvane::testing::PostgresCluster;
  const PostgresCluster cluster(false, true);
  ASSERT_EQ(cluster.problem(), "");
  InitResults(cluster.uri());
  const std::string tcp = "postgresql://line@localhost:" + std::to_string(cluster.port()) +
                          "/postgres?sslmode=verify-full&sslrootcert=";
  StoreOpening opening = OpenResultsStore(tcp + cluster.folder() + "/ca.crt");
  ASSERT_TRUE(opening.store) << opening.error;
  ChipStart start;
  start.station = "tls";
  EXPECT_EQ(opening.store->Reserve(RangeOf("tls"), start).serial, 1u);

  const corvane::testing::TempDir dir;
  ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                         "-nodes -keyout " +
                         dir.PathOf("k") + " -out " + dir.PathOf("other.crt") +
                         " -days 1 -subj /CN=other >/dev/null 2>&1")
                            .c_str()),
            0);
  const StoreOpening stranger = OpenResultsStore(tcp + dir.PathOf("other.crt"));
  EXPECT_FALSE(stranger.store);
  EXPECT_NE(stranger.error.find("certificate verify failed"), std::string::npos) << stranger.error;
}

}  // namespace
}  // namespace corvane::production
