// corvane_prog_at29c256 as a whole, on virtual time: the real frame protocol against the
// programmer emulator in process.
#include <gtest/gtest.h>

#include "app/commands/auto_sequence.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "emulated_session.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frames.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

// Fixture that runs one session with the AT29C256 edition against the emulated programmer, with
// the fake clock as its only time source.
class At29c256Session : public ::testing::Test, public EmulatedSession {
 protected:
  At29c256Session() : EmulatedSession(At29c256Edition()) {}
  void SetUp() override {
    // ASSERT in SetUp stops each test before its body if the device cannot be opened.
    ASSERT_TRUE(OpenWithDevice("AT29C256"));
    // Clears what opening showed, so the message and line counts below see only the test's own
    // command.
    view.Clear();
  }

  // Answers Execute's dialogs without user input.
  testing::RecordingDialogs dialogs;
};

TEST_F(At29c256Session, EveryMismatchingPassShowsItsBoxAndTheNextPassStarts) {
  // The chip is erased, so its cell 0 holds 0xFF; this byte makes every verify pass differ at
  // address 0.
  session.buffer[0] = 0x12;  // the erased chip holds 0xFF
  WindowForm form;
  // A times text of "2" yields three mismatching passes here: three boxes and three failure lines.
  form.verifyTimesText = "2";
  ASSERT_TRUE(Execute(session, dialogs, Command::VerifyMuchTimes, form));
  ASSERT_EQ(view.messages.size(), 3u);
  for (const auto& message : view.messages) {
    EXPECT_EQ(message.text, "校验出错,Addr is 0\r\n请检查器件是否已加密。");
  }
  EXPECT_EQ(std::count(view.operationLines.begin(), view.operationLines.end(), "校验失败!"), 3);
  EXPECT_EQ(view.spinnerTexts.front(), "0");
}

TEST_F(At29c256Session, FixedSequenceOnABlankDeviceEndsWithLevelThree) {
  // Each byte is its address truncated to 8 bits, so address 0x1234 must read back as 0x34.
  for (std::int32_t i = 0; i < 32768; ++i) session.buffer[i] = static_cast<std::uint8_t>(i);
  EXPECT_TRUE(AutoExecCommand(session)) << view.operationLine;
  EXPECT_EQ(view.operationLine, "写加密位3操作成功。");
  EXPECT_EQ(programmer.LockLevel(1), 3);
  EXPECT_EQ(programmer.Memory(1)[0x1234], 0x34);
}

// The fixed sequence goes on past a refused block to the lock steps, then says what failed.
TEST_F(At29c256Session, FixedSequenceAfterAFailedProgramEndsNamingTheFailedSteps) {
  for (std::int32_t i = 0; i < 32768; ++i) session.buffer[i] = static_cast<std::uint8_t>(i);
  // One program-block reply carries the programming error; the sequence must still reach the lock
  // steps.
  programmer.knobs.faultCommand = protocol::kProgramBlockCommand;
  programmer.knobs.faultCount = 1;
  programmer.knobs.errorNumber = emulator::kErrProgram;
  EXPECT_FALSE(AutoExecCommand(session));
  EXPECT_EQ(programmer.LockLevel(1), 3) << "the lock steps still ran";
  const std::string said = "自动编程结束，以下步骤失败：编程、校验";
  EXPECT_EQ(view.operationLine, said);
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.back().text, said);
  EXPECT_EQ(view.messages.back().icon, platform::MessageIcon::Warning);
}

TEST_F(At29c256Session, TheHeaderWaitIsTenSeconds) {
  // The programmer never answers, so every header wait runs out.
  programmer.knobs.silent = true;
  const std::int64_t start = timing.clock.NowMs();
  EXPECT_FALSE(OnLineTestCommand(session));
  // One 10 s wait plus three resend requests of 10 s each gives 40000 ms of virtual time.
  EXPECT_EQ(timing.clock.NowMs() - start, 4 * 10000);  // the wait and three resend requests
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "发送命令到设备后，返回帧头信息出现超时错误");
  EXPECT_EQ(view.operationLine, "联机测试失败");
}

}  // namespace
}  // namespace corvane::app
