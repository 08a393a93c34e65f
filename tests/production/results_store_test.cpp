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
  for (const char* column : {"serial", "result", "station", "device", "image_crc32", "started",
                             "finished", "failed_step", "message"}) {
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
  EXPECT_EQ(store->Record("line-a", 120, EndOf(false)), "chip 120 is not reserved");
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
  const std::vector<ChipRow> rows{row};
  EXPECT_EQ(
      CsvText(rows),
      "serial,result,job,station,device,image_crc32,started,finished,failed_step,message\n"
      "7,fail,a,h:p,AT89C2051,00000001,s,f,verify,\"[请检查] 校验错误, 地址 \"\"0x10\"\"\"\n");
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
