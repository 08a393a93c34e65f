// The main window's tool bar, central area and menus, built from the command table.

#include "gui/windows/frm_main.h"

#include <QAction>
#include <QActionGroup>
#include <QByteArray>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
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
#include "app/session/sparse_choice.h"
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

// Builds the sunken, bordered label that shows the operation line. Plain text format means the
// message is shown exactly as written, with no markup read from it.
QLabel* BorderedLabel(const QString& text, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setTextFormat(Qt::PlainText);
  // Long texts are cut, never allowed to widen the fixed window.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return label;
}

// The dump keeps a useful number of rows whatever the scale; the operation log below it gives
// way instead.
constexpr int kDumpRowsKept = 8;
// Keeps eight rows in the dump's own font plus its frame. For example, a line spacing of 15 pixels
// and a frame width of 1 give 15 * 8 + 2 * 1 + 8 = 130 pixels. The minimum grows with the font, so
// a larger scale still leaves eight rows in view.
int DumpMinimumHeight(const QAbstractScrollArea& dump) {
  return dump.fontMetrics().lineSpacing() * kDumpRowsKept + 2 * dump.frameWidth() + 8;
}

// Nothing reads the dump back, so it takes no typing; a caret still moves, selects and copies.
template <typename TextView>
void MakeViewOnly(TextView& view) {
  // Written as a template because QPlainTextEdit and QTextEdit both have these three setters. With
  // tab-changes-focus on, Tab moves to the next control instead of being taken by the view.
  view.setReadOnly(true);
  view.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view.setTabChangesFocus(true);
}

// Controls hidden at rest keep their room, so the status row does not jump when they show.
void KeepRoomWhenHidden(QWidget* widget) {
  // Used for the progress prompt, bar, ratio and time labels and for the verify count label. Each
  // of them starts hidden here, and its room is kept while it is hidden.
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
  widget->hide();
}

}  // namespace

namespace {

// Maps the command table's icon kind to one of the style's standard pictures. ToolIcon::None ends
// at SP_CustomBase, as does any value the switch does not list.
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
  return QStyle::SP_CustomBase;
}

}  // namespace

// Each button is entered in commandControls_ with no menu item. Its text stays empty until
// RetranslateCommands sets it, and its tip names the row's keys. The Exit row calls Exit, so it is
// not refused while a command runs and goes through closeEvent's questions. Every other button
// goes through RunFrom.
void FrmMain::AddToolButton(const app::CommandRow& row) {
  auto* button = new QToolButton(this);
  button->setObjectName(row.toolName);
  button->setIcon(style()->standardIcon(PictureOf(row.toolIcon)));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setMinimumWidth(56);
  // The tool bar must already exist: BuildToolBar creates it before any button is added.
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

// Steps in order: create the tool bar, collect the table's rows that have a tool caption and are
// offered by this edition, order them by toolPlace, add the buttons, then put the stop button in.
// The constructor calls this before BuildCentralArea and BuildMenus.
void FrmMain::BuildToolBar() {
  auto* toolBar = addToolBar(QString());
  toolBar->setObjectName("ToolBar");
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  // The tool bar cannot be moved, floated or hidden through its toggle action. The window's
  // context menu, which would list tool bars and docks, is turned off as well.
  toolBar->toggleViewAction()->setEnabled(false);
  setContextMenuPolicy(Qt::NoContextMenu);

  std::vector<const app::CommandRow*> tools;
  for (const app::CommandRow& row : app::CommandTable()) {
    if (row.toolCaption != nullptr && app::Offered(row, edition_)) tools.push_back(&row);
  }
  // std::sort is not stable, so rows with the same toolPlace come in no fixed order.
  std::sort(tools.begin(), tools.end(), [](const app::CommandRow* a, const app::CommandRow* b) {
    return a->toolPlace < b->toolPlace;
  });
  for (const app::CommandRow* row : tools) AddToolButton(*row);
  BuildStopButton();
  // SetBusy starts and stops this timer. Each timeout runs ShowBusyTime, which shows nothing until
  // TransferTime::kShowAfterMs has passed and nothing while the progress bar is visible.
  busyClock_ = new QTimer(this);
  busyClock_->setObjectName("BusyClock");
  busyClock_->setInterval(500);
  connect(busyClock_, &QTimer::timeout, this, &FrmMain::ShowBusyTime);
}

void FrmMain::BuildStopButton() {
  auto* toolBar = findChild<QToolBar*>("ToolBar");
  // The stop button is inserted before the button added last, which is the tool with the highest
  // toolPlace.
  QAction* exitAction = toolBar->actions().constLast();
  cmdStop_ = new QToolButton(this);
  cmdStop_->setObjectName("Cmd_Stop");
  // The stop button is entered with no shortcut, so its tip names no key, although Esc also
  // reaches RequestStop.
  commandControls_.push_back({nullptr, cmdStop_, &kStopCaption});
  cmdStop_->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  cmdStop_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  cmdStop_->setMinimumWidth(56);
  toolBar->insertWidget(exitAction, cmdStop_);
  // The button is off at rest, and SetBusy enables it only while a command runs. The Esc shortcut
  // below is always live, but RequestStop does nothing unless session_->commandRunning is set.
  cmdStop_->setEnabled(false);
  connect(cmdStop_, &QToolButton::clicked, this, &FrmMain::RequestStop);
  // A shortcut of the button's own would press it only after its 100 ms click animation.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &FrmMain::RequestStop);
}

void FrmMain::BuildCentralArea() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  // The system's fixed-pitch font keeps the dump's columns lined up.
  const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Exactly one of richDump_ and plainDump_ is created. Both get the same object name, so a lookup
  // by that name finds whichever one this edition uses.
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
    // Set after setFont, because DumpMinimumHeight measures with the widget's font metrics.
    richDump_->setMinimumHeight(DumpMinimumHeight(*richDump_));
  } else {
    plainDump_ = new QPlainTextEdit(central);
    plainDump_->setLineWrapMode(QPlainTextEdit::NoWrap);
    plainDump_->setFont(fixedFont);
    plainDump_->setObjectName("TxtDataBuffDispBox");
    plainDump_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeViewOnly(*plainDump_);
    plainDump_->setAcceptDrops(false);  // a dropped file goes to the window, to be loaded
    layout->addWidget(plainDump_, 1);
    plainDump_->setMinimumHeight(DumpMinimumHeight(*plainDump_));
  }

  auto* status = new QGridLayout;
  // Only column 1 stretches; the captions in column 0 and the verify column in column 2 keep their
  // natural width. The grid holds three rows: system information (row 0), the progress row (row 1)
  // and the operation line (row 2).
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
  // The height fits three text lines plus the frame. For example, a line spacing of 15 and a frame
  // of 1 give 45 + 2 + 10 = 57 pixels. The height is fixed, so longer information is cut off
  // rather than growing the row.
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
  // The minimum width is the width of kWidestTimeText in the current language. It is worked out
  // again on every language switch, so the label does not change size as the time's digits change.
  FollowLanguage(progressTime_, [this] {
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

  // The port and device labels show these texts until the core first sets them.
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
  // A dark background, with the text colour ColourOf gives for the default label colour.
  devicePalette.setColor(QPalette::Window, QColor(32, 32, 32));
  devicePalette.setColor(QPalette::WindowText, ColourOf(DeviceLabelColour::Default));
  lblDeviceName_->setPalette(devicePalette);
  progressRow->addWidget(lblDeviceName_);

  // The button and count field exist only in editions that offer the repeated verify. Otherwise
  // txtVerifyTimesInput_ stays null, Attach skips following it, and the count label goes at the
  // end of the progress row instead.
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
    // The count starts at 10. Attach copies the text into form_.verifyTimesText and follows every
    // change, so the command reads the count from form_ rather than from this field.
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
  // In either place the count label is hidden at rest but keeps its room.
  KeepRoomWhenHidden(lblVerifyCountDisp_);
  // A column span of -1 stretches the progress row from column 1 to the grid's last column.
  status->addLayout(progressRow, 1, 1, 1, -1);

  auto* operationInfoCaption = new QLabel(central);
  SetTextFollowing(operationInfoCaption, kOperationInfoCaption);
  status->addWidget(operationInfoCaption, 2, 0);
  // The operation line starts with the greeting, matching greetingShown_'s initial true.
  // RetranslateUi sets the greeting again while it is still shown.
  lblOperationInfoDisp_ = BorderedLabel(Caption(kGreetingText), "LblOperationInfoDisp", central);
  status->addWidget(lblOperationInfoDisp_, 2, 1, 1, -1);

  // Kept for the timing check; nothing shows it.
  cmdTestDelay_ = new QPushButton(QStringLiteral("TestDelay"), central);
  cmdTestDelay_->setObjectName("CmdTestDelay");
  cmdTestDelay_->hide();
  // TestDelay runs kTestDelayRounds (101) waits of kTestDelayMs (60 ms) through platform::DelayMs,
  // about 6.06 seconds in all. The button is disabled during the wait.
  connect(cmdTestDelay_, &QPushButton::clicked, this, &FrmMain::TestDelay);

  setCentralWidget(central);
}

// The title starts empty and is recorded in menuTitles_, so RetranslateCommands sets it now and
// after every language change. A null parent puts the menu on the menu bar.
QMenu* FrmMain::AddMenu(QMenu* parent, const char* objectName, const text::Text& title) {
  QMenu* menu = parent != nullptr ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
  menu->setObjectName(objectName);
  menuTitles_.emplace_back(menu, &title);
  return menu;
}

// A row the edition does not offer is skipped, unless hiddenWhenOff is set; then its item exists
// but is hidden and disabled. For separatorAbove, null means no separator, an empty string means
// an unnamed one, and any other text becomes the separator's object name.
void FrmMain::AddCommandItem(QMenu* menu, const app::CommandRow& row) {
  const bool offered = app::Offered(row, edition_);
  if (!offered && !row.hiddenWhenOff) return;
  if (row.separatorAbove != nullptr) {
    AddSeparator(menu, *row.separatorAbove != '\0' ? row.separatorAbove : nullptr);
  }
  QAction* action = menu->addAction(QString());
  // In a short options menu, a row marked AsSetupItem takes the 设置 submenu's object name and
  // caption, so it stands where that submenu would be.
  const bool asSetup =
      edition_.shortOptionsMenu && row.inShortOptionsMenu == app::InShortOptionsMenu::AsSetupItem;
  action->setObjectName(asSetup ? "MNU_Select_Setup" : row.objectName);
  commandControls_.push_back({action, nullptr, asSetup ? &app::SetupCaption() : &row.caption});
  if (row.shortcut != nullptr) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
  // itemEnabledBy is a pointer to one of the edition's bool members. When it is set, the item is
  // enabled only if the row is offered and that flag is true.
  action->setEnabled(offered && (row.itemEnabledBy == nullptr || edition_.*row.itemEnabledBy));
  action->setVisible(offered);
  // There are three kinds of handler. Exit closes the window. Window rows look up windowActions_
  // when triggered, so SetWindowAction can come after the menus are built; they do nothing with no
  // registered action, no session or a running command. Rows with a run function go through Run.
  // Any other row's item gets no handler.
  if (row.command == Command::Exit) {
    connect(action, &QAction::triggered, this, &FrmMain::Exit);
  } else if (row.byTheWindow) {
    const Command command = row.command;
    connect(action, &QAction::triggered, this, [this, command] {
      const auto found = windowActions_.find(command);
      if (found != windowActions_.end() && session_ != nullptr && !session_->commandRunning) {
        found->second(*session_);
      }
    });
  } else if (row.run != nullptr) {
    const Command command = row.command;
    connect(action, &QAction::triggered, this, [this, command] {
      if (!Run(command)) ShowRefusal();
    });
    // Only these items go into commandItems_, so SetBusy greys them while a command runs. Exit and
    // the window rows stay as they are.
    commandItems_.push_back(action);
  }
}

void FrmMain::SetWindowAction(app::Command command, std::function<void(app::Session&)> action) {
  // Registering a second action for the same command replaces the first.
  windowActions_[command] = std::move(action);
}

QAction* FrmMain::AddSeparator(QMenu* menu, const char* objectName) {
  QAction* separator = menu->addSeparator();
  if (objectName != nullptr) separator->setObjectName(objectName);
  return separator;
}

// A row with no object name, or with Menu::None, gets no item. In short-options editions, Setup
// and Options rows go straight into the options menu, except those marked LeftOut.
QMenu* FrmMain::MenuOf(const app::CommandRow& row, const std::vector<QMenu*>& menus) const {
  using app::Menu;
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
  if (!edition_.shortOptionsMenu) {
    menus[static_cast<std::size_t>(Menu::Setup)] =
        AddMenu(select, "MNU_Select_Setup", app::SetupCaption());
  }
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
  commandItems_.push_back(sparseTransferItem_);
  connect(sparseTransferItem_, &QAction::triggered, this, [this](bool on) {
    if (session_ != nullptr) app::SetSparseTransfer(*session_, on);
  });
  connect(select, &QMenu::aboutToShow, this, [this] {
    if (session_ != nullptr) sparseTransferItem_->setChecked(session_->sparseTransfer);
  });
}

void FrmMain::RetranslateCommands() {
  // Tr is looked up again on each call, so a language switch changes every title without
  // rebuilding the menus.
  for (const auto& [menu, title] : menuTitles_) menu->setTitle(Caption(text::Tr(*title)));
  if (auto* toolBar = findChild<QToolBar*>("ToolBar")) {
    toolBar->setWindowTitle(Caption(text::Tr(kToolBarTitle)));
  }
  for (const CommandControl& control : commandControls_) {
    const QString words = Caption(text::Tr(*control.words));
    if (control.item != nullptr) {
      control.item->setText(words);
      // The tip drops the '&' mnemonic markers. The copy is needed because QString::remove changes
      // the string it is called on and must not touch the item's text.
      control.item->setToolTip(QString(words).remove(QLatin1Char('&')));
    } else {
      control.button->setText(words);
      QString tip = words;
      if (control.shortcut != nullptr) {
        // The keys are shown in the platform's own notation. For example, a row with "Ctrl+O"
        // gives a tip such as "打开 (Ctrl+O)".
        tip +=
            QStringLiteral(" (") +
            QKeySequence(QString::fromLatin1(control.shortcut)).toString(QKeySequence::NativeText) +
            QLatin1Char(')');
      }
      control.button->setToolTip(tip);
    }
  }
  // The sparse-transfer item has no CommandControl, so it is set here. BuildMenus must have
  // created it, which is why the constructor calls this after BuildMenus.
  sparseTransferItem_->setText(Caption(text::Tr(app::kSparseTransferCaption)));
}

// Needs BuildMenus to have made "MNU_Select". The QActionGroup makes the items exclusive. Each
// item's check follows CurrentLanguage through FollowLanguage, while its text is set once.
// Choosing an item goes through ChooseLanguage, which saves the choice when a session is attached
// and switches only to a different language.
void FrmMain::BuildLanguageMenu() {
  QMenu* select = findChild<QMenu*>("MNU_Select");
  AddSeparator(select, "MNU_Select_SeparateLanguage");
  QMenu* languages = select->addMenu(QString());
  languages->setObjectName("MNU_Select_Language");
  FollowLanguage(languages, [languages] { languages->setTitle(Caption(kLanguageMenuCaption)); });
  auto* group = new QActionGroup(languages);
  for (const auto& [language, name] : {std::pair{app::Language::Chinese, kChineseLanguageName},
                                       std::pair{app::Language::English, kEnglishLanguageName}}) {
    QAction* item = languages->addAction(Caption(name));
    item->setObjectName(QStringLiteral("MNU_Select_Language_") +
                        QString::fromLatin1(app::LanguageName(language)));
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
    FollowLanguage(item, [item, language] { item->setChecked(CurrentLanguage() == language); });
  }
}

}  // namespace corvane::gui
