#include "gui/windows/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "app/commands/sparse_transfer.h"
#include "app/commands/startup_check.h"
#include "app/dialogs/frm_port_map_model.h"
#include "app/reports/operation_log.h"
#include "app/session/device_setup.h"
#include "app/session/file_history.h"
#include "app/session/own_settings.h"
#include "app/session/session.h"
#include "app/session/startup.h"
#include "app/texts/device_command_texts.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/menu_texts.h"
#include "gui/common/message_box.h"
#include "gui/common/qt_text.h"
#include "gui/widgets/operation_log_widget.h"
#include "gui/widgets/sys_info_label.h"
#include "gui/windows/frm_gang.h"
#include "gui/windows/frm_production.h"
#include "gui/windows/window_habits.h"
#include "platform/timing.h"
#include "text/text.h"

namespace corvane::gui {

using app::Command;
using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kTestDelayRounds = 101;
// The window's client rectangle as "x,y,width,height", frame left out (see PlaceOnScreen).
constexpr const char* kGeometryKey = "WindowPlace";
constexpr const char* kLogShownKey = "OperationLogShown";
constexpr int kTestDelayMs = 60;

}  // namespace

FrmMain::FrmMain(const app::Edition& edition, QWidget* parent)
    : MainWindowShell(parent), edition_(edition) {
  setObjectName("FrmMain");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildToolBar();
  BuildCentralArea();
  BuildMenus();
  RetranslateCommands();
  logWidget_ = new OperationLogWidget(this);
  addDockWidget(Qt::BottomDockWidgetArea, logWidget_);
  QMenu* windowMenu = findChild<QMenu*>("MNU_Window");
  QAction* showLog = logWidget_->toggleViewAction();
  showLog->setObjectName("MNU_Window_OperationLog");
  windowMenu->addAction(showLog);
  QAction* clearLog = windowMenu->addAction(QString());
  SetTextFollowing(clearLog, kClearLogCaption);
  clearLog->setObjectName("MNU_Window_ClearLog");
  connect(clearLog, &QAction::triggered, logWidget_->ClearAction(), &QAction::trigger);
  habits_ = new WindowHabits(*this);
  AddProductionItems(*this);
  AddGangItem(*this);
  BuildLanguageMenu();
  FollowLanguage(this, [this] { RetranslateUi(); });
  // The usual size where the screen has room for it; at a large scale the layout's own minimum,
  // so that the whole window stays on the screen.
  resize(kWindowWidth, kWindowHeight);
  PlaceOnScreen(false);
}

void FrmMain::PlaceOnScreen(bool keepPosition) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The client rectangle both ways: pos() and move() count the window manager's frame, which is
  // not known before the window is shown, so mixing the two moved the window by its title bar.
  const QRect placed =
      PlaceWindow(geometry(), minimumSizeHint(), screen->availableGeometry(), keepPosition);
  setGeometry(placed);
}

std::string PlaceText(const QRect& place) {
  return std::to_string(place.x()) + "," + std::to_string(place.y()) + "," +
         std::to_string(place.width()) + "," + std::to_string(place.height());
}

std::optional<QRect> PlaceOfText(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
  if (parts.size() != 4) return std::nullopt;
  int numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QRect PlaceWindow(const QRect& wanted, const QSize& minimum, const QRect& available,
                  bool keepPosition) {
  const QSize room = available.size() - kFrameAllowance;
  const QSize size = wanted.size().boundedTo(room).expandedTo(minimum);
  const QSize outer = size + kFrameAllowance;
  QPoint at = keepPosition
                  ? wanted.topLeft()
                  : available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                 (available.height() - outer.height()) / 2);
  // Right and bottom edges first: where the window is larger than the screen, its top left
  // corner (title bar and menus) is what stays in view.
  at.setX(std::min(at.x(), available.right() + 1 - outer.width()));
  at.setY(std::min(at.y(), available.bottom() + 1 - outer.height()));
  at.setX(std::max(at.x(), available.left()));
  at.setY(std::max(at.y(), available.top()));
  return QRect(at, size);
}

FrmMain::~FrmMain() = default;

void FrmMain::Attach(app::Session& session, app::Dialogs& dialogs) {
  session_ = &session;
  dialogs_ = &dialogs;
  sparseTransferItem_->setChecked(session.sparseTransfer);
  habits_->RefreshRecentFiles();
  RestoreLook();
  if (txtVerifyTimesInput_ != nullptr) {
    form_.verifyTimesText = CoreText(txtVerifyTimesInput_->text());
    connect(txtVerifyTimesInput_, &QLineEdit::textChanged, this,
            [this](const QString& text) { form_.verifyTimesText = CoreText(text); });
  }
}

void FrmMain::SetBusy(bool running) {
  cmdStop_->setEnabled(running);
  // A long wait without a transfer (the boot loader's erase) shows that time goes on.
  if (running) {
    busySinceMs_ = session_->machine.timing.clock.NowMs();
    busyClock_->start();
  } else {
    busyClock_->stop();
    if (!progressBar_->isVisible()) progressTime_->hide();
  }
  // A menu closes before its item runs, so a refused item's hint would show nowhere: while a
  // command runs the items are greyed instead, and get back what they had at rest.
  if (running) {
    itemsAtRest_.clear();
    for (QAction* item : commandItems_) {
      itemsAtRest_.push_back(item->isEnabled());
      item->setEnabled(false);
    }
  } else if (itemsAtRest_.size() == commandItems_.size()) {
    for (std::size_t i = 0; i < commandItems_.size(); ++i) {
      commandItems_[i]->setEnabled(itemsAtRest_[i]);
    }
    itemsAtRest_.clear();
  }
  // The recent files load as 打开 does; the list decides again whether it is usable.
  if (running) {
    habits_->RecentFilesMenu()->menuAction()->setEnabled(false);
  } else {
    habits_->RefreshRecentFiles();
  }
}

void FrmMain::ShowBusyTime() {
  if (session_ == nullptr || progressBar_->isVisible()) return;  // the transfer shows its own
  const std::int64_t elapsed = session_->machine.timing.clock.NowMs() - busySinceMs_;
  if (elapsed < app::TransferTime::kShowAfterMs) return;
  progressTime_->show();
  SetLabelText(progressTime_, Caption(kBusyTimeText, {app::DurationText(elapsed)}));
}

void FrmMain::RequestStop() {
  if (session_ != nullptr && session_->commandRunning) session_->stop.Request();
}

void FrmMain::ChooseLanguage(app::Language language) {
  if (session_ != nullptr) {
    app::SaveLanguage(session_->machine.settings, edition_.settingsApplication, language);
  }
  if (language != CurrentLanguage()) SetLanguage(language);
}

void FrmMain::MarkSimulated() {
  simulated_ = true;
  RetranslateUi();
}

void FrmMain::RetranslateUi() {
  QString title = Caption(text::Tr(edition_.caption));
  if (simulated_) title += Caption(kSimulatedTitleText);
  setWindowTitle(title);
  // The greeting is the window's own; the operation line is said again where it was one entry.
  if (greetingShown_) {
    lblOperationInfoDisp_->setText(Caption(kGreetingText));
  } else if (operationSaid_) {
    SetLabelText(lblOperationInfoDisp_, DisplayText(text::SayAgain(*operationSaid_)));
  }
  // The system information is the session's facts put in words: said again in the new ones.
  if (session_ != nullptr && !session_->commandRunning &&
      !session_->sysInfo.SysInfoDeviceName.empty()) {
    app::RefreshPGMSysInfo(*session_);
  }
  RetranslateCommands();
}

void FrmMain::RunFrom(QWidget* control, Command command) {
  control->setEnabled(false);
  const bool ran = Run(command);
  control->setEnabled(true);
  if (!ran) ShowRefusal();
}

bool FrmMain::Run(Command command) {
  if (session_ == nullptr || dialogs_ == nullptr) return true;  // nothing attached: no-op
  if (Exiting()) return true;
  if (session_->commandRunning) return false;
  SetBusy(true);
  const bool writing =
      std::exchange(chipWriting_, chipWriting_ || app::RowOf(command).writesTheChip);
  const bool ran = app::Execute(*session_, *dialogs_, command, form_).has_value();
  chipWriting_ = writing;
  SetBusy(false);
  if (ran) habits_->RefreshRecentFiles();
  FinishPendingExit();
  return ran;
}

void FrmMain::StartUp() {
  if (session_ == nullptr || dialogs_ == nullptr || Exiting()) return;
  // Run as a command: 停止 ends a silent on-line test, and a close meanwhile waits for start-up
  // to unwind and then ends the program.
  SetBusy(true);
  app::StartUpAfterShow(*session_, *dialogs_);
  SetBusy(false);
  FinishPendingExit();
}

void FrmMain::AttachLog(app::OperationLog& log) {
  logWidget_->Follow(log);
}

void FrmMain::LoadFile(const QString& path) {
  if (session_ == nullptr || Exiting()) return;
  if (!app::ExecuteLoad(*session_, CoreText(path))) {
    ShowRefusal();
    return;
  }
  habits_->RefreshRecentFiles();
}

void FrmMain::ShowRefusal() {
  refusalNotice_ = Caption(text::Tr(kCommandRefusedText));
  ++refusalCount_;
  QToolTip::showText(QCursor::pos(), refusalNotice_, this);
}

void FrmMain::TestDelay() {
  if (session_ == nullptr) return;
  cmdTestDelay_->setEnabled(false);
  for (int round = 0; round < kTestDelayRounds; ++round) {
    platform::DelayMs(session_->machine.timing, kTestDelayMs);
  }
  cmdTestDelay_->setEnabled(true);
}

void FrmMain::Exit() {
  close();
}

bool FrmMain::StopBeforeExit() {
  if (shutDownDone_ || session_ == nullptr || !session_->commandRunning) return false;
  // This runs inside the command's wait: the command ends at its next boundary and unwinds,
  // then FinishPendingExit closes the window.
  exitPending_ = true;
  session_->stop.Request();
  // A box the command is waiting on goes too, so that it can unwind.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget != this && widget->isVisible()) widget->close();
  }
  return true;
}

void FrmMain::FinishPendingExit() {
  if (!exitPending_ || session_ == nullptr || session_->commandRunning) return;
  exitPending_ = false;
  close();
}

void FrmMain::RestoreLook() {
  const platform::SettingsStore& settings = session_->machine.settings;
  const std::string program = edition_.settingsApplication;
  if (const auto saved = settings.Get(program, app::kOwnSettingsSection, kGeometryKey)) {
    if (const std::optional<QRect> place = PlaceOfText(*saved)) {
      setGeometry(*place);
      PlaceOnScreen(true);  // the scale or the screen may have changed since
    }
  }
  const auto logShown = settings.Get(program, app::kOwnSettingsSection, kLogShownKey);
  logWidget_->setVisible(logShown.value_or("0") == "1");
}

void FrmMain::SaveLook() {
  platform::SettingsStore& settings = session_->machine.settings;
  const std::string program = edition_.settingsApplication;
  settings.Set(program, app::kOwnSettingsSection, kGeometryKey, PlaceText(geometry()));
  settings.Set(program, app::kOwnSettingsSection, kLogShownKey,
               logWidget_->isVisible() ? "1" : "0");
}

void FrmMain::CloseAtOnce() {
  closeAtOnce_ = true;
  close();
}

bool FrmMain::AskBeforeExit() {
  const bool atOnce = std::exchange(closeAtOnce_, false);
  if (atOnce || Exiting() || session_ == nullptr || !session_->commandRunning || !chipWriting_) {
    return false;
  }
  if (exitQuestion_) {
    exitQuestion_->activateWindow();
    return true;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, Caption(text::Tr(edition_.title)),
                              Caption(kExitWhileWritingText), QMessageBox::NoButton, BoxOwner());
  box->setObjectName("ExitWhileWriting");
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* stopAndExit = box->addButton(Caption(kStopAndExitButton), QMessageBox::AcceptRole);
  stopAndExit->setObjectName("CmdStopAndExit");
  QPushButton* goOn = box->addButton(Caption(kGoOnWritingButton), QMessageBox::RejectRole);
  goOn->setObjectName("CmdGoOnWriting");
  box->setDefaultButton(goOn);
  box->setEscapeButton(goOn);
  connect(box, &QMessageBox::buttonClicked, this, [this, stopAndExit](QAbstractButton* button) {
    if (button == stopAndExit) CloseAtOnce();
  });
  exitQuestion_ = box;
  // Window-modal, not a nested loop: the transfer goes on, and its waits keep time, while asked.
  box->open();
  return true;
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (AskBeforeExit() || StopBeforeExit()) {
    event->ignore();
    return;
  }
  if (!shutDownDone_) {
    shutDownDone_ = true;
    if (session_ != nullptr) {
      SaveLook();
      app::ShutDown(*session_);
    }
  }
  event->accept();
  // The program ends with its main window: any dialog still open goes with it.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget != this && widget->isVisible()) widget->close();
  }
  QCoreApplication::quit();
}

}  // namespace corvane::gui
