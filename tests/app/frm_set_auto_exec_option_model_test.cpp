/*
 * Checks the two dialogs that edit AutoExecOptions. OpenAutoExecOptionsForm copies each step flag
 * into a check box and the lock level into selectedLevel, and ConfirmAutoExecOptionsForm writes
 * the form back into the options passed by reference. The level buttons are enabled only while
 * ChkLockBits is ticked, and a picked level is stored only then. The lock level dialog is a single
 * int: OpenLockLevelForm gives 0 when locking is off, the level when it is 1 to 3, and -1 for a
 * level outside that range, and ConfirmLockLevelForm reads such an int back.
 */
#include "app/dialogs/frm_set_auto_exec_option_model.h"

#include <gtest/gtest.h>

#include "app/dialogs/frm_set_lock_level_model.h"
#include "app/session/session.h"

namespace corvane::app {
namespace {

// Compares all seven fields; a field added to AutoExecOptions must be added here too, or the
// unchanged round trip cannot see it change.
bool SameOptions(const AutoExecOptions& a, const AutoExecOptions& b) {
  return a.AutoReadSignature == b.AutoReadSignature && a.AutoEraseChip == b.AutoEraseChip &&
         a.AutoCheckBlank == b.AutoCheckBlank && a.AutoProgram == b.AutoProgram &&
         a.AutoVerify == b.AutoVerify && a.AutoLockBits == b.AutoLockBits &&
         a.AutoLockLevel == b.AutoLockLevel;
}

TEST(AutoExecOptionsDialog, OpeningMirrorsEveryFlagInOrder) {
  // Defaults leave erase, program and lock ticked, so only the cleared flags differ from a fresh
  // form.
  AutoExecOptions options;
  options.AutoReadSignature = false;
  options.AutoCheckBlank = false;
  options.AutoVerify = false;
  options.AutoLockLevel = 2;
  const AutoExecOptionsForm form = OpenAutoExecOptionsForm(options);
  EXPECT_FALSE(form.ChkReadDeviceSignature);
  EXPECT_TRUE(form.ChkEraseChip);
  EXPECT_FALSE(form.ChkCheckBank);
  EXPECT_TRUE(form.ChkProgramCode);
  EXPECT_FALSE(form.ChkVerifyCode);
  EXPECT_TRUE(form.ChkLockBits);
  EXPECT_EQ(form.selectedLevel, 2);
  EXPECT_TRUE(form.LevelButtonsEnabled());
}

TEST(AutoExecOptionsDialog, ConfirmingUnchangedLeavesEveryOptionAsItWas) {
  // cases[0] keeps the defaults; the others vary the level and the lock and step flags, and an
  // Open followed by a Confirm with no edits must return each set unchanged.
  AutoExecOptions cases[4];
  cases[1].AutoLockLevel = 1;
  cases[2].AutoLockBits = false;
  cases[2].AutoLockLevel = 2;
  cases[3].AutoEraseChip = false;
  cases[3].AutoProgram = false;
  for (const AutoExecOptions& before : cases) {
    AutoExecOptions options = before;
    ConfirmAutoExecOptionsForm(OpenAutoExecOptionsForm(options), options);
    EXPECT_TRUE(SameOptions(options, before));
  }
}

TEST(AutoExecOptionsDialog, LevelOneChosenAndReopenedShowsLevelOne) {
  AutoExecOptions options;
  AutoExecOptionsForm form = OpenAutoExecOptionsForm(options);
  form.selectedLevel = 1;
  ConfirmAutoExecOptionsForm(form, options);
  EXPECT_EQ(options.AutoLockLevel, 1);
  EXPECT_EQ(OpenAutoExecOptionsForm(options).selectedLevel, 1);
}

TEST(AutoExecOptionsDialog, LockOffDisablesTheLevelsAndKeepsTheLevel) {
  AutoExecOptions options;
  options.AutoLockBits = false;
  options.AutoLockLevel = 2;
  AutoExecOptionsForm form = OpenAutoExecOptionsForm(options);
  EXPECT_FALSE(form.ChkLockBits);
  EXPECT_EQ(form.selectedLevel, 2);
  EXPECT_FALSE(form.LevelButtonsEnabled());

  form.selectedLevel = 1;  // a level picked, then "加密" left clear
  ConfirmAutoExecOptionsForm(form, options);
  EXPECT_FALSE(options.AutoLockBits);
  // With the box clear, Confirm drops the picked level 1 and keeps the stored 2.
  EXPECT_EQ(options.AutoLockLevel, 2);
}

TEST(AutoExecOptionsDialog, TickingLockTurnsTheStepOnAtTheChosenLevel) {
  AutoExecOptions options;
  options.AutoLockBits = false;
  AutoExecOptionsForm form = OpenAutoExecOptionsForm(options);
  // Ticking the box by itself enables the level buttons, with no reopening.
  form.ChkLockBits = true;
  EXPECT_TRUE(form.LevelButtonsEnabled());
  form.selectedLevel = 2;
  form.ChkReadDeviceSignature = false;
  ConfirmAutoExecOptionsForm(form, options);
  EXPECT_TRUE(options.AutoLockBits);
  EXPECT_EQ(options.AutoLockLevel, 2);
  EXPECT_FALSE(options.AutoReadSignature);
}

TEST(LockLevelDialog, OpensOnTheLevelOrOnNoLock) {
  struct Case {
    bool lockBits;
    std::uint8_t level;
    int shown;
  };
  // Level 7 lies outside 1 to 3, so the form opens with no button chosen (-1); with locking off
  // the level is not shown and 0 is chosen.
  const Case cases[] = {{true, 1, 1}, {true, 2, 2}, {true, 3, 3}, {false, 2, 0}, {true, 7, -1}};
  for (const Case& c : cases) {
    AutoExecOptions options;
    options.AutoLockBits = c.lockBits;
    options.AutoLockLevel = c.level;
    EXPECT_EQ(OpenLockLevelForm(options), c.shown) << c.lockBits << " " << int(c.level);
  }
}

TEST(LockLevelDialog, ConfirmSetsTheStepAndLevel) {
  struct Case {
    int selected;
    bool lockBits;
    std::uint8_t level;
  };
  // Starting from the lock step off at level 3.
  const Case cases[] = {{0, false, 3}, {1, true, 1}, {2, true, 2}, {3, true, 3}, {-1, false, 3}};
  // Selection 0 clears the lock and -1 changes nothing, so both keep the default level 3; 1 to 3
  // tick the lock and store that level.
  for (const Case& c : cases) {
    AutoExecOptions options;
    options.AutoLockBits = false;
    ConfirmLockLevelForm(c.selected, options);
    EXPECT_EQ(options.AutoLockBits, c.lockBits) << c.selected;
    EXPECT_EQ(options.AutoLockLevel, c.level) << c.selected;
  }
}

TEST(LockLevelDialog, NoLockKeepsTheLevel) {
  AutoExecOptions options;
  options.AutoLockLevel = 1;
  // Choosing no lock only clears the flag: level 1 survives for a later tick.
  ConfirmLockLevelForm(0, options);
  EXPECT_FALSE(options.AutoLockBits);
  EXPECT_EQ(options.AutoLockLevel, 1);
}

}  // namespace
}  // namespace corvane::app
