// What corvane_prog_at29c256 and corvane_prog_p89c61x2 do differently with the same commands.
#include <gtest/gtest.h>

#include "../failure_words.h"
#include "app/commands/at29c256_commands.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "session_fixture.h"
#include "texts_in_order.h"

namespace corvane::app {
namespace {

using platform::DeviceLabelColour;
using platform::MessageAnswer;
using testing::RecordingDialogs;
using testing::SessionFixture;
using Calls = std::vector<std::string>;

// Selects device index 1 and makes the fake return the signature the comment names, so the
// sequences run without a mismatch question.
class At29c256 : public ::testing::Test, public SessionFixture {
 protected:
  At29c256() : SessionFixture(At29c256Edition()) {}
  void SetUp() override {
    session.device.SelectedDeviceIndex = 1;  // AT29C256, "1F DC 88"
    protocol->signature = "1F DC 88";
    InitSysForNewDevice(session);
    view.Clear();
  }
  // Records which dialogs Execute opens, for the port-options test.
  RecordingDialogs dialogs;
};

// This edition's fixed sequence has no blank check and always writes all three lock levels over
// the 32768-byte device.
TEST_F(At29c256, FixedSequenceRunsEveryStepAndEndsWithLevelThree) {
  EXPECT_TRUE(AutoExecCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"signature", "erase", "program 32768", "verify 32768", "lock 1",
                                    "lock 2", "lock 3"}));
  EXPECT_EQ(view.operationLine, "写加密位3操作成功。");
  EXPECT_TRUE(testing_support::TextsInOrder(
      view.operationLines, {"写加密位1操作成功.", "写加密位2操作成功", "写加密位3操作成功。"}));
}

// A failed erase does not stop the fixed sequence. It runs to the end, returns false, and the
// final line names the failed step.
TEST_F(At29c256, FailedEraseDoesNotStopTheSequence) {
  protocol->erase = false;
  EXPECT_FALSE(AutoExecCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"signature", "erase", "program 32768", "verify 32768", "lock 1",
                                    "lock 2", "lock 3"}));
  EXPECT_TRUE(testing_support::TextsInOrder(
      view.operationLines, {"芯片擦除操作失败!", "写加密位1操作成功.", "写加密位3操作成功。"}));
  EXPECT_EQ(view.operationLine, "自动编程结束，以下步骤失败：擦除")
      << "the last word names the failure";
}

// Yes stops after the signature read. No runs all seven steps, including the erase.
TEST_F(At29c256, SignatureQuestionYesStopsBeforeTheEraseAndNoGoesOn) {
  protocol->signature = "1E 51 06";
  view.answers = {MessageAnswer::Yes};
  EXPECT_FALSE(AutoExecCommand(session));
  EXPECT_EQ(protocol->calls, Calls{"signature"});

  view.answers = {MessageAnswer::No};
  protocol->calls.clear();
  view.Clear();
  AutoExecCommand(session);
  EXPECT_EQ(protocol->calls.size(), 7u);
  EXPECT_TRUE(testing_support::TextsInOrder(
      view.operationLines, {"读取到的设备特征字为:1E 51 06", "芯片擦除操作成功。"}));
}

// The count text "10" gives 11 verify passes, shown on the spinner as 0 to 10, and the spinner is
// hidden afterwards.
TEST_F(At29c256, TenMeansElevenPassesCountedFromZero) {
  WindowForm form;
  form.verifyTimesText = "10";
  EXPECT_TRUE(Execute(session, dialogs, Command::VerifyMuchTimes, form));
  EXPECT_EQ(std::count(protocol->calls.begin(), protocol->calls.end(), "verify 32768"), 11);
  EXPECT_EQ(view.spinnerTexts, (Calls{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_FALSE(view.spinnerVisible);
}

TEST_F(At29c256, ZeroRunsOnePass) {
  // A count of 0 still runs one pass, after one signature read.
  EXPECT_TRUE(app::VerifyMuchTimes(session, std::uint8_t{0}));
  EXPECT_EQ(protocol->calls, (Calls{"signature", "verify 32768"}));
}

// Count 2 means three passes. Each failed pass is reported and the next still runs, and the
// overall result is false.
TEST_F(At29c256, AFailedPassDoesNotStopTheNext) {
  protocol->verify = false;
  EXPECT_FALSE(app::VerifyMuchTimes(session, std::uint8_t{2}));
  EXPECT_EQ(std::count(view.operationLines.begin(), view.operationLines.end(), "校验失败!"), 3);
}

TEST_F(At29c256, BadCountRunsNoPass) {
  // Text that is not a number, 256, a negative number, empty text and trailing letters are all
  // rejected before any protocol call, each with the same single message.
  for (const char* text : {"abc", "256", "-1", "", "5x"}) {
    WindowForm form;
    form.verifyTimesText = text;
    view.Clear();
    Execute(session, dialogs, Command::VerifyMuchTimes, form);
    EXPECT_TRUE(protocol->calls.empty()) << text;
    ASSERT_EQ(view.messages.size(), 1u) << text;
    EXPECT_EQ(view.messages[0].text, failure_words::kBadVerifyCountText);
  }
}

TEST_F(At29c256, SetupOpensThePortOptionsWithoutMessages) {
  Execute(session, dialogs, Command::SetCommPort);
  EXPECT_EQ(dialogs.opened, Calls{"port-options"});
  EXPECT_TRUE(view.operationLines.empty());
}

// Selects device index 24 and a matching signature, then clears the setup's calls so each test
// sees only its own.
class P89c61x2 : public ::testing::Test, public SessionFixture {
 protected:
  P89c61x2() : SessionFixture(P89c61x2Edition()) {}
  void SetUp() override {
    session.device.SelectedDeviceIndex = 24;
    protocol->signature = "15 C2 F0";
    InitSysForNewDevice(session);
    protocol->calls.clear();
    view.Clear();
  }
};

// With the signature already confirmed, program skips the read, then resets the chip and forgets
// the sync. After that SignatureChecked is cleared and the label turns yellow.
TEST_F(P89c61x2, ProgramAfterAConfirmedSignatureResetsTheChipAndForgetsIt) {
  session.device.SignatureChecked = true;
  EXPECT_TRUE(ProgramCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"program 65536", "reset", "forget-sync"}));
  EXPECT_EQ(view.operationLine, "编程操作成功。");
  EXPECT_FALSE(session.device.SignatureChecked);
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Yellow);
}

// When program reads the signature itself, no reset follows.
TEST_F(P89c61x2, ProgramWithTheCheckInsideDoesNotReset) {
  EXPECT_TRUE(ProgramCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"signature", "program 65536"}));
}

// With every step off, this edition's sequence still resets the chip.
TEST_F(P89c61x2, AutoWithEveryStepOffOnlyResets) {
  session.autoExec = AutoExecOptions{false, false, false, false, false, false, 3};
  EXPECT_TRUE(AutoExecCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"reset", "forget-sync"}));
  EXPECT_EQ(view.operationLines,
            (Calls{"开始执行自动编程操作......", "正在进行复位机器操作", "复位机器成功"}));
}

// Only the signature step is on. The match is remembered, with a blue label, and stays so because
// the reset failed, which fails the whole sequence.
TEST_F(P89c61x2, AutoSignatureMatchIsRememberedUntilTheReset) {
  session.autoExec = AutoExecOptions{true, false, false, false, false, false, 3};
  bootLoader->resetOk = false;
  EXPECT_FALSE(AutoExecCommand(session));
  EXPECT_TRUE(session.device.SignatureChecked);
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Blue);
  EXPECT_EQ(view.operationLine, "复位机器失败");
}

// A failed level 2 lock ends the sequence before the reset.
TEST_F(P89c61x2, FailedLockEndsTheSequenceBeforeTheReset) {
  session.autoExec.AutoLockLevel = 2;
  protocol->lock[2] = false;
  EXPECT_FALSE(AutoExecCommand(session));
  EXPECT_EQ(view.operationLine, "2 级加密操作失败!");
  EXPECT_EQ(std::count(protocol->calls.begin(), protocol->calls.end(), "reset"), 0);
}

// A blank check that finds the chip not blank ends the sequence with failure.
TEST_F(P89c61x2, NotBlankEndsTheSequence) {
  protocol->blank = false;
  EXPECT_FALSE(AutoExecCommand(session));
  EXPECT_EQ(view.operationLine, "器件非空!");
}

}  // namespace
}  // namespace corvane::app
