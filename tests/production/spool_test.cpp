#include "production/spool.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../data/temp_dir.h"
#include "production/results_store.h"

namespace corvane::production {
namespace {

SerialRange RangeOf(const std::string& job, std::optional<std::uint64_t> last = std::nullopt) {
  SerialRange range;
  range.job = job;
  range.last = last;
  return range;
}

ChipEnd Passed(const std::string& finished) {
  ChipEnd end;
  end.passed = true;
  end.finished = finished;
  end.chipCrc32 = "01234567";
  return end;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A SQLite store and its spool, beside it as a station makes it.
class Spooled : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreOptions options;
    options.busyTimeoutMs = 0;
    StoreOpening opening = OpenResultsStore(uri, options);
    ASSERT_TRUE(opening.store) << opening.error;
    store = std::move(opening.store);
  }
  std::uint64_t Reserve() {
    ChipStart start;
    start.station = "s1";
    const Reservation reservation = store->Reserve(RangeOf("line"), start);
    EXPECT_TRUE(reservation.serial) << reservation.error;
    return reservation.serial.value_or(0);
  }
  std::vector<ChipRow> Rows() {
    std::string error;
    auto rows = store->Rows(error);
    EXPECT_TRUE(rows) << error;
    return rows.value_or(std::vector<ChipRow>{});
  }

  testing::TempDir dir;
  std::string file = dir.PathOf("results.sqlite");
  std::string uri = "sqlite:" + file;
  std::unique_ptr<ResultsStore> store;
};

// An outcome is in the spool file, readable by its owner alone, before the store is asked; once
// the store holds it the spool is empty again.
TEST_F(Spooled, AnOutcomeIsKeptUntilTheStoreHoldsItThenTheSpoolIsEmpty) {
  EXPECT_EQ(SpoolPathOf(uri), file + ".spool");
  Spool spool(SpoolPathOf(uri));
  ASSERT_EQ(spool.error(), "");
  const std::uint64_t first = Reserve();
  const std::uint64_t second = Reserve();
  ASSERT_EQ(spool.Append({"line", first, Passed("t1")}), "");
  ASSERT_EQ(spool.Append({"line", second, Passed("t2")}), "");
  struct stat status {};
  ASSERT_EQ(stat(spool.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(SpoolCount(uri), 2u);
  EXPECT_EQ(Rows()[0].result, "reserved");

  const SpoolDelivery delivery = spool.Deliver(*store);
  EXPECT_EQ(delivery.sent, 2u);
  EXPECT_EQ(delivery.remaining, 0u);
  EXPECT_EQ(SpoolCount(uri), 0u);
  EXPECT_EQ(FileText(spool.path()), "");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].result, "pass");
  EXPECT_EQ(rows[0].finished, "t1");
  EXPECT_EQ(rows[1].finished, "t2");
}

// A crash after the store's commit and before the spool forgot the outcome: the resend is the
// same outcome and counts as delivered, the store holds it once and its chain stays whole. A
// different outcome for the number is refused for good, kept aside and told.
TEST_F(Spooled, AResendIsDeliveredOnceAndAnotherOutcomeIsRefusedForGood) {
  Spool spool(SpoolPathOf(uri));
  const std::uint64_t serial = Reserve();
  ASSERT_EQ(store->Record("line", serial, Passed("t1")), "");
  ASSERT_EQ(spool.Append({"line", serial, Passed("t1")}), "");
  SpoolDelivery delivery = spool.Deliver(*store);
  EXPECT_EQ(delivery.sent, 1u);
  EXPECT_TRUE(delivery.refused.empty());
  std::string error;
  const auto outcomes = store->Outcomes("line", error);
  ASSERT_TRUE(outcomes) << error;
  EXPECT_EQ(outcomes->size(), 1u);
  EXPECT_TRUE(VerifyChain(*outcomes).whole);

  ChipEnd failed = Passed("t1");
  failed.passed = false;
  failed.failedStep = "verify";
  ASSERT_EQ(spool.Append({"line", serial, failed}), "");
  delivery = spool.Deliver(*store);
  EXPECT_EQ(delivery.sent, 0u);
  ASSERT_EQ(delivery.refused.size(), 1u);
  EXPECT_NE(delivery.refused[0].find("already has another outcome (pass)"), std::string::npos)
      << delivery.refused[0];
  EXPECT_EQ(SpoolCount(uri), 0u) << "a refused outcome is never sent again";
  EXPECT_NE(FileText(spool.path() + ".refused").find("\"failedStep\":\"verify\""),
            std::string::npos);
  EXPECT_EQ(Rows()[0].result, "pass");
}

// A station killed mid-write leaves half a line: it is no outcome (its chip was never
// reported), and the next outcome after it is read whole.
TEST_F(Spooled, AHalfWrittenLineIsSkippedAndTheNextIsReadWhole) {
  const std::uint64_t serial = Reserve();
  {
    std::ofstream torn(SpoolPathOf(uri), std::ios::binary);
    torn << R"({"job":"line","serial":99,"end":{"pas)";
  }
  Spool spool(SpoolPathOf(uri));
  ASSERT_EQ(spool.Append({"line", serial, Passed("t1")}), "");
  const auto pending = spool.Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].serial, serial);
  EXPECT_EQ(pending[0].end.finished, "t1");
  EXPECT_EQ(spool.Deliver(*store).sent, 1u);
}

// The store held by another writer: the outcome stays in the spool, in its order, and goes once
// the store is free; the reservation is told to be worth asking again.
TEST_F(Spooled, WhileTheStoreIsLockedOutcomesWaitInOrder) {
  Spool spool(SpoolPathOf(uri));
  const std::uint64_t first = Reserve();
  const std::uint64_t second = Reserve();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(spool.Append({"line", first, Passed("t1")}), "");
  ASSERT_EQ(spool.Append({"line", second, Passed("t2")}), "");
  SpoolDelivery delivery = spool.Deliver(*store);
  EXPECT_EQ(delivery.sent, 0u);
  EXPECT_EQ(delivery.remaining, 2u);
  EXPECT_NE(delivery.unreachable.find("locked"), std::string::npos) << delivery.unreachable;
  const Reservation held = store->Reserve(RangeOf("line"), ChipStart());
  EXPECT_FALSE(held.serial);
  EXPECT_TRUE(held.unreachable) << held.error;
  ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);

  delivery = spool.Deliver(*store);
  EXPECT_EQ(delivery.sent, 2u);
  std::string error;
  const auto outcomes = store->Outcomes("line", error);
  ASSERT_TRUE(outcomes && outcomes->size() == 2u) << error;
  EXPECT_EQ((*outcomes)[0].chip.serial, first);
  EXPECT_EQ((*outcomes)[1].chip.serial, second);
}

// A lease takes its numbers in one go, another station's lease the ones after; at the range's
// end it takes what is left; a number recorded void reads so in the totals, the chips and the
// CSV.
TEST_F(Spooled, ALeaseTakesItsNumbersAtOnceAndAnUnusedOneIsVoid) {
  ChipStart start;
  start.station = "s1";
  const Reservation mine = store->Lease(RangeOf("line", 7), start, 4);
  EXPECT_EQ(mine.serials, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(mine.serial, 1u);
  start.station = "s2";
  const Reservation theirs = store->Lease(RangeOf("line", 7), start, 4);
  EXPECT_EQ(theirs.serials, (std::vector<std::uint64_t>{5, 6, 7}));
  EXPECT_TRUE(store->Lease(RangeOf("line", 7), start, 4).exhausted);

  ChipEnd voided;
  voided.voided = true;
  voided.finished = "t";
  ASSERT_EQ(store->Record("line", 4, voided), "");
  std::string error;
  const auto totals = store->Totals("line", error);
  ASSERT_TRUE(totals) << error;
  EXPECT_EQ(totals->voided, 1);
  EXPECT_EQ(totals->reserved, 6);
  const auto rows = Rows();
  EXPECT_EQ(rows[3].result, "void");
  EXPECT_NE(CsvText(rows).find("\n4,void,line,s1,"), std::string::npos) << CsvText(rows);
  EXPECT_TRUE(VerifyChain(*store->Outcomes("line", error)).whole);
}

// A server's spool is in the user's state folder, named without the password: the same store
// under another password is the same spool, and the name gives no secret away.
TEST(SpoolPath, AServersSpoolIsInTheStateFolderNamedWithoutThePassword) {
  const testing::TempDir dir;
  const char* old = std::getenv("XDG_STATE_HOME");
  const std::string kept = old != nullptr ? old : "";
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("XDG_STATE_HOME", dir.PathOf("state").c_str(), 1);
  const std::string a = SpoolPathOf("postgresql://line:s3cretA@db.example/line");
  const std::string b = SpoolPathOf("postgresql://line:other@db.example/line");
  const std::string c = SpoolPathOf("postgresql://line@db.example/other");
  EXPECT_EQ(a.rfind(dir.PathOf("state") + "/corvane/", 0), 0u) << a;
  EXPECT_TRUE(a.ends_with(".spool")) << a;
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.find("s3cret"), std::string::npos);
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", dir.PathOf("home").c_str(), 1);
  EXPECT_EQ(SpoolPathOf("postgresql://line@db.example/line")
                .rfind(dir.PathOf("home") + "/.local/state/corvane/", 0),
            0u);
  setenv("HOME", home.c_str(), 1);
  if (!kept.empty()) setenv("XDG_STATE_HOME", kept.c_str(), 1);
}

}  // namespace
}  // namespace corvane::production
