/*
 * Copies the automatic-sequence flags into the options dialog's form and back again, mapping the
 * lock level to one of three level buttons.
 */
#include "app/dialogs/frm_set_auto_exec_option_model.h"

#include "app/session/session.h"

namespace corvane::app {

namespace {
bool IsLevel(int level) {
  return level >= 1 && level <= 3;
}
}  // namespace

AutoExecOptionsForm OpenAutoExecOptionsForm(const AutoExecOptions& options) {
  AutoExecOptionsForm form;
  form.ChkReadDeviceSignature = options.AutoReadSignature;
  form.ChkEraseChip = options.AutoEraseChip;
  form.ChkCheckBank = options.AutoCheckBlank;
  form.ChkProgramCode = options.AutoProgram;
  form.ChkVerifyCode = options.AutoVerify;
  form.ChkLockBits = options.AutoLockBits;
  // A stored level outside 1 to 3 leaves no button selected.
  form.selectedLevel = IsLevel(options.AutoLockLevel) ? options.AutoLockLevel : 0;
  return form;
}

void ConfirmAutoExecOptionsForm(const AutoExecOptionsForm& form, AutoExecOptions& options) {
  options.AutoReadSignature = form.ChkReadDeviceSignature;
  options.AutoEraseChip = form.ChkEraseChip;
  options.AutoCheckBlank = form.ChkCheckBank;
  options.AutoProgram = form.ChkProgramCode;
  options.AutoVerify = form.ChkVerifyCode;
  options.AutoLockBits = form.ChkLockBits;
  // The level is written only when the lock box is ticked and a button is selected. Otherwise the
  // stored level stays, so leaving the box unticked with button 2 selected keeps the old level.
  if (form.ChkLockBits && IsLevel(form.selectedLevel)) {
    options.AutoLockLevel = static_cast<std::uint8_t>(form.selectedLevel);
  }
}

}  // namespace corvane::app
