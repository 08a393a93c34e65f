#include "app/commands/commands.h"

#include <filesystem>

#include "app/commands/at29c256_commands.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/compare_command.h"
#include "app/commands/device_commands.h"
#include "app/commands/file_commands.h"
#include "app/commands/save_command.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/frm_about_soft_model.h"
#include "app/dialogs/frm_option_model.h"
#include "app/dialogs/frm_port_map_model.h"
#include "app/reports/buffer_report.h"
#include "app/session/device_setup.h"
#include "app/session/file_history.h"
#include "app/session/session.h"
#include "app/session/startup.h"
#include "data/fill_value.h"
#include "data/program_file.h"

namespace corvane::app {

namespace {

constexpr const char* kFileGoneText = "找不到文件：";
constexpr const char* kFileGoneTitle = "请注意";

void AfterLoad(Session& session, LoadOutcome outcome) {
  if (outcome == LoadOutcome::NotLoaded) return;
  RememberFile(session, session.sysInfo.SysInfoFileName);
  ReportBufferChecksum(session);
}

// The commands that talk to the programmer; they open a port that failed to open first.
bool TalksToTheProgrammer(Command command) {
  switch (command) {
    case Command::ReadSignature:
    case Command::AutoExec:
    case Command::Program:
    case Command::Read:
    case Command::Verify:
    case Command::Lock:
    case Command::Erase:
    case Command::CheckBlank:
    case Command::OnLineTest:
    case Command::ResetMachine:
    case Command::VerifyMuchTimes:
      return true;
    default:
      return false;
  }
}

void Dispatch(Session& session, Dialogs& dialogs, Command command) {
  if (TalksToTheProgrammer(command)) ReopenChosenPort(session);
  switch (command) {
    case Command::OpenFile:
      AfterLoad(session, OpenFileCommand(session, session.edition.hexAddressText));
      return;
    case Command::SaveFile:
      SaveFileCommand(session, dialogs);
      return;
    case Command::Edit:
      EditCommand(session);
      return;
    case Command::FillBuffer:
      if (FillBufferCommand(session)) RefreshBufferChecksumTip(session);
      return;
    case Command::Find:
      FindCommand(session);
      return;
    case Command::SelectDevice: {
      session.view().SetOperationLine("开始执行选择编程芯片操作");
      const std::int16_t before = session.device.SelectedDeviceIndex;
      dialogs.ShowSelectDevice(session);
      if (session.device.SelectedDeviceIndex != before) {
        session.deviceChosen = true;
        InitSysForNewDevice(session);
        RefreshBufferChecksumTip(session);
      }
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
      if (ReadCommand(session)) ReportBufferChecksum(session);
      return;
    case Command::Verify:
      VerifyCommand(session);
      return;
    case Command::Compare:
      CompareCommand(session);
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
  session.commandRunning = true;
  session.stop.Clear();  // a stop asked of the last command does not carry over
  session.lastFailure = {};
  // The chip may have been changed in the socket since the last command.
  session.chipBlankness = Session::ChipBlankness::Unknown;
  Dispatch(session, dialogs, command);
  session.commandRunning = false;
  return true;
}

bool ExecuteLoad(Session& session, const std::string& path) {
  if (session.commandRunning) return false;
  session.commandRunning = true;
  std::error_code ignored;
  if (!path.empty() && !std::filesystem::exists(data::PathFromUtf8(path), ignored)) {
    // A recent file moved or deleted since: say so, rather than end without a word.
    session.view().ShowMessage({kFileGoneText + path, kFileGoneTitle, platform::MessageIcon::Error,
                                platform::MessageButtons::Ok});
    ForgetRecentFile(session, path);
  } else {
    AfterLoad(session, OpenFileAt(session, path, session.edition.hexAddressText));
  }
  session.commandRunning = false;
  return true;
}

}  // namespace corvane::app
