// What the frame link must never take on trust, against the emulated programmer on virtual time:
// a reply nobody asked for, a stop while the programmer is busy or slow, a short body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "devices/catalogue.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "link/frame.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frame_protocol.h"
#include "protocol/frames.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::protocol {
namespace {

constexpr const char* kTitle = "Corvane仿真编程器KRT520";
constexpr std::int32_t kDevice = 1;  // a 4 KiB part: 32 blocks

class LinkTrust : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(commPort.InitCommPort(1));
    device = devices::CurrentDeviceOf(table[kDevice]);
    device.SelectedDeviceIndex = static_cast<std::int16_t>(kDevice);
    ASSERT_TRUE(protocol.SelectDevice());
    auto& memory = chip.Memory(kDevice);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i / 128);
    view.Clear();
  }

  std::size_t FramesOf(std::uint8_t command) const {
    const auto& frames = chip.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [&](const auto& frame) { return frame[2] == command; }));
  }
  bool BufferHoldsChip() {
    const auto& memory = chip.Memory(kDevice);
    return std::equal(memory.begin(), memory.end(), buffer.data());
  }
  // Requests a stop once the clock reaches `atMs`.
  void StopAt(std::int64_t atMs) {
    timing.clock.Schedule(atMs, [this] { stop.Request(); });
  }

  devices::DeviceTable table = devices::BuildDeviceTable();
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator chip;
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter,
                          [](int n) { return "/dev/ttyS" + std::to_string(n - 1); }};
  devices::CurrentDevice device;
  data::DataBuff buffer;
  platform::StopRequest stop;
  FrameProtocol protocol{
      commPort, timing.timing(), reporter, device, buffer, link::kProgrammerHeaderWaitMs, stop};
};

TEST_F(LinkTrust, AReadReplySentTwiceFailsTheReadWhereverTheTwinLands) {
  struct Case {
    const char* name;
    std::int32_t block;  // whose reply is sent twice
    int repeatAfterMs;
  };
  const Case cases[] = {
      {"twin with the reply", 5, 0},
      {"twin a few ms later", 5, 3},
      {"twin after the next request", 5, 40},
      {"twin of the last block, after the read", 31, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chip.knobs.faultCommand = kReadBlockCommand;
    chip.knobs.faultBlock = c.block;
    chip.knobs.faultCount = 1;
    chip.knobs.repeatAfterMs = c.repeatAfterMs;
    chip.ResetFaultHits();
    view.Clear();
    const bool read = protocol.ReadProgramCode(device.DeviceCapacity).ok();
    // Either the read failed with our box, or what it read is the chip: never a shifted block.
    EXPECT_FALSE(read);
    EXPECT_FALSE(read && !BufferHoldsChip());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, failure_words::kUnaskedReplyText);
    EXPECT_EQ(view.messages[0].title, failure_words::kAttentionTitle);

    // The line is clean again: the next read works and reads the chip.
    chip.knobs = {};
    std::fill(buffer.data(), buffer.data() + device.DeviceCapacity, 0xEE);
    view.Clear();
    ASSERT_TRUE(protocol.ReadProgramCode(device.DeviceCapacity)) << view.messages.size();
    EXPECT_TRUE(BufferHoldsChip());
  }
}

TEST_F(LinkTrust, AWellBehavedCommandCostsOnlyTheShortQuietCheck) {
  const std::int64_t start = timing.clock.NowMs();
  ASSERT_TRUE(protocol.OnLineTest());
  EXPECT_LE(timing.clock.NowMs() - start, link::kQuietCheckMs + 2);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(LinkTrust, BytesOnAFreshlyOpenedLineOrAfterAFailureAreDroppedQuietly) {
  // After a failed exchange the pairing is known to be broken already: its leftovers go.
  chip.knobs.faultCommand = kOnLineTestCommand;
  chip.knobs.faultCount = 1;
  chip.knobs.badChecksum = true;
  chip.knobs.repeatAfterMs = 50;
  EXPECT_FALSE(protocol.OnLineTest());
  EXPECT_EQ(view.messages.back().text, failure_words::kBadChecksumText);
  platform::DelayMs(timing.timing(), 100);
  view.Clear();
  EXPECT_TRUE(protocol.OnLineTest());

  // What comes after the port was opened anew answers nothing sent on the new line.
  chip.knobs.badChecksum = false;
  chip.knobs.repeatAfterMs = 50;
  chip.ResetFaultHits();
  EXPECT_TRUE(protocol.OnLineTest());
  ASSERT_TRUE(commPort.InitCommPort(1));
  platform::DelayMs(timing.timing(), 100);
  view.Clear();
  EXPECT_TRUE(protocol.OnLineTest());
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(LinkTrust, AStopEndsAWaitAtTheNextBusyFrameAndSendsNothingMore) {
  chip.knobs.busyForMs = 100000;  // busy frames a second apart, the reply after them
  chip.knobs.faultCommand = kEraseCommand;
  StopAt(5500);
  EXPECT_FALSE(protocol.EraseChip());
  EXPECT_LE(timing.clock.NowMs(), 6000 + platform::kStopGraceMs);
  EXPECT_TRUE(view.messages.empty()) << "the stop is the command's to say";
  EXPECT_EQ(FramesOf(link::kResendCommand), 0u);
  EXPECT_EQ(protocol.link().OwedReplies(), 1);

  // The next command in this run waits for the erase's reply and then gets its own.
  stop.Clear();
  const std::size_t frames = chip.ReceivedFrames().size();
  std::string signature;
  EXPECT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, device.ExpectedSignature.empty() ? signature : device.ExpectedSignature);
  EXPECT_GE(timing.clock.NowMs(), 100000);
  EXPECT_EQ(chip.ReceivedFrames().size(), frames + 1);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(LinkTrust, TheNextRunAsksAgainWhenItsFirstReplyWasOneAStoppedRunLeftOwed) {
  chip.knobs.busyForMs = 5000;
  chip.knobs.faultCommand = kEraseCommand;
  StopAt(1500);
  EXPECT_FALSE(protocol.EraseChip());

  // The next run: a link of its own on the port opened anew, its device not yet selected.
  ASSERT_TRUE(commPort.InitCommPort(1));
  platform::StopRequest nextStop;
  devices::CurrentDevice nextDevice = device;
  nextDevice.DeviceSelected = false;
  FrameProtocol next{commPort,   timing.timing(), reporter,
                     nextDevice, buffer,          link::kProgrammerHeaderWaitMs,
                     nextStop};
  view.Clear();
  const std::size_t frames = chip.ReceivedFrames().size();
  std::string signature;
  EXPECT_TRUE(next.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, devices::SignatureText(table[kDevice].Signature));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(chip.ReceivedFrames().size(), frames + 3) << "the select asked twice, then the read";
}

TEST_F(LinkTrust, AReplyStillOwedAfterAStopIsWaitedOutSoNoLaterCommandTakesIt) {
  struct Case {
    const char* name;
    int replyDelayMs;
    bool replies;  // the reply comes within the header wait
  };
  const Case cases[] = {
      {"reply 2.5 s late", 2500, true},
      {"reply after the header wait", 3500, false},
      {"no reply at all", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chip.knobs = {};
    chip.knobs.faultCommand = kEraseCommand;
    chip.knobs.faultCount = 1;
    chip.knobs.eraseBusyFrames = 0;
    chip.knobs.silent = c.replyDelayMs < 0;
    chip.knobs.replyDelayMs = std::max(c.replyDelayMs, 0);
    chip.ResetFaultHits();
    stop.Clear();
    view.Clear();
    const std::int64_t start = timing.clock.NowMs();
    StopAt(start + 500);
    const bool erased = protocol.EraseChip().ok();
    EXPECT_EQ(erased, c.replies);
    EXPECT_EQ(view.operationLine, failure_words::kStoppingText);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(FramesOf(link::kResendCommand), 0u);
    EXPECT_LE(timing.clock.NowMs() - start, link::kProgrammerHeaderWaitMs + link::kQuietCheckMs);
    EXPECT_EQ(protocol.link().OwedReplies(), 0);

    // Whatever still comes is dropped by the next clear; that command is answered at once.
    stop.Clear();
    platform::DelayMs(timing.timing(), 1000);
    const std::int64_t next = timing.clock.NowMs();
    EXPECT_TRUE(protocol.OnLineTest());
    EXPECT_LE(timing.clock.NowMs() - next, link::kQuietCheckMs + 2);
    EXPECT_TRUE(view.messages.empty());
  }
}

TEST_F(LinkTrust, AStopRequestedDuringTheWaitForLateRepliesSendsNoFrame) {
  // The on-line test goes unanswered and is resent three times: four replies owed.
  chip.knobs.faultCommand = kOnLineTestCommand;
  chip.knobs.silent = true;
  EXPECT_FALSE(protocol.OnLineTest());
  ASSERT_EQ(protocol.link().OwedReplies(), 4);
  chip.knobs = {};
  const std::size_t frames = chip.ReceivedFrames().size();
  StopAt(timing.clock.NowMs() + 1000);  // within the clear's wait for the late replies
  view.Clear();
  EXPECT_FALSE(protocol.OnLineTest());
  EXPECT_EQ(chip.ReceivedFrames().size(), frames) << "nothing on the wire after the stop";
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(LinkTrust, ShortBodiesAreAnsweredRequestsNotOwedOnes) {
  chip.knobs.faultCommand = kReadBlockCommand;
  chip.knobs.faultCount = 4;  // the request and its three resends
  chip.knobs.shortBody = 10;
  EXPECT_FALSE(protocol.ReadProgramCode(128));
  EXPECT_EQ(view.messages.back().text, failure_words::kBodyTimeoutText);
  EXPECT_EQ(protocol.link().OwedReplies(), 0);
  // The next command does not sit out a header wait for replies that all came.
  view.Clear();
  const std::int64_t start = timing.clock.NowMs();
  EXPECT_TRUE(protocol.ReadProgramCode(128));
  EXPECT_LT(timing.clock.NowMs() - start, link::kSettledQuietMs);
}

TEST_F(LinkTrust, AProgrammerBusyForTwoMinutesIsSaidToHaveStayedBusy) {
  chip.knobs.faultCommand = kEraseCommand;
  chip.knobs.busyForMs = 200000;
  EXPECT_FALSE(protocol.EraseChip());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, failure_words::kBusyTooLongText);
  EXPECT_EQ(view.messages[0].title, failure_words::kCheckTitle);
  EXPECT_EQ(FramesOf(link::kResendCommand), 0u);
}

// Erase, program and verify the whole part as a job's chip runs them; its time on the clock.
std::int64_t RunChip(FrameProtocol& protocol, platform::fakes::FakeClock& clock, bool sequence,
                     link::Result& result) {
  const std::int64_t start = clock.NowMs();
  if (sequence) protocol.BeginSequence();
  result = protocol.EraseChip();
  if (result) result = protocol.WriteProgramCode(4096);
  if (result) result = protocol.VerifyProgramCode(4096);
  if (sequence) {
    const link::Result quiet = protocol.EndSequence();
    if (result) result = quiet;
  }
  return clock.NowMs() - start;
}

TEST_F(LinkTrust, AChipInOneSequenceWaitsForQuietOnceNotAfterEveryCommand) {
  link::Result result;
  const std::int64_t each = RunChip(protocol, timing.clock, false, result);
  ASSERT_TRUE(result);
  const std::int64_t once = RunChip(protocol, timing.clock, true, result);
  ASSERT_TRUE(result);
  EXPECT_EQ(each - once, 2 * link::kQuietCheckMs);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(std::equal(buffer.data(), buffer.data() + 4096, chip.Memory(kDevice).begin()));
}

TEST_F(LinkTrust, AReplyNobodyAskedForInASequenceStillFailsTheChip) {
  struct Case {
    const char* name;
    std::uint8_t command;  // whose reply is sent twice
    std::int32_t block;    // which block's; -1: a command without blocks
    int repeatAfterMs;
  };
  const Case cases[] = {
      {"erase twin with the reply", kEraseCommand, -1, 0},
      {"erase twin a few ms later", kEraseCommand, -1, 3},
      {"program twin a few ms later", kProgramBlockCommand, 7, 3},
      {"last verify block's twin after the read", kReadBlockCommand, 31, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chip.knobs = {};
    chip.knobs.faultCommand = c.command;
    if (c.block >= 0) chip.knobs.faultBlock = c.block;
    chip.knobs.faultCount = 1;
    chip.knobs.repeatAfterMs = c.repeatAfterMs;
    chip.ResetFaultHits();
    view.Clear();
    link::Result result;
    RunChip(protocol, timing.clock, true, result);
    EXPECT_FALSE(result);
    ASSERT_FALSE(view.messages.empty());
    // The line is clean again for the next chip.
    chip.knobs = {};
    platform::DelayMs(timing.timing(), 100);
    view.Clear();
    RunChip(protocol, timing.clock, true, result);
    EXPECT_TRUE(result) << view.messages.size();
  }
}

}  // namespace
}  // namespace corvane::protocol
