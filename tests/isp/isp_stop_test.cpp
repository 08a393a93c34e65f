// Stops on the boot-loader link: nothing goes on the wire after one, the stop replaces the
// failure box, and the reply the chip still owes never reaches the next command.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "isp/isp_protocol.h"
#include "isp/isp_records.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::isp {
namespace {

constexpr const char* kTitle = "Corvane仿真编程器P89C61X2";

class IspStop : public testing::Test {
 protected:
  IspStop() {
    EXPECT_TRUE(commPort.InitCommPort(1));
    EXPECT_TRUE(protocol.OnLineTest());
    view.Clear();
    port.writes.clear();
  }
  void StopAt(std::int64_t atMs) {
    time.clock.Schedule(atMs, [this] { stop.Request(); });
  }
  std::int64_t Now() const { return time.clock.NowMs(); }

  platform::fakes::FakeTiming time;
  platform::fakes::RecordingView view;
  emulator::BootLoaderEmulator chip;
  emulator::EmulatedPort port{chip, time.clock, time.clock};
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter,
                          [](int n) { return "/dev/ttyS" + std::to_string(n - 1); }};
  data::DataBuff buffer;
  platform::StopRequest stop;
  IspProtocol protocol{commPort, time.timing(), reporter, buffer, stop};
};

TEST_F(IspStop, AStopDuringTheErasePauseLeavesItsReplyToNoLaterCommand) {
  for (std::int32_t i = 0; i < 64; ++i) chip.flash()[static_cast<std::size_t>(i)] = 0x5A;
  const std::int64_t start = Now();
  StopAt(start + 500);
  EXPECT_FALSE(protocol.EraseChip());
  EXPECT_LT(Now() - start, 1000) << "a stop does not sit out the erase";
  EXPECT_TRUE(view.messages.empty());

  // The next command, 3 s later, waits for the erase's reply and then reads the erased chip.
  stop.Clear();
  platform::DelayMs(time.timing(), 3000);
  EXPECT_TRUE(protocol.ReadProgramCode(64));
  EXPECT_TRUE(view.messages.empty());
  for (std::int32_t i = 0; i < 64; ++i) ASSERT_EQ(buffer[i], 0xFF) << i;
}

TEST_F(IspStop, AResetForgetsTheReplyAStoppedEraseLeftOwed) {
  const std::int64_t start = Now();
  StopAt(start + 500);
  EXPECT_FALSE(protocol.EraseChip());
  stop.Clear();
  // The handshake's reset pulse ends the erase: its reply will never come, and is not awaited.
  protocol.ClearBootLoaderSynced();
  std::string signature;
  EXPECT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
  EXPECT_LT(Now() - start, 2000);
}

TEST_F(IspStop, AStopDuringTheQuietWaitSendsNoStatusRecordAndNoFailureBox) {
  // Every data record goes unanswered: the transfer fails, then the status byte would follow
  // once the line has been quiet for the reply wait.
  chip.faults.silentAfterRecords = 0;
  time.clock.SetOnPump([this] {
    // The no-answer box has been shown: the stop comes during the quiet wait after it.
    if (!stop.Requested() && !view.messages.empty()) StopAt(Now() + 1000);
  });
  EXPECT_FALSE(protocol.WriteProgramCode(16));
  time.clock.SetOnPump({});
  ASSERT_EQ(view.messages.size(), 2u) << "only the record's own failure";
  EXPECT_EQ(view.messages[0].text, kReplyTimeoutText);
  EXPECT_EQ(view.messages[1].text, kNoReplyText);
  for (const auto& written : port.writes) {
    EXPECT_NE(std::string(written.begin(), written.end()), kStatusByteRecord);
  }
}

TEST_F(IspStop, AStoppedCommandShowsNoFailureBoxAndAwaitsTheReplyItsRecordIsOwed) {
  struct Case {
    const char* name;
    int replyDelayMs;
    bool silent;
  };
  const Case cases[] = {{"reply 2.5 s late", 2500, false}, {"no reply", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chip.faults.replyDelayMs = c.replyDelayMs;
    chip.faults.silent = c.silent;
    stop.Clear();
    view.Clear();
    const std::int64_t start = Now();
    StopAt(start + 300);
    std::string signature;
    EXPECT_FALSE(protocol.ReadDeviceSignature(signature));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.operationLine, failure_words::kStoppingText);
    EXPECT_LE(Now() - start, kReplyWaitMs + 10);
    chip.faults = {};

    // Nothing late is left on the line: the next command is answered at once, correctly.
    stop.Clear();
    const std::int64_t next = Now();
    EXPECT_TRUE(protocol.ReadDeviceSignature(signature)) << c.name;
    EXPECT_EQ(signature, "15 C2 F0");
    EXPECT_LT(Now() - next, 1000);
  }
}

}  // namespace
}  // namespace corvane::isp
