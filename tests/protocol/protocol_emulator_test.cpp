/*
 * Drives the frame protocol end to end against the emulated programmer through an in-process port
 * on a fake clock, so waits cost no real time and their virtual length can be asserted. The
 * fixture wires the device table, emulator, port, recording view and reporter into one
 * FrameProtocol. Tests pick a device, run commands, then compare the emulator's memory, the
 * recorded boxes and the elapsed virtual time. Fault cases set emulator knobs before one command
 * and check the failure kind and the text the user sees.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "devices/catalogue.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frame_protocol.h"
#include "protocol/frames.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::protocol {
namespace {

using emulator::Krt520Knobs;
using platform::MessageIcon;

constexpr const char* kTitle = "Corvane仿真编程器KRT520";

// The protocol against the emulated programmer over the in-process port, on virtual time.
class AgainstEmulator : public testing::Test {
 protected:
  // Every test starts with port 1 open and no recorded messages, so setup output never shows up in
  // Boxes().
  void SetUp() override {
    ASSERT_TRUE(commPort.InitCommPort(1));
    view.Clear();
  }

  // Replaces the current device with a fresh record built from the table row.
  // GoesThroughEveryCommand checks that the first signature read then selects it on the
  // programmer.
  void UseDevice(std::int32_t index) {
    const devices::DeviceRecord& row = table[static_cast<std::size_t>(index)];
    device = devices::CurrentDeviceOf(row);
  }

  void FillBuffer(std::int32_t count, std::uint8_t seed) {
    for (std::int32_t i = 0; i < count; ++i) {
      // The i >> 8 term shifts the 31-step pattern by one every 256 bytes, so neighbouring spans
      // differ. With seed 0, byte 0 is 0 while byte 256 is 1, so a block written to the wrong
      // address shows up as a mismatch.
      buffer[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8) + seed);
    }
  }

  bool BufferMatchesChip(std::int32_t index, std::int32_t count) {
    const auto& memory = chip.Memory(index);
    return std::equal(memory.begin(), memory.begin() + count, buffer.data());
  }

  // Flattens each recorded box to "title: text" so a whole list of messages can be compared in one
  // EXPECT_EQ.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& message : view.messages) texts.push_back(message.title + ": " + message.text);
    return texts;
  }

  devices::DeviceTable table = devices::BuildDeviceTable();
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator chip;
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, kTitle};
  // Maps port number n to /dev/ttyS(n-1), so port 1 names /dev/ttyS0.
  link::CommPort commPort{port, reporter,
                          [](int n) { return "/dev/ttyS" + std::to_string(n - 1); }};
  devices::CurrentDevice device;
  data::DataBuff buffer;
  platform::StopRequest stop;
  // Members are initialised in declaration order. The protocol, built last from the link, timing,
  // reporter, device, buffer and stop, needs all of them declared above it.
  std::unique_ptr<FrameProtocol> protocol = std::make_unique<FrameProtocol>(
      commPort, timing.timing(), reporter, device, buffer, link::kProgrammerHeaderWaitMs, stop);
};

class WholeDevice : public AgainstEmulator, public testing::WithParamInterface<std::int32_t> {};

// Runs one catalogue device through signature, erase, blank check, program, verify and read. The
// second blank check must fail with exactly one box, because the part now holds data.
TEST_P(WholeDevice, GoesThroughEveryCommand) {
  const std::int32_t index = GetParam();
  UseDevice(index);
  const std::int32_t capacity = device.DeviceCapacity;

  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  EXPECT_EQ(signature, device.ExpectedSignature);
  EXPECT_TRUE(device.DeviceSelected);
  EXPECT_EQ(chip.SelectedDevice(), index);

  ASSERT_TRUE(protocol->EraseChip());
  // With default knobs the erase answers with busy frames, and each one advances the spinner.
  EXPECT_EQ(view.spinnerTexts.size(), 2u) << "the erase keeps the programmer busy";
  ASSERT_TRUE(protocol->CheckBlank(0, capacity));

  FillBuffer(capacity, static_cast<std::uint8_t>(index));
  ASSERT_TRUE(protocol->WriteProgramCode(capacity));
  EXPECT_TRUE(BufferMatchesChip(index, capacity));
  ASSERT_TRUE(protocol->VerifyProgramCode(capacity));
  EXPECT_TRUE(view.messages.empty()) << Boxes()[0];

  EXPECT_FALSE(protocol->CheckBlank(0, capacity));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kTitle) + ": 器件非空"}));

  std::fill(buffer.data(), buffer.data() + capacity, 0);
  ASSERT_TRUE(protocol->ReadProgramCode(capacity));
  EXPECT_TRUE(BufferMatchesChip(index, capacity));
  EXPECT_FALSE(view.progressVisible);
  EXPECT_EQ(view.progressRatio, "100%");
}

// The name generator builds its own device table because the fixture's table is not reachable
// there. Device names become the case names.
INSTANTIATE_TEST_SUITE_P(Catalogue, WholeDevice, testing::Values(1, 4, 7, 11, 12, 23),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                           return devices::BuildDeviceTable()[info.param].DeviceName;
                         });

TEST_F(AgainstEmulator, LockedDeviceFailsVerifyAndRefusesProgramming) {
  UseDevice(0);  // AT89C2051
  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  FillBuffer(2048, 1);
  ASSERT_TRUE(protocol->WriteProgramCode(2048));
  // Setting lock levels 1 to 3 makes verify fail at address 0 and programming fail with device
  // error 7. A later erase clears this, so the same program and verify then pass.
  for (std::uint8_t level : {1, 2, 3}) ASSERT_TRUE(protocol->WriteLockBits(level));

  EXPECT_FALSE(protocol->VerifyProgramCode(2048));
  EXPECT_FALSE(protocol->WriteProgramCode(2048));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         std::string(kTitle) + ": 校验出错,Addr is 0\r\n请检查器件是否已加密。",
                         "请检查: 写编程数据操作发生错误，错误号为：7\r\n出错地址为:0"}));

  view.Clear();
  ASSERT_TRUE(protocol->EraseChip());
  ASSERT_TRUE(protocol->WriteProgramCode(2048));
  EXPECT_TRUE(protocol->VerifyProgramCode(2048));
  EXPECT_TRUE(view.messages.empty());
}

// A signature that does not match the selected device is still returned as read, as spaced hex
// bytes.
TEST_F(AgainstEmulator, AnotherChipsSignatureIsReportedAsRead) {
  UseDevice(16);  // AT89C51
  chip.knobs.signature = {{0x1E, 0x52, 0xFF}};
  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "1E 52 FF");
}

// set adjusts the knobs before the command and run issues it. kind, boxes and endMs describe the
// expected outcome, and PrintTo makes gtest show the case name.
struct FaultCase {
  const char* name;
  std::function<void(Krt520Knobs&)> set;
  std::function<link::Result(FrameProtocol&)> run;
  link::FailureKind kind;  // None: the command succeeds
  std::vector<std::string> boxes;
  std::int64_t endMs;  // virtual time when the command returns; negative: not checked
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class FaultKnobs : public AgainstEmulator, public testing::WithParamInterface<FaultCase> {};

// Reads the signature before the knobs change, so faults hit only the command under test.
TEST_P(FaultKnobs, ReachTheUserAsTheLinkOrProtocolReportsThem) {
  UseDevice(5);  // ST27C512, code 0x61
  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  // Erase busy frames are turned off so endMs measures only what the knob adds.
  chip.knobs.eraseBusyFrames = 0;
  GetParam().set(chip.knobs);
  const std::int64_t startMs = timing.clock.NowMs();

  const link::Result result = GetParam().run(*protocol);
  EXPECT_EQ(result.kind(), GetParam().kind) << link::KindName(result.kind());
  EXPECT_EQ(Boxes(), GetParam().boxes);
  if (GetParam().endMs >= 0) {
    EXPECT_EQ(timing.clock.NowMs() - startMs, GetParam().endMs);
  }
  for (const auto& message : view.messages) {
    EXPECT_EQ(message.icon, MessageIcon::Error);
  }
}

link::Result Erase(FrameProtocol& p) {
  return p.EraseChip();
}
link::Result Read(FrameProtocol& p) {
  return p.ReadProgramCode(65536);
}
link::Result Program(FrameProtocol& p) {
  return p.WriteProgramCode(65536);
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, FaultKnobs,
    testing::Values(
        FaultCase{"Silent",
                  [](Krt520Knobs& k) { k.silent = true; },
                  Erase,
                  link::FailureKind::HeaderTimeout,
                  {"请检查: 发送命令到设备后，返回帧头信息出现超时错误"},
                  12000},
        FaultCase{"SilentOnce",
                  [](Krt520Knobs& k) {
                    // One silent reply followed by normal ones makes the erase succeed in 3000 ms,
                    // against 12000 when every send goes unanswered.
                    k.silent = true;
                    k.faultCount = 1;
                  },
                  Erase,
                  link::FailureKind::None,
                  {},
                  3000},
        FaultCase{"ShortBody",
                  [](Krt520Knobs& k) {
                    // Only block 3 of the read gets a short body, so the read fails with a body
                    // timeout and its end time is not checked.
                    k.faultCommand = kReadBlockCommand;
                    k.faultBlock = 3;
                    k.shortBody = 10;
                  },
                  Read,
                  link::FailureKind::BodyTimeout,
                  {"请检查: 发送命令到设备后，返回数据体信息出现超时错误"},
                  -1},
        FaultCase{"BadChecksum",
                  [](Krt520Knobs& k) { k.badChecksum = true; },
                  Erase,
                  link::FailureKind::BadChecksum,
                  {"请注意: 对接收到的数据进行合法性检查，发现数据校验错误"},
                  0},
        FaultCase{"WrongHead",
                  [](Krt520Knobs& k) { k.wrongHead = true; },
                  Erase,
                  link::FailureKind::BadHead,
                  {"请注意: 对接收到的数据进行合法性检查，发现数据帧头错误"},
                  0},
        FaultCase{"Noise",
                  [](Krt520Knobs& k) { k.noiseBytes = 3; },
                  Erase,
                  link::FailureKind::BadHead,
                  {"请注意: 对接收到的数据进行合法性检查，发现数据帧头错误"},
                  0},
        FaultCase{"WrongDeviceCode",
                  [](Krt520Knobs& k) { k.wrongDeviceCode = true; },
                  Erase,
                  link::FailureKind::WrongDeviceCode,
                  {"请注意: 数据包中当前编程器件的特征编码不一致，请重新执行操作"},
                  0},
        FaultCase{"ErrorOnBlock",
                  [](Krt520Knobs& k) {
                    // Programming fails on block 2, and the box reports its address as 2 × 128 =
                    // 256.
                    k.faultCommand = kProgramBlockCommand;
                    k.faultBlock = 2;
                    k.errorNumber = 5;
                  },
                  Program,
                  link::FailureKind::DeviceError,
                  {"请检查: 写编程数据操作发生错误，错误号为：5\r\n出错地址为:256"},
                  0},
        FaultCase{"ErrorOnErase",
                  [](Krt520Knobs& k) { k.errorNumber = 7; },
                  Erase,
                  link::FailureKind::DeviceError,
                  {"请检查: 擦除操作发生错误，错误号为：7"},
                  0},
        // A command that succeeds ends with the short check for a reply nobody asked for.
        FaultCase{"BusyFrames",
                  [](Krt520Knobs& k) { k.busyFrames = 5; },
                  Erase,
                  link::FailureKind::None,
                  {},
                  6000 + link::kQuietCheckMs},
        FaultCase{"DelayWithinTheWait",
                  [](Krt520Knobs& k) { k.replyDelayMs = 2999; },
                  Erase,
                  link::FailureKind::None,
                  {},
                  2999 + link::kQuietCheckMs},
        FaultCase{"DelayPastTheWaitIsAskedAgain",
                  [](Krt520Knobs& k) {
                    // A reply later than the header wait is asked for again. The expected end at
                    // 3500 ms carries no quiet check, unlike the 2999 ms case.
                    k.replyDelayMs = 3500;
                    k.faultCount = 1;
                  },
                  Erase,
                  link::FailureKind::None,
                  {},
                  3500}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// A select answered with another device code fails and leaves the device unselected. It shows its
// own box under the program title rather than the generic device-code text.
TEST_F(AgainstEmulator, SelectAnsweredWithAnotherCodeIsRefused) {
  UseDevice(5);
  chip.knobs.faultCommand = kSelectDeviceCommand;
  chip.knobs.wrongDeviceCode = true;
  EXPECT_FALSE(protocol->SelectDevice());
  EXPECT_FALSE(device.DeviceSelected);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "选择器件操作返回的器件标识编码与当前选择的器件不符");
  EXPECT_EQ(view.messages[0].title, kTitle);
}

// Five busy frames 2900 ms apart run far past one header wait, but each frame keeps the erase
// waiting. So no resend is written, and the spinner shows five texts.
TEST_F(AgainstEmulator, BusyFramesBeyondTheHeaderWaitKeepTheCommandAlive) {
  UseDevice(5);
  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  chip.knobs.eraseBusyFrames = 5;
  chip.knobs.busyIntervalMs = 2900;
  ASSERT_TRUE(protocol->EraseChip());
  EXPECT_EQ(view.spinnerTexts, (std::vector<std::string>{"|", "/", "-", "\\", "|"}));
  EXPECT_EQ(port.writes.size(), 3u) << "select, signature, erase: no resend";
}

// Paced mode makes the emulated port charge wire time for every byte, so the elapsed virtual time
// follows the frame sizes.
TEST_F(AgainstEmulator, PacedReadTakesTheWiresTime) {
  chip.knobs.paced = true;
  UseDevice(1);  // 32768 bytes
  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  const std::int64_t startMs = timing.clock.NowMs();
  ASSERT_TRUE(protocol->ReadProgramCode(32768));
  // 256 blocks of 11 bytes out and 134 back at 86.8 microseconds a byte: 3.22 s on the wire,
  // plus at most a millisecond a block for the clock's resolution.
  const std::int64_t elapsed = timing.clock.NowMs() - startMs;
  EXPECT_GE(elapsed, 3222);
  EXPECT_LE(elapsed, 3222 + 256);
}

}  // namespace
}  // namespace corvane::protocol
