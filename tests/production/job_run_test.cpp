// Jobs run by batch mode against the in-process programmer on virtual time: the number in each
// chip, the never-twice rule, and what refuses a job before any chip is touched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "../data/temp_dir.h"
#include "app/batch/batch.h"
#include "app/session/edition.h"
#include "data/checksum.h"
#include "job_station_bench.h"
#include "production/job.h"
#include "production/job_batch.h"
#include "protocol/frames.h"

namespace corvane::production {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The station's device size, 2048 bytes as the oversized-image message shows; it places a field at
// the very end and sizes an image one byte too big.
constexpr std::size_t kCapacity = kStationCapacity;

TEST(JobRun, EachFormatLandsAtTheStartMiddleAndEndOfTheDevice) {
  struct FormatCase {
    SerialFormat format;
    int size;
    std::uint64_t start;
  };
  // Four bytes of BCD hold eight digits, so an eight-digit start fits; eight ASCII characters
  // leave room for the four digits of 4711.
  const FormatCase formats[] = {
      {SerialFormat::BinaryLe, 4, 0x0A0B0C0D},
      {SerialFormat::BinaryBe, 3, 0x0A0B0C},
      {SerialFormat::Bcd, 4, 20261231},
      {SerialFormat::Ascii, 8, 4711},
  };
  for (const FormatCase& f : formats) {
    // Three addresses: the first byte, one well inside, and kCapacity - size, so the field ends on
    // the device's last byte; for BinaryBe of size 3 that is 2045.
    for (const std::uint32_t address :
         {0u, 1021u, static_cast<std::uint32_t>(kCapacity - f.size)}) {
      Station station;
      // With a step of 3, the second chip gets start + 3, as the rows below check.
      station.job.serial =
          SerialSettings{address, f.size, f.format, f.start, 3, std::nullopt, true};
      const std::string what = std::string(NameOf(f.format)) + " at " + std::to_string(address);
      // Two chips are run; Chip() then holds the last one programmed, the second.
      ASSERT_EQ(station.RunJob(2), app::kBatchSucceeded)
          << what << station.out.str() << station.err.str();
      // The second chip holds the second number where the job says and the image elsewhere.
      Bytes expected = station.image;
      // Every case fits its size, so the optional from EncodeSerial is dereferenced without a
      // check.
      const Bytes serial = *EncodeSerial(f.start + 3, f.format, f.size);
      std::copy(serial.begin(), serial.end(), expected.begin() + address);
      EXPECT_EQ(station.Chip(), expected) << what;
      const auto rows = station.Rows();
      ASSERT_EQ(rows.size(), 2u) << what;
      EXPECT_EQ(rows[0].serial, f.start);
      EXPECT_EQ(rows[1].serial, f.start + 3);
      EXPECT_EQ(rows[1].result, "pass");
    }
  }
}

TEST(JobRun, EveryChipIsRecordedWithWhatALineAsksOfIt) {
  Station station;
  ASSERT_EQ(station.RunJob(), app::kBatchSucceeded) << station.err.str();
  // Without --json, each chip gets a plain result line on stdout.
  EXPECT_NE(station.out.str().find("chip 1: pass\n"), std::string::npos) << station.out.str();
  const auto rows = station.Rows();
  ASSERT_EQ(rows.size(), 1u);
  const ChipRow& row = rows[0];
  EXPECT_EQ(row.job, "line-a");
  EXPECT_EQ(row.device, "AT89C2051");
  // The row keeps the job's recorded image CRC-32 as the text Crc32Text makes of it.
  EXPECT_EQ(row.imageCrc32, Crc32Text(station.job.imageCrc32));
  // Under --simulate the station name ends in ":simulated".
  EXPECT_TRUE(row.station.ends_with(":simulated")) << row.station;
  // The timestamp has a fixed width, so the string comparison on the next line also orders the two
  // times.
  EXPECT_EQ(row.started.size(), 24u) << row.started;  // 2026-01-31T12:00:00.000Z
  EXPECT_LE(row.started, row.finished);
  EXPECT_EQ(row.failedStep, "");
}

// A passed chip's row traces it: who ran what, with which program, on which chip, proven how.
TEST(JobRun, APassedChipsRowFillsAtLeastTwelveColumns) {
  Station station;
  station.job.serial = SerialSettings{0x10, 4, SerialFormat::BinaryLe, 7, 1, std::nullopt, true};
  // A non-ASCII operator name must come back unchanged in its column.
  ASSERT_EQ(station.Run({"--simulate", "--job", station.SaveJob(), "--operator", "王芳"}),
            app::kBatchSucceeded)
      << station.err.str();
  const auto rows = station.Rows();
  ASSERT_EQ(rows.size(), 1u);
  const ChipRow& row = rows[0];
  // Column names are paired with values so that a failed check names the empty column.
  const std::pair<const char*, std::string> filled[] = {
      {"result", row.result},          {"job", row.job},
      {"station", row.station},        {"device", row.device},
      {"image_crc32", row.imageCrc32}, {"started", row.started},
      {"finished", row.finished},      {"job_sha256", row.jobSha256},
      {"program", row.program},        {"version", row.version},
      {"operator", row.operatorName},  {"signature", row.signature},
      {"chip_crc32", row.chipCrc32},
  };
  for (const auto& [column, value] : filled) EXPECT_FALSE(value.empty()) << column;
  EXPECT_EQ(row.serial, 7u);
  EXPECT_TRUE(row.simulated);
  EXPECT_EQ(row.operatorName, "王芳");
  EXPECT_EQ(row.program, station.edition.programName);
  // A SHA-256 digest written as hex is 64 characters.
  EXPECT_EQ(row.jobSha256.size(), 64u);
  // The CRC-32 of what was proven on the chip: the image with its number in it.
  EXPECT_EQ(row.chipCrc32, Crc32Text(data::ChecksumOf(station.Chip()).crc32));
  EXPECT_NE(row.chipCrc32, row.imageCrc32) << "the number is part of what was proven";
  EXPECT_EQ(row.failureKind, "");
  EXPECT_EQ(row.message, "");
}

TEST(JobRun, AFailedChipKeepsItsNumberAndTheNextChipGetsTheNext) {
  Station station;
  // Two big-endian bytes starting at 500; the second run's chip gets 501, which is 0x01F5, checked
  // byte by byte at the end.
  station.job.serial = SerialSettings{0x10, 2, SerialFormat::BinaryBe, 500, 1, std::nullopt, true};
  // The emulated programmer fails the erase with error number 7, the number the row's message
  // carries.
  station.programmer.knobs.faultCommand = protocol::kEraseCommand;
  station.programmer.knobs.errorNumber = 7;
  // Three chips are asked for, but the first failure ends the run with one row.
  EXPECT_EQ(station.RunJob(3), app::kBatchFailed);
  // No program block frame was sent: the chip stopped at its failing erase.
  EXPECT_EQ(station.FramesOf(protocol::kProgramBlockCommand), 0u);
  station.programmer.knobs = {};
  // The knobs are back to defaults, so this second run's single chip passes.
  EXPECT_EQ(station.RunJob(), app::kBatchSucceeded) << station.out.str() << station.err.str();
  const auto rows = station.Rows();
  ASSERT_EQ(rows.size(), 2u) << "the failure ended the run after its chip";
  EXPECT_EQ(rows[0].serial, 500u);
  EXPECT_EQ(rows[0].result, "fail");
  EXPECT_EQ(rows[0].failedStep, "erase");
  // The failure's own words, not the last line on screen.
  EXPECT_EQ(rows[0].message, "擦除操作发生错误，错误号为：7");
  EXPECT_EQ(rows[1].serial, 501u);
  EXPECT_EQ(rows[1].result, "pass");
  // 501 is 0x01F5; big-endian puts the high byte first.
  EXPECT_EQ(station.Chip()[0x10], 0x01);
  EXPECT_EQ(station.Chip()[0x11], 0xF5);
}

TEST(JobRun, AKilledRunsNumberStaysReservedAndIsNeverReissued) {
  Station station;
  // One byte, starting at 1 with a step of 1.
  station.job.serial = SerialSettings{0, 1, SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
  // A station died between its reservation and its record.
  {
    // The same store file the station uses under --simulate, opened here outside any run.
    StoreOpening opening =
        OpenResultsStore("sqlite:" + station.dir.PathOf("results-simulated.sqlite"));
    ASSERT_TRUE(opening.store) << opening.error;
    ChipStart dead;
    dead.station = "dead:/dev/ttyUSB0";
    dead.device = "AT89C2051";
    dead.imageCrc32 = "x";
    dead.started = "t";
    // Number 1 is reserved for a station that never records; the block's end drops this store
    // before the run opens its own.
    ASSERT_EQ(opening.store->Reserve(SerialRange{"line-a", 1, 1, std::nullopt}, dead).serial, 1u);
  }
  ASSERT_EQ(station.RunJob(), app::kBatchSucceeded) << station.err.str();
  const auto rows = station.Rows();
  ASSERT_EQ(rows.size(), 2u);
  // The dead station's row stays "reserved" under its own station name, and the run's chip takes
  // the next number.
  EXPECT_EQ(rows[0].result, "reserved");
  EXPECT_EQ(rows[0].station, "dead:/dev/ttyUSB0");
  EXPECT_EQ(rows[1].serial, 2u);
  // The one-byte field at address 0 holds the chip's number, 2.
  EXPECT_EQ(station.Chip()[0], 2);
}

TEST(JobRun, AStopMidChipRecordsItFailedAndTheNextRunGoesOn) {
  Station station;
  // Each block's reply takes a moment, so that the program step waits and the stop lands in it.
  station.programmer.knobs.faultCommand = protocol::kProgramBlockCommand;
  station.programmer.knobs.replyDelayMs = 2;
  // The pump hook runs as virtual time advances; stop may still be null before the run sets it,
  // hence the check.
  station.timing.clock.SetOnPump([&station] {
    if (station.stop != nullptr && station.FramesOf(protocol::kProgramBlockCommand) >= 3) {
      station.stop->Request();
    }
  });
  // Five chips are asked for; the stop during the first program step ends the run as stopped.
  EXPECT_EQ(station.RunJob(5), app::kBatchStopped) << station.out.str() << station.err.str();
  // The hook is removed before the next run so that it cannot stop that one too.
  station.timing.clock.SetOnPump(nullptr);
  station.programmer.knobs = {};
  // The stopped chip's row is the last one so far, at index stoppedAt - 1.
  const std::size_t stoppedAt = station.Rows().size();
  EXPECT_EQ(station.RunJob(), app::kBatchSucceeded) << station.err.str();
  const auto rows = station.Rows();
  ASSERT_EQ(rows.size(), stoppedAt + 1);
  const ChipRow& stopped = rows[stoppedAt - 1];
  EXPECT_EQ(stopped.result, "fail");
  EXPECT_EQ(stopped.message, "操作已停止。器件保持现状，可能只完成了一部分。");
  // The next run takes the number after the stopped chip's, so a stopped chip's number is not
  // issued again.
  EXPECT_EQ(rows.back().serial, stopped.serial + 1);
  EXPECT_EQ(rows.back().result, "pass");
}

TEST(JobRun, PastTheLastNumberNoChipIsStarted) {
  Station station;
  // Starting at 9 with last 10, only two numbers exist, so of the three chips asked for only two
  // can run.
  station.job.serial = SerialSettings{0, 1, SerialFormat::BinaryLe, 9, 1, 10, true};
  EXPECT_EQ(station.RunJob(3), app::kBatchFailed);
  EXPECT_NE(station.err.str().find("序列号已用完，不能再开始新的芯片"), std::string::npos)
      << station.err.str();
  // Two erase frames: two chips were started, and the third was refused before it was touched.
  EXPECT_EQ(station.FramesOf(protocol::kEraseCommand), 2u);
  EXPECT_EQ(station.Rows().size(), 2u);
}

TEST(JobRun, AChangedImageIsRefusedNamingBothChecksums) {
  Station station;
  // The job is saved with the current image's CRC-32, then the image file is overwritten with a
  // different pattern.
  const std::string job = station.SaveJob();
  const std::uint32_t saved = station.job.imageCrc32;
  station.dir.Write("app.bin", corvane::testing::PatternBytes(kCapacity, 8));
  // The CRC-32 of the file as it is now; the error must name both this and the saved one.
  const std::uint32_t now = *FileCrc32(station.dir.PathOf("app.bin"));
  EXPECT_EQ(station.Run({"--simulate", "--job", job}), app::kBatchFailed);
  EXPECT_EQ(station.err.str(),
            "corvane_prog: 映像文件已改变，不能按此作业编程：作业记录的 CRC-32 为 " +
                Crc32Text(saved) + "，文件现在为 " + Crc32Text(now) + "\n");
  // No frame reached the programmer and no row was written: the job is refused before any chip.
  EXPECT_TRUE(station.programmer.ReceivedFrames().empty());
  EXPECT_TRUE(station.Rows().empty());
}

// A store locked by another program when the chip's number is due: the station says it waits,
// touches no chip until the lock is gone (on virtual time), then runs it and says so.
TEST(JobRun, ALockedStoreIsWaitedForBeforeAChipIsTouched) {
  Station station;
  const std::string job = station.SaveJob();
  // This first run creates the store file, so another connection can open and lock it.
  ASSERT_EQ(station.RunJob(), app::kBatchSucceeded);  // the store exists
  sqlite3* other = nullptr;
  const std::string file = station.dir.PathOf("results-simulated.sqlite");
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // The other connection keeps an exclusive lock until its ROLLBACK.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::size_t erasesWhileLocked = 0;
  // At 7000 ms of virtual time the callback counts the erases so far, then releases the lock.
  station.timing.clock.Schedule(station.timing.clock.NowMs() + 7000, [&] {
    erasesWhileLocked = station.FramesOf(protocol::kEraseCommand);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(station.Run({"--simulate", "--job", job}), app::kBatchSucceeded);
  sqlite3_close(other);
  // The one erase counted at release is the first run's, so the second run had touched no chip
  // while it waited.
  EXPECT_EQ(erasesWhileLocked, 1u) << "no chip was touched while the store was locked";
  EXPECT_EQ(station.FramesOf(protocol::kEraseCommand), 2u);
  // Opening only reads (WAL lets it); the reservation is what the lock holds up.
  EXPECT_EQ(station.err.str(),
            "corvane_prog: 无法连接结果库（sqlite:" + file +
                ": database is locked）：本工位在其恢复之前不取新芯片，正在等待……\n"
                "corvane_prog: 结果库已恢复，继续\n");
  EXPECT_EQ(station.Rows().back().result, "pass");
}

// A stop while the station waits for its store ends the run; no number was taken.
TEST(JobRun, AStopEndsTheWaitForALockedStore) {
  // The lock is never released during this run; only the scheduled stop ends the wait.
  Station station;
  const std::string job = station.SaveJob();
  ASSERT_EQ(station.RunJob(), app::kBatchSucceeded);
  sqlite3* other = nullptr;
  const std::string file = station.dir.PathOf("results-simulated.sqlite");
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // At 3000 ms of virtual time a stop is requested; stop may be null, hence the check.
  station.timing.clock.Schedule(station.timing.clock.NowMs() + 3000, [&] {
    if (station.stop != nullptr) station.stop->Request();
  });
  EXPECT_NE(station.Run({"--simulate", "--job", job}), app::kBatchSucceeded);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Still only the first run's erase and row: the stopped wait reserved no number and touched no
  // chip.
  EXPECT_EQ(station.FramesOf(protocol::kEraseCommand), 1u);
  EXPECT_EQ(station.Rows().size(), 1u);
}

TEST(JobRun, OptionsThatContradictTheJobAreUsageErrors) {
  Station station;
  const std::string job = station.SaveJob();
  // Each case names something the job decides itself: the device, the buffer's contents, a save,
  // erase or sparse choices, a lock level, or an operation.
  const std::vector<std::vector<std::string>> cases = {
      {"--device", "AT89C51"}, {"--load", "x.hex"}, {"--fill", "0"},       {"--save", "x.hex"},
      {"--no-erase"},          {"--sparse"},        {"--lock-level", "2"}, {"program"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> args{"--simulate", "--job", job};
    args.insert(args.end(), extra.begin(), extra.end());
    // Each one alone is a usage error, with a message on stderr.
    EXPECT_EQ(station.Run(args), app::kBatchUsageError) << extra.front();
    EXPECT_FALSE(station.err.str().empty()) << extra.front();
  }
  // Naming the job's own device is accepted and runs a chip.
  EXPECT_EQ(station.Run({"--simulate", "--job", job, "--device", "AT89C2051"}),
            app::kBatchSucceeded)
      << "what agrees with the job is no contradiction";
  // Said as what it is, not as a compare that is missing: a job may well compare.
  EXPECT_EQ(
      app::ParseBatchArguments({"--simulate", "--job", job, "--diff", "d.csv"}, station.edition)
          .error,
      "--diff does not go with --job: each chip would write it");
  // --chips without --job or --export-results is refused with the message below.
  EXPECT_EQ(station.Run({"--simulate", "--chips", "2", "erase"}), app::kBatchUsageError);
  EXPECT_EQ(station.err.str(),
            "corvane_prog: --chips and --results go with --job or --export-results\n");
  EXPECT_EQ(station.Run({"--simulate", "--export-results", "x.csv", "erase"}),
            app::kBatchUsageError);
  // A job whose only step is verify-times is refused as a usage error.
  station.job.steps = {"verify-times"};
  EXPECT_EQ(station.RunJob(), app::kBatchUsageError);
  // An empty JSON object does not make a job.
  EXPECT_EQ(station.Run({"--simulate", "--job", station.dir.Write("bad.json", "{}")}),
            app::kBatchUsageError);
  // Only the run that named the job's own device added a row; every refused run wrote none.
  EXPECT_TRUE(station.Rows().size() == 1u);
}

TEST(JobRun, ResultsExportToCsvWithOrWithoutAJob) {
  Station station;
  const std::string csv = station.dir.PathOf("out.csv");
  // Two chips are run and exported in one go; the second command exports from the store alone, and
  // the two files must be the same.
  ASSERT_EQ(station.Run({"--simulate", "--job", station.SaveJob(), "--chips", "2", "--insert",
                         "none", "--export-results", csv}),
            app::kBatchSucceeded);
  ASSERT_EQ(station.Run({"--results", "sqlite:" + station.dir.PathOf("results-simulated.sqlite"),
                         "--export-results", station.dir.PathOf("again.csv")}),
            app::kBatchSucceeded)
      << station.err.str();
  std::ifstream first(csv);
  std::ifstream second(station.dir.PathOf("again.csv"));
  const std::string text{std::istreambuf_iterator<char>(first), {}};
  EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(second), {}));
  // Three newlines: a first line, then one line for each of the two chips.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  // The second line begins with the first chip's serial, result and job, in that column order.
  EXPECT_EQ(text.find("1,pass,line-a,"), text.find('\n') + 1) << text;
}

// A CSV that could not be written was found after every chip was burned (exit 1); it is a usage
// error before the first frame, as --save is.
TEST(JobRun, AnExportThatCannotBeWrittenTouchesNoChip) {
  Station station;
  // The folder the file would go in does not exist.
  const std::string csv = station.dir.PathOf("no-such-folder/out.csv");
  // The export target is checked before the first frame, and the message names the folder and the
  // system's error text.
  EXPECT_EQ(station.Run({"--simulate", "--job", station.SaveJob(), "--export-results", csv}),
            app::kBatchUsageError);
  EXPECT_EQ(station.err.str(),
            "corvane_prog: --export-results " + csv + ": cannot create a file in " +
                station.dir.PathOf("no-such-folder") + " (No such file or directory)\n");
  EXPECT_TRUE(station.programmer.ReceivedFrames().empty());
  EXPECT_TRUE(station.Rows().empty());
}

// The export alone, from a store that is there, to a folder that is not: 2 as the manual says
// (it was 1, a chip's failure, with no chip anywhere).
TEST(JobRun, AnExportAloneThatCannotBeWrittenIsAUsageError) {
  Station station;
  // This run creates the store that the export reads.
  ASSERT_EQ(station.Run({"--simulate", "--job", station.SaveJob()}), app::kBatchSucceeded);
  const std::string store = "sqlite:" + station.dir.PathOf("results-simulated.sqlite");
  const std::string csv = station.dir.PathOf("no-such-folder/out.csv");
  // The export alone, with no job and no chip, still gives a usage error for a missing folder.
  EXPECT_EQ(station.Run({"--results", store, "--export-results", csv}), app::kBatchUsageError);
  EXPECT_EQ(station.err.str(),
            "corvane_prog: --export-results " + csv + ": cannot create a file in " +
                station.dir.PathOf("no-such-folder") + " (No such file or directory)\n");
  const std::string folder = station.dir.PathOf("a-folder");
  std::filesystem::create_directory(folder);
  // An existing directory as the export target is refused as not a regular file.
  EXPECT_EQ(station.Run({"--results", store, "--export-results", folder}), app::kBatchUsageError);
  EXPECT_EQ(station.err.str(),
            "corvane_prog: --export-results " + folder + ": not a regular file\n");
}

}  // namespace
}  // namespace corvane::production

namespace corvane::production {
namespace {

TEST(JobRun, AnUnreachableServerTouchesNoChipAndSaysWhichStoreAndWhy) {
  Station station;
  // A PostgreSQL URI with a user and password whose socket host is a directory that does not
  // exist.
  const std::string uri = "postgresql://line:secret@/corvane?host=" + station.dir.PathOf("none");
  EXPECT_EQ(station.Run({"--simulate", "--job", station.SaveJob(), "--results", uri}),
            app::kBatchFailed);
  // rfind at position 0 only matches at the start, so stderr must begin with this prefix, where
  // the URI is shown without its password.
  EXPECT_EQ(
      station.err.str().rfind("corvane_prog: results store postgresql://line@/corvane?host=", 0),
      0u)
      << station.err.str();
  // The password appears nowhere in the error.
  EXPECT_EQ(station.err.str().find("secret"), std::string::npos);
  EXPECT_TRUE(station.programmer.ReceivedFrames().empty());
}

}  // namespace
}  // namespace corvane::production

namespace corvane::production {
namespace {

// Simulated chips never land among real ones: their own file beside the job's store, unless
// --results names one.
TEST(JobRun, SimulatedChipsHaveAStoreOfTheirOwn) {
  Station station;
  ASSERT_EQ(station.RunJob(), app::kBatchSucceeded) << station.err.str();
  // A simulated run writes results-simulated.sqlite and leaves results.sqlite uncreated.
  EXPECT_TRUE(std::filesystem::exists(station.dir.PathOf("results-simulated.sqlite")));
  EXPECT_FALSE(std::filesystem::exists(station.dir.PathOf("results.sqlite")));
  // A store named with --results is used instead, and its file is created.
  const std::string named = "sqlite:" + station.dir.PathOf("named.sqlite");
  ASSERT_EQ(station.Run({"--simulate", "--job", station.SaveJob(), "--results", named}),
            app::kBatchSucceeded);
  EXPECT_TRUE(std::filesystem::exists(station.dir.PathOf("named.sqlite")));
  EXPECT_EQ(station.Rows().size(), 1u);
  // A real port's chips go where the job says.
  ASSERT_EQ(station.Run({"--port", "5", "--job", station.SaveJob()}), app::kBatchSucceeded)
      << station.err.str();
  EXPECT_TRUE(std::filesystem::exists(station.dir.PathOf("results.sqlite")));
  EXPECT_EQ(station.Rows().size(), 1u);
}

// A job that would run something else than it says, or prove nothing, is refused before any
// chip is touched or any number is reserved: a device this program lacks crashed the run, a
// FIFO image hung it, /dev/zero filled memory, a program step without a verify passed any chip.
TEST(JobRun, AJobThatCannotDoWhatItSaysIsAUsageErrorBeforeAnyChip) {
  // Each case has a label, a change that spoils the station's job, an edition to run (null means
  // the default programmer edition) and a part of the expected error line.
  const struct {
    const char* what;
    std::function<void(Station&)> spoil;
    const app::Edition* program;
    std::string said;  // a part of the error line
  } cases[] = {
      {"no such device", [](Station& s) { s.job.device = "NOPE"; }, nullptr,
       "作业的器件 NOPE 不是 corvane_prog 的器件"},
      {"another program's device", [](Station& s) { s.job.device = "AT29C256"; },
       &app::P89c61x2Edition(), "作业的器件 AT29C256 不是 corvane_prog_p89c61x2 的器件"},
      {"the image is a folder",
       [](Station& s) {
         std::filesystem::create_directory(s.dir.PathOf("folder.bin"));
         s.job.image = "folder.bin";
       },
       nullptr, "不是普通文件"},
      {"the image is a FIFO",
       [](Station& s) {
         ASSERT_EQ(mkfifo(s.dir.PathOf("fifo.bin").c_str(), 0600), 0);
         s.job.image = "fifo.bin";
       },
       nullptr, "不是普通文件"},
      {"the image is a device", [](Station& s) { s.job.image = "/dev/zero"; }, nullptr,
       "映像 /dev/zero 不是普通文件"},
      {"a binary image larger than the device",
       [](Station& s) {
         // One byte over the device size: the message gives 2049 against 2048.
         s.dir.Write("big.bin", corvane::testing::PatternBytes(kCapacity + 1, 1));
         s.job.image = "big.bin";
       },
       nullptr, "有 2049 字节，器件 AT89C2051 的映像最多 2048 字节"},
      {"program last",
       [](Station& s) {
         s.job.steps = {"erase", "program"};
       },
       nullptr, "作业最后的编程步骤 program 之后没有校验"},
      {"program after the verify",
       [](Station& s) {
         // The verify before the last program does not count; the last program step needs its own
         // verify after it.
         s.job.steps = {"program", "verify", "program"};
       },
       nullptr, "作业最后的编程步骤 program 之后没有校验"},
      {"program after an auto",
       [](Station& s) {
         // The program step after auto is the last one, and only lock follows it.
         s.job.steps = {"auto", "program", "lock"};
       },
       nullptr, "作业最后的编程步骤 program 之后没有校验"},
      {"read replaces the image",
       [](Station& s) {
         // read is refused among a job's steps.
         s.job.steps = {"program", "read", "verify"};
       },
       nullptr, "read 不能作为作业的步骤"},
      {"a serial field over the image's bytes",
       [](Station& s) {
         // The last field is false, so no consent to overwrite; the image's bytes at 0x20 are not
         // erased, unlike the 0xFF bytes used at the end of the next test.
         s.job.serial = SerialSettings{0x20, 2, SerialFormat::BinaryLe, 1, 1, std::nullopt, false};
       },
       nullptr, "序列号会覆盖映像中地址 0x0020 的字节 "},
  };
  for (const auto& c : cases) {
    // The case's edition, or the default programmer edition when it names none.
    Station station(c.program != nullptr ? *c.program : app::ProgrammerEdition());
    c.spoil(station);
    EXPECT_EQ(station.RunJob(), app::kBatchUsageError) << c.what << ": " << station.err.str();
    EXPECT_NE(station.err.str().find(c.said), std::string::npos)
        << c.what << ": " << station.err.str();
    // No erase or program frame and no row, so no number was reserved either.
    EXPECT_EQ(station.FramesOf(protocol::kEraseCommand), 0u) << c.what;
    EXPECT_EQ(station.FramesOf(protocol::kProgramBlockCommand), 0u) << c.what;
    EXPECT_TRUE(station.Rows().empty()) << c.what;
  }
}

TEST(JobRun, StepsThatProveWhatTheyWroteAndAConsentedSerialRun) {
  const struct {
    std::vector<std::string> steps;
    std::optional<SerialSettings> serial;
  } cases[] = {
      {{"program", "compare"}, std::nullopt},
      {{"auto"}, std::nullopt},
      {{"program", "auto"}, std::nullopt},
      {{"erase", "program", "verify", "lock"}, std::nullopt},
      {{"erase", "program", "verify"},
       SerialSettings{0x20, 2, SerialFormat::BinaryLe, 1, 1, std::nullopt, true}},
  };
  for (const auto& c : cases) {
    Station station;
    station.job.steps = c.steps;
    station.job.serial = c.serial;
    EXPECT_EQ(station.RunJob(), app::kBatchSucceeded)
        << c.steps.front() << ": " << station.out.str() << station.err.str();
  }
  // A serial field over erased bytes of the image needs no consent.
  Station station;
  // Setting both bytes to 0xFF makes them erased, so no consent is needed.
  station.image[0x30] = 0xFF;
  station.image[0x31] = 0xFF;
  station.dir.Write("app.bin", station.image);
  // The file is written again and the job takes its new CRC-32, or the job would be refused as a
  // changed image.
  station.job.imageCrc32 = *FileCrc32(station.dir.PathOf("app.bin"));
  station.job.serial = SerialSettings{0x30, 2, SerialFormat::BinaryLe, 1, 1, std::nullopt, false};
  EXPECT_EQ(station.RunJob(), app::kBatchSucceeded) << station.err.str();
  // Little-endian puts the low byte of number 1 at 0x30.
  EXPECT_EQ(station.Chip()[0x30], 1);
}

}  // namespace
}  // namespace corvane::production
