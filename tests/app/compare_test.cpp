// 比较 on the in-process emulators: every differing byte is found, listed and classified, the
// buffer keeps what the user loaded, and a failed verify lists its block's differences.
#include "app/commands/compare_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "../data/temp_dir.h"
#include "app/batch/batch.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/hex_text.h"
#include "emulated_session.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

using corvane::testing::TempDir;

// AT89C2051 (2048 bytes) in the programmer's socket, programmed with the buffer: 5A throughout.
class Compare : public ::testing::Test, public EmulatedSession {
 protected:
  // Opens an emulated session on the 2048-byte device, fills the buffer with 5A and programs it,
  // so chip and buffer start out identical. view.Clear drops the program command's own output, so
  // each test's notes and operation line come only from what it runs.
  void SetUp() override {
    ASSERT_TRUE(OpenWithDevice("AT89C2051"));
    std::fill_n(session.buffer.data(), 2048, 0x5A);
    ASSERT_TRUE(ProgramCommand(session));
    view.Clear();
  }
  // Returns a reference into the emulator's memory 0. Writing through it changes what the next
  // read returns without touching session.buffer, which is how every test here makes the chip
  // differ from the buffer.
  std::vector<std::uint8_t>& Chip() { return programmer.Memory(0); }
};

// Compare returns true only when no byte differs, and then it lists nothing in the log notes.
TEST_F(Compare, AnIdenticalChipSucceedsAndListsNothing) {
  EXPECT_TRUE(CompareCommand(session));
  EXPECT_EQ(view.operationLine, "比较完成：芯片与缓冲区的数据完全相同。");
  EXPECT_TRUE(view.logNotes.empty());
}

// name becomes the test's suffix. cells must be in ascending address order, because the test takes
// the first and last addresses from front() and back(). pattern is the classifying sentence
// expected after the list.
struct PatternCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> cells;  // what the chip holds instead
  const char* pattern;
};

class ComparePatterns : public Compare, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(ComparePatterns, ListEveryDifferenceAndSayWhatThePatternMeans) {
  const PatternCase& c = GetParam();
  // Only the emulator's memory changes, so every listed cell differs from the 5A in the buffer.
  for (const auto& [address, value] : c.cells) Chip()[address] = value;
  EXPECT_FALSE(CompareCommand(session));

  // Builds one note per differing byte in address order, with the address as 8 hex digits: 0x3FF
  // becomes 000003FF. The pattern sentence closes the list.
  std::vector<std::string> expected;
  for (const auto& [address, value] : c.cells) {
    std::ostringstream line;
    line << "地址 " << data::LongToHex(static_cast<std::int32_t>(address)) << "：应为 5A，读出 "
         << data::ByteToHex(value);
    expected.push_back(line.str());
  }
  expected.push_back(c.pattern);
  EXPECT_EQ(view.logNotes, expected);
  // The summary gives the count, the first and last address, then the pattern. For NotProgrammed
  // that is 3 bytes, first 00000000, last 000007FF.
  EXPECT_EQ(view.operationLine,
            "比较完成：" + std::to_string(c.cells.size()) + "字节不同，首地址 " +
                data::LongToHex(static_cast<std::int32_t>(c.cells.front().first)) + "，末地址 " +
                data::LongToHex(static_cast<std::int32_t>(c.cells.back().first)) + "。" +
                c.pattern);
  // Compare reads the chip into no part of session.buffer, so the first changed address still
  // holds the loaded 5A.
  EXPECT_EQ(session.buffer[c.cells.front().first], 0x5A) << "the buffer keeps what it held";
}

// DA is 1101 1010, which differs from 5A only in the top bit, 0 read as 1. That keeps
// NotProgrammed's third cell, at the last address 0x7FF, a pure gain of ones.
INSTANTIATE_TEST_SUITE_P(
    Cells, ComparePatterns,
    ::testing::Values(
        // 5A = 0101 1010: 7F and FF only add ones, 58 and 00 only lose them, A5 does both.
        PatternCase{"NotProgrammed",
                    {{0x000, 0xFF}, {0x3FF, 0x7F}, {0x7FF, 0xDA}},
                    "只有应为0的位读出为1：这些单元没有编程进去。"},
        PatternCase{"NotErased",
                    {{0x010, 0x58}, {0x400, 0x00}},
                    "只有应为1的位读出为0：芯片编程前没有擦除，留有旧数据。"},
        PatternCase{"Mixed", {{0x010, 0xA5}}, "应为0和应为1的位都有读错：请检查芯片和连接。"}),
    [](const auto& info) { return std::string(info.param.name); });

// Filling the chip with FF and then locking it at level 3 makes every one of the 2048 reads 00, so
// no byte matches the 5A buffer.
TEST_F(Compare, AChipThatReadsOneValueThroughoutIsNamedAsSuch) {
  // A locked chip reads its erased cells as 00.
  std::fill(Chip().begin(), Chip().end(), 0xFF);
  programmer.SetLockLevel(0, 3);
  EXPECT_FALSE(CompareCommand(session));
  // The notes hold kListedDifferences listed bytes, one line for the unlisted rest, then the
  // pattern. With 2048 differences and 1048 left unlisted, the listing stops at 1000.
  EXPECT_EQ(view.logNotes.size(), kListedDifferences + 2);
  EXPECT_EQ(view.logNotes[kListedDifferences], "另有1048处不同未列出");
  EXPECT_EQ(view.logNotes.back(), "读出的每个字节都是00：没有芯片、器件选错或芯片已加密。");
  EXPECT_EQ(view.operationLine,
            "比较完成：2048字节不同，首地址 00000000，末地址 000007FF。"
            "读出的每个字节都是00：没有芯片、器件选错或芯片已加密。");
}

// 1500 differences is more than the listing limit, yet the diff file must still hold every one of
// them.
TEST_F(Compare, TheDiffFileHoldsEveryDifference) {
  TempDir dir;
  const std::optional<std::string> diffFile = dir.PathOf("diff.csv");
  for (std::uint32_t address = 0; address < 1500; ++address) Chip()[address] = 0xFF;
  EXPECT_FALSE(CompareCommand(session, diffFile));
  std::ifstream in(*diffFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One header line plus one row per differing byte, 1 + 1500.
  ASSERT_EQ(lines.size(), 1501u);
  // getline strips only the \n, so the trailing \r shows that the file ends its lines with CRLF.
  EXPECT_EQ(lines[0], "address,expected,found\r");
  EXPECT_EQ(lines[1], "00000000,5A,FF\r");
  // The last changed address, 1499, is 5DB in hex.
  EXPECT_EQ(lines[1500], "000005DB,5A,FF\r");
}

// A compare that fails before it writes (the read failed) left the previous chip's differences
// in the file, to be taken for this chip's.
TEST_F(Compare, ACompareThatEndsBeforeWritingLeavesNoOldDiffFile) {
  // The first compare finds one difference at address 7 and writes the file. The second compare,
  // whose read is made to fail, must then remove that file.
  TempDir dir;
  const std::optional<std::string> diffFile = dir.PathOf("diff.csv");
  Chip()[7] = 0xFF;
  EXPECT_FALSE(CompareCommand(session, diffFile));
  ASSERT_TRUE(std::filesystem::exists(*diffFile));
  // Resets the failure record left by the first compare's mismatch before the faulted run.
  session.lastFailure.Clear();
  // The emulator fails the read-block command with error 5, so compare ends before it has anything
  // to write.
  programmer.knobs.faultCommand = protocol::kReadBlockCommand;
  programmer.knobs.errorNumber = 5;
  EXPECT_FALSE(CompareCommand(session, diffFile));
  EXPECT_FALSE(std::filesystem::exists(*diffFile));
}

// Bytes 300 and 301 are 12C and 12D in hex. 5B gains a one and 00 loses ones, yet the verify's
// notes list only the block header and the bytes, with no classifying sentence.
TEST_F(Compare, AFailedVerifyListsTheDifferingBytesOfItsBlock) {
  Chip()[300] = 0x5B;
  Chip()[301] = 0x00;
  EXPECT_FALSE(VerifyCommand(session));
  ASSERT_EQ(view.messages.size(), 1u);
  // The verify's own message box still gives the first failing address in decimal.
  EXPECT_EQ(view.messages[0].text, "校验出错,Addr is 300\r\n请检查器件是否已加密。")
      << "the verify's own box stays";
  EXPECT_EQ(view.logNotes, (std::vector<std::string>{"校验出错的数据块 00000100 中有2字节不同：",
                                                     "地址 0000012C：应为 5A，读出 5B",
                                                     "地址 0000012D：应为 5A，读出 00"}));
  EXPECT_EQ(view.operationLine, "校验失败!");
}

// The injected read fault ends compare with failure. The 00 now at chip address 0 must not reach
// buffer[0], and nothing is listed because no comparison was made.
TEST_F(Compare, AReadThatFailsIsAFailureAndTheBufferStays) {
  programmer.knobs.faultCommand = 0x30;
  programmer.knobs.faultBlock = 3;
  programmer.knobs.errorNumber = 9;
  Chip()[0] = 0x00;
  EXPECT_FALSE(CompareCommand(session));
  EXPECT_EQ(view.operationLine, "比较操作失败!");
  EXPECT_EQ(session.buffer[0], 0x5A);
  EXPECT_TRUE(view.logNotes.empty());
}

// The boot loader shows 16 bytes a record; the same report comes of it.
TEST(CompareOnTheBootLoader, ADisturbedCellIsListedAlone) {
  platform::fakes::FakeTiming timing;
  emulator::BootLoaderEmulator chip;
  // 3C is 0011 1100 and FF only adds ones to it, so the single disturbed cell is classed as not
  // programmed.
  chip.faults.disturbedCell = 0x1234;
  chip.faults.disturbedValue = 0xFF;  // 00 would refuse its own record: flash only loses ones
  // The emulator gets the fake clock for both of its clock parameters, so timing advances only as
  // the fake says.
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  Session session{P89c61x2Edition(), Machine{view, port, timing.timing(), settings, beeper}};
  // The port must be open before the device is set up and programmed.
  ASSERT_TRUE(session.commPort.InitCommPort(1));
  session.device.SelectedDeviceIndex = 24;  // P89C61X2: 64 KiB in records of 16 bytes
  // Sets DeviceCapacity and the other device fields from SelectedDeviceIndex. The fill below uses
  // that capacity.
  InitSysForNewDevice(session);
  const auto capacity = static_cast<std::size_t>(session.device.DeviceCapacity);
  std::fill_n(session.buffer.data(), capacity, 0x3C);
  // Prints the operation line if programming fails, since the compare result would mean nothing
  // then.
  ASSERT_TRUE(ProgramCommand(session)) << view.operationLine;
  view.Clear();
  EXPECT_FALSE(CompareCommand(session));
  EXPECT_EQ(view.logNotes,
            (std::vector<std::string>{"地址 00001234：应为 3C，读出 FF",
                                      "只有应为0的位读出为1：这些单元没有编程进去。"}));
}

// --- batch mode
// ------------------------------------------------------------------------------------

TEST(CompareInBatch, ExitsZeroOnlyWhenIdenticalAndPrintsTheList) {
  TempDir dir;
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  // Every read of address 0x77 returns 00 whatever was programmed, so the first run's compare
  // differs in that one byte.
  programmer.knobs.disturbedCell = 0x77;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  // Parses the arguments as the command line would. A parse failure returns kBatchUsageError
  // without running anything, otherwise RunBatch writes its report to out.
  const auto run = [&](const std::vector<std::string>& args, std::ostringstream& out) {
    std::ostringstream err;
    const BatchParse parse = ParseBatchArguments(args, ProgrammerEdition());
    if (!parse.options) return kBatchUsageError;
    return RunBatch(*parse.options, ProgrammerEdition(), port, timing.timing(), settings, beeper,
                    BatchIo{out, err, false});
  };
  const std::string diff = dir.PathOf("diff.csv");
  std::ostringstream out;
  // program then compare with a diff file: the one disturbed byte makes the batch exit with
  // kBatchFailed.
  EXPECT_EQ(run({"--simulate", "--device", "AT89C2051", "--fill", "&H5A", "--diff", diff, "program",
                 "compare"},
                out),
            kBatchFailed);
  const std::string text = out.str();
  // Batch mode prints the same difference line the view would log, ended by \n.
  EXPECT_NE(text.find("地址 00000077：应为 5A，读出 00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("比较完成：1字节不同，首地址 00000077，末地址 00000077。"),
            std::string::npos);
  std::ifstream in(diff);
  std::stringstream csv;
  csv << in.rdbuf();
  // The whole CSV is just the header and the single row, both ended with CRLF.
  EXPECT_EQ(csv.str(), "address,expected,found\r\n00000077,5A,00\r\n");

  // With the disturbance gone, erase, program and compare agree and the batch exits with
  // kBatchSucceeded.
  programmer.knobs.disturbedCell.reset();
  std::ostringstream again;
  EXPECT_EQ(
      run({"--simulate", "--device", "AT89C2051", "--fill", "&H5A", "erase", "program", "compare"},
          again),
      kBatchSucceeded)
      << again.str();
  std::ostringstream usage;
  // --diff given with verify alone, and no compare, ends in kBatchUsageError.
  EXPECT_EQ(run({"--simulate", "--device", "AT89C2051", "--diff", diff, "verify"}, usage),
            kBatchUsageError);
}

// Ones read as zeros after this run erased the chip and found it blank are no old data left by a
// missing erase, whatever the pattern alone would say (it blamed "not erased" regardless).
TEST(CompareInBatch, OnesLostAfterThisRunsEraseAndBlankCheckAreNotBlamedOnAMissingErase) {
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  // 5A read back as 00 only loses ones, the pattern the classifier would blame on a missing erase.
  programmer.knobs.disturbedCell = 0x77;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  // Every run here ends in kBatchFailed, because the disturbed cell always differs. The lambda
  // returns the printed report so the words can be checked.
  const auto run = [&](const std::vector<std::string>& commands) {
    std::vector<std::string> args{"--simulate", "--device", "AT89C2051", "--fill", "&H5A"};
    args.insert(args.end(), commands.begin(), commands.end());
    std::ostringstream out;
    std::ostringstream err;
    const BatchParse parse = ParseBatchArguments(args, ProgrammerEdition());
    EXPECT_TRUE(parse.options) << parse.error;
    EXPECT_EQ(RunBatch(*parse.options, ProgrammerEdition(), port, timing.timing(), settings, beeper,
                       BatchIo{out, err, false}),
              kBatchFailed);
    return out.str();
  };
  const std::string notErased = "只有应为1的位读出为0：芯片编程前没有擦除，留有旧数据。";
  const std::string writtenWrong =
      "只有应为1的位读出为0，而编程前已擦除并查空：这些单元被写错，请检查芯片。";
  // Without this run's erase and blank check nothing is proven: the old words stand.
  const std::string unproven = run({"program", "compare"});
  EXPECT_NE(unproven.find(notErased), std::string::npos) << unproven;
  EXPECT_EQ(unproven.find(writtenWrong), std::string::npos) << unproven;
  // The same lost ones, after this run's own erase and a passed blank check, must be reported as
  // written wrong and never as not erased.
  const std::string proven = run({"erase", "blank", "program", "compare"});
  EXPECT_EQ(proven.find(notErased), std::string::npos) << proven;
  EXPECT_NE(proven.find(writtenWrong), std::string::npos) << proven;
}

}  // namespace
}  // namespace corvane::app
