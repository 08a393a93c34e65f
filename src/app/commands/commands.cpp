/*
 * The command table and the single path every command runs through. Each row of kTable ties one
 * Command to its menu item, tool button, batch word, runner and follow-up hook, and the small
 * adapter templates fit the command functions to the table's one run signature. Execute (a click
 * in the window) and RunBatchWord (a batch word) both build a CommandCall and hand it to Perform,
 * which reopens the port where needed, runs the row, calls its `after` hook and turns the outcome
 * into a link::Result. RowOf looks a row up by the enumeration's value, so the table must list the
 * commands in that order, which a static_assert checks when the code is built. ExecuteLoad loads a
 * dropped or recent file outside the table, behind the same running-command guard as Execute.
 */
#include "app/commands/commands.h"

#include <algorithm>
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
#include "app/texts/command_texts.h"
#include "app/texts/common_texts.h"
#include "data/fill_value.h"
#include "data/program_file.h"

namespace corvane::app {

namespace {

// The runners of the table: each adapts one command to the table's one signature.
template <bool (*command)(Session&)>
bool Plain(const CommandCall& call) {
  // Passes the command's own flag through unchanged, so false means the command did not do what it
  // said and its row's `after` hook is skipped.
  return command(call.session);
}

// For commands that return nothing: it always reports success, so the row's `after` hook runs
// every time the command runs.
template <void (*command)(Session&)>
bool Said(const CommandCall& call) {
  command(call.session);
  return true;
}

// Calls the Dialogs member through the pointer-to-member on whichever Dialogs the call carries; in
// batch mode that is NoDialogs, whose overrides do nothing. It always reports success.
template <void (Dialogs::*show)(Session&)>
bool Shown(const CommandCall& call) {
  (call.dialogs.*show)(call.session);
  return true;
}

bool OpenFile(const CommandCall& call) {
  Session& session = call.session;
  // Any outcome other than NotLoaded counts as done, so RememberLoadedFile, this row's `after`,
  // runs for it.
  return OpenFileCommand(session, text::Tr(session.edition.hexAddressText)) !=
         LoadOutcome::NotLoaded;
}

bool Compare(const CommandCall& call) {
  // From the window diffFile is always an empty optional; only a batch run passes --diff.
  return CompareCommand(call.session, call.diffFile);
}

bool SaveFile(const CommandCall& call) {
  // Needs the dialogs to ask for a file name; NoDialogs answers that question with nothing.
  return SaveFileCommand(call.session, call.dialogs);
}

// True when the user chose another device.
bool SelectDevice(const CommandCall& call) {
  Session& session = call.session;
  session.view().SetOperationLine(text::Tr(kSelectDeviceStartText));
  // The index is taken before the dialog, so a dialog that leaves the same device selected returns
  // false. That skips both the new-device setup and the row's RefreshBufferChecksumTip.
  const std::int16_t before = session.device.SelectedDeviceIndex;
  call.dialogs.ShowSelectDevice(session);
  if (session.device.SelectedDeviceIndex == before) return false;
  // Marks that a device has been chosen before the new device's setup runs.
  session.deviceChosen = true;
  InitSysForNewDevice(session);
  return true;
}

bool SetCommPort(const CommandCall& call) {
  // corvane_prog_at29c256's "设置" opens the options without the messages around them.
  if (call.session.edition.portOptionsWithoutMessages) {
    call.dialogs.ShowPortOptions(call.session);
  } else {
    RunPortSetting(call.session, call.dialogs);
  }
  return true;
}

bool MapPorts(const CommandCall& call) {
  RunPortMapping(call.session, call.dialogs);
  return true;
}

// The count of the batch word, else the one typed into the window's count box.
bool VerifyRepeatedly(const CommandCall& call) {
  // A batch count is cast to one byte, so values above 255 wrap: 300 becomes 44. Without a batch
  // count, the form's text is parsed instead. Text that does not parse gives an empty optional,
  // which VerifyMuchTimes receives unchanged. The form's default text is "10".
  const std::optional<std::uint8_t> count =
      call.count ? std::optional(static_cast<std::uint8_t>(*call.count))
                 : data::ParseByteValue(call.form.verifyTimesText);
  return VerifyMuchTimes(call.session, count);
}

bool ContactUs(const CommandCall& call) {
  Session& session = call.session;
  // The notice is built from the edition and the machine's settings; the command always reports
  // success.
  session.view().ShowMessage(ContactNotice(session.edition, session.machine.settings));
  return true;
}

// Shared by the open command's `after` hook and ExecuteLoad. It reads the file name from sysInfo,
// so it only makes sense once a load has set that name.
void RememberLoadedFile(Session& session) {
  RememberFile(session, session.sysInfo.SysInfoFileName);
  ReportBufferChecksum(session);
}

// A null member pointer standing for "every edition" in offeredBy. Offered tests for it before
// dereferencing, since dereferencing a null member pointer is undefined.
constexpr bool Edition::*kEvery = nullptr;

// Row i must hold Command value i. Within each menu, row order is menu order, while toolPlace
// orders the tool bar and batchPlace orders the batch words. Rows marked byTheWindow, and the
// items that do nothing, have no run, and Perform returns at once for them.
constexpr CommandRow kTable[] = {
    {.command = Command::OpenFile,
     .caption = kOpenFileCaption,
     .objectName = "MNU_File_FileOpen",
     .menu = Menu::File,
     .toolCaption = &kOpenFileTool,
     .toolName = "Cmd_FileOpen",
     .toolIcon = ToolIcon::Open,
     .toolPlace = 1,
     .shortcut = "Ctrl+O",
     .run = &OpenFile,
     .after = &RememberLoadedFile},
    {.command = Command::SaveFile,
     .caption = kSaveFileCaption,
     .objectName = "MNU_File_FileSave",
     .menu = Menu::File,
     .toolCaption = &kSaveFileTool,
     .toolName = "Cmd_FileSave",
     .toolIcon = ToolIcon::Save,
     .toolPlace = 2,
     .shortcut = "Ctrl+S",
     .run = &SaveFile},
    {.command = Command::SaveRange,
     .caption = kSaveRangeItemCaption,
     .objectName = "MNU_File_SaveRange",
     .menu = Menu::File,
     .byTheWindow = true},
    {.command = Command::OpenJob,
     .caption = kOpenJobItemCaption,
     .objectName = "MNU_File_OpenJob",
     .menu = Menu::File,
     .separatorAbove = "MNU_File_SeparateJobs",
     .byTheWindow = true},
    {.command = Command::SaveJob,
     .caption = kSaveJobItemCaption,
     .objectName = "MNU_File_SaveJob",
     .menu = Menu::File,
     .byTheWindow = true},
    {.command = Command::ExportResults,
     .caption = kExportResultsItemCaption,
     .objectName = "MNU_File_ExportResults",
     .menu = Menu::File,
     .byTheWindow = true},
    {.command = Command::Exit,
     .caption = kExitCaption,
     .objectName = "MNU_File_Exit",
     .menu = Menu::File,
     .separatorAbove = "",
     .toolCaption = &kExitTool,
     .toolName = "Cmd_AppExit",
     .toolIcon = ToolIcon::Close,
     .toolPlace = 11,
     .byTheWindow = true},
    {.command = Command::Edit,
     .caption = kEditCaption,
     .objectName = "MNU_Edit_Edit",
     .menu = Menu::Edit,
     .itemEnabledBy = &Edition::editAndFindItems,
     .run = &Said<&EditCommand>},
    {.command = Command::FillBuffer,
     .caption = kFillBufferCaption,
     .objectName = "MNU_Edit_FillBuff",
     .menu = Menu::Edit,
     .run = &Plain<&FillBufferCommand>,
     .after = &RefreshBufferChecksumTip},
    {.command = Command::Find,
     .caption = kFindCaption,
     .objectName = "MNU_Edit_Find",
     .menu = Menu::Edit,
     .itemEnabledBy = &Edition::editAndFindItems,
     .run = &Said<&FindCommand>},
    {.command = Command::SelectDevice,
     .caption = kSelectDeviceCommand,
     .objectName = "MNU_Device_DeviceSelect",
     .menu = Menu::Device,
     .toolCaption = &kSelectDeviceTool,
     .toolName = "Cmd_DeviceSelect",
     .toolIcon = ToolIcon::DeviceList,
     .toolPlace = 3,
     .shortcut = "Ctrl+D",
     .run = &SelectDevice,
     .after = &RefreshBufferChecksumTip},
    {.command = Command::ReadSignature,
     .caption = kReadSignatureCaption,
     .objectName = "MNU_ReadDeviceSignature",
     .menu = Menu::Device,
     .toolCaption = &kReadSignatureTool,
     .toolName = "Cmd_DeviceSignature",
     .toolIcon = ToolIcon::Info,
     .toolPlace = 4,
     .batchWord = "signature",
     .batchPlace = 2,
     .batchHelp = &kSignatureHelp,
     .stepName = "signature",
     .talksToProgrammer = true,
     .run = &Plain<&ReadSignatureCommand>},
    {.command = Command::AutoExec,
     .caption = kAutoExecCaption,
     .objectName = "MNU_AutoExec",
     .menu = Menu::Device,
     .toolCaption = &kAutoExecTool,
     .toolName = "Cmd_AutoExec",
     .toolIcon = ToolIcon::Play,
     .toolPlace = 5,
     .shortcut = "F5",
     .batchWord = "auto",
     .batchPlace = 10,
     .batchHelp = &kAutoHelp,
     .stepName = "auto",
     .writesTheData = true,
     .proves = Proof::WhenAutoVerifies,
     .talksToProgrammer = true,
     .writesTheChip = true,
     .run = &Plain<&AutoExecCommand>},
    {.command = Command::Run,
     .caption = kRunCaption,
     .objectName = "MNU_Device_Run",
     .menu = Menu::Device,
     .separatorAbove = "",
     .batchWord = "run",
     .batchPlace = 11,
     .batchHelp = &kRunHelp,
     .stepName = "run",
     // Greyed in the menu of an edition without it, while its batch word still answers.
     .itemEnabledBy = &Edition::runItem,
     .run = &Plain<&RunCommand>},
    {.command = Command::Program,
     .caption = kProgramCaption,
     .objectName = "MNU_Device_Program",
     .menu = Menu::Device,
     .toolCaption = &kProgramTool,
     .toolName = "Cmd_DeviceProgram",
     .toolIcon = ToolIcon::Down,
     .toolPlace = 7,
     .shortcut = "F6",
     .batchWord = "program",
     .batchPlace = 5,
     .batchHelp = &kProgramHelp,
     .stepName = "program",
     .writesTheData = true,
     .talksToProgrammer = true,
     .writesTheChip = true,
     .run = &Plain<&ProgramCommand>},
    {.command = Command::Read,
     .caption = kReadCaption,
     .objectName = "MNU_Device_Read",
     .menu = Menu::Device,
     .toolCaption = &kReadTool,
     .toolName = "Cmd_DeviceRead",
     .toolIcon = ToolIcon::Up,
     .toolPlace = 10,
     .shortcut = "F8",
     .batchWord = "read",
     .batchPlace = 8,
     .batchHelp = &kReadHelp,
     .stepName = "read",
     .proves = Proof::Always,
     .talksToProgrammer = true,
     .run = &Plain<&ReadCommand>,
     .after = &ReportBufferChecksum,
     // The checksum goes to the window's log; batch output has never carried it.
     .afterInBatch = false},
    {.command = Command::Verify,
     .caption = kVerifyCaption,
     .objectName = "MNU_Device_Verify",
     .menu = Menu::Device,
     .toolCaption = &kVerifyTool,
     .toolName = "Cmd_DeviceVerify",
     .toolIcon = ToolIcon::Apply,
     .toolPlace = 8,
     .shortcut = "F7",
     .batchWord = "verify",
     .batchPlace = 6,
     .batchHelp = &kVerifyHelp,
     .stepName = "verify",
     .proves = Proof::Always,
     .talksToProgrammer = true,
     .run = &Plain<&VerifyCommand>},
    {.command = Command::Compare,
     .caption = kCompareCaption,
     .objectName = "MNU_Device_Compare",
     .menu = Menu::Device,
     .batchWord = "compare",
     .batchPlace = 7,
     .batchHelp = &kCompareHelp,
     .stepName = "compare",
     .proves = Proof::Always,
     .run = &Compare},
    {.command = Command::Lock,
     .caption = kLockCaption,
     .objectName = "MNU_Device_Lock",
     .menu = Menu::Device,
     .toolCaption = &kLockTool,
     .toolName = "Cmd_DeviceLock",
     .toolIcon = ToolIcon::Warning,
     .toolPlace = 9,
     .batchWord = "lock",
     .batchPlace = 9,
     .batchHelp = &kLockHelp,
     .stepName = "lock",
     .talksToProgrammer = true,
     .writesTheChip = true,
     .run = &Plain<&LockCommand>},
    {.command = Command::Erase,
     .caption = kEraseCaption,
     .objectName = "MNU_Device_Erase",
     .menu = Menu::Device,
     .separatorAbove = "",
     .toolCaption = &kEraseTool,
     .toolName = "Cmd_DeviceErase",
     .toolIcon = ToolIcon::Reset,
     .toolPlace = 6,
     .batchWord = "erase",
     .batchPlace = 3,
     .batchHelp = &kEraseHelp,
     .stepName = "erase",
     .writesTheData = true,
     .talksToProgrammer = true,
     .writesTheChip = true,
     .run = &Plain<&EraseCommand>},
    {.command = Command::CheckBlank,
     .caption = kCheckBlankCaption,
     .objectName = "MNU_Device_CheckBank",
     .menu = Menu::Device,
     .batchWord = "blank",
     .batchPlace = 4,
     .batchHelp = &kBlankHelp,
     .stepName = "blank_check",
     .talksToProgrammer = true,
     .run = &Plain<&CheckBlankCommand>},
    {.command = Command::Gang,
     .caption = kGangItemCaption,
     .objectName = "MNU_Device_Gang",
     .menu = Menu::Device,
     .separatorAbove = "MNU_Device_SeparateGang",
     .byTheWindow = true},
    {.command = Command::SetCommPort,
     .caption = kSetCommPortCaption,
     .objectName = "MNU_Select_SetCommPort",
     .menu = Menu::Setup,
     .inShortOptionsMenu = InShortOptionsMenu::AsSetupItem,
     .run = &SetCommPort},
    {.command = Command::MapPorts,
     .caption = kMapPortsCaption,
     .objectName = "MNU_Select_PortMapping",
     .menu = Menu::Setup,
     .inShortOptionsMenu = InShortOptionsMenu::Kept,
     .run = &MapPorts},
    {.command = Command::SetAutoExecOption,
     .caption = kAutoOptionsCaption,
     .objectName = "MNU_Select_SetAutoExecOption",
     .menu = Menu::Setup,
     .run = &Shown<&Dialogs::ShowAutoExecOptions>},
    {.command = Command::BatchMode,
     .caption = kBatchModeCaption,
     .objectName = "MNU_Select_HugeNumber",
     .menu = Menu::Options,
     .inShortOptionsMenu = InShortOptionsMenu::Kept,
     .offeredBy = &Edition::musicBackgroundAndBatchItems,
     .hiddenWhenOff = true,
     // It does nothing either way; only the short options menu has it usable.
     .itemEnabledBy = &Edition::shortOptionsMenu},
    {.command = Command::SetMusic,
     .caption = kSetMusicCaption,
     .objectName = "MNU_Select_SetMusic",
     .menu = Menu::Setup,
     .inShortOptionsMenu = InShortOptionsMenu::Kept,
     .offeredBy = &Edition::musicBackgroundAndBatchItems,
     .hiddenWhenOff = true},
    {.command = Command::SetBackground,
     .caption = kSetBackgroundCaption,
     .objectName = "MNU_Select_SetBackgroundPhoto",
     .menu = Menu::Setup,
     .inShortOptionsMenu = InShortOptionsMenu::Kept,
     .offeredBy = &Edition::musicBackgroundAndBatchItems,
     .hiddenWhenOff = true},
    {.command = Command::SetLockLevel,
     .caption = kLockLevelCommand,
     .objectName = "MNU_Option_SetLockLevel",
     .menu = Menu::Setup,
     .offeredBy = &Edition::lockLevelDialog,
     .run = &Shown<&Dialogs::ShowLockLevel>},
    {.command = Command::OnLineTest,
     .caption = kOnLineTestCaption,
     .objectName = "MNU_Select_TestOnLine",
     .menu = Menu::Options,
     .batchWord = "online",
     .batchPlace = 1,
     .batchHelp = &kOnlineHelp,
     .stepName = "online",
     .talksToProgrammer = true,
     .run = &Plain<&OnLineTestCommand>},
    {.command = Command::ResetMachine,
     .caption = kResetCaption,
     .objectName = "MNU_Option_ResetMachine",
     .menu = Menu::Options,
     .separatorAbove = "MNU_Option_Seperate1",
     .batchWord = "reset",
     .batchPlace = 12,
     .batchHelp = &kResetHelp,
     .stepName = "reset",
     .offeredBy = &Edition::resetCommand,
     .talksToProgrammer = true,
     .run = &Plain<&ResetMachineCommand>},
    // A push button beside the count box rather than a menu item.
    {.command = Command::VerifyMuchTimes,
     .caption = kVerifyMuchTimesCaption,
     .batchWord = "verify-times",
     .batchPlace = 13,
     .batchArgument = "N",
     .batchHelp = &kVerifyTimesHelp,
     .stepName = "verify_times",
     .proves = Proof::Always,
     .offeredBy = &Edition::repeatedVerify,
     .talksToProgrammer = true,
     .run = &VerifyRepeatedly},
    {.command = Command::Help,
     .caption = kHelpCaption,
     .objectName = "MNU_Help_Help",
     .menu = Menu::Help,
     .itemEnabledBy = &Edition::helpItem},
    {.command = Command::ContactUs,
     .caption = kContactUsCaption,
     .objectName = "MNU_Help_Service",
     .menu = Menu::Help,
     .run = &ContactUs},
    {.command = Command::About,
     .caption = kAboutCaption,
     .objectName = "MNU_Help_About",
     .menu = Menu::Help,
     .separatorAbove = "",
     .run = &Shown<&Dialogs::ShowAbout>},
};

// Checks at build time that row i holds command value i. Swapping the Edit row (value 7) with the
// Find row (value 9) puts value 9 at index 7, which returns false. Leaving a row out shifts every
// later row, which fails the same way.
constexpr bool InEnumerationOrder() {
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    if (static_cast<std::size_t>(kTable[i].command) != i) return false;
  }
  return true;
}
static_assert(InEnumerationOrder(), "RowOf finds a command's row by its place");

// Batch mode opens no dialogs; no batch word's command asks for one.
class NoDialogs final : public Dialogs {
 public:
  // Each does nothing, so a runner that shows a dialog goes on as though it had been closed at
  // once without a change.
  void ShowOnLineCheck(Session&) override {}
  void ShowOnLineNotice(Session&) override {}
  void ShowPortOptions(Session&) override {}
  void ShowPortMapping(Session&) override {}
  void ShowSelectDevice(Session&) override {}
  void ShowAutoExecOptions(Session&) override {}
  void ShowLockLevel(Session&) override {}
  void ShowAbout(Session&) override {}
  std::optional<std::string> AskSaveFileName(const std::string&, const std::string&,
                                             const std::string&) override {
    // As though the user cancelled the save dialog.
    return std::nullopt;
  }
};

// Decides whether `after` runs: always for the window, and in batch mode only for rows whose
// afterInBatch is true.
enum class Caller { Window, Batch };

// The one way a command runs, from a click or a batch word: the port reopened where it failed,
// the command, and what follows it. Its outcome is the first failure found while it ran, even
// where it went on past it; one that did not do what it said without a failure of the link's
// failed as a stop or as a refusal of its own.
link::Result Perform(const CommandRow& row, const CommandCall& call, Caller caller) {
  Session& session = call.session;
  // Cleared first so the result only reflects failures recorded during this command.
  session.lastFailure.Clear();
  // Done before the runner so the command finds the port open. It happens even if the runner then
  // fails.
  if (row.talksToProgrammer) ReopenChosenPort(session);
  // Rows without a runner change nothing more and return a default-made result.
  if (row.run == nullptr) return {};
  const bool done = row.run(call);
  // `after` follows only a command that did what it said. The Read row, for example, reports its
  // checksum from the window but not in batch mode.
  if (done && row.after != nullptr && (caller == Caller::Window || row.afterInBatch)) {
    row.after(session);
  }
  // A recorded failure wins even when the runner returned true. With no recorded failure, true
  // gives the cleared failure's cause. False with nothing recorded becomes Stopped if a stop was
  // requested, else Other. For example, a Program runner that returns false after the user pressed
  // stop yields Stopped.
  if (session.lastFailure || done) return session.lastFailure.cause();
  return session.stop.Requested() ? link::FailureKind::Stopped : link::FailureKind::Other;
}

}  // namespace

const text::Text& SetupCaption() {
  return kSetupCaption;
}

std::span<const CommandRow> CommandTable() {
  return kTable;
}

// Precondition: `command` is one of the enumeration's values, since the index is not
// range-checked.
const CommandRow& RowOf(Command command) {
  // The table lists the commands in the enumeration's order.
  return kTable[static_cast<std::size_t>(command)];
}

bool Offered(const CommandRow& row, const Edition& edition) {
  // A null offeredBy offers the row in every edition; otherwise the edition's named bool decides.
  return row.offeredBy == kEvery || edition.*row.offeredBy;
}

const CommandRow* BatchWordRow(std::string_view word, const Edition& edition) {
  // Rows without a batch word hold an empty batchWord, so without this test an empty word would
  // match the first such row.
  if (word.empty()) return nullptr;
  for (const CommandRow& row : kTable) {
    // The first row with the word decides: if its edition does not offer it, the answer is null
    // and the search stops.
    if (row.batchWord == word) return Offered(row, edition) ? &row : nullptr;
  }
  return nullptr;
}

bool ProvesTheChip(const Session& session, const CommandRow& row) {
  switch (row.proves) {
    case Proof::None:
      return false;
    case Proof::Always:
      return true;
    case Proof::WhenAutoVerifies:
      // Read when called, so it follows the automatic options as they stand at that moment, not as
      // they were when the sequence ran.
      return session.autoExec.AutoVerify;
  }
  // Reached only for a value outside the enumeration's named ones.
  return false;
}

std::vector<const CommandRow*> BatchWordRows(const Edition* edition) {
  std::vector<const CommandRow*> rows;
  for (const CommandRow& row : kTable) {
    // Rows with an empty batchWord are never listed. A null edition lists every batch word,
    // whether or not some edition offers it.
    if (!row.batchWord.empty() && (edition == nullptr || Offered(row, *edition))) {
      rows.push_back(&row);
    }
  }
  // std::sort is not stable, so rows with equal batchPlace could come out in any order. The
  // table's places 1 to 13 are all distinct, putting online first and verify-times last.
  std::sort(rows.begin(), rows.end(),
            [](const CommandRow* a, const CommandRow* b) { return a->batchPlace < b->batchPlace; });
  return rows;
}

std::optional<link::Result> Execute(Session& session, Dialogs& dialogs, Command command,
                                    const WindowForm& form) {
  // The guard stays alive for the whole call, so a second click, arriving while this command waits
  // and pumps events, finds it held.
  const RunningCommand running(session);
  // While another command runs, nothing is cleared and nothing runs.
  if (!running) return std::nullopt;
  // RunBatchWord does not clear the stop, so within a batch run a stop ends the run.
  session.stop.Clear();  // a stop asked of the last command does not carry over
  // The chip may have been changed in the socket since the last command.
  session.chipBlankness = Session::ChipBlankness::Unknown;
  session.programmedOntoProvenBlank = false;
  // Named so that CommandCall's reference member has an object to refer to; the window never
  // writes differences.
  const std::optional<std::string> noDiffFile;
  // With no count, VerifyRepeatedly reads the form's text instead.
  return Perform(RowOf(command), {session, dialogs, form, std::nullopt, noDiffFile},
                 Caller::Window);
}

link::Result RunBatchWord(Session& session, const CommandRow& row, int count,
                          const std::optional<std::string>& diffFile) {
  // Lives for the whole call, since CommandCall holds only a reference to it.
  NoDialogs none;
  // Batch mode has no form, so a default one is used; its repeat text is "10", though a batch
  // count always overrides it.
  const WindowForm noForm;
  // The count reaches only rows that declare an argument (verify-times); for every other word it
  // is dropped.
  const std::optional<int> given = row.batchArgument.empty() ? std::nullopt : std::optional(count);
  return Perform(row, {session, none, noForm, given, diffFile}, Caller::Batch);
}

bool ExecuteLoad(Session& session, const std::string& path) {
  const RunningCommand running(session);
  if (!running) return false;
  // The error_code overload does not throw. A path whose existence cannot be checked returns
  // false, so it is treated as gone and forgotten.
  std::error_code ignored;
  // An empty path skips the check and goes straight to OpenFileAt.
  if (!path.empty() && !std::filesystem::exists(data::PathFromUtf8(path), ignored)) {
    // A recent file moved or deleted since: say so, rather than end without a word.
    session.view().ShowMessage({text::Format(kFileGoneText, {path}), text::Tr(kAttentionTitle),
                                platform::MessageIcon::Error, platform::MessageButtons::Ok});
    // Dropped from the recent list so the missing file is not offered again.
    ForgetRecentFile(session, path);
  } else if (OpenFileAt(session, path, text::Tr(session.edition.hexAddressText)) !=
             LoadOutcome::NotLoaded) {
    // Follows a load only when the load got past NotLoaded, just as the open command's `after`
    // does.
    RememberLoadedFile(session);
  }
  // True whenever the guard let it run, even if the file was gone or not loaded; false only while
  // another command runs.
  return true;
}

}  // namespace corvane::app
