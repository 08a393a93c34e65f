#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "app/reports/transfer_time.h"
#include "app/session/edition.h"
#include "app/session/language.h"
#include "gui/windows/main_window_shell.h"
#include "platform/main_view.h"
#include "text/said.h"
#include "text/text.h"

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolButton;

namespace corvane::app {
class Session;
class Dialogs;
class OperationLog;
}  // namespace corvane::app

namespace corvane::gui {

class SysInfoLabel;
class OperationLogWidget;
class WindowHabits;

// Room for the title bar and borders the window manager adds around the window.
inline constexpr QSize kFrameAllowance{16, 40};

// Where a window of `wanted` size goes on a screen whose free part is `available`: no larger
// than that leaves room for, no smaller than `minimum`, centred or, with `keepPosition`, where
// `wanted` puts it, moved only as far as it must to stay on the screen.
// The saved place of the window: its client rectangle as "x,y,width,height"; nullopt for any
// other text (an older build's saved geometry included).
std::string PlaceText(const QRect& place);
std::optional<QRect> PlaceOfText(const std::string& text);

QRect PlaceWindow(const QRect& wanted, const QSize& minimum, const QRect& available,
                  bool keepPosition);

// The main window: tool bar, hex-dump view, status area and menus of one edition. Every command
// goes to app::Execute; the window itself only shows what the core tells it.
class FrmMain : public MainWindowShell, public platform::MainView {
  Q_OBJECT

 public:
  explicit FrmMain(const app::Edition& edition, QWidget* parent = nullptr);
  ~FrmMain() override;

  // The run's state and dialogs; commands go nowhere until they are attached.
  void Attach(app::Session& session, app::Dialogs& dialogs);
  // The log the "操作日志" window shows.
  void AttachLog(app::OperationLog& log);
  app::Session* AttachedSession() const override { return session_; }
  // What the window's form holds for the commands it runs (the repeat count of 多次校验).
  const app::WindowForm& Form() const { return form_; }
  void LoadFile(const QString& path) override;

  // MainView.
  void SetOperationLine(const std::string& text) override;
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override;
  void ProgressStart(int maximum) override;
  void ProgressStep(int value, int percent) override;
  void ProgressFinish(bool showFull) override;
  void SetSpinner(const std::string& text) override;
  void HideSpinner() override;
  void SetPassNumber(const std::string& text) override;
  void SetPortLabel(const std::string& text) override;
  void SetDeviceLabel(const std::string& text, platform::DeviceLabelColour colour) override;
  void SetSysInformation(const std::string& text) override;
  void SetDumpText(const std::string& text) override;
  void SetSysInformationTip(const std::string& text) override;
  void AddLogNote(const std::string& text) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& preset) override;
  std::optional<std::string> AskOpenFileName(const std::string& title,
                                             const std::string& filter) override;
  // The open dialog with a 偏移地址 field below its file name.
  std::optional<platform::OpenFileChoice> AskOpenFile(const std::string& title,
                                                      const std::string& filter,
                                                      const std::string& offsetLabel) override;

  // The dump view's whole text, whichever widget the edition uses.
  QString DumpText() const;
  OperationLogWidget* LogWidget() const { return logWidget_; }
  WindowHabits* Habits() const { return habits_; }
  // The last "busy" notice shown for a refused command; empty until one was refused.
  const QString& RefusalNotice() const { return refusalNotice_; }
  int RefusalCount() const { return refusalCount_; }
  // True once shut-down has run; the window takes no more commands.
  bool ShutDownDone() const { return shutDownDone_; }
  bool Exiting() const override { return shutDownDone_ || exitPending_; }
  void FinishPendingExit() override;
  void SetWindowAction(app::Command command, std::function<void(app::Session&)> action) override;
  // The close a stop signal asks for: no question, the command stops at its next boundary.
  void CloseAtOnce();
  void SetChipWriting(bool writing) override { chipWriting_ = writing; }
  // The title says the run is on the built-in emulator.
  void MarkSimulated();
  // Every caption, label and tool tip in the interface's language, after it changed.
  void RetranslateUi();

  // Start-up's second half with the window shown: the on-line test, its dialog, device set-up.
  void StartUp();

  // The time a command has run, where the transfer's times go, while no transfer shows them;
  // the busy clock calls it twice a second.
  void ShowBusyTime();

  // The device label's text colour.
  static QColor ColourOf(platform::DeviceLabelColour colour);

  // Sets the menus', the commands' items' and the tool buttons' words again from the command
  // table, in the interface's language of the moment.
  void RetranslateCommands();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  // Size and place on the primary screen's free part; see PlaceWindow.
  void PlaceOnScreen(bool keepPosition);
  // The window's size and place and the log's visibility, in the program's own settings.
  void RestoreLook();
  void SaveLook();
  void BuildCentralArea();
  void BuildMenus();
  // 选项 / 语言: one checkable item per language; choosing one switches at once and is saved.
  void BuildLanguageMenu();
  void ChooseLanguage(app::Language language);
  QMenu* AddMenu(QMenu* parent, const char* objectName, const text::Text& title);
  // The menu a row's item goes in for this edition; null when it has none there.
  QMenu* MenuOf(const app::CommandRow& row, const std::vector<QMenu*>& menus) const;
  void AddCommandItem(QMenu* menu, const app::CommandRow& row);
  QAction* AddSeparator(QMenu* menu, const char* objectName = nullptr);
  void AddToolButton(const app::CommandRow& row);

  // A handler: its control disabled while the command runs, the user told when it is refused.
  void RunFrom(QWidget* control, app::Command command);
  bool Run(app::Command command);
  void ShowRefusal();
  void TestDelay();
  void Exit();
  // The stop button (and Esc) between 读出 and 退出, usable only while a command runs.
  void BuildStopButton();
  // A command running or not: 停止 usable, the menus' command items greyed.
  void SetBusy(bool running);
  void RequestStop();
  // 退出 or the close box while a command runs: true when the exit waits for it to unwind.
  bool StopBeforeExit();
  // A close while the chip is written: asks 停止并退出 / 继续 without holding up the command,
  // which goes on while the question is open. True when the close waits for the answer.
  bool AskBeforeExit();
  // The widget a box or input dialog belongs to: the open modal dialog, else this window.
  QWidget* BoxOwner();
  static void SetLabelText(QLabel* label, const QString& text);

  const app::Edition& edition_;
  app::Session* session_ = nullptr;
  app::Dialogs* dialogs_ = nullptr;
  bool simulated_ = false;
  bool greetingShown_ = true;                // the operation line still shows its greeting
  std::optional<text::Said> operationSaid_;  // the operation line as its entry, when it is one
  bool shutDownDone_ = false;
  bool exitPending_ = false;
  bool chipWriting_ = false;
  bool closeAtOnce_ = false;  // the next close asks nothing
  QPointer<QMessageBox> exitQuestion_;
  QString refusalNotice_;
  int refusalCount_ = 0;

  QPlainTextEdit* plainDump_ = nullptr;  // TxtDataBuffDispBox in most editions
  QTextEdit* richDump_ = nullptr;        // TxtDataBuffDispBox in corvane_prog_p89c61x2
  SysInfoLabel* lblSysInformationDisp_ = nullptr;
  QLabel* progressPrompt_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* progressRatio_ = nullptr;
  QLabel* progressTime_ = nullptr;
  app::TransferTime transferTime_;
  QLabel* lblPrintPortNo_ = nullptr;
  QLabel* lblDeviceName_ = nullptr;
  QLabel* lblVerifyCountDisp_ = nullptr;
  QString passNumber_;  // shown on lblVerifyCountDisp_ between the spinner's turns
  QLabel* lblOperationInfoDisp_ = nullptr;
  QLineEdit* txtVerifyTimesInput_ = nullptr;
  app::WindowForm form_;  // follows txtVerifyTimesInput_
  QPushButton* cmdTestDelay_ = nullptr;
  QAction* sparseTransferItem_ = nullptr;  // 选项 / 跳过空白数据块, checkable
  QToolButton* cmdStop_ = nullptr;
  QTimer* busyClock_ = nullptr;
  std::int64_t busySinceMs_ = 0;
  std::vector<QAction*> commandItems_;  // the menu items that start a command
  // What the rows the window runs itself do, by their command (退出 is the window's own).
  std::map<app::Command, std::function<void(app::Session&)>> windowActions_;
  // What RetranslateCommands sets again: each control with the row or title it shows.
  struct CommandControl {
    QAction* item = nullptr;
    QAbstractButton* button = nullptr;
    const text::Text* words = nullptr;
    const char* shortcut = nullptr;  // a tool button's row's keys, named in its tip
  };
  std::vector<CommandControl> commandControls_;
  std::vector<std::pair<QMenu*, const text::Text*>> menuTitles_;
  std::vector<bool> itemsAtRest_;  // their enabled states while one runs
  OperationLogWidget* logWidget_ = nullptr;
  WindowHabits* habits_ = nullptr;
};

}  // namespace corvane::gui
