// Batch runs against the in-process programmer on virtual time where the line or the programmer
// misbehaves: the exit status must never call a run good that showed a fault or stored a reply
// meant for another request.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "../failure_words.h"
#include "app/batch/batch.h"
#include "app/batch/console_beeper.h"
#include "batch_run_fixture.h"
#include "devices/catalogue.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "link/frame.h"
#include "link/serial_link.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

using Knobs = emulator::Krt520Knobs;

class BatchFaults : public BatchRunFixture {
 protected:
  // Rings as the program does: a bell on stderr where it is a terminal.
  int Run(const std::vector<std::string>& args, bool errorsOnTerminal = false) {
    const BatchIo io = Streams();
    ConsoleBeeper console(err, errorsOnTerminal);
    beeperInUse = &console;
    const int status = RunLine(args, *edition, io);
    beeperInUse = &beeper;
    return status;
  }
  bool Printed(const std::string& line) const {
    return out.str().find(line + "\n") != std::string::npos;
  }
  std::vector<std::uint8_t>& Chip(const char* name) { return programmer.Memory(DeviceIndex(name)); }
  static std::int32_t DeviceIndex(const char* name) {
    return devices::FindDeviceByName(devices::BuildDeviceTable(), name)->DeviceIndex;
  }
  std::string Output() const { return out.str() + err.str(); }

  const Edition* edition = &ProgrammerEdition();
};

TEST_F(BatchFaults, SignatureMismatchRingsTheTerminalBellOnlyOnATerminal) {
  // The programmer holds an AT89C51 where an AT89C52 was named.
  programmer.knobs.signature = std::array<std::uint8_t, 3>{0x1E, 0x51, 0x06};
  for (const bool terminal : {true, false}) {
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C52", "signature"}, terminal), kBatchFailed);
    EXPECT_TRUE(Printed("读取到的设备特征字为:1E 51 06")) << out.str();
    EXPECT_TRUE(
        Printed("[请注意] 读取到的设备特征字与所选编程器件不符 "
                "所选器件的特征字：1E 52 FF，读到：1E 51 06"))
        << out.str();
    EXPECT_EQ(err.str(), terminal ? "\a" : "") << "terminal " << terminal;
  }
}

TEST_F(BatchFaults, AFaultBoxFailsTheRunEvenWhereTheCommandGoesOn) {
  // Each fault hits the select that the signature read sends first; the read itself then
  // succeeds and matches, as the window's flow has it, but the run must not say all went well.
  struct Case {
    const char* name;
    std::function<void(Knobs&)> fault;
    const char* box;
  };
  const Case cases[] = {
      {"wrong device code", [](Knobs& k) { k.wrongDeviceCode = true; },
       "[Corvane仿真编程器KRT520] 选择器件操作返回的器件标识编码与当前选择的器件不符"},
      {"wrong head", [](Knobs& k) { k.wrongHead = true; },
       "[请注意] 对接收到的数据进行合法性检查，发现数据帧头错误"},
      {"bad checksum", [](Knobs& k) { k.badChecksum = true; },
       "[请注意] 对接收到的数据进行合法性检查，发现数据校验错误"},
      {"time-out", [](Knobs& k) { k.silent = true; },
       "[请检查] 发送命令到设备后，返回帧头信息出现超时错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    programmer.knobs = {};
    programmer.knobs.faultCommand = protocol::kSelectDeviceCommand;
    c.fault(programmer.knobs);
    const std::size_t erasesBefore = FramesOf(protocol::kEraseCommand);
    // Link faults are the station's.
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "signature", "erase"}),
              kBatchStationFailed);
    EXPECT_TRUE(Printed(c.box)) << out.str();
    EXPECT_TRUE(Printed("读取到的设备特征字为:1E 21 FF")) << out.str();
    EXPECT_EQ(FramesOf(protocol::kEraseCommand), erasesBefore) << "the run stops there";
  }
}

TEST_F(BatchFaults, ErrorReplyToTheSelectFailsTheRun) {
  programmer.knobs.faultCommand = protocol::kSelectDeviceCommand;
  programmer.knobs.errorNumber = 4;
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "signature"}), kBatchFailed);
  EXPECT_TRUE(Printed("[请检查] 选择编程器件时发生错误，错误号为：4")) << out.str();
}

TEST_F(BatchFaults, AProgrammerBusyForEverIsSaidToHaveStayedBusyAfterTwoMinutes) {
  // Busy frames one interval apart; each restarts the header wait, so only the limit ends it.
  struct Case {
    const Edition* edition;
    int intervalMs;
  };
  const Case cases[] = {{&ProgrammerEdition(), 1000}, {&At29c256Edition(), 9000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition->programName);
    edition = c.edition;
    programmer = emulator::Krt520Emulator();  // the last case's busy frames are still queued
    programmer.knobs.busyIntervalMs = c.intervalMs;
    programmer.knobs.eraseBusyFrames = 400000 / c.intervalMs;  // far beyond the limit
    const std::int64_t start = timing.clock.NowMs();
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase"}), kBatchStationFailed);
    const std::int64_t waited = timing.clock.NowMs() - start;
    // The select and the signature read before the erase take a few milliseconds.
    EXPECT_GE(waited, 120000);
    EXPECT_LE(waited, 120000 + c.intervalMs + 100);
    EXPECT_TRUE(Printed(std::string("[请检查] ") + failure_words::kBusyTooLongText)) << out.str();
    EXPECT_TRUE(Printed("擦除操作失败!")) << out.str();
    EXPECT_EQ(FramesOf(link::kResendCommand), 0u) << "a stuck programmer is not asked again";
  }
}

TEST_F(BatchFaults, BusyFramesJustShortOfTheLimitStillEndInTheReply) {
  programmer.knobs.busyIntervalMs = 1000;
  programmer.knobs.eraseBusyFrames = 118;  // the reply comes at 119 s
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase"}), kBatchSucceeded) << Output();
  EXPECT_TRUE(Printed("擦除操作成功。")) << out.str();
}

// A reply later than the header wait, after which the programmer also answers the resend
// request: two replies for one block. Each later block must still get its own reply.
class LateBlockReply : public BatchFaults {
 protected:
  void SetUp() override {
    programmer.knobs.faultBlock = kLateBlock;
    programmer.knobs.faultCount = 1;
    programmer.knobs.lateReplyMs = 3300;
  }
  void ExpectOneResend() const { EXPECT_EQ(FramesOf(link::kResendCommand), 1u); }

  static constexpr std::int32_t kLateBlock = 3;
  static constexpr std::size_t kNextBlockStart = (kLateBlock + 1) * 128;
};

TEST_F(LateBlockReply, ReadSavesWhatTheChipHolds) {
  programmer.knobs.faultCommand = protocol::kReadBlockCommand;
  auto& chip = Chip("AT89C51");
  for (std::size_t i = 0; i < chip.size(); ++i) {
    chip[i] = static_cast<std::uint8_t>(i / 128 * 7 + i % 128);
  }
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvane_late_reply_read_" + std::to_string(::getpid()) + ".bin");
  std::filesystem::remove(path);
  ASSERT_EQ(Run({"--simulate", "--device", "AT89C51", "read", "--save", path.string()}),
            kBatchSucceeded)
      << Output();
  std::ifstream saved(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(saved), {}};
  EXPECT_EQ(bytes, chip);
  ExpectOneResend();
  std::filesystem::remove(path);
}

TEST_F(LateBlockReply, VerifyComparesTheNextBlockWithItsOwnReply) {
  programmer.knobs.faultCommand = protocol::kReadBlockCommand;
  auto& chip = Chip("AT89C51");
  std::fill(chip.begin(), chip.end(), 0x5A);
  chip[kNextBlockStart + 7] = 0x00;  // the late block's twin would hide this
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C51", "--fill", "&H5A", "verify"}), kBatchFailed);
  EXPECT_TRUE(Printed("[Corvane仿真编程器KRT520] 校验出错,Addr is " +
                      std::to_string(kNextBlockStart + 7) + " 请检查器件是否已加密。"))
      << out.str();
  ExpectOneResend();
}

TEST_F(LateBlockReply, ProgramHearsTheNextBlockFail) {
  programmer.knobs.faultCommand = protocol::kProgramBlockCommand;
  auto& chip = Chip("AT89C51");
  // Flash bits only clear until an erase: the next block cannot take 0x5A.
  std::fill(chip.begin() + kNextBlockStart, chip.begin() + kNextBlockStart + 128, 0x00);
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C51", "--fill", "&H5A", "program"}), kBatchFailed);
  EXPECT_TRUE(Printed("[请检查] 写编程数据操作发生错误，错误号为：6 出错地址为:" +
                      std::to_string(kNextBlockStart)))
      << out.str();
  ExpectOneResend();
}

// A block answered only after resend requests, whose twins still come, late, one behind the
// other: a reply carries no address, so none of them may be taken for a later block. Checked
// against the programmer's memory. Twins that come as late as the reply they follow are all
// placed and the run goes on; a reply later than every resend's wait fails the step.
struct LateTwins {
  const char* name;
  int lateReplyMs;
  int faultCount;  // negative: every reply about the block
  bool placeable;
};

class LateReplyTwins : public BatchFaults, public ::testing::WithParamInterface<LateTwins> {
 protected:
  void SetUp() override {
    programmer.knobs.faultCommand = protocol::kReadBlockCommand;
    programmer.knobs.faultBlock = kLateBlock;
    programmer.knobs.faultCount = GetParam().faultCount;
    programmer.knobs.lateReplyMs = GetParam().lateReplyMs;
    auto& chip = Chip("AT89C51");
    for (std::size_t i = 0; i < chip.size(); ++i) {
      chip[i] = static_cast<std::uint8_t>(i / 128 * 7 + i % 128);
    }
    image = chip;
    imagePath = std::filesystem::temp_directory_path() /
                ("corvane_late_twins_" + std::string(GetParam().name) + ".bin");
    std::ofstream file(imagePath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
  }
  void TearDown() override { std::filesystem::remove(imagePath); }

  static constexpr std::int32_t kLateBlock = 5;
  static constexpr std::size_t kNextBlockStart = (kLateBlock + 1) * 128;
  std::vector<std::uint8_t> image;
  std::filesystem::path imagePath;
};

TEST_P(LateReplyTwins, VerifyOfAChipDifferingInTheNextBlockFails) {
  Chip("AT89C51")[kNextBlockStart + 9] ^= 0x5A;
  const int status =
      Run({"--simulate", "--device", "AT89C51", "--load", imagePath.string(), "verify"});
  EXPECT_NE(status, kBatchSucceeded) << Output();
  if (GetParam().placeable) {
    EXPECT_EQ(status, kBatchFailed);
    EXPECT_TRUE(Printed("[Corvane仿真编程器KRT520] 校验出错,Addr is " +
                        std::to_string(kNextBlockStart + 9) + " 请检查器件是否已加密。"))
        << Output();
  }
}

TEST_P(LateReplyTwins, ReadSavesWhatTheChipHolds) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvane_late_twins_read_" + std::string(GetParam().name) + ".bin");
  std::filesystem::remove(path);
  const int status = Run({"--simulate", "--device", "AT89C51", "read", "--save", path.string()});
  std::ifstream saved(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(saved), {}};
  if (GetParam().placeable) {
    EXPECT_EQ(status, kBatchSucceeded) << Output();
    EXPECT_EQ(bytes, Chip("AT89C51"));
  } else {
    EXPECT_NE(status, kBatchSucceeded) << Output();
    EXPECT_TRUE(bytes.empty()) << "a failed read saved a file";
  }
  std::filesystem::remove(path);
}

TEST_P(LateReplyTwins, CompareOfACorrectChipListsNoPhantomDifferences) {
  const int status =
      Run({"--simulate", "--device", "AT89C51", "--load", imagePath.string(), "compare"});
  if (GetParam().placeable) {
    EXPECT_EQ(status, kBatchSucceeded) << Output();
  } else {
    EXPECT_NE(status, kBatchSucceeded) << Output();
  }
  EXPECT_EQ(Output().find("字节不同"), std::string::npos) << Output();
}

INSTANTIATE_TEST_SUITE_P(Cases, LateReplyTwins,
                         ::testing::Values(LateTwins{"one_resend_both_late", 3300, 2, true},
                                           LateTwins{"every_reply_4s_late", 4000, -1, true},
                                           LateTwins{"every_reply_7s_late", 7000, -1, true},
                                           LateTwins{"two_replies_12s_late", 12000, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchFaults, At29c256VerifyTimesSeesTheBlockBehindTwentyFiveSecondLateReplies) {
  // Its header wait is 10 s: every reply about block 5 comes in the second resend's wait.
  edition = &At29c256Edition();
  programmer.knobs.faultCommand = protocol::kReadBlockCommand;
  programmer.knobs.faultBlock = 5;
  programmer.knobs.lateReplyMs = 25000;
  auto& chip = Chip("AT29C256");
  std::fill(chip.begin(), chip.end(), 0xFF);
  chip[6 * 128 + 3] = 0x00;
  EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "--fill", "&HFF", "verify-times", "0"}),
            kBatchFailed)
      << Output();
  EXPECT_TRUE(Printed("[Corvane仿真编程器KRT520] 校验出错,Addr is " + std::to_string(6 * 128 + 3) +
                      " 请检查器件是否已加密。"))
      << Output();
}

TEST_F(BatchFaults, AStuckCellBehindASlowReplyFailsTheAutomaticRun) {
  // Programming any later block leaves the cell in block 6 at 0x00; every read-back reply about
  // block 5 comes 7 s late, after two resend requests, and block 5 reads as block 6 should.
  programmer.knobs.disturbedCell = 6 * 128 + 26;
  programmer.knobs.faultCommand = protocol::kReadBlockCommand;
  programmer.knobs.faultBlock = 5;
  programmer.knobs.lateReplyMs = 7000;
  EXPECT_EQ(Run({"--simulate", "--device", "AT28C64", "--fill", "&H44", "--no-lock", "auto"}),
            kBatchFailed)
      << Output();
  EXPECT_EQ(Chip("AT28C64")[6 * 128 + 26], 0x00);
  EXPECT_TRUE(Printed("校验失败!")) << Output();
}

}  // namespace
}  // namespace corvane::app
