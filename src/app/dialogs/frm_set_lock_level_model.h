#pragma once

#include "app/texts/dialog_texts.h"

namespace corvane::app {

struct AutoExecOptions;

// FrmSetLockLevel's texts are in app/texts/dialog_texts.h.

// The button FrmSetLockLevel opens with: the lock level when the lock step is on, else 0
// ("不加密"); -1 (none) for a level that has no button.
int OpenLockLevelForm(const AutoExecOptions& options);
// "确定" with button `selectedLevel` (0 to 3): 0 turns the lock step off and keeps the level;
// with no button selected (-1) nothing changes.
void ConfirmLockLevelForm(int selectedLevel, AutoExecOptions& options);

}  // namespace corvane::app
