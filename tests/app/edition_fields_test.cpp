// An edition is data: a program made of other field values gets the commands and the sequence
// those fields name, whatever its protocol family.

#include <gtest/gtest.h>

#include "app/batch/batch.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/device_commands.h"
#include "app/session/edition.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using testing::SessionFixture;
using Calls = std::vector<std::string>;

// corvane_prog with the repeated verify, the reset word and the fixed sequence switched on.
const Edition& MixedEdition() {
  static const Edition edition = [] {
    Edition mixed = ProgrammerEdition();
    mixed.repeatedVerify = true;
    mixed.resetCommand = true;
    mixed.autoSequence = AutoSequence::Fixed;
    mixed.lowestLockLevel = 0;
    return mixed;
  }();
  return edition;
}

TEST(EditionFields, CommandWordsFollowTheFieldsThatOfferThem) {
  for (const auto& words :
       {std::vector<std::string>{"verify-times", "2"}, std::vector<std::string>{"reset"}}) {
    EXPECT_TRUE(ParseBatchArguments(words, MixedEdition()).options) << words[0];
    EXPECT_FALSE(ParseBatchArguments(words, ProgrammerEdition()).options) << words[0];
  }
  const std::string help = CommandLineHelp(MixedEdition());
  EXPECT_NE(help.find("  reset "), std::string::npos);
  EXPECT_NE(help.find("  verify-times N "), std::string::npos);
  EXPECT_EQ(CommandLineHelp(ProgrammerEdition()).find("  reset "), std::string::npos);
}

// The sequence's options belong to whichever edition lets its steps be chosen, whatever program
// it is.
TEST(EditionFields, SequenceOptionsFollowTheFieldThatOffersThem) {
  Edition fixed = ProgrammerEdition();
  fixed.autoStepOptions = false;
  Edition chosen = At29c256Edition();
  chosen.autoStepOptions = true;
  for (const char* option : {"--no-erase", "--no-signature", "--no-lock"}) {
    EXPECT_FALSE(ParseBatchArguments({option, "auto"}, fixed).options) << option;
    EXPECT_TRUE(ParseBatchArguments({option, "auto"}, chosen).options) << option;
    const std::string line = std::string("\n  ") + option + " ";
    EXPECT_EQ(CommandLineHelp(fixed).find(line), std::string::npos) << option;
    EXPECT_NE(CommandLineHelp(chosen).find(line), std::string::npos) << option;
  }
  EXPECT_FALSE(ParseBatchArguments({"--lock-level", "2", "auto"}, fixed).options);
  EXPECT_TRUE(ParseBatchArguments({"--lock-level", "2", "auto"}, chosen).options);
}

TEST(EditionFields, TheLowestLockLevelIsTheEditionsOwn) {
  EXPECT_TRUE(ParseBatchArguments({"--lock-level", "0", "auto"}, MixedEdition()).options);
  EXPECT_EQ(ParseBatchArguments({"--lock-level", "0", "auto"}, ProgrammerEdition()).error,
            "--lock-level 0: the level is 1 to 3");
}

TEST(EditionFields, TheSequenceTableIsTheEditionsOwn) {
  SessionFixture fixture(MixedEdition());
  fixture.protocol->erase = false;  // the fixed table goes on after a failure
  fixture.session.device.ExpectedSignature = fixture.protocol->signature;
  EXPECT_FALSE(AutoExecCommand(fixture.session));
  EXPECT_EQ(fixture.protocol->calls,
            (Calls{"signature", "erase", "program 0", "verify 0", "lock 1", "lock 2", "lock 3"}));
  EXPECT_EQ(fixture.view.operationLine, "自动编程结束，以下步骤失败：擦除");
}

}  // namespace
}  // namespace corvane::app
