#pragma once

#include <cstdint>

#include "app/texts/dialog_texts.h"

namespace corvane::app {

struct AutoExecOptions;

// The caption is kAutoExecOptionsCaption.

// FrmSetAutoExecOption's controls as values: six check boxes and the selected level button.
struct AutoExecOptionsForm {
  bool ChkReadDeviceSignature = false;
  bool ChkEraseChip = false;
  bool ChkCheckBank = false;
  bool ChkProgramCode = false;
  bool ChkVerifyCode = false;
  bool ChkLockBits = false;
  int selectedLevel = 0;  // OptLevel1 to OptLevel3; 0 when none is selected

  // The three level buttons follow "加密".
  bool LevelButtonsEnabled() const { return ChkLockBits; }
};

// The dialog's opening: each box from its flag, the button of AutoLockLevel selected.
AutoExecOptionsForm OpenAutoExecOptionsForm(const AutoExecOptions& options);
// "确定": the five step flags from their boxes; with "加密" ticked the lock step is on at the
// selected level, without it the lock step is off and the level is kept.
void ConfirmAutoExecOptionsForm(const AutoExecOptionsForm& form, AutoExecOptions& options);

}  // namespace corvane::app
