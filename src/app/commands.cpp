/*
 * Turns each Command value into a call to the routine that carries it out, passing the session
 * and, for the commands that open one, the dialogs. Execute lets only one command run at a time:
 * it sets the session's running flag and clears any pending stop before dispatching, and it clears
 * the flag again when the command returns.
 */
#include "app/commands.h"

#include "app/about_dialog.h"
#include "app/at29c256_commands.h"
#include "app/device_commands.h"
#include "app/device_setup.h"
#include "app/dialogs.h"
#include "app/file_commands.h"
#include "app/port_mapping_dialog.h"
#include "app/port_options_dialog.h"
#include "app/session.h"
#include "data/fill_value.h"

namespace corvane::app {

namespace {

// Each case hands over to exactly one routine. The cases that open a dialog return through that
// dialog's call.
void Dispatch(Session& session, Dialogs& dialogs, Command command) {
  switch (command) {
    case Command::OpenFile:
      OpenFileCommand(session, session.edition.hexAddressText);
      return;
    case Command::SaveFile:
      SaveFileCommand(session);
      return;
    case Command::Edit:
      EditCommand(session);
      return;
    case Command::FillBuffer:
      FillBufferCommand(session);
      return;
    case Command::Find:
      FindCommand(session);
      return;
    case Command::SelectDevice: {
      session.view().SetOperationLine("开始执行选择编程芯片操作");
      // The selected index is read before the dialog opens, so the device is set up again only
      // when the user picked a different one. Closing the dialog without a change, or choosing the
      // same device, leaves the buffer and settings as they were.
      const std::int16_t before = session.device.SelectedDeviceIndex;
      dialogs.ShowSelectDevice(session);
      if (session.device.SelectedDeviceIndex != before) InitSysForNewDevice(session);
      return;
    }
    case Command::ReadSignature:
      ReadSignatureCommand(session);
      return;
    case Command::AutoExec:
      AutoExecCommand(session);
      return;
    case Command::Run:
      RunCommand(session);
      return;
    case Command::Program:
      ProgramCommand(session);
      return;
    case Command::Read:
      ReadCommand(session);
      return;
    case Command::Verify:
      VerifyCommand(session);
      return;
    case Command::Lock:
      LockCommand(session);
      return;
    case Command::Erase:
      EraseCommand(session);
      return;
    case Command::CheckBlank:
      CheckBlankCommand(session);
      return;
    case Command::SetCommPort:
      // corvane_prog_at29c256's "设置" opens the options without the messages around them.
      if (session.edition.portOptionsWithoutMessages) {
        dialogs.ShowPortOptions(session);
      } else {
        RunPortSetting(session, dialogs);
      }
      return;
    case Command::MapPorts:
      return RunPortMapping(session, dialogs);
    case Command::SetAutoExecOption:
      return dialogs.ShowAutoExecOptions(session);
    case Command::SetLockLevel:
      return dialogs.ShowLockLevel(session);
    case Command::OnLineTest:
      OnLineTestCommand(session);
      return;
    case Command::ResetMachine:
      ResetMachineCommand(session);
      return;
    case Command::VerifyMuchTimes:
      // The typed count goes through the same byte parser as the fill value. An empty optional
      // reaches VerifyMuchTimes, which warns and runs no pass.
      VerifyMuchTimes(session, data::ParseByteValue(session.verifyTimesText));
      return;
    case Command::ContactUs:
      session.view().ShowMessage(ContactNotice(session.edition, session.machine.settings));
      return;
    case Command::About:
      return dialogs.ShowAbout(session);
  }
}

}  // namespace

bool Execute(Session& session, Dialogs& dialogs, Command command) {
  // The waits pump events, so a click may arrive while a command runs; the link's buffers serve
  // one exchange at a time.
  if (session.commandRunning) return false;
  // While this flag is set, any further Execute returns false at once and the clicked command does
  // not run.
  session.commandRunning = true;
  session.stop.Clear();  // a stop asked of the last command does not carry over
  Dispatch(session, dialogs, command);
  // Returns true only when the command actually ran, not when it succeeded.
  session.commandRunning = false;
  return true;
}

}  // namespace corvane::app
