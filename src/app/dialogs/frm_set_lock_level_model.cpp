/*
 * Maps the lock step's flag and level to the lock-level dialog's button number, where 0 means no
 * lock, and maps a chosen button back.
 */
#include "app/dialogs/frm_set_lock_level_model.h"

#include "app/session/session.h"

namespace corvane::app {

int OpenLockLevelForm(const AutoExecOptions& options) {
  if (!options.AutoLockBits) return 0;
  return options.AutoLockLevel >= 1 && options.AutoLockLevel <= 3 ? options.AutoLockLevel : -1;
}

void ConfirmLockLevelForm(int selectedLevel, AutoExecOptions& options) {
  // Any value outside 0 to 3, including -1 for no selection, leaves both fields untouched.
  if (selectedLevel < 0 || selectedLevel > 3) return;
  options.AutoLockBits = selectedLevel != 0;
  if (selectedLevel != 0) options.AutoLockLevel = static_cast<std::uint8_t>(selectedLevel);
}

}  // namespace corvane::app
