/*
 * Tests the single device commands and the automatic sequence against a fake protocol and a
 * recording view. Each single command reads the chip signature unless SignatureChecked already
 * records a match, asks whether to quit when the signature differs, then calls the protocol and
 * reports the result in the operation line. The fixture selects device index 0 and clears the
 * view, so each test sees only its own lines and messages. Tests set the fake's outcome flags and
 * queued answers, then compare protocol->calls and the view's lines in order.
 */
#include "app/commands/device_commands.h"

#include <gtest/gtest.h>

#include "app/commands/auto_sequence.h"
#include "app/session/device_setup.h"
#include "session_fixture.h"
#include "texts_in_order.h"

namespace corvane::app {
namespace {

using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testing::SessionFixture;
using Calls = std::vector<std::string>;

// The mismatch box for the single commands starts with this question and then gives the selected
// and the read signatures.
constexpr const char* kMismatchQuestion = "读取到的设备特征字与编程器件不符，是否退出？";

class DeviceCommands : public ::testing::Test, public SessionFixture {
 protected:
  // InitSysForNewDevice fills in the expected signature and the 2048-byte capacity that the
  // "program 2048" and "blank 0 2048" calls below rely on.
  void SetUp() override {
    session.device.SelectedDeviceIndex = 0;  // AT89C2051, "1E 21 FF", 2048 bytes
    InitSysForNewDevice(session);
    view.Clear();
  }
  // Makes the fake return a signature that differs from the selected device's, so the next command
  // that checks it asks whether to quit.
  void InsertWrongDevice() { protocol->signature = "1E 51 06"; }
};

// The first erase reads a matching signature, sets SignatureChecked and turns the label blue. The
// second erase skips the read, so "signature" appears only once in the calls.
TEST_F(DeviceCommands, MatchingEraseTurnsTheLabelBlueAndIsNotAskedTwice) {
  EraseCommand(session);
  EXPECT_EQ(view.operationLines, (Calls{"开始擦除芯片", "擦除操作成功。"}));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Blue);
  EXPECT_TRUE(session.device.SignatureChecked);
  EraseCommand(session);
  EXPECT_EQ(protocol->calls, (Calls{"signature", "erase", "erase"}));
}

// Answering No, don't quit, runs the command but leaves SignatureChecked false and the label
// yellow. The next command therefore reads the signature and asks again, which is why two answers
// are queued.
TEST_F(DeviceCommands, MismatchAnsweredNoRunsTheCommandAndAsksAgainNextTime) {
  InsertWrongDevice();
  view.answers = {MessageAnswer::No, MessageAnswer::No};
  EraseCommand(session);
  ProgramCommand(session);
  EXPECT_EQ(protocol->calls, (Calls{"signature", "erase", "signature", "program 2048"}));
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[0].text,
            std::string(kMismatchQuestion) + "\r\n所选器件的特征字：1E 21 FF，读到：1E 51 06");
  EXPECT_EQ(view.messages[0].title, "请选择");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(view.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_FALSE(session.device.SignatureChecked);
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Yellow);
}

// One command, and the start line it must leave as the last operation line when the user chooses
// to quit.
struct YesCase {
  const char* name;
  bool (*command)(Session&);
  const char* startText;
};

class MismatchAnsweredYes : public DeviceCommands, public ::testing::WithParamInterface<YesCase> {};

// Yes means quit: the command returns false after the signature read and sends nothing more.
TEST_P(MismatchAnsweredYes, SendsNothingAndLeavesTheStartMessage) {
  InsertWrongDevice();
  view.answers = {MessageAnswer::Yes};
  EXPECT_FALSE(GetParam().command(session));
  EXPECT_EQ(protocol->calls, Calls{"signature"});
  EXPECT_EQ(view.operationLine, GetParam().startText);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MismatchAnsweredYes,
    ::testing::Values(YesCase{"Erase", EraseCommand, "开始擦除芯片"},
                      YesCase{"CheckBlank", CheckBlankCommand, "开始查空操作"},
                      YesCase{"Program", ProgramCommand,
                              "开始进行编程操作...编程数据缓冲区的起始6单元为:00 00 00 00 00 00"},
                      YesCase{"Verify", VerifyCommand, "开始进行编程数据的校验操作......"},
                      YesCase{"Read", ReadCommand, "开始执行读取芯片数据操作"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case names, through a pointer to member, the fake flag that decides that command's outcome.
TEST_F(DeviceCommands, EachCommandReportsItsOutcome) {
  struct Case {
    bool (*command)(Session&);
    bool testing::FakeProtocol::*outcome;
    const char* success;
    const char* failure;
  };
  const Case cases[] = {
      {EraseCommand, &testing::FakeProtocol::erase, "擦除操作成功。", "擦除操作失败!"},
      {ProgramCommand, &testing::FakeProtocol::program, "编程操作成功。", "编程操作失败!"},
      {VerifyCommand, &testing::FakeProtocol::verify, "校验通过。", "校验失败!"},
      {ReadCommand, &testing::FakeProtocol::read,
       "读取数据操作成功,读取到的数据区前6单元为:00 00 00 00 00 00", "读取芯片数据操作失败!"},
      // The blank check reports "not blank" in its own box and always completes.
      {CheckBlankCommand, &testing::FakeProtocol::blank, "完成查空操作", "完成查空操作"},
  };
  for (const Case& c : cases) {
    for (bool ok : {true, false}) {
      // Each outcome is tried once, then the flag is set back to true so the next case starts from
      // a working fake. After the first success SignatureChecked is true, so later commands skip
      // the signature read.
      protocol->*c.outcome = ok;
      EXPECT_EQ(c.command(session), ok) << c.success;
      EXPECT_EQ(view.operationLine, ok ? c.success : c.failure);
      protocol->*c.outcome = true;
    }
  }
}

TEST_F(DeviceCommands, ProgramQuotesTheFirstSixBytes) {
  // The start line shows the first six buffer bytes as two-digit hex separated by spaces.
  const std::uint8_t head[] = {0x02, 0x00, 0x30, 0x75, 0x81, 0x07};
  for (int i = 0; i < 6; ++i) session.buffer[i] = head[i];
  ProgramCommand(session);
  EXPECT_EQ(view.operationLines.front(),
            "开始进行编程操作...编程数据缓冲区的起始6单元为:02 00 30 75 81 07");
}

// dumpSets counts refreshes of the buffer dump. A failed read leaves it at 0, and one success
// gives 1 with a text of 128 × 79 characters.
TEST_F(DeviceCommands, SuccessfulReadRefreshesTheDumpAndFailedReadDoesNot) {
  protocol->read = false;
  ReadCommand(session);
  EXPECT_EQ(view.dumpSets, 0);
  protocol->read = true;
  ReadCommand(session);
  EXPECT_EQ(view.dumpSets, 1);
  EXPECT_EQ(view.dumpText.size(), 128u * 79);
}

// A programmer that no longer answers has read no signature to ask about: the link has said
// what went wrong, and the command ends there.
TEST_F(DeviceCommands, AFailedSignatureReadEndsTheCommandWithoutAQuestion) {
  // With the signature read failing, each of these commands stops after that read and shows no
  // message box. The calls and view are cleared before each command so the checks cover only that
  // command.
  protocol->signatureOk = false;
  for (bool (*command)(Session&) : {VerifyCommand, ReadCommand, LockCommand}) {
    protocol->calls.clear();
    view.Clear();
    EXPECT_FALSE(command(session));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(protocol->calls, Calls{"signature"});
  }
}

// With no device set up the expected signature is empty, as is the text of a failed read.
TEST(FailedSignatureRead, NeverConfirmsAnUnknownDevice) {
  // Index 40 leaves ExpectedSignature empty, and a failed read also yields empty text, so the two
  // would compare equal. No command may take that for a match. Single commands end silently, while
  // the automatic sequences ask their question, and the queued Yes ends them.
  struct Case {
    const char* name;
    const Edition& edition;
    bool (*command)(Session&);
    const char* question;  // nullptr: none asked, the command ends
  };
  const Case cases[] = {
      {"erase", ProgrammerEdition(), EraseCommand, nullptr},
      {"blank check", ProgrammerEdition(), CheckBlankCommand, nullptr},
      {"program", P89c61x2Edition(), ProgramCommand, nullptr},
      {"lock", ProgrammerEdition(), LockCommand, nullptr},
      {"automatic", ProgrammerEdition(), AutoExecCommand, "特征字与编程器件不符，是否退出？"},
      {"automatic with reset", P89c61x2Edition(), AutoExecCommand,
       "特征字与编程器件不符，是否退出？"},
      {"fixed automatic", At29c256Edition(), AutoExecCommand, "特征字与编程器件不符，是否退出？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case, so no edition's state carries into the next.
    SessionFixture fixture(c.edition);
    fixture.session.device.SelectedDeviceIndex = 40;  // names no device of any program
    InitSysForNewDevice(fixture.session);
    ASSERT_EQ(fixture.session.device.ExpectedSignature, "");
    fixture.protocol->signatureOk = false;
    fixture.protocol->calls.clear();
    fixture.view.Clear();
    fixture.view.answers = {MessageAnswer::Yes};

    EXPECT_FALSE(c.command(fixture.session));
    if (c.question == nullptr) {
      EXPECT_TRUE(fixture.view.messages.empty());
    } else {
      ASSERT_EQ(fixture.view.messages.size(), 1u);
      EXPECT_EQ(fixture.view.messages[0].text, c.question);
    }
    EXPECT_EQ(fixture.protocol->calls, Calls{"signature"}) << "nothing ran after the question";
    EXPECT_FALSE(fixture.session.device.SignatureChecked);
    EXPECT_NE(fixture.view.deviceColour, DeviceLabelColour::Blue);
  }
}

// A mismatch beeps once at 1000 Hz for 10 ms and shows a Cancel/Try Again/Continue box. The read
// signature is still shown in the operation lines, and SignatureChecked stays false.
TEST_F(DeviceCommands, ReadSignatureMismatchBeepsAndAsksWithThreeButtons) {
  InsertWrongDevice();
  ReadSignatureCommand(session);
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(beeper.lastFrequencyHz, 1000);
  EXPECT_EQ(beeper.lastDurationMs, 10);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            "读取到的设备特征字与所选编程器件不符\r\n所选器件的特征字：1E 21 FF，读到：1E 51 06");
  EXPECT_EQ(view.messages[0].title, "请注意");
  EXPECT_EQ(view.messages[0].buttons, MessageButtons::CancelTryAgainContinue);
  EXPECT_EQ(view.operationLines, (Calls{"开始读取设备特征字...", "读取到的设备特征字为:1E 51 06"}));
  EXPECT_FALSE(session.device.SignatureChecked);
}

// ReadSignatureCommand reads even when SignatureChecked is already true. A match turns the label
// blue without a beep.
TEST_F(DeviceCommands, ReadSignatureAlwaysReadsAndMarksAMatch) {
  session.device.SignatureChecked = true;
  ReadSignatureCommand(session);
  EXPECT_EQ(protocol->calls, Calls{"signature"});
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Blue);
  EXPECT_EQ(beeper.beeps, 0);
}

// A failed read leaves only the start line and shows no box.
TEST_F(DeviceCommands, ReadSignatureFailureEndsSilently) {
  protocol->signatureOk = false;
  ReadSignatureCommand(session);
  EXPECT_EQ(view.operationLines, Calls{"开始读取设备特征字..."});
  EXPECT_TRUE(view.messages.empty());
}

// Lock writes levels 1, 2 and 3 in order, each with a start line and a result line. It goes on
// after level 1 fails, and it returns false because one level failed.
TEST_F(DeviceCommands, LockWritesAllThreeLevelsEvenAfterAFailure) {
  protocol->lock[1] = false;
  EXPECT_FALSE(LockCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"signature", "lock 1", "lock 2", "lock 3"}));
  EXPECT_EQ(view.operationLines,
            (Calls{"开始写加密位1", "写加密位1操作失败!", "开始写加密位2", "写加密位2操作成功。",
                   "开始写加密位3", "写加密位3操作成功。"}));
}

// Unlike erase, lock writes no lock bits after either answer. No ends with the termination line,
// and Yes prints nothing, so only the two signature reads reach the fake.
TEST_F(DeviceCommands, LockWithMismatchNeverWritesLockBits) {
  InsertWrongDevice();
  view.answers = {MessageAnswer::No};
  LockCommand(session);
  EXPECT_EQ(view.operationLines, Calls{"加密操作终止"});
  view.answers = {MessageAnswer::Yes};
  view.Clear();
  LockCommand(session);
  EXPECT_TRUE(view.operationLines.empty());
  EXPECT_EQ(protocol->calls, (Calls{"signature", "signature"}));
}

// Opening the port again clears DeviceSelected and SignatureChecked and turns the label yellow, so
// the next erase reads the signature again.
TEST_F(DeviceCommands, OpeningThePortAgainForgetsWhatTheProgrammerWasTold) {
  EraseCommand(session);
  session.device.DeviceSelected = true;
  ASSERT_TRUE(session.commPort.InitCommPort(2));
  EXPECT_FALSE(session.device.DeviceSelected);
  EXPECT_FALSE(session.device.SignatureChecked);
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Yellow);
  protocol->calls.clear();
  EraseCommand(session);
  EXPECT_EQ(protocol->calls, (Calls{"signature", "erase"}));
}

TEST_F(DeviceCommands, RunOnlySaysSo) {
  RunCommand(session);
  EXPECT_EQ(view.operationLines, Calls{"执行编程的相关功能......"});
  EXPECT_TRUE(protocol->calls.empty());
}

TEST_F(DeviceCommands, OnLineTestReportsBothOutcomes) {
  OnLineTestCommand(session);
  EXPECT_EQ(view.operationLines, (Calls{"正在测试联机操作", "联机测试成功"}));
  protocol->onLine = false;
  OnLineTestCommand(session);
  EXPECT_EQ(view.operationLine, "联机测试失败");
}

// The automatic sequence.

TEST_F(DeviceCommands, AutoWithEveryStepOffSendsNothing) {
  // AutoExecOptions with all six steps off and lock level 3: only the start line is shown and
  // nothing is sent.
  session.autoExec = AutoExecOptions{false, false, false, false, false, false, 3};
  AutoExecCommand(session);
  EXPECT_EQ(view.operationLines, Calls{"开始执行自动编程操作......"});
  EXPECT_TRUE(protocol->calls.empty());
}

// Default options run signature, erase, blank over 0 to 2048, program, verify and a single lock at
// level 3.
TEST_F(DeviceCommands, AutoWithDefaultsLocksOnceAtLevelThree) {
  EXPECT_TRUE(AutoExecCommand(session));
  EXPECT_EQ(protocol->calls,
            (Calls{"signature", "erase", "blank 0 2048", "program 2048", "verify 2048", "lock 3"}));
  EXPECT_EQ(view.operationLines,
            (Calls{"开始执行自动编程操作......", "开始读取设备特征字......",
                   "读取到的设备特征字为:1E 21 FF", "开始进行芯片擦除操作......",
                   "芯片擦除操作成功。", "开始查空操作", "器件为空",
                   "开始进行编程操作...编程缓冲区的起始6单元为:00 00 00 00 00 00", "编程操作成功.",
                   "开始进行编程数据的校验操作......", "校验通过。", "进行 3 级加密",
                   "3 级加密操作成功。"}));
  // The sequence neither reads nor changes what the single commands know.
  EXPECT_FALSE(session.device.SignatureChecked);
}

// calls is how many protocol calls are made up to and including the failing step. Signature plus
// erase makes 2, and each later step adds one. The failing step's text is the last line.
TEST_F(DeviceCommands, AutoStopsAtTheFirstFailingStep) {
  struct Case {
    bool testing::FakeProtocol::*outcome;
    const char* lastLine;
    std::size_t calls;
  };
  const Case cases[] = {{&testing::FakeProtocol::erase, "芯片擦除操作失败!", 2},
                        {&testing::FakeProtocol::blank, "器件非空!", 3},
                        {&testing::FakeProtocol::program, "编程操作失败!", 4},
                        {&testing::FakeProtocol::verify, "校验失败!", 5}};
  // Each case clears the calls and sets the flag back to true after its run, so one case's failure
  // never reaches the next.
  for (const Case& c : cases) {
    protocol->calls.clear();
    protocol->*c.outcome = false;
    EXPECT_FALSE(AutoExecCommand(session));
    protocol->*c.outcome = true;
    EXPECT_EQ(view.operationLine, c.lastLine);
    EXPECT_EQ(protocol->calls.size(), c.calls) << c.lastLine;
  }
}

TEST_F(DeviceCommands, AutoLockLevelsHaveTheirOwnTexts) {
  struct Case {
    std::uint8_t level;
    bool ok;
    const char* line;
  };
  const Case cases[] = {{1, true, "1 级加密操作成功."},  {1, false, "1 级加密位操作失败!"},
                        {2, true, "2 级加密操作成功"},   {2, false, "2 级加密操作失败!"},
                        {3, true, "3 级加密操作成功。"}, {3, false, "3 级加密操作失败!"}};
  // Only the sixth option, the lock step, is on, so each run sends just one lock call at
  // AutoLockLevel. The success texts differ in their closing punctuation from level to level.
  session.autoExec = AutoExecOptions{false, false, false, false, false, true, 1};
  for (const Case& c : cases) {
    session.autoExec.AutoLockLevel = c.level;
    protocol->lock[c.level] = c.ok;
    AutoExecCommand(session);
    EXPECT_EQ(view.operationLine, c.line);
    EXPECT_EQ(protocol->calls.back(), "lock " + std::to_string(c.level));
  }
}

// Yes ends the sequence after the signature read. No carries on through every step to the level 3
// lock, and the sequence still leaves SignatureChecked false.
TEST_F(DeviceCommands, AutoSignatureMismatch) {
  InsertWrongDevice();
  view.answers = {MessageAnswer::Yes};
  AutoExecCommand(session);
  EXPECT_EQ(protocol->calls, Calls{"signature"});
  EXPECT_EQ(view.messages.at(0).text, "特征字与编程器件不符，是否退出？");

  view.answers = {MessageAnswer::No};
  view.Clear();
  AutoExecCommand(session);
  EXPECT_TRUE(testing_support::TextsInOrder(
      view.operationLines, {"开始执行自动编程操作......", "读取到的设备特征字为:1E 51 06"}));
  EXPECT_EQ(view.operationLine, "3 级加密操作成功。");
  EXPECT_FALSE(session.device.SignatureChecked);
}

}  // namespace
}  // namespace corvane::app
