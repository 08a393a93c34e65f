/*
 * Builds the main window and acts as the session's display. The toolbar and menus come from
 * app::CommandTable, filtered by the edition; the other methods show progress, labels, dump text,
 * message boxes and file dialogs for the core. Attach ties a session and dialogs to the window,
 * and until then Run does nothing. Run refuses while a command runs; otherwise SetBusy greys the
 * command items and enables the stop button while app::Execute runs synchronously. A close goes
 * through closeEvent: a chip-writing command asks first, and a running command is asked to stop
 * while the close waits for FinishPendingExit. The first close that passes saves the window's
 * place and log state and shuts the session down.
 */
#include "gui/frm_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/commands/sparse_transfer.h"
#include "app/dialogs/frm_port_map_model.h"
#include "app/reports/operation_log.h"
#include "app/session/device_setup.h"
#include "app/session/file_history.h"
#include "app/session/own_settings.h"
#include "app/session/session.h"
#include "app/session/startup.h"
#include "app/texts/device_command_texts.h"
#include "gui/frm_gang.h"
#include "gui/frm_production.h"
#include "gui/gui_texts.h"
#include "gui/language.h"
#include "gui/menu_texts.h"
#include "gui/message_box.h"
#include "gui/operation_log_widget.h"
#include "gui/qt_text.h"
#include "gui/sys_info_label.h"
#include "gui/window_habits.h"
#include "platform/timing.h"
#include "text/text.h"

namespace corvane::gui {

using app::Command;
using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;

namespace {

// The starting size, before PlaceOnScreen fits it to the screen.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
// TestDelay waits 101 rounds of 60 ms, 6060 ms in all, through the session's timing.
constexpr int kTestDelayRounds = 101;
// The window's client rectangle as "x,y,width,height", frame left out (see PlaceOnScreen).
constexpr const char* kGeometryKey = "WindowPlace";
// Saved as "1" when the log dock is shown and "0" when hidden; any other value restores it hidden.
constexpr const char* kLogShownKey = "OperationLogShown";
constexpr int kTestDelayMs = 60;

QLabel* BorderedLabel(const QString& text, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setTextFormat(Qt::PlainText);
  // Long texts are cut, never allowed to widen the fixed window.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return label;
}

// Nothing reads the dump back, so it takes no typing; a caret still moves, selects and copies.
template <typename TextView>
void MakeViewOnly(TextView& view) {
  // setTabChangesFocus lets Tab leave the view instead of being taken as text.
  view.setReadOnly(true);
  view.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view.setTabChangesFocus(true);
}

// Controls hidden at rest keep their room, so the status row does not jump when they show.
void KeepRoomWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
  widget->hide();
}

// The answer that ends a command, for boxes asked after the window has closed.
MessageAnswer StoppingAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::Yes;
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::AbortRetryIgnore:
      return MessageAnswer::Abort;
    case MessageButtons::CancelTryAgainContinue:
      return MessageAnswer::Cancel;
  }
  // Reached only for a value outside the enum.
  return MessageAnswer::Ok;
}

}  // namespace

FrmMain::FrmMain(const app::Edition& edition, QWidget* parent)
    : QMainWindow(parent), edition_(edition) {
  setObjectName("FrmMain");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The order matters. BuildMenus creates sparseTransferItem_, whose text RetranslateCommands
  // sets. The Window menu and the menus that AddProductionItems and AddGangItem look up by object
  // name exist only after BuildMenus.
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
  // The menu item fires the log dock's own clear action.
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
  // With no primary screen the window keeps the size just set.
  if (screen == nullptr) return;
  // The client rectangle both ways: pos() and move() count the window manager's frame, which is
  // not known before the window is shown, so mixing the two moved the window by its title bar.
  const QRect placed =
      PlaceWindow(geometry(), minimumSizeHint(), screen->availableGeometry(), keepPosition);
  setGeometry(placed);
}

// QRect(10, 20, 800, 600) gives "10,20,800,600", the form that PlaceOfText reads back.
std::string PlaceText(const QRect& place) {
  return std::to_string(place.x()) + "," + std::to_string(place.y()) + "," +
         std::to_string(place.width()) + "," + std::to_string(place.height());
}

// Needs exactly four comma-separated integers, with blanks around them allowed, and a positive
// width and height. "10, 20, 800, 600" is read; "10,20,0,600" and "10,20,800" give nothing.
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

// The client size is cut to the screen less the frame allowance, then raised to the layout
// minimum, so the minimum wins when both cannot hold. Unless keepPosition is set, the frame's
// outer rectangle is centred in the available area.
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
  // Example: an available area starting at x 0 and 1000 wide, with an outer width of 1200.
  // Centring gives -100, the right-edge bound gives -200, and the left-edge bound lifts it to 0.
  at.setX(std::max(at.x(), available.left()));
  at.setY(std::max(at.y(), available.top()));
  return QRect(at, size);
}

FrmMain::~FrmMain() = default;

void FrmMain::Attach(app::Session& session, app::Dialogs& dialogs) {
  session_ = &session;
  dialogs_ = &dialogs;
  // The item shows the session's setting from the start.
  sparseTransferItem_->setChecked(session.sparseTransfer);
  habits_->RefreshRecentFiles();
  // RestoreLook reads settings through session_, so it must follow the assignment above.
  RestoreLook();
  if (txtVerifyTimesInput_ != nullptr) {
    // The session starts from the box's current text, "10" unless edited, and then follows every
    // edit.
    session.verifyTimesText = CoreText(txtVerifyTimesInput_->text());
    connect(txtVerifyTimesInput_, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (session_ != nullptr) session_->verifyTimesText = CoreText(text);
    });
  }
}

namespace {

QStyle::StandardPixmap PictureOf(app::ToolIcon icon) {
  switch (icon) {
    case app::ToolIcon::Open:
      return QStyle::SP_DialogOpenButton;
    case app::ToolIcon::Save:
      return QStyle::SP_DialogSaveButton;
    case app::ToolIcon::DeviceList:
      return QStyle::SP_FileDialogListView;
    case app::ToolIcon::Info:
      return QStyle::SP_FileDialogInfoView;
    case app::ToolIcon::Play:
      return QStyle::SP_MediaPlay;
    case app::ToolIcon::Reset:
      return QStyle::SP_DialogResetButton;
    case app::ToolIcon::Down:
      return QStyle::SP_ArrowDown;
    case app::ToolIcon::Apply:
      return QStyle::SP_DialogApplyButton;
    case app::ToolIcon::Warning:
      return QStyle::SP_MessageBoxWarning;
    case app::ToolIcon::Up:
      return QStyle::SP_ArrowUp;
    case app::ToolIcon::Close:
      return QStyle::SP_DialogCloseButton;
    case app::ToolIcon::None:
      break;
  }
  // standardIcon is given SP_CustomBase for ToolIcon::None.
  return QStyle::SP_CustomBase;
}

}  // namespace

// The button goes into commandControls_ with no item, so RetranslateCommands gives it text and a
// tooltip with its shortcut. Exit closes the window directly instead of going through Run, which
// would refuse while a command runs; closeEvent then decides.
void FrmMain::AddToolButton(const app::CommandRow& row) {
  auto* button = new QToolButton(this);
  button->setObjectName(row.toolName);
  button->setIcon(style()->standardIcon(PictureOf(row.toolIcon)));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setMinimumWidth(56);
  findChild<QToolBar*>("ToolBar")->addWidget(button);
  commandControls_.push_back({nullptr, button, row.toolCaption, row.shortcut});
  if (row.command == Command::Exit) {
    connect(button, &QToolButton::clicked, this, &FrmMain::Exit);
    return;
  }
  const Command command = row.command;
  connect(button, &QToolButton::clicked, this,
          [this, button, command] { RunFrom(button, command); });
}

void FrmMain::BuildToolBar() {
  auto* toolBar = addToolBar(QString());
  toolBar->setObjectName("ToolBar");
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  // The toolbar stays put and cannot be hidden: its toggle action is disabled, and the window
  // offers no context menu where that action would appear.
  toolBar->toggleViewAction()->setEnabled(false);
  setContextMenuPolicy(Qt::NoContextMenu);

  std::vector<const app::CommandRow*> tools;
  for (const app::CommandRow& row : app::CommandTable()) {
    // Only rows with a tool caption that the edition offers become buttons, placed left to right
    // by toolPlace.
    if (row.toolCaption != nullptr && app::Offered(row, edition_)) tools.push_back(&row);
  }
  std::sort(tools.begin(), tools.end(), [](const app::CommandRow* a, const app::CommandRow* b) {
    return a->toolPlace < b->toolPlace;
  });
  for (const app::CommandRow* row : tools) AddToolButton(*row);
  BuildStopButton();
  busyClock_ = new QTimer(this);
  busyClock_->setObjectName("BusyClock");
  busyClock_->setInterval(500);
  connect(busyClock_, &QTimer::timeout, this, &FrmMain::ShowBusyTime);
}

void FrmMain::BuildStopButton() {
  auto* toolBar = findChild<QToolBar*>("ToolBar");
  // The stop button is inserted just before the last tool button added.
  QAction* exitAction = toolBar->actions().constLast();
  cmdStop_ = new QToolButton(this);
  cmdStop_->setObjectName("Cmd_Stop");
  commandControls_.push_back({nullptr, cmdStop_, &kStopCaption});
  cmdStop_->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  cmdStop_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  cmdStop_->setMinimumWidth(56);
  toolBar->insertWidget(exitAction, cmdStop_);
  // Enabled only by SetBusy(true), while a command runs.
  cmdStop_->setEnabled(false);
  connect(cmdStop_, &QToolButton::clicked, this, &FrmMain::RequestStop);
  // A shortcut of the button's own would press it only after its 100 ms click animation.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &FrmMain::RequestStop);
}

void FrmMain::SetBusy(bool running) {
  cmdStop_->setEnabled(running);
  // A long wait without a transfer (the boot loader's erase) shows that time goes on.
  if (running) {
    // Needs an attached session; Run and StartUp call this only when one is attached.
    busySinceMs_ = session_->machine.timing.clock.NowMs();
    busyClock_->start();
  } else {
    busyClock_->stop();
    // A transfer bar that is still showing keeps its time label; otherwise the busy time goes.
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
    // RefreshRecentFiles enables the recent-files menu again as far as its list allows.
    habits_->RefreshRecentFiles();
  }
}

void FrmMain::ShowBusyTime() {
  if (session_ == nullptr || progressBar_->isVisible()) return;  // the transfer shows its own
  const std::int64_t elapsed = session_->machine.timing.clock.NowMs() - busySinceMs_;
  // Short waits show no time: nothing appears before kShowAfterMs.
  if (elapsed < app::TransferTime::kShowAfterMs) return;
  progressTime_->show();
  SetLabelText(progressTime_, Caption(kBusyTimeText, {app::DurationText(elapsed)}));
}

void FrmMain::RequestStop() {
  // Escape with no command running does nothing.
  if (session_ != nullptr && session_->commandRunning) session_->stop.Request();
}

void FrmMain::BuildCentralArea() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The edition decides which one of richDump_ and plainDump_ is made; SetDumpText and DumpText
  // test richDump_ to pick it.
  if (edition_.richTextDump) {
    richDump_ = new QTextEdit(central);
    richDump_->setAcceptRichText(false);
    richDump_->setLineWrapMode(QTextEdit::NoWrap);
    richDump_->setFont(fixedFont);
    richDump_->setObjectName("TxtDataBuffDispBox");
    richDump_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeViewOnly(*richDump_);
    richDump_->setAcceptDrops(false);  // a dropped file goes to the window, to be loaded
    layout->addWidget(richDump_, 1);
  } else {
    plainDump_ = new QPlainTextEdit(central);
    plainDump_->setLineWrapMode(QPlainTextEdit::NoWrap);
    plainDump_->setFont(fixedFont);
    plainDump_->setObjectName("TxtDataBuffDispBox");
    plainDump_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeViewOnly(*plainDump_);
    plainDump_->setAcceptDrops(false);  // a dropped file goes to the window, to be loaded
    layout->addWidget(plainDump_, 1);
  }

  auto* status = new QGridLayout;
  // Column 1 takes all spare width, and the captions in column 0 keep their own width.
  status->setColumnStretch(1, 1);
  layout->addLayout(status);

  auto* sysInformationCaption = new QLabel(central);
  SetTextFollowing(sysInformationCaption, kSysInformationCaption);
  status->addWidget(sysInformationCaption, 0, 0, Qt::AlignTop);
  lblSysInformationDisp_ = new SysInfoLabel(central);
  lblSysInformationDisp_->setObjectName("lblSysInformationDisp");
  lblSysInformationDisp_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblSysInformationDisp_->setTextFormat(Qt::PlainText);
  lblSysInformationDisp_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblSysInformationDisp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Leaves room for three lines plus the frame and 10 px: a 16 px line spacing and a 1 px frame
  // give 48 + 2 + 10 = 60 px.
  lblSysInformationDisp_->setFixedHeight(lblSysInformationDisp_->fontMetrics().lineSpacing() * 3 +
                                         2 * lblSysInformationDisp_->frameWidth() + 10);
  status->addWidget(lblSysInformationDisp_, 0, 1);

  lblVerifyCountDisp_ = new QLabel(central);
  lblVerifyCountDisp_->setObjectName("lblVerifyCountDisp");
  lblVerifyCountDisp_->setMinimumWidth(24);

  auto* progressRow = new QHBoxLayout;
  progressPrompt_ = new QLabel(central);
  SetTextFollowing(progressPrompt_, kProgressCaption);
  progressPrompt_->setObjectName("Lbl_ProgressPrompt");
  progressBar_ = new QProgressBar(central);
  progressBar_->setObjectName("WritePGMCodeProgressBar");
  progressBar_->setTextVisible(false);
  progressRatio_ = new QLabel(QStringLiteral("0%"), central);
  progressRatio_->setObjectName("lbl_DispCompleteRatio");
  progressRatio_->setMinimumWidth(40);
  QPalette ratioPalette = progressRatio_->palette();
  ratioPalette.setColor(QPalette::WindowText, Qt::red);
  progressRatio_->setPalette(ratioPalette);
  progressTime_ = new QLabel(central);
  progressTime_->setObjectName("lblProgressTime");
  FollowLanguage(progressTime_, [this] {
    // The label is as wide as the widest time text in the current language, so changing digits do
    // not shift the row.
    progressTime_->setMinimumWidth(
        progressTime_->fontMetrics().horizontalAdvance(Caption(kWidestTimeText)));
  });
  for (QWidget* widget :
       {static_cast<QWidget*>(progressPrompt_), static_cast<QWidget*>(progressBar_),
        static_cast<QWidget*>(progressRatio_), static_cast<QWidget*>(progressTime_)}) {
    KeepRoomWhenHidden(widget);
  }
  progressRow->addWidget(progressPrompt_);
  progressRow->addWidget(progressBar_, 1);
  progressRow->addWidget(progressRatio_);
  progressRow->addWidget(progressTime_);

  lblPrintPortNo_ = new QLabel(QStringLiteral("Com?"), central);
  lblPrintPortNo_->setObjectName("lblPrintPortNo");
  lblPrintPortNo_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblPrintPortNo_->setMinimumWidth(60);
  lblPrintPortNo_->setAlignment(Qt::AlignCenter);
  progressRow->addWidget(lblPrintPortNo_);

  lblDeviceName_ = new QLabel(QStringLiteral("AT89SXX"), central);
  lblDeviceName_->setObjectName("lblDeviceName");
  lblDeviceName_->setMinimumWidth(110);
  lblDeviceName_->setAlignment(Qt::AlignCenter);
  lblDeviceName_->setAutoFillBackground(true);
  QFont deviceFont = lblDeviceName_->font();
  deviceFont.setBold(true);
  lblDeviceName_->setFont(deviceFont);
  QPalette devicePalette = lblDeviceName_->palette();
  devicePalette.setColor(QPalette::Window, QColor(32, 32, 32));
  devicePalette.setColor(QPalette::WindowText, ColourOf(DeviceLabelColour::Default));
  lblDeviceName_->setPalette(devicePalette);
  progressRow->addWidget(lblDeviceName_);

  // When the repeated verify is offered, its button, the count box and the pass label go in a
  // column to the right of the system information. Otherwise the pass label ends the progress row.
  const app::CommandRow& repeatedVerify = app::RowOf(Command::VerifyMuchTimes);
  if (app::Offered(repeatedVerify, edition_)) {
    // The repeated verify sits right of the narrowed system information label.
    auto* verifyColumn = new QVBoxLayout;
    auto* cmdVerifyMuchTimes = new QPushButton(central);
    commandControls_.push_back({nullptr, cmdVerifyMuchTimes, &repeatedVerify.caption});
    cmdVerifyMuchTimes->setObjectName("CmdVerifyMuchTimes");
    connect(cmdVerifyMuchTimes, &QPushButton::clicked, this,
            [this, cmdVerifyMuchTimes] { RunFrom(cmdVerifyMuchTimes, Command::VerifyMuchTimes); });
    verifyColumn->addWidget(cmdVerifyMuchTimes);
    auto* countRow = new QHBoxLayout;
    txtVerifyTimesInput_ = new QLineEdit(QStringLiteral("10"), central);
    txtVerifyTimesInput_->setObjectName("TxtVerifyTimesInput");
    txtVerifyTimesInput_->setMaximumWidth(48);
    countRow->addWidget(txtVerifyTimesInput_);
    countRow->addWidget(lblVerifyCountDisp_);
    verifyColumn->addLayout(countRow);
    status->addLayout(verifyColumn, 0, 2);
    QPalette red = lblVerifyCountDisp_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblVerifyCountDisp_->setPalette(red);
  } else {
    progressRow->addWidget(lblVerifyCountDisp_);
  }
  KeepRoomWhenHidden(lblVerifyCountDisp_);
  // The progress row spans from column 1 to the last column, under the verify column when there is
  // one.
  status->addLayout(progressRow, 1, 1, 1, -1);

  auto* operationInfoCaption = new QLabel(central);
  SetTextFollowing(operationInfoCaption, kOperationInfoCaption);
  status->addWidget(operationInfoCaption, 2, 0);
  lblOperationInfoDisp_ = BorderedLabel(Caption(kGreetingText), "LblOperationInfoDisp", central);
  status->addWidget(lblOperationInfoDisp_, 2, 1, 1, -1);

  // Kept for the timing check; nothing shows it.
  cmdTestDelay_ = new QPushButton(QStringLiteral("TestDelay"), central);
  cmdTestDelay_->setObjectName("CmdTestDelay");
  cmdTestDelay_->hide();
  connect(cmdTestDelay_, &QPushButton::clicked, this, &FrmMain::TestDelay);

  setCentralWidget(central);
}

// Only the title's address is kept, so the text must outlive the window; RetranslateCommands reads
// it again on each language change.
QMenu* FrmMain::AddMenu(QMenu* parent, const char* objectName, const text::Text& title) {
  QMenu* menu = parent != nullptr ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
  menu->setObjectName(objectName);
  menuTitles_.emplace_back(menu, &title);
  return menu;
}

void FrmMain::AddCommandItem(QMenu* menu, const app::CommandRow& row) {
  const bool offered = app::Offered(row, edition_);
  // A row the edition does not offer is added only when hiddenWhenOff is set, and then as an
  // invisible, disabled item.
  if (!offered && !row.hiddenWhenOff) return;
  if (row.separatorAbove != nullptr) {
    // A separatorAbove of "" gives a separator without an object name.
    AddSeparator(menu, *row.separatorAbove != '\0' ? row.separatorAbove : nullptr);
  }
  QAction* action = menu->addAction(QString());
  const bool asSetup =
      edition_.shortOptionsMenu && row.inShortOptionsMenu == app::InShortOptionsMenu::AsSetupItem;
  // In the short options menu this row stands in for the missing setup submenu, under that
  // submenu's object name and caption.
  action->setObjectName(asSetup ? "MNU_Select_Setup" : row.objectName);
  commandControls_.push_back({action, nullptr, asSetup ? &app::SetupCaption() : &row.caption});
  if (row.shortcut != nullptr) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
  // itemEnabledBy names an edition member that must be true; null means no such condition.
  action->setEnabled(offered && (row.itemEnabledBy == nullptr || edition_.*row.itemEnabledBy));
  action->setVisible(offered);
  if (row.command == Command::Exit) {
    connect(action, &QAction::triggered, this, &FrmMain::Exit);
  } else if (row.run != nullptr) {
    const Command command = row.command;
    connect(action, &QAction::triggered, this, [this, command] {
      if (!Run(command)) ShowRefusal();
    });
    // Only items with a run function are listed here, so only these are greyed by SetBusy, and the
    // Exit item stays usable.
    commandItems_.push_back(action);
  }
}

QAction* FrmMain::AddSeparator(QMenu* menu, const char* objectName) {
  QAction* separator = menu->addSeparator();
  if (objectName != nullptr) separator->setObjectName(objectName);
  return separator;
}

QMenu* FrmMain::MenuOf(const app::CommandRow& row, const std::vector<QMenu*>& menus) const {
  using app::Menu;
  // Rows without an object name or a menu get no item.
  if (row.objectName == nullptr || row.menu == Menu::None) return nullptr;
  const bool options = row.menu == Menu::Setup || row.menu == Menu::Options;
  if (options && edition_.shortOptionsMenu) {
    // No 设置 submenu: the rows kept there go in the options menu itself.
    if (row.inShortOptionsMenu == app::InShortOptionsMenu::LeftOut) return nullptr;
    return menus[static_cast<std::size_t>(Menu::Options)];
  }
  return menus[static_cast<std::size_t>(row.menu)];
}

void FrmMain::BuildMenus() {
  using app::Menu;
  // By app::Menu: None, File, Edit, Device, Setup, Options, Help.
  std::vector<QMenu*> menus(static_cast<std::size_t>(Menu::Help) + 1, nullptr);
  menus[static_cast<std::size_t>(Menu::File)] = AddMenu(nullptr, "MNU_File", kFileMenuTitle);
  menus[static_cast<std::size_t>(Menu::Edit)] = AddMenu(nullptr, "MNU_Edit", kEditMenuTitle);
  menus[static_cast<std::size_t>(Menu::Device)] = AddMenu(nullptr, "MNU_Device", kDeviceMenuTitle);
  QMenu* select = AddMenu(nullptr, "MNU_Select", kOptionsMenuTitle);
  menus[static_cast<std::size_t>(Menu::Options)] = select;
  // Under the short options menu the Setup slot stays null, since MenuOf sends setup rows to
  // Options instead; the None slot is never filled.
  if (!edition_.shortOptionsMenu) {
    menus[static_cast<std::size_t>(Menu::Setup)] =
        AddMenu(select, "MNU_Select_Setup", app::SetupCaption());
  }
  // No command rows go to the Window menu; the constructor adds the log items there.
  AddMenu(nullptr, "MNU_Window", kWindowMenuTitle);
  menus[static_cast<std::size_t>(Menu::Help)] = AddMenu(nullptr, "MNU_Help", kHelpMenuTitle);

  for (const app::CommandRow& row : app::CommandTable()) {
    if (QMenu* menu = MenuOf(row, menus)) AddCommandItem(menu, row);
  }

  // Off unless chosen; the automatic options dialog changes it too, so it is read on opening.
  AddSeparator(select, "MNU_Select_SeparateSparse");
  sparseTransferItem_ = select->addAction(QString());
  sparseTransferItem_->setObjectName("MNU_Select_SparseTransfer");
  sparseTransferItem_->setCheckable(true);
  // It is in commandItems_, so it is greyed while a command runs.
  commandItems_.push_back(sparseTransferItem_);
  connect(sparseTransferItem_, &QAction::triggered, this, [this](bool on) {
    if (session_ != nullptr) app::SetSparseTransfer(*session_, on);
  });
  // Re-read on each opening, since the session can change the setting elsewhere.
  connect(select, &QMenu::aboutToShow, this, [this] {
    if (session_ != nullptr) sparseTransferItem_->setChecked(session_->sparseTransfer);
  });
}

void FrmMain::RetranslateCommands() {
  for (const auto& [menu, title] : menuTitles_) menu->setTitle(Caption(text::Tr(*title)));
  if (auto* toolBar = findChild<QToolBar*>("ToolBar")) {
    toolBar->setWindowTitle(Caption(text::Tr(kToolBarTitle)));
  }
  for (const CommandControl& control : commandControls_) {
    const QString words = Caption(text::Tr(*control.words));
    if (control.item != nullptr) {
      control.item->setText(words);
      // Menu tooltips drop the shortcut marker: "&Open" shows "Open".
      control.item->setToolTip(QString(words).remove(QLatin1Char('&')));
    } else {
      control.button->setText(words);
      QString tip = words;
      if (control.shortcut != nullptr) {
        // Buttons add their shortcut in the platform's notation: the words "Open" and the shortcut
        // "Ctrl+O" give "Open (Ctrl+O)".
        tip +=
            QStringLiteral(" (") +
            QKeySequence(QString::fromLatin1(control.shortcut)).toString(QKeySequence::NativeText) +
            QLatin1Char(')');
      }
      control.button->setToolTip(tip);
    }
  }
  sparseTransferItem_->setText(Caption(text::Tr(app::kSparseTransferCaption)));
}

void FrmMain::BuildLanguageMenu() {
  QMenu* select = findChild<QMenu*>("MNU_Select");
  AddSeparator(select, "MNU_Select_SeparateLanguage");
  QMenu* languages = select->addMenu(QString());
  languages->setObjectName("MNU_Select_Language");
  FollowLanguage(languages, [languages] { languages->setTitle(Caption(kLanguageMenuCaption)); });
  auto* group = new QActionGroup(languages);
  // Each language gets one checkable item in an exclusive group, named after app::LanguageName.
  for (const auto& [language, name] : {std::pair{app::Language::Chinese, kChineseLanguageName},
                                       std::pair{app::Language::English, kEnglishLanguageName}}) {
    QAction* item = languages->addAction(Caption(name));
    item->setObjectName(QStringLiteral("MNU_Select_Language_") +
                        QString::fromLatin1(app::LanguageName(language)));
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
    // Each check follows the current language, whatever changed it.
    FollowLanguage(item, [item, language] { item->setChecked(CurrentLanguage() == language); });
  }
}

void FrmMain::ChooseLanguage(app::Language language) {
  if (session_ != nullptr) {
    // The choice is saved even when it is already the current language; SetLanguage runs only on a
    // change.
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
  // The title marks a simulated run.
  if (simulated_) title += Caption(kSimulatedTitleText);
  setWindowTitle(title);
  // What the core said stays in the words it was said in; the greeting is the window's own.
  if (greetingShown_) lblOperationInfoDisp_->setText(Caption(kGreetingText));
  // The system information is the session's facts put in words: said again in the new ones.
  if (session_ != nullptr && !session_->commandRunning &&
      !session_->sysInfo.SysInfoDeviceName.empty()) {
    // Runs only when idle and a device name is known.
    app::RefreshPGMSysInfo(*session_);
  }
  RetranslateCommands();
}

void FrmMain::RunFrom(QWidget* control, Command command) {
  // The pressed control stays disabled until Run returns.
  control->setEnabled(false);
  const bool ran = Run(command);
  control->setEnabled(true);
  if (!ran) ShowRefusal();
}

bool FrmMain::Run(Command command) {
  // Returns true with nothing attached, and also while exiting, so no refusal tip shows.
  if (session_ == nullptr || dialogs_ == nullptr) return true;  // nothing attached: no-op
  if (Exiting()) return true;
  // false here makes the caller show the refusal tip.
  if (session_->commandRunning) return false;
  SetBusy(true);
  // Saves the old flag and raises it for a chip-writing row. It is restored below, so
  // AskBeforeExit sees it only during such a command. Example: false before and writesTheChip true
  // give true during Execute and false after.
  const bool writing =
      std::exchange(chipWriting_, chipWriting_ || app::RowOf(command).writesTheChip);
  // A command that is refused gives no value.
  const bool ran = app::Execute(*session_, *dialogs_, command).has_value();
  chipWriting_ = writing;
  SetBusy(false);
  if (ran) habits_->RefreshRecentFiles();
  // A close asked for during the command is completed now.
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
  // A refused load shows the same tip as a refused command; a load that runs refreshes the recent
  // files.
  if (!app::ExecuteLoad(*session_, CoreText(path))) {
    ShowRefusal();
    return;
  }
  habits_->RefreshRecentFiles();
}

void FrmMain::ShowRefusal() {
  refusalNotice_ = Caption(text::Tr(kCommandRefusedText));
  // refusalNotice_ and refusalCount_ keep the last notice and how many refusals there were,
  // alongside the tooltip at the pointer.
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
  // Returns false when there is nothing to stop, and the close goes on; returns true when the
  // close must wait for the command to unwind.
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
  // Waits until the command has ended; the second close then passes StopBeforeExit.
  if (!exitPending_ || session_ == nullptr || session_->commandRunning) return;
  exitPending_ = false;
  close();
}

void FrmMain::RestoreLook() {
  // Needs an attached session; Attach calls this after setting session_.
  const platform::SettingsStore& settings = session_->machine.settings;
  const std::string program = edition_.settingsApplication;
  if (const auto saved = settings.Get(program, app::kOwnSettingsSection, kGeometryKey)) {
    if (const std::optional<QRect> place = PlaceOfText(*saved)) {
      setGeometry(*place);
      PlaceOnScreen(true);  // the scale or the screen may have changed since
    }
  }
  const auto logShown = settings.Get(program, app::kOwnSettingsSection, kLogShownKey);
  // A missing key leaves the log hidden.
  logWidget_->setVisible(logShown.value_or("0") == "1");
}

void FrmMain::SaveLook() {
  platform::SettingsStore& settings = session_->machine.settings;
  const std::string program = edition_.settingsApplication;
  // The client rectangle is saved, matching what RestoreLook hands to setGeometry.
  settings.Set(program, app::kOwnSettingsSection, kGeometryKey, PlaceText(geometry()));
  settings.Set(program, app::kOwnSettingsSection, kLogShownKey,
               logWidget_->isVisible() ? "1" : "0");
}

void FrmMain::CloseAtOnce() {
  // The next AskBeforeExit takes this flag and clears it.
  closeAtOnce_ = true;
  close();
}

bool FrmMain::AskBeforeExit() {
  // Returns true to hold the close while the question is open. A second close brings the open box
  // forward instead of asking again.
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
  // Choosing stop and exit calls CloseAtOnce. That close skips the question, StopBeforeExit
  // requests the stop and holds the close, and FinishPendingExit closes once the command ends.
  // Going on, which is both the default and the Escape button, leaves the command running.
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
  // The question comes before the stop, so a chip-writing command is not stopped without asking.
  if (AskBeforeExit() || StopBeforeExit()) {
    event->ignore();
    return;
  }
  // Saving and shutting down happen on the first accepted close only.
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

QWidget* FrmMain::BoxOwner() {
  // A box opened while a dialog is modal belongs to that dialog, so it appears above it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return this;
}

void FrmMain::SetLabelText(QLabel* label, const QString& text) {
  // An unchanged text costs no repaint.
  if (label->text() == text) return;
  label->setText(text);
  // Long loops do not pump events: show the change now.
  if (label->isVisible()) label->repaint();
}

void FrmMain::SetOperationLine(const std::string& text) {
  // From here on a language change leaves the operation line as the core wrote it.
  greetingShown_ = false;
  SetLabelText(lblOperationInfoDisp_, DisplayText(text));
}

MessageAnswer FrmMain::ShowMessage(const platform::MessageRequest& request) {
  // Once exiting, no box is shown; the answer that ends the command comes back at once.
  if (Exiting()) return StoppingAnswer(request.buttons);
  return RunMessageBox(request, BoxOwner());
}

void FrmMain::ProgressStart(int maximum) {
  // Without a session the time label stays blank.
  if (session_ != nullptr) transferTime_.Start(session_->machine.timing.clock.NowMs(), maximum);
  progressTime_->clear();
  progressTime_->show();
  progressBar_->setRange(0, maximum);
  progressBar_->setValue(0);
  progressRatio_->setText(QStringLiteral("0%"));
  progressPrompt_->show();
  progressBar_->show();
  progressRatio_->show();
  // The row shows at once even when the command pumps no events.
  progressPrompt_->repaint();
  progressBar_->repaint();
  progressRatio_->repaint();
}

void FrmMain::ProgressStep(int value, int percent) {
  progressBar_->setValue(value);
  SetLabelText(progressRatio_, QString::number(percent) + QLatin1Char('%'));
  if (session_ != nullptr) {
    SetLabelText(progressTime_,
                 Caption(transferTime_.Text(session_->machine.timing.clock.NowMs(), value)));
  }
}

void FrmMain::ProgressFinish(bool showFull) {
  // 100% is painted before the row hides, since SetLabelText repaints a visible label.
  if (showFull) SetLabelText(progressRatio_, QStringLiteral("100%"));
  progressPrompt_->hide();
  progressBar_->hide();
  progressRatio_->hide();
  progressTime_->hide();
}

// The spinner and the pass number share lblVerifyCountDisp_. The spinner replaces the number for a
// while, and HideSpinner puts the number back, or hides the label when there is none.
void FrmMain::SetSpinner(const std::string& text) {
  lblVerifyCountDisp_->show();
  SetLabelText(lblVerifyCountDisp_, DisplayText(text));
}

void FrmMain::HideSpinner() {
  if (passNumber_.isEmpty()) {
    lblVerifyCountDisp_->hide();
    return;
  }
  SetLabelText(lblVerifyCountDisp_, passNumber_);
}

void FrmMain::SetPassNumber(const std::string& text) {
  passNumber_ = DisplayText(text);
  // An empty pass number hides the label.
  if (passNumber_.isEmpty()) {
    lblVerifyCountDisp_->hide();
    return;
  }
  lblVerifyCountDisp_->show();
  SetLabelText(lblVerifyCountDisp_, passNumber_);
}

void FrmMain::SetPortLabel(const std::string& text) {
  SetLabelText(lblPrintPortNo_, DisplayText(text));
}

QColor FrmMain::ColourOf(DeviceLabelColour colour) {
  switch (colour) {
    case DeviceLabelColour::Default:
      // Light grey, the label's default colour on its dark ground.
      return QColor(224, 224, 224);
    case DeviceLabelColour::Yellow:
      return QColor(255, 255, 0);
    // A blue that stays readable on the label's dark ground.
    case DeviceLabelColour::Blue:
      return QColor(51, 153, 255);
  }
  return QColor(224, 224, 224);
}

void FrmMain::SetDeviceLabel(const std::string& text, DeviceLabelColour colour) {
  QPalette palette = lblDeviceName_->palette();
  const QColor wanted = ColourOf(colour);
  // The palette is touched only when the colour changes.
  if (palette.color(QPalette::WindowText) != wanted) {
    palette.setColor(QPalette::WindowText, wanted);
    lblDeviceName_->setPalette(palette);
    lblDeviceName_->update();
  }
  SetLabelText(lblDeviceName_, DisplayText(text));
}

void FrmMain::SetSysInformation(const std::string& text) {
  lblSysInformationDisp_->SetLines(DisplayText(text));
  // Repainted at once, as SetLabelText does.
  if (lblSysInformationDisp_->isVisible()) lblSysInformationDisp_->repaint();
}

void FrmMain::SetDumpText(const std::string& text) {
  const QString shown = DisplayText(text);
  if (richDump_ != nullptr) {
    richDump_->setPlainText(shown);
  } else {
    plainDump_->setPlainText(shown);
  }
}

void FrmMain::SetSysInformationTip(const std::string& text) {
  lblSysInformationDisp_->SetNote(DisplayText(text));
}

// The operation log keeps the note; the window shows none.
void FrmMain::AddLogNote(const std::string&) {}

QString FrmMain::DumpText() const {
  return richDump_ != nullptr ? richDump_->toPlainText() : plainDump_->toPlainText();
}

std::optional<std::string> FrmMain::AskText(const std::string& prompt, const std::string& title,
                                            const std::string& preset) {
  if (Exiting()) return std::nullopt;
  QInputDialog dialog(BoxOwner());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(Caption(title));
  // The label would take "&" as a shortcut marker: "&H" must show as written.
  dialog.setLabelText(DisplayText(prompt).replace(QLatin1Char('&'), QStringLiteral("&&")));
  dialog.setTextValue(Caption(preset));
  // Cancel gives no value.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return CoreText(dialog.textValue());
}

std::optional<std::string> FrmMain::AskOpenFileName(const std::string& title,
                                                    const std::string& filter) {
  if (Exiting()) return std::nullopt;
  // The dialog starts in the session's last folder; without a session, in the dialog's own
  // default.
  const QString folder = session_ != nullptr ? Caption(app::LastFolder(*session_)) : QString();
  const QString path =
      QFileDialog::getOpenFileName(BoxOwner(), Caption(title), folder, Caption(filter));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return std::nullopt;
  return CoreText(path);
}

std::optional<platform::OpenFileChoice> FrmMain::AskOpenFile(const std::string& title,
                                                             const std::string& filter,
                                                             const std::string& offsetLabel) {
  if (Exiting()) return std::nullopt;
  const QString folder = session_ != nullptr ? Caption(app::LastFolder(*session_)) : QString();
  QFileDialog dialog(BoxOwner(), Caption(title), folder, Caption(filter));
  dialog.setObjectName("OpenFileDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt's own dialog, since a desktop's native one takes no extra field.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* offset = new QLineEdit(&dialog);
  offset->setObjectName("TxtOpenOffset");
  offset->setPlaceholderText(QStringLiteral("0x0000"));
  // The offset row is added only when the dialog's layout is a grid; otherwise the field is not
  // shown and its text stays empty.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(Caption(offsetLabel), &dialog), row, 0);
    grid->addWidget(offset, row, 1);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The offset comes back as typed, without the placeholder; reading it is left to the caller.
  return platform::OpenFileChoice{CoreText(dialog.selectedFiles().front()),
                                  CoreText(offset->text())};
}

}  // namespace corvane::gui
