// The chip runner on a session of its own against the in-process programmer: what the chip gets
// and what the user's buffer keeps.
#include "production/chip_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../app/emulated_session.h"
#include "../data/temp_dir.h"
#include "app/session/session.h"
#include "production/production_texts.h"

namespace corvane::production {
namespace {

TEST(ChipRunner, TheChipGetsItsNumberAndTheLoadedBufferNeverDoes) {
  app::EmulatedSession bench;
  ASSERT_TRUE(bench.OpenWithDevice("AT89C2051"));
  app::Session& session = bench.session;
  const auto image = corvane::testing::PatternBytes(2048, 11);
  std::copy(image.begin(), image.end(), session.buffer.data());

  const corvane::testing::TempDir dir;
  auto opening = OpenResultsStore("sqlite:" + dir.PathOf("results.sqlite"));
  ASSERT_TRUE(opening.store) << opening.error;
  Job job;
  job.name = "runner";
  job.device = "AT89C2051";
  job.steps = {"erase", "program", "verify"};
  job.serial = SerialSettings{0x100, 4, SerialFormat::BinaryBe, 0x11223344, 1, std::nullopt, true};
  ChipRunner runner(session, job, *opening.store, "bench:1");

  for (const std::uint8_t last : {0x44, 0x45}) {
    const ChipOutcome outcome = runner.RunNextChip();
    EXPECT_EQ(outcome.kind, ChipOutcome::Kind::Passed) << outcome.message;
    const auto& chip = bench.programmer.Memory(0);
    EXPECT_EQ(std::vector<std::uint8_t>(chip.begin() + 0x100, chip.begin() + 0x104),
              (std::vector<std::uint8_t>{0x11, 0x22, 0x33, last}));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), session.buffer.data()))
        << "the buffer the user loaded is unchanged";
  }
  EXPECT_EQ(runner.passed(), 2);
  EXPECT_EQ(runner.failed(), 0);
}

// A job without `last` still ends where its size and format do: the number past the largest that
// fits is refused, never programmed as a chip without its number.
TEST(ChipRunner, ANumberThatNoLongerFitsStartsNoChip) {
  struct Case {
    SerialFormat format;
    std::uint64_t largest;
    std::uint8_t cell;
  };
  for (const Case& c : {Case{SerialFormat::BinaryLe, 255, 0xFF}, Case{SerialFormat::Bcd, 99, 0x99},
                        Case{SerialFormat::Ascii, 9, '9'}}) {
    SCOPED_TRACE(std::string(NameOf(c.format)));
    app::EmulatedSession bench;
    ASSERT_TRUE(bench.OpenWithDevice("AT89C2051"));
    app::Session& session = bench.session;

    const corvane::testing::TempDir dir;
    auto opening = OpenResultsStore("sqlite:" + dir.PathOf("results.sqlite"));
    ASSERT_TRUE(opening.store) << opening.error;
    Job job;
    job.name = "fits";
    job.device = "AT89C2051";
    job.steps = {"erase", "program", "verify"};
    // The device's last byte holds the number.
    job.serial = SerialSettings{0x7FF, 1, c.format, c.largest, 1, std::nullopt, true};
    ChipRunner runner(session, job, *opening.store, "bench:1");

    const ChipOutcome fits = runner.RunNextChip();
    EXPECT_EQ(fits.kind, ChipOutcome::Kind::Passed) << fits.message;
    EXPECT_EQ(bench.programmer.Memory(0)[0x7FF], c.cell);
    const ChipOutcome past = runner.RunNextChip();
    EXPECT_EQ(past.kind, ChipOutcome::Kind::Refused);
    EXPECT_EQ(past.message, text::Tr(kRangeUsedUpText));
    std::string error;
    EXPECT_FALSE(runner.NextSerial(error));
    EXPECT_EQ(runner.passed(), 1);
  }
}

}  // namespace
}  // namespace corvane::production

namespace corvane::production {
namespace {

// A store another station holds for a moment as the chip ends: its row is still written, once
// the lock is gone, and the chip is not reported unrecorded.
TEST(ChipRunner, ARecordRefusedOnceByALockedStoreIsTriedAgain) {
  for (const bool releases : {true, false}) {
    SCOPED_TRACE(releases ? "released" : "held");
    app::EmulatedSession bench;
    ASSERT_TRUE(bench.OpenWithDevice("AT89C2051"));
    app::Session& session = bench.session;

    const corvane::testing::TempDir dir;
    const std::string file = dir.PathOf("results.sqlite");
    StoreOptions options;
    options.busyTimeoutMs = 0;
    auto opening = OpenResultsStore("sqlite:" + file, options);
    ASSERT_TRUE(opening.store) << opening.error;
    Job job;
    job.name = "locked";
    job.device = "AT89C2051";
    job.steps = {"erase", "program", "verify"};
    ChipRunner runner(session, job, *opening.store, "bench:1");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    bool locked = false;
    int steps = 0;
    // After the last step, as the record is about to be written.
    session.innerStepEnded = [&](bool) {
      if (++steps == 3) {
        locked = sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
      }
    };
    bench.timing.clock.SetOnPump([&] {
      if (locked && releases) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        locked = false;
      }
    });
    const ChipOutcome outcome = runner.RunNextChip();
    bench.timing.clock.SetOnPump(nullptr);
    session.innerStepEnded = nullptr;
    ASSERT_EQ(steps, 3);
    if (locked) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(outcome.kind, ChipOutcome::Kind::Passed) << outcome.message;
    std::string error;
    const auto rows = opening.store->Rows(error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 1u);
    if (releases) {
      EXPECT_EQ(outcome.storeError, "");
      EXPECT_EQ(rows->front().result, "pass");
    } else {
      // A store that stays locked is said, never waited on for ever.
      EXPECT_NE(outcome.storeError.find("database is locked"), std::string::npos)
          << outcome.storeError;
      EXPECT_EQ(rows->front().result, "reserved");
    }
  }
}

}  // namespace
}  // namespace corvane::production
