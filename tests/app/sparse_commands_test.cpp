// The sparse-transfer option as the commands, the automatic sequences, the settings and batch
// mode's parser see it.

#include <gtest/gtest.h>

#include <ostream>

#include "app/batch/batch.h"
#include "app/commands/at29c256_commands.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/device_commands.h"
#include "app/commands/sparse_transfer.h"
#include "app/session/device_setup.h"
#include "app/session/sparse_choice.h"
#include "app/session/startup.h"
#include "session_fixture.h"
#include "texts_in_order.h"

namespace corvane::app {
namespace {

using testing::SessionFixture;
using Calls = std::vector<std::string>;

// The application key under which the settings fake files each value; tests read values back
// through it.
constexpr const char* kApplication = "Corvane仿真编程器KRT520";

class SparseCommands : public ::testing::Test, public SessionFixture {
 protected:
  // The edition is a constructor argument so subclasses can run the same set-up on another
  // edition.
  explicit SparseCommands(const Edition& edition = ProgrammerEdition()) : SessionFixture(edition) {}
  void SetUp() override {
    // AT89C2051, 2048 bytes; the boot loader's P89C61X2, 65536
    session.device.SelectedDeviceIndex =
        static_cast<std::int16_t>(session.deviceTable.front().DeviceIndex);
    // Sets the capacity from the chosen device; the log is cleared afterwards so only the command
    // under test is compared.
    InitSysForNewDevice(session);
    protocol->calls.clear();
    // With the signature already marked as checked, the commands go straight to their transfer and
    // no "signature" call enters the log.
    session.device.SignatureChecked = true;
    std::fill(session.buffer.data(), session.buffer.data() + session.buffer.size(), 0xFF);
    // With 128-byte blocks, offset 300 lies in block 256..383, so the plan sends 256+128 and
    // leaves 0+256 and 384+1664 as blank runs, 2048 bytes in all.
    session.buffer[300] = 0x12;  // block 2 of 16
    view.Clear();
  }
};

// With sparse off, the counted overloads run over the whole capacity and no run is checked blank.
TEST_F(SparseCommands, OffProgramAndVerifyTheWholeCapacityAsEver) {
  EXPECT_TRUE(ProgramCommand(session));
  EXPECT_TRUE(VerifyCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"program 2048", "verify 2048"}));
  EXPECT_TRUE(testing_support::TextsInOrder(view.operationLines, {"编程操作成功。", "校验通过。"}));
  EXPECT_EQ(view.operationLines.back(), "校验通过。");
}

TEST_F(SparseCommands, OnProgramAndVerifyTakeThePlanOfTheBuffer) {
  session.sparseTransfer = true;
  EXPECT_TRUE(ProgramCommand(session));
  EXPECT_TRUE(VerifyCommand(session));
  // Nothing erased the chip first: the skipped runs are checked blank before programming.
  EXPECT_EQ(protocol->calls, (Calls{"blank 0 256", "blank 384 1664",
                                    "program plan send 256+128 blank 0+256 blank 384+1664",
                                    "verify plan send 256+128 blank 0+256 blank 384+1664"}));
  EXPECT_TRUE(testing_support::TextsInOrder(
      view.operationLines, {"编程操作成功。（跳过的空白数据块未经检查）", "校验通过。"}));
  EXPECT_EQ(view.operationLines.back(), "校验通过。");
}

TEST_F(SparseCommands, ARunThatIsNotBlankStopsTheProgramBeforeAnythingIsWritten) {
  session.sparseTransfer = true;
  // The first run's check fails, so the command stops there: the second run is not checked,
  // nothing is programmed, one error box is shown and the failure line is the last line.
  protocol->blank = false;
  EXPECT_FALSE(ProgramCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"blank 0 256"}));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            "跳过的空白区 0x0000-0x00FF 非空，未编程\r\n请先擦除芯片并查空。");
  EXPECT_EQ(view.messages[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(view.operationLines.back(), "编程操作失败!");
}

TEST_F(SparseCommands, OnlyAnEraseAndABlankCheckInTheSameCommandSpareTheChecks) {
  session.sparseTransfer = true;
  const std::string plan = "program plan send 256+128 blank 0+256 blank 384+1664";
  struct Case {
    AutoExecOptions steps;
    Calls calls;
  };
  // AutoExecOptions is filled positionally; the cases vary the second and third flags, which the
  // logs show to be erase and the whole-chip blank check, with programming on. Only both together
  // spare the per-run checks; erase alone or a blank check alone still checks each run.
  const Case cases[] = {
      {{false, true, true, true, false, false, 3}, {"erase", "blank 0 2048", plan}},
      {{false, true, false, true, false, false, 3},
       {"erase", "blank 0 256", "blank 384 1664", plan}},
      {{false, false, true, true, false, false, 3},
       {"blank 0 2048", "blank 0 256", "blank 384 1664", plan}},
  };
  for (const Case& c : cases) {
    protocol->calls.clear();
    session.autoExec = c.steps;
    EXPECT_TRUE(AutoExecCommand(session));
    EXPECT_EQ(protocol->calls, c.calls);
  }
  // A second program after the first: the chip holds data now.
  protocol->calls.clear();
  EXPECT_TRUE(ProgramCommand(session));
  // Outside an automatic sequence nothing vouches for the chip, so the per-run checks come back.
  EXPECT_EQ(protocol->calls, (Calls{"blank 0 256", "blank 384 1664", plan}));
}

TEST_F(SparseCommands, ProgramWithNothingSkippedSaysNothingMore) {
  session.sparseTransfer = true;
  // Every byte is non-blank, so the plan is one send of the whole capacity with no blank runs: no
  // checks and no extra note on the success line.
  std::fill(session.buffer.data(), session.buffer.data() + 2048, 0x00);
  EXPECT_TRUE(ProgramCommand(session));
  EXPECT_EQ(protocol->calls, (Calls{"program plan send 0+2048"}));
  EXPECT_EQ(view.operationLines.back(), "编程操作成功。");
}

TEST_F(SparseCommands, FailedProgramKeepsItsFailureText) {
  session.sparseTransfer = true;
  // The checks pass and the programming fails; the plain failure line stands, without the sparse
  // note.
  protocol->program = false;
  EXPECT_FALSE(ProgramCommand(session));
  EXPECT_EQ(view.operationLines.back(), "编程操作失败!");
}

struct SequenceCase {
  const char* name;
  bool verifyStep;
  const char* programText;
};
// Gives gtest a readable name for the case in its output.
void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

class SparseSequence : public SparseCommands, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SparseSequence, TheReminderOnlyWhenNoVerifyFollows) {
  session.sparseTransfer = true;
  // Only programming, and verifying if the case says so, are on, so the per-run checks still come
  // before programming.
  session.autoExec = {false, false, false, true, GetParam().verifyStep, false, 3};
  EXPECT_TRUE(AutoExecCommand(session));
  Calls expected{"blank 0 256", "blank 384 1664",
                 "program plan send 256+128 blank 0+256 blank 384+1664"};
  if (GetParam().verifyStep)
    expected.push_back("verify plan send 256+128 blank 0+256 blank 384+1664");
  EXPECT_EQ(protocol->calls, expected);
  // The note about unchecked skipped blocks is expected on the success line only in the case
  // without a verify step.
  EXPECT_TRUE(testing_support::TextsInOrder(
      view.operationLines, {"开始执行自动编程操作......", GetParam().programText}));
}

INSTANTIATE_TEST_SUITE_P(Steps, SparseSequence,
                         ::testing::Values(SequenceCase{"WithVerify", true, "编程操作成功."},
                                           SequenceCase{
                                               "WithoutVerify", false,
                                               "编程操作成功.（跳过的空白数据块未经检查）"}),
                         [](const auto& info) { return std::string(info.param.name); });

class SparseAt29c256 : public SparseCommands {
 protected:
  SparseAt29c256() : SparseCommands(At29c256Edition()) {}
};

TEST_F(SparseAt29c256, FixedSequenceAndRepeatedVerifyTakeThePlan) {
  session.sparseTransfer = true;
  const std::string plan = " send 256+128 blank 0+256 blank 384+1664";
  EXPECT_TRUE(AutoExecCommand(session));
  // Its sequence has no blank check: the skipped runs are checked before programming.
  EXPECT_EQ(protocol->calls,
            (Calls{"signature", "erase", "blank 0 256", "blank 384 1664", "program plan" + plan,
                   "verify plan" + plan, "lock 1", "lock 2", "lock 3"}));
  protocol->calls.clear();
  // With an argument of 1, the log holds two verifies, each taking the same plan.
  EXPECT_TRUE(app::VerifyMuchTimes(session, 1));
  EXPECT_EQ(protocol->calls, (Calls{"verify plan" + plan, "verify plan" + plan}));
}

class SparseBootLoader : public SparseCommands {
 protected:
  SparseBootLoader() : SparseCommands(P89c61x2Edition()) {}
};

TEST_F(SparseBootLoader, ThePlanIsCutIntoSixteenByteRecords) {
  session.sparseTransfer = true;
  EXPECT_TRUE(VerifyCommand(session));
  // With 16-byte blocks over 65536 bytes, offset 300 lies in 288..303, so the plan sends 288+16
  // and leaves 0+288 and 304+65232 (65536 - 304) blank.
  EXPECT_EQ(protocol->calls, (Calls{"verify plan send 288+16 blank 0+288 blank 304+65232"}));
}

TEST_F(SparseCommands, TheChoiceIsRememberedInOurOwnSection) {
  // The value is stored in the program's own section, never in SysInfo, in the setting-number form
  // with a leading blank; StartUpBeforeShow reads it back.
  SetSparseTransfer(session, true);
  EXPECT_TRUE(session.sparseTransfer);
  EXPECT_EQ(settings.Get(kApplication, "Corvane", "SparseTransfer"), " 1");
  EXPECT_FALSE(settings.Get(kApplication, "SysInfo", "SparseTransfer"));

  session.sparseTransfer = false;
  StartUpBeforeShow(session);
  EXPECT_TRUE(session.sparseTransfer);

  SetSparseTransfer(session, false);
  EXPECT_EQ(settings.Get(kApplication, "Corvane", "SparseTransfer"), " 0");
  StartUpBeforeShow(session);
  EXPECT_FALSE(session.sparseTransfer);
}

TEST_F(SparseCommands, NothingSavedOrNonsenseSavedMeansOff) {
  session.sparseTransfer = true;
  StartUpBeforeShow(session);
  EXPECT_FALSE(session.sparseTransfer);
  // Text with no leading number reads as 0, which is off.
  settings.Set(kApplication, "Corvane", "SparseTransfer", "yes");
  StartUpBeforeShow(session);
  EXPECT_FALSE(session.sparseTransfer);
}

TEST(SparseBatchOption, IsOffUnlessGivenInEveryProgram) {
  for (const Edition* edition : {&ProgrammerEdition(), &At29c256Edition(), &P89c61x2Edition()}) {
    // `options` is dereferenced without a check, so the parse of a bare "program" is expected to
    // succeed.
    EXPECT_FALSE(ParseBatchArguments({"program"}, *edition).options->sparse);
    const BatchParse parse = ParseBatchArguments({"--sparse", "program", "verify"}, *edition);
    ASSERT_TRUE(parse.options) << parse.error;
    EXPECT_TRUE(parse.options->sparse);
    // Each edition's help text has to mention the flag.
    EXPECT_NE(CommandLineHelp(*edition).find("--sparse"), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane::app
