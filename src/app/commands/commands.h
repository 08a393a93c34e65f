#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/edition.h"
#include "link/failure.h"
#include "text/text.h"

namespace corvane::app {

class Session;
class Dialogs;

// Every command a menu item, tool button or batch word can start, in the order of the table.
enum class Command {
  OpenFile,
  SaveFile,
  SaveRange,      // the window's own: part of the buffer, as batch mode's --save @START:LENGTH
  OpenJob,        // the window's own: production mode
  SaveJob,        // the window's own
  ExportResults,  // the window's own
  Exit,           // the window's own: it closes the window
  Edit,
  FillBuffer,
  Find,
  SelectDevice,
  ReadSignature,
  AutoExec,
  Run,
  Program,
  Read,
  Verify,
  Compare,
  Lock,
  Erase,
  CheckBlank,
  Gang,  // the window's own: 多机编程
  SetCommPort,
  MapPorts,
  SetAutoExecOption,
  BatchMode,      // does nothing
  SetMusic,       // does nothing
  SetBackground,  // does nothing
  SetLockLevel,
  OnLineTest,
  ResetMachine,
  VerifyMuchTimes,
  Help,  // does nothing
  ContactUs,
  About,
};

// Where a command's item sits in the main window's menus.
enum class Menu { None, File, Edit, Device, Setup, Options, Help };

// Where the options menu is short (Edition::shortOptionsMenu) it has no 设置 submenu: what the
// item of such a row becomes there.
enum class InShortOptionsMenu {
  LeftOut,
  Kept,
  AsSetupItem,  // the item itself, under the submenu's caption and name
};

// The tool bar's pictures; the window maps each to one of its style's standard icons.
enum class ToolIcon {
  None,
  Open,
  Save,
  DeviceList,
  Info,
  Play,
  Reset,
  Down,
  Apply,
  Warning,
  Up,
  Close
};

// The 设置 submenu's caption, which the port options' item takes where the options menu is short.
const text::Text& SetupCaption();

// Whether a command leaves the chip known to hold the buffer: it compared the whole device with it.
enum class Proof {
  None,
  Always,
  WhenAutoVerifies,  // the automatic sequence, when its steps include verify
};

// What the window's own form holds that a command reads: the window's state, handed to each
// command it runs; batch mode gives its words' counts instead.
struct WindowForm {
  // corvane_prog_at29c256: the repeat count as typed into TxtVerifyTimesInput.
  std::string verifyTimesText = "10";
};

// What a command is given: the dialogs of the window (none in batch mode), the window's form (its
// defaults in batch mode), for a word that takes one the batch word's count, and where 比较
// writes every difference as CSV (batch mode's --diff; none when empty).
struct CommandCall {
  Session& session;
  Dialogs& dialogs;
  const WindowForm& form;
  std::optional<int> count;
  const std::optional<std::string>& diffFile;
};

// One command, once: everything the menus, the tool bar, Execute, the batch words and --help
// know of it.
struct CommandRow {
  Command command;
  text::Text caption;                // the menu item's
  const char* objectName = nullptr;  // the menu item's; null: no menu item
  Menu menu = Menu::None;
  // A separator above the item: null for none, "" for an unnamed one, else its object name.
  const char* separatorAbove = nullptr;
  InShortOptionsMenu inShortOptionsMenu = InShortOptionsMenu::LeftOut;
  // The tool button; null caption: none.
  const text::Text* toolCaption = nullptr;
  const char* toolName = nullptr;
  ToolIcon toolIcon = ToolIcon::None;
  int toolPlace = 0;               // its place on the tool bar, from the left
  const char* shortcut = nullptr;  // its keys, as QKeySequence's portable text
  // The batch word; empty: none.
  std::string_view batchWord = {};
  int batchPlace = 0;                   // its place among the batch words in --help and the lists
  std::string_view batchArgument = {};  // "N" for a word followed by a count
  const text::Text* batchHelp = nullptr;
  // The batch word's step, as --json names it ("blank_check"); the stable name scripts read.
  std::string_view stepName = {};
  // What the command leaves known of the chip's bytes: it may have changed them, or it proved the
  // chip holds the buffer.
  bool writesTheData = false;
  Proof proves = Proof::None;
  // The edition's field that offers the command (menu item, tool button and batch word); every
  // edition when null.
  bool Edition::*offeredBy = nullptr;
  // Where it is off: the item is still made, hidden and greyed (true), or not made at all.
  bool hiddenWhenOff = false;
  // The edition's field that makes the menu item usable; always usable when null.
  bool Edition::*itemEnabledBy = nullptr;
  // It talks to the programmer: a port that failed to open is opened again first.
  bool talksToProgrammer = false;
  // It may change what the chip holds (erase, program, lock): stopping it halfway leaves a part
  // that cannot be written again half written, so the window asks before closing.
  bool writesTheChip = false;
  // The window runs it itself (退出, production mode's items, 多机编程): a window, a dialog or a
  // flow of its own behind the item, no runner here.
  bool byTheWindow = false;
  // Runs it; false when it did not do what it said. Null for the items that do nothing and for
  // the window's own.
  bool (*run)(const CommandCall& call) = nullptr;
  // What follows a command that did what it said.
  void (*after)(Session& session) = nullptr;
  // Whether the batch word runs `after` too; off where batch output never carried what it says.
  bool afterInBatch = true;
};

// Every command, in menu order within each menu.
std::span<const CommandRow> CommandTable();
const CommandRow& RowOf(Command command);
// The rows with a batch word in their --help order: those `edition` offers, or all when null.
std::vector<const CommandRow*> BatchWordRows(const Edition* edition = nullptr);
// The row of a batch word this edition offers; null for any other word.
const CommandRow* BatchWordRow(std::string_view word, const Edition& edition);
bool Offered(const CommandRow& row, const Edition& edition);
// The row proves the chip holds the buffer, with the session's automatic options.
bool ProvesTheChip(const Session& session, const CommandRow& row);

// Runs one command to its end, or to its next frame or record boundary once session.stop is
// requested, and returns the failure that ended it: the first one found while it ran, even where
// the command went on past it (ok when it did what it said). Returns nothing, and runs nothing,
// while another command is still running (its waits pump events, so a second click can arrive
// meanwhile).
std::optional<link::Result> Execute(Session& session, Dialogs& dialogs, Command command,
                                    const WindowForm& form = {});
// Runs one batch word as the window runs its command, within a batch run: a stop ends the run
// rather than being cleared, and what the run proved of the chip carries to the next word.
// Its outcome as Execute's. `diffFile`: --diff, where compare writes its differences.
link::Result RunBatchWord(Session& session, const CommandRow& row, int count,
                          const std::optional<std::string>& diffFile = std::nullopt);
// Loads the file at `path` as the open command does after its dialog: a file dropped on the
// window or chosen among the recent files. Refused, as Execute, while a command runs.
bool ExecuteLoad(Session& session, const std::string& path);

}  // namespace corvane::app
