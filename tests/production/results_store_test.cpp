#include "production/results_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../data/temp_dir.h"
#include "production/job.h"

namespace corvane::production {
namespace {

// A job's numbers from 1 on, one by one, without end.
SerialRange RangeOf(const std::string& job) {
  SerialRange range;
  range.job = job;
  return range;
}

ChipStart StartOf(const std::string& station) {
  ChipStart start;
  start.station = station;
  start.device = "AT89C2051";
  start.imageCrc32 = "0a1b2c3d";
  start.started = "2026-01-01T00:00:00.000Z";
  return start;
}

ChipEnd EndOf(bool passed, const std::string& step = "", const std::string& message = "") {
  ChipEnd end;
  end.passed = passed;
  end.finished = "t";
  end.failedStep = step;
  end.message = message;
  return end;
}

class SqliteStore : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreOpening opening = OpenResultsStore(uri, StoreOptions{0});
    ASSERT_TRUE(opening.store) << opening.error;
    store = std::move(opening.store);
  }
  std::uint64_t Reserve() {
    const Reservation reservation = store->Reserve(range, StartOf("bench1:/dev/ttyUSB0"));
    EXPECT_TRUE(reservation.serial) << reservation.error;
    return reservation.serial.value_or(0);
  }

  testing::TempDir dir;
  std::string file = dir.PathOf("line/results.sqlite");
  std::string uri = "sqlite:" + file;
  std::unique_ptr<ResultsStore> store;
  SerialRange range{"line-a", 100, 10, 130};
};

TEST_F(SqliteStore, TableChipsHasTheColumnsALineReads) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::set<std::string> columns;
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA table_info(chips)", -1, &statement, nullptr), SQLITE_OK);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  for (const char* column :
       {"serial",  "result",    "job",         "station",      "device",          "image_crc32",
        "started", "finished",  "failed_step", "message",      "job_sha256",      "program",
        "version", "operator",  "simulated",   "failure_kind", "failure_address", "expected",
        "found",   "signature", "chip_crc32"}) {
    EXPECT_TRUE(columns.count(column)) << column;
  }
}

TEST_F(SqliteStore, NumbersFollowTheRangeAndAreNeverGivenTwice) {
  std::string peekError;
  EXPECT_EQ(store->Peek(range, peekError), 100u);
  EXPECT_EQ(Reserve(), 100u);
  // A failed chip keeps its number; one whose run was killed leaves its number reserved.
  EXPECT_EQ(store->Record("line-a", 100, EndOf(false, "verify", "校验失败")), "");
  EXPECT_EQ(Reserve(), 110u);
  EXPECT_EQ(Reserve(), 120u);
  EXPECT_EQ(store->Record("line-a", 120, EndOf(true)), "");
  // Another station opening the same file later goes on from there.
  StoreOpening again = OpenResultsStore(uri);
  ASSERT_TRUE(again.store) << again.error;
  EXPECT_EQ(again.store->Reserve(range, StartOf("bench2:/dev/ttyS0")).serial, 130u);
  // Past last, nothing more is handed out, and nothing was written for the refusal.
  const Reservation past = store->Reserve(range, StartOf("bench1:/dev/ttyUSB0"));
  EXPECT_TRUE(past.exhausted);
  EXPECT_FALSE(past.serial);
  std::string error;
  EXPECT_EQ(store->Peek(range, error), std::nullopt);
  EXPECT_EQ(error, "");

  const auto rows = store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 4u);
  EXPECT_EQ((*rows)[0].result, "fail");
  EXPECT_EQ((*rows)[0].failedStep, "verify");
  EXPECT_EQ((*rows)[1].result, "reserved");
  EXPECT_EQ((*rows)[2].result, "pass");
  EXPECT_EQ((*rows)[3].station, "bench2:/dev/ttyS0");
  const auto totals = store->Totals("line-a", error);
  ASSERT_TRUE(totals) << error;
  EXPECT_EQ(totals->passed, 1);
  EXPECT_EQ(totals->failed, 1);
  EXPECT_EQ(totals->reserved, 2);
  // A row is recorded once: its outcome is not rewritten.
  EXPECT_EQ(store->Record("line-a", 120, EndOf(false)),
            "chip 120 already has another outcome (pass)");
}

// What sqlite3 says to `sql` on `file`: empty when it ran.
std::string Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  char* message = nullptr;
  const int done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string said = done == SQLITE_OK ? "" : (message != nullptr ? message : "error");
  sqlite3_free(message);
  sqlite3_close(db);
  return said;
}

// A chip with every trace a station fills, failed at verify.
ChipStart TracedStart() {
  ChipStart start = StartOf("bench1:/dev/ttyUSB0");
  start.jobSha256 = std::string(64, 'e');
  start.program = "corvane_prog_at29c256";
  start.version = "3.1.0";
  start.operatorName = "王芳";
  start.simulated = true;
  return start;
}

ChipEnd TracedFailure() {
  ChipEnd end = EndOf(false, "verify", "校验错误");
  end.failureKind = "verify_mismatch";
  end.failureAddress = 0x1234;
  end.expected = "AA";
  end.found = "55";
  end.signature = "1F DC";
  end.chipCrc32 = "89abcdef";
  return end;
}

TEST_F(SqliteStore, EveryTraceOfAChipIsStoredAndReadBack) {
  ASSERT_TRUE(store->Reserve(range, TracedStart()).serial);
  ASSERT_EQ(store->Record("line-a", 100, TracedFailure()), "");
  ASSERT_TRUE(store->Reserve(range, TracedStart()).serial);
  ChipEnd stationFault = EndOf(false, "program", "串口未初始化");
  stationFault.stationFault = true;
  stationFault.failureKind = "port_closed";
  ASSERT_EQ(store->Record("line-a", 110, stationFault), "");

  std::string error;
  const auto rows = store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 2u);
  const ChipRow& failed = (*rows)[0];
  EXPECT_EQ(failed.result, "fail");
  EXPECT_EQ(failed.jobSha256, std::string(64, 'e'));
  EXPECT_EQ(failed.program, "corvane_prog_at29c256");
  EXPECT_EQ(failed.version, "3.1.0");
  EXPECT_EQ(failed.operatorName, "王芳");
  EXPECT_TRUE(failed.simulated);
  EXPECT_EQ(failed.failureKind, "verify_mismatch");
  EXPECT_EQ(failed.failureAddress, 0x1234u);
  EXPECT_EQ(failed.expected, "AA");
  EXPECT_EQ(failed.found, "55");
  EXPECT_EQ(failed.signature, "1F DC");
  EXPECT_EQ(failed.chipCrc32, "89abcdef");
  EXPECT_EQ((*rows)[1].result, "error") << "the station's fault is charged to no chip";
  EXPECT_EQ((*rows)[1].failureAddress, std::nullopt);
  const auto totals = store->Totals("line-a", error);
  ASSERT_TRUE(totals) << error;
  EXPECT_EQ(totals->failed, 1);
  EXPECT_EQ(totals->errors, 1);
  // The export carries them, the address as engineers read it.
  EXPECT_NE(CsvText(*rows).find(",corvane_prog_at29c256,3.1.0,王芳,1,verify_mismatch,0x1234,AA,"
                                "55,1F DC,89abcdef\n"),
            std::string::npos)
      << CsvText(*rows);
}

// A station only inserts: the database itself refuses a second outcome, and its triggers any
// rewrite of what was recorded, whoever asks.
TEST_F(SqliteStore, AnOutcomeIsWrittenOnceAndNeverRewritten) {
  EXPECT_EQ(Reserve(), 100u);
  EXPECT_EQ(store->Record("line-a", 100, EndOf(false, "verify", "x")), "");
  const Written other = store->Write("line-a", 100, EndOf(true));
  EXPECT_EQ(other.error, "chip 100 already has another outcome (fail)");
  EXPECT_TRUE(other.refused) << "no retry can make it the store's";
  // The same outcome again (a spool's resend after a crash) is taken as delivered, once.
  EXPECT_EQ(store->Record("line-a", 100, EndOf(false, "verify", "x")), "");
  const Written never = store->Write("line-a", 555, EndOf(true));
  EXPECT_EQ(never.error, "chip 555 is not reserved");
  EXPECT_TRUE(never.refused);
  EXPECT_EQ(Sql(file,
                "INSERT INTO outcomes (job, serial, result, finished, failed_step, message, "
                "failure_kind, expected, found, signature, chip_crc32, previous_hash, "
                "record_hash) VALUES ('line-a', 100, 'pass', '', '', '', '', '', '', '', "
                "'', '', '')"),
            "UNIQUE constraint failed: outcomes.job, outcomes.serial");
  EXPECT_EQ(Sql(file, "UPDATE outcomes SET result = 'pass'"), "an outcome is written once");
  EXPECT_EQ(Sql(file, "DELETE FROM outcomes"), "an outcome is never deleted");
  EXPECT_EQ(Sql(file, "UPDATE reservations SET station = 'x'"), "a reservation is written once");
  EXPECT_EQ(Sql(file, "DELETE FROM reservations"), "a reservation is never deleted");
  EXPECT_EQ(Sql(file, "UPDATE chips SET result = 'pass'"),
            "cannot modify chips because it is a view");
  std::string error;
  EXPECT_EQ(store->Rows(error)->at(0).result, "fail");
}

// The one table of the version before: a station is told what to run and touches nothing;
// --init-results moves every chip, and numbering and the chain go on from there.
TEST(ResultsStore, AnOlderFileIsMovedByInitResultsAndNeverByAStation) {
  const testing::TempDir dir;
  const std::string file = dir.PathOf("results.sqlite");
  ASSERT_EQ(Sql(file,
                "CREATE TABLE serial_ranges (job TEXT PRIMARY KEY, next_serial INTEGER NOT NULL);"
                "CREATE TABLE chips (id INTEGER PRIMARY KEY AUTOINCREMENT, job TEXT NOT NULL, "
                "serial INTEGER NOT NULL, result TEXT NOT NULL, station TEXT NOT NULL, device "
                "TEXT NOT NULL, image_crc32 TEXT NOT NULL, started TEXT NOT NULL, finished TEXT, "
                "failed_step TEXT, message TEXT, UNIQUE (job, serial));"
                "INSERT INTO chips (job, serial, result, station, device, image_crc32, started, "
                "finished, failed_step, message) VALUES "
                "('a', 1, 'pass', 's', 'd', 'c', 't', 'f', NULL, NULL),"
                "('a', 2, 'reserved', 's', 'd', 'c', 't', NULL, NULL, NULL),"
                "('a', 3, 'fail', 's', 'd', 'c', 't', 'f', 'verify', '校验错误');"
                "INSERT INTO serial_ranges VALUES ('a', 4);"),
            "");
  const std::string uri = "sqlite:" + file;
  const StoreOpening station = OpenResultsStore(uri);
  EXPECT_FALSE(station.store);
  EXPECT_EQ(station.error, "results store " + uri +
                               ": tables of version 1, this program writes version 2: run "
                               "`corvane_prog --batch --results " +
                               uri + " --init-results` (an engineer's step)");

  StoreOptions init;
  init.initialize = true;
  const StoreOpening moved = OpenResultsStore(uri, init);
  ASSERT_TRUE(moved.store) << moved.error;
  EXPECT_EQ(moved.done, "results store " + uri + ": 3 chips moved from version 1 to version 2");
  std::string error;
  const auto rows = moved.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[1].result, "reserved");
  EXPECT_EQ((*rows)[2].message, "校验错误");
  EXPECT_EQ(moved.store->Reserve(RangeOf("a"), StartOf("s")).serial, 4u);
  EXPECT_TRUE(VerifyChain(*moved.store->Outcomes("a", error)).whole);
  // Run again, it has nothing to do; a station now opens the file.
  EXPECT_EQ(OpenResultsStore(uri, init).done, "results store " + uri + " is at version 2");
  EXPECT_TRUE(OpenResultsStore(uri).store);
}

TEST(ResultsStore, AFileOfANewerVersionIsLeftAlone) {
  const testing::TempDir dir;
  const std::string file = dir.PathOf("results.sqlite");
  ASSERT_EQ(Sql(file,
                "CREATE TABLE schema_version (version INTEGER); "
                "INSERT INTO schema_version VALUES (9)"),
            "");
  StoreOptions init;
  init.initialize = true;
  const StoreOpening opening = OpenResultsStore("sqlite:" + file, init);
  EXPECT_FALSE(opening.store);
  EXPECT_NE(opening.error.find("version 9, newer than this program's 2"), std::string::npos)
      << opening.error;
}

// A run that is stopped takes no number, and a wait on a locked file ends with the stop.
TEST_F(SqliteStore, AStopIsHonouredBeforeANumberIsTakenAndWhileTheStoreIsLocked) {
  bool stop = false;
  StoreOptions options;
  options.busyTimeoutMs = 60'000;
  options.stopRequested = [&stop] { return stop; };
  StoreOpening opening = OpenResultsStore(uri, options);
  ASSERT_TRUE(opening.store) << opening.error;
  stop = true;
  const Reservation stopped = opening.store->Reserve(range, StartOf("s"));
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(stopped.serial);

  stop = false;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The stop comes while the station waits (the busy handler asks each nap).
  int asked = 0;
  opening.store.reset();
  options.stopRequested = [&asked] { return ++asked > 3; };
  opening = OpenResultsStore(uri, options);
  ASSERT_TRUE(opening.store) << opening.error;  // opening reads, which WAL allows
  const Reservation waited = opening.store->Reserve(range, StartOf("s"));
  EXPECT_TRUE(waited.stopped) << waited.error;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Reserve(), 100u) << "neither stopped reservation took a number";
}

// Tampering by someone with every right to the file: each kind of change is named at the row
// where the chain breaks.
TEST(ResultsStore, TheChainNamesTheFirstRowChangedDeletedOrInserted) {
  struct Case {
    const char* what;
    const char* sql;
    const char* named;
  };
  const Case cases[] = {
      {"a result changed",
       "DROP TRIGGER outcomes_written_once; UPDATE outcomes SET result = 'pass' WHERE serial = 3",
       "job a, serial 3 (outcome 3): changed"},
      {"a reservation's station changed",
       "DROP TRIGGER reservations_written_once; UPDATE reservations SET station = 'y' "
       "WHERE serial = 2",
       "job a, serial 2 (outcome 2): changed"},
      {"a row deleted", "DROP TRIGGER outcomes_kept; DELETE FROM outcomes WHERE serial = 2",
       "job a, serial 3 (outcome 3): the outcome before it was deleted"},
      {"a row inserted by hand",
       "INSERT INTO reservations (job, serial, station, device, image_crc32, started, job_sha256, "
       "program, version, operator, simulated) VALUES ('a', 9, 's', 'd', 'c', 't', '', '', '', "
       "'', 0);"
       "INSERT INTO outcomes (job, serial, result, finished, failed_step, message, failure_kind, "
       "expected, found, signature, chip_crc32, previous_hash, record_hash) VALUES ('a', 9, "
       "'pass', '', '', '', '', '', '', '', '', 'made up', 'made up')",
       "job a, serial 9 (outcome 5): inserted out of order"},
      {"a row inserted by hand that links to the last",
       "INSERT INTO reservations (job, serial, station, device, image_crc32, started, job_sha256, "
       "program, version, operator, simulated) VALUES ('a', 9, 's', 'd', 'c', 't', '', '', '', "
       "'', 0);"
       "INSERT INTO outcomes (job, serial, result, finished, failed_step, message, failure_kind, "
       "expected, found, signature, chip_crc32, previous_hash, record_hash) SELECT 'a', 9, "
       "'pass', '', '', '', '', '', '', '', '', record_hash, 'made up' FROM outcomes WHERE id = 4",
       "job a, serial 9 (outcome 5): changed or inserted by hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempDir dir;
    const std::string file = dir.PathOf("r.sqlite");
    StoreOpening opening = OpenResultsStore("sqlite:" + file);
    ASSERT_TRUE(opening.store) << opening.error;
    for (int chip = 1; chip <= 4; ++chip) {
      ASSERT_TRUE(opening.store->Reserve(RangeOf("a"), StartOf("s")).serial);
      ASSERT_EQ(opening.store->Record("a", chip, EndOf(chip != 3, "verify", "m")), "");
      // Another job's chain runs beside and stays whole.
      ASSERT_TRUE(opening.store->Reserve(RangeOf("b"), StartOf("s")).serial);
    }
    std::string error;
    const ChainVerdict before = VerifyChain(*opening.store->Outcomes("", error));
    EXPECT_TRUE(before.whole) << before.firstBreak;
    EXPECT_EQ(before.outcomes, 4u);
    ASSERT_EQ(before.lastHashes.size(), 1u);
    EXPECT_EQ(before.lastHashes[0].second.size(), 64u);

    ASSERT_EQ(Sql(file, c.sql), "");
    const ChainVerdict after = VerifyChain(*opening.store->Outcomes("a", error));
    EXPECT_FALSE(after.whole);
    EXPECT_EQ(after.firstBreak, c.named);
  }
}

TEST(ResultsStore, EveryFormOfAPasswordIsMasked) {
  const std::pair<std::string, std::string> cases[] = {
      {"postgresql://line:s3cret@db.example/line", "postgresql://line@db.example/line"},
      {"postgres://line:s3cret@/line?host=/run/pg", "postgres://line@/line?host=/run/pg"},
      {"postgresql:///line?user=line&password=s3cret&sslmode=verify-full",
       "postgresql:///line?user=line&password=***&sslmode=verify-full"},
      {"postgresql:///line?PASSWORD=s3cret", "postgresql:///line?PASSWORD=***"},
      {"host=db user=line password=s3cret dbname=line",
       "host=db user=line password=*** dbname=line"},
      {"host=db password='s3 cret' dbname=line", "host=db password=*** dbname=line"},
      {"results store postgresql://a:s3cret@h/d: connection refused, sslpassword=s3cret",
       "results store postgresql://a@h/d: connection refused, sslpassword=***"},
      {"sqlite:/home/line/results.sqlite", "sqlite:/home/line/results.sqlite"},
  };
  for (const auto& [given, masked] : cases) {
    EXPECT_EQ(MaskSecrets(given), masked);
    EXPECT_EQ(MaskSecrets(given).find("s3"), std::string::npos) << given;
  }
}

TEST_F(SqliteStore, RangesOfJobsAreApartAndARaisedStartIsHonoured) {
  EXPECT_EQ(Reserve(), 100u);
  const SerialRange other{"line-b", 100, 1, std::nullopt};
  EXPECT_EQ(store->Reserve(other, StartOf("s")).serial, 100u);
  range.start = 125;
  EXPECT_EQ(Reserve(), 125u);
}

TEST_F(SqliteStore, ALockedStoreSaysSoAtOnceAndHandsOutNothing) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Reservation locked = store->Reserve(range, StartOf("s"));
  EXPECT_FALSE(locked.serial);
  EXPECT_EQ(locked.error, "database is locked");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Reserve(), 100u) << "the refused reservation took no number";
}

TEST(ResultsStore, AStoreThatCannotBeOpenedIsNamedWithItsReason) {
  const testing::TempDir dir;
  const std::string blocker = dir.Write("file", "x");
  const StoreOpening opening = OpenResultsStore("sqlite:" + blocker + "/results.sqlite");
  EXPECT_FALSE(opening.store);
  EXPECT_EQ(opening.error.rfind("results store sqlite:" + blocker + "/results.sqlite: ", 0), 0u)
      << opening.error;
  EXPECT_EQ(OpenResultsStore("mysql://x").error,
            "results store mysql://x: not sqlite:PATH, postgresql://... or postgres://...");
  // A server nobody listens on, named without its password.
  const StoreOpening server =
      OpenResultsStore("postgresql://line:secret@/db?host=" + dir.PathOf("none"));
  EXPECT_FALSE(server.store);
  EXPECT_EQ(server.error.rfind("results store postgresql://line@/db?host=", 0), 0u) << server.error;
  EXPECT_EQ(server.error.find("secret"), std::string::npos);
}

TEST(ResultsStore, DefaultIsAFileInTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultStoreUri(), "sqlite:/data/home/Corvane/results.sqlite");
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_EQ(DefaultStoreUri(),
              "sqlite:" + std::string(home) + "/.local/share/Corvane/results.sqlite");
  }
  if (old != nullptr) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(ResultsStore, CsvQuotesWhatWouldBreakAField) {
  ChipRow row;
  row.serial = 7;
  row.result = "fail";
  row.job = "a";
  row.station = "h:p";
  row.device = "AT89C2051";
  row.imageCrc32 = "00000001";
  row.started = "s";
  row.finished = "f";
  row.failedStep = "verify";
  row.message = "[请检查] 校验错误, 地址 \"0x10\"";
  row.failureKind = "verify_mismatch";
  row.failureAddress = 0x10;
  row.expected = "AA";
  row.found = "55";
  EXPECT_EQ(CsvText({row}),
            "serial,result,job,station,device,image_crc32,started,finished,failed_step,message,"
            "job_sha256,program,version,operator,simulated,failure_kind,failure_address,"
            "expected,found,signature,chip_crc32\n"
            "7,fail,a,h:p,AT89C2051,00000001,s,f,verify,\"[请检查] 校验错误, 地址 \"\"0x10\"\"\","
            ",,,,0,verify_mismatch,0x0010,AA,55,,\n");
}

// An export reads what a line recorded: a store that is not there is an error, and none is
// left behind.
TEST(ResultsStore, AMissingFileIsRefusedWhenOnlyRead) {
  const testing::TempDir dir;
  StoreOptions readOnly;
  readOnly.createIfMissing = false;
  const StoreOpening opening = OpenResultsStore("sqlite:" + dir.PathOf("none/r.sqlite"), readOnly);
  EXPECT_FALSE(opening.store);
  EXPECT_NE(opening.error.find("no such file"), std::string::npos) << opening.error;
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("none")));
}

TEST(ResultsStore, ATildeNamesTheHomeFolder) {
  const testing::TempDir home;
  const std::string saved = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", home.PathOf("").c_str(), 1);
  const StoreOpening opening = OpenResultsStore("sqlite:~/line/r.sqlite");
  setenv("HOME", saved.c_str(), 1);
  ASSERT_TRUE(opening.store) << opening.error;
  EXPECT_TRUE(std::filesystem::exists(home.PathOf("line/r.sqlite")));
  EXPECT_EQ(AnchoredStoreUri("sqlite:~/line/r.sqlite", "/jobs"), "sqlite:~/line/r.sqlite");
}

}  // namespace
}  // namespace corvane::production
