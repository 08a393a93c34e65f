#include "gui/frm_main.h"

#include <QAction>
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
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/device_command_texts.h"
#include "app/file_history.h"
#include "app/operation_log.h"
#include "app/own_settings.h"
#include "app/port_mapping_dialog.h"
#include "app/session.h"
#include "app/sparse_transfer.h"
#include "app/startup.h"
#include "gui/frm_gang.h"
#include "gui/frm_production.h"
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

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kTestDelayRounds = 101;
constexpr const char* kGeometryKey = "WindowGeometry";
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
  return MessageAnswer::Ok;
}

}  // namespace

FrmMain::FrmMain(const app::Edition& edition, QWidget* parent)
    : QMainWindow(parent), edition_(edition) {
  setObjectName("FrmMain");
  setWindowTitle(Caption(edition.caption));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildToolBar();
  BuildCentralArea();
  BuildMenus();
  logWidget_ = new OperationLogWidget(this);
  addDockWidget(Qt::BottomDockWidgetArea, logWidget_);
  QMenu* windowMenu = findChild<QMenu*>("MNU_Window");
  QAction* showLog = logWidget_->toggleViewAction();
  showLog->setText(Caption("操作日志"));
  showLog->setObjectName("MNU_Window_OperationLog");
  windowMenu->addAction(showLog);
  QAction* clearLog = windowMenu->addAction(Caption("清除操作日志"));
  clearLog->setObjectName("MNU_Window_ClearLog");
  connect(clearLog, &QAction::triggered, logWidget_->ClearAction(), &QAction::trigger);
  habits_ = new WindowHabits(*this);
  AddProductionItems(*this);
  AddGangItem(*this);
  // The usual size where the screen has room for it; at a large scale the layout's own minimum,
  // so that the whole window stays on the screen.
  resize(kWindowWidth, kWindowHeight);
  PlaceOnScreen(false);
}

void FrmMain::PlaceOnScreen(bool keepPosition) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect placed = PlaceWindow(QRect(pos(), size()), minimumSizeHint(),
                                   screen->availableGeometry(), keepPosition);
  resize(placed.size());
  move(placed.topLeft());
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
    session.verifyTimesText = CoreText(txtVerifyTimesInput_->text());
    connect(txtVerifyTimesInput_, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (session_ != nullptr) session_->verifyTimesText = CoreText(text);
    });
  }
}

QToolButton* FrmMain::AddToolButton(const char* objectName, const char* caption, int icon) {
  auto* button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setText(Caption(caption));
  button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setMinimumWidth(56);
  findChild<QToolBar*>("ToolBar")->addWidget(button);
  return button;
}

void FrmMain::BuildToolBar() {
  auto* toolBar = addToolBar(Caption("工具栏"));
  toolBar->setObjectName("ToolBar");
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  toolBar->toggleViewAction()->setEnabled(false);
  setContextMenuPolicy(Qt::NoContextMenu);

  struct Tool {
    const char* name;
    const char* caption;
    QStyle::StandardPixmap icon;
    std::optional<Command> command;  // none: the exit button
  };
  const Tool tools[] = {
      {"Cmd_FileOpen", "打开", QStyle::SP_DialogOpenButton, Command::OpenFile},
      {"Cmd_FileSave", "保存", QStyle::SP_DialogSaveButton, Command::SaveFile},
      {"Cmd_DeviceSelect", "选器件", QStyle::SP_FileDialogListView, Command::SelectDevice},
      {"Cmd_DeviceSignature", "特征字", QStyle::SP_FileDialogInfoView, Command::ReadSignature},
      {"Cmd_AutoExec", "自动", QStyle::SP_MediaPlay, Command::AutoExec},
      {"Cmd_DeviceErase", "擦除", QStyle::SP_DialogResetButton, Command::Erase},
      {"Cmd_DeviceProgram", "编程", QStyle::SP_ArrowDown, Command::Program},
      {"Cmd_DeviceVerify", "校验", QStyle::SP_DialogApplyButton, Command::Verify},
      {"Cmd_DeviceLock", "加密", QStyle::SP_MessageBoxWarning, Command::Lock},
      {"Cmd_DeviceRead", "读出", QStyle::SP_ArrowUp, Command::Read},
      {"Cmd_AppExit", "退出", QStyle::SP_DialogCloseButton, std::nullopt},
  };
  for (const Tool& tool : tools) {
    QToolButton* button = AddToolButton(tool.name, tool.caption, tool.icon);
    if (tool.command) {
      const Command command = *tool.command;
      connect(button, &QToolButton::clicked, this,
              [this, button, command] { RunFrom(button, command); });
    } else {
      connect(button, &QToolButton::clicked, this, &FrmMain::Exit);
    }
  }
  BuildStopButton();
  busyClock_ = new QTimer(this);
  busyClock_->setObjectName("BusyClock");
  busyClock_->setInterval(500);
  connect(busyClock_, &QTimer::timeout, this, &FrmMain::ShowBusyTime);
}

void FrmMain::BuildStopButton() {
  auto* toolBar = findChild<QToolBar*>("ToolBar");
  QAction* exitAction = toolBar->actions().constLast();
  cmdStop_ = new QToolButton(this);
  cmdStop_->setObjectName("Cmd_Stop");
  cmdStop_->setText(Caption("停止"));
  cmdStop_->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  cmdStop_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  cmdStop_->setMinimumWidth(56);
  toolBar->insertWidget(exitAction, cmdStop_);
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
  SetLabelText(progressTime_, Caption(kBusyTimePrefix + app::DurationText(elapsed)));
}

void FrmMain::RequestStop() {
  if (session_ != nullptr && session_->commandRunning) session_->stop.Request();
}

void FrmMain::BuildCentralArea() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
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
  status->setColumnStretch(1, 1);
  layout->addLayout(status);

  status->addWidget(new QLabel(Caption("系统信息"), central), 0, 0, Qt::AlignTop);
  lblSysInformationDisp_ = new SysInfoLabel(central);
  lblSysInformationDisp_->setObjectName("lblSysInformationDisp");
  lblSysInformationDisp_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblSysInformationDisp_->setTextFormat(Qt::PlainText);
  lblSysInformationDisp_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblSysInformationDisp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblSysInformationDisp_->setFixedHeight(lblSysInformationDisp_->fontMetrics().lineSpacing() * 3 +
                                         2 * lblSysInformationDisp_->frameWidth() + 10);
  status->addWidget(lblSysInformationDisp_, 0, 1);

  lblVerifyCountDisp_ = new QLabel(central);
  lblVerifyCountDisp_->setObjectName("lblVerifyCountDisp");
  lblVerifyCountDisp_->setMinimumWidth(24);

  auto* progressRow = new QHBoxLayout;
  progressPrompt_ = new QLabel(Caption("完成进度"), central);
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
  progressTime_->setMinimumWidth(
      progressTime_->fontMetrics().horizontalAdvance(Caption("已用 00:00，剩余 00:00")));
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

  if (edition_.repeatedVerify) {
    // The repeated verify sits right of the narrowed system information label.
    auto* verifyColumn = new QVBoxLayout;
    auto* cmdVerifyMuchTimes = new QPushButton(Caption("多次校验"), central);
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
  status->addLayout(progressRow, 1, 1, 1, -1);

  status->addWidget(new QLabel(Caption("操作信息"), central), 2, 0);
  lblOperationInfoDisp_ = BorderedLabel(Caption("梦想成就未来"), "LblOperationInfoDisp", central);
  status->addWidget(lblOperationInfoDisp_, 2, 1, 1, -1);

  // Kept for the timing check; nothing shows it.
  cmdTestDelay_ = new QPushButton(QStringLiteral("TestDelay"), central);
  cmdTestDelay_->setObjectName("CmdTestDelay");
  cmdTestDelay_->hide();
  connect(cmdTestDelay_, &QPushButton::clicked, this, &FrmMain::TestDelay);

  setCentralWidget(central);
}

QAction* FrmMain::AddItem(QMenu* menu, const char* objectName, const char* caption) {
  QAction* action = menu->addAction(Caption(caption));
  action->setObjectName(objectName);
  return action;
}

QAction* FrmMain::AddCommandItem(QMenu* menu, const char* objectName, const char* caption,
                                 Command command) {
  QAction* action = AddItem(menu, objectName, caption);
  connect(action, &QAction::triggered, this, [this, command] {
    if (!Run(command)) ShowRefusal();
  });
  commandItems_.push_back(action);
  return action;
}

QAction* FrmMain::AddSeparator(QMenu* menu, const char* objectName) {
  QAction* separator = menu->addSeparator();
  if (objectName != nullptr) separator->setObjectName(objectName);
  return separator;
}

void FrmMain::BuildMenus() {
  const app::Edition& edition = edition_;
  QMenuBar* bar = menuBar();

  QMenu* file = bar->addMenu(Caption("文件(&F)"));
  file->setObjectName("MNU_File");
  AddCommandItem(file, "MNU_File_FileOpen", "装入文件", Command::OpenFile);
  AddCommandItem(file, "MNU_File_FileSave", "保存文件", Command::SaveFile);
  AddSeparator(file);
  QAction* exit = AddItem(file, "MNU_File_Exit", "退出(&Q)");
  connect(exit, &QAction::triggered, this, &FrmMain::Exit);

  QMenu* edit = bar->addMenu(Caption("编辑(&E)"));
  edit->setObjectName("MNU_Edit");
  AddCommandItem(edit, "MNU_Edit_Edit", "编辑", Command::Edit)
      ->setEnabled(edition.editAndFindItems);
  AddCommandItem(edit, "MNU_Edit_FillBuff", "填充缓冲区", Command::FillBuffer);
  AddCommandItem(edit, "MNU_Edit_Find", "查找", Command::Find)
      ->setEnabled(edition.editAndFindItems);

  QMenu* device = bar->addMenu(Caption("操作器件(&D)"));
  device->setObjectName("MNU_Device");
  AddCommandItem(device, "MNU_Device_DeviceSelect", "选择器件", Command::SelectDevice);
  AddCommandItem(device, "MNU_ReadDeviceSignature", "读特征字", Command::ReadSignature);
  AddCommandItem(device, "MNU_AutoExec", "自动操作", Command::AutoExec);
  AddSeparator(device);
  AddCommandItem(device, "MNU_Device_Run", "运行操作", Command::Run)->setEnabled(edition.runItem);
  AddCommandItem(device, "MNU_Device_Program", "编程", Command::Program);
  AddCommandItem(device, "MNU_Device_Read", "读入", Command::Read);
  AddCommandItem(device, "MNU_Device_Verify", "校验", Command::Verify);
  AddCommandItem(device, "MNU_Device_Compare", "比较", Command::Compare);
  AddCommandItem(device, "MNU_Device_Lock", "加密", Command::Lock);
  AddSeparator(device);
  AddCommandItem(device, "MNU_Device_Erase", "擦除", Command::Erase);
  AddCommandItem(device, "MNU_Device_CheckBank", "查空", Command::CheckBlank);

  QMenu* select = bar->addMenu(Caption("选项(&S)"));
  select->setObjectName("MNU_Select");
  if (edition.shortOptionsMenu) {
    AddCommandItem(select, "MNU_Select_Setup", "设置", Command::SetCommPort);
    AddCommandItem(select, "MNU_Select_PortMapping", app::kPortMappingMenuText, Command::MapPorts);
    AddItem(select, "MNU_Select_HugeNumber", "批量模式");
    AddItem(select, "MNU_Select_SetMusic", "设置音乐");
    AddItem(select, "MNU_Select_SetBackgroundPhoto", "设置背景");
  } else {
    QMenu* setup = select->addMenu(Caption("设置"));
    setup->setObjectName("MNU_Select_Setup");
    AddCommandItem(setup, "MNU_Select_SetCommPort", "设置通讯端口", Command::SetCommPort);
    AddCommandItem(setup, "MNU_Select_PortMapping", app::kPortMappingMenuText, Command::MapPorts);
    AddCommandItem(setup, "MNU_Select_SetAutoExecOption", "设置自动选项",
                   Command::SetAutoExecOption);
    for (auto [name, caption] : {std::pair{"MNU_Select_SetMusic", "设置音乐"},
                                 std::pair{"MNU_Select_SetBackgroundPhoto", "设置背景"}}) {
      QAction* item = AddItem(setup, name, caption);
      item->setEnabled(edition.musicBackgroundAndBatchItems);
      item->setVisible(edition.musicBackgroundAndBatchItems);
    }
    if (edition.lockLevelDialog) {
      AddCommandItem(setup, "MNU_Option_SetLockLevel", "设置加密等级", Command::SetLockLevel);
    }
    QAction* hugeNumber = AddItem(select, "MNU_Select_HugeNumber", "批量模式");
    hugeNumber->setEnabled(false);
    hugeNumber->setVisible(edition.musicBackgroundAndBatchItems);
    AddCommandItem(select, "MNU_Select_TestOnLine", "联机测试", Command::OnLineTest);
    if (edition.resetCommand) {
      AddSeparator(select, "MNU_Option_Seperate1");
      AddCommandItem(select, "MNU_Option_ResetMachine", "复位机器", Command::ResetMachine);
    }
  }

  // Off unless chosen; the automatic options dialog changes it too, so it is read on opening.
  AddSeparator(select, "MNU_Select_SeparateSparse");
  sparseTransferItem_ =
      AddItem(select, "MNU_Select_SparseTransfer", text::Tr(app::kSparseTransferCaption).c_str());
  sparseTransferItem_->setCheckable(true);
  commandItems_.push_back(sparseTransferItem_);
  connect(sparseTransferItem_, &QAction::triggered, this, [this](bool on) {
    if (session_ != nullptr) app::SetSparseTransfer(*session_, on);
  });
  connect(select, &QMenu::aboutToShow, this, [this] {
    if (session_ != nullptr) sparseTransferItem_->setChecked(session_->sparseTransfer);
  });

  QMenu* window = bar->addMenu(Caption("窗口(&W)"));
  window->setObjectName("MNU_Window");

  QMenu* help = bar->addMenu(Caption("帮助(&H)"));
  help->setObjectName("MNU_Help");
  AddItem(help, "MNU_Help_Help", "帮助")->setEnabled(edition.helpItem);
  AddCommandItem(help, "MNU_Help_Service", "联系我们", Command::ContactUs);
  AddSeparator(help);
  AddCommandItem(help, "MNU_Help_About", "关于编程器", Command::About);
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
  const bool ran = app::Execute(*session_, *dialogs_, command);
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
  refusalNotice_ = Caption(kCommandRefusedText);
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
  const std::string& program = edition_.title;
  if (const auto saved = settings.Get(program, app::kOwnSettingsSection, kGeometryKey)) {
    if (restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*saved)))) {
      PlaceOnScreen(true);  // the scale or the screen may have changed since
    }
  }
  const auto logShown = settings.Get(program, app::kOwnSettingsSection, kLogShownKey);
  logWidget_->setVisible(logShown.value_or("0") == "1");
}

void FrmMain::SaveLook() {
  platform::SettingsStore& settings = session_->machine.settings;
  const std::string& program = edition_.title;
  settings.Set(program, app::kOwnSettingsSection, kGeometryKey,
               saveGeometry().toBase64().toStdString());
  settings.Set(program, app::kOwnSettingsSection, kLogShownKey,
               logWidget_->isVisible() ? "1" : "0");
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (StopBeforeExit()) {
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

QWidget* FrmMain::BoxOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return this;
}

void FrmMain::SetLabelText(QLabel* label, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  // Long loops do not pump events: show the change now.
  if (label->isVisible()) label->repaint();
}

void FrmMain::SetOperationLine(const std::string& text) {
  SetLabelText(lblOperationInfoDisp_, DisplayText(text));
}

MessageAnswer FrmMain::ShowMessage(const platform::MessageRequest& request) {
  if (Exiting()) return StoppingAnswer(request.buttons);
  return RunMessageBox(request, BoxOwner());
}

void FrmMain::ProgressStart(int maximum) {
  if (session_ != nullptr) transferTime_.Start(session_->machine.timing.clock.NowMs(), maximum);
  progressTime_->clear();
  progressTime_->show();
  progressBar_->setRange(0, maximum);
  progressBar_->setValue(0);
  progressRatio_->setText(QStringLiteral("0%"));
  progressPrompt_->show();
  progressBar_->show();
  progressRatio_->show();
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
  if (showFull) SetLabelText(progressRatio_, QStringLiteral("100%"));
  progressPrompt_->hide();
  progressBar_->hide();
  progressRatio_->hide();
  progressTime_->hide();
}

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
  if (palette.color(QPalette::WindowText) != wanted) {
    palette.setColor(QPalette::WindowText, wanted);
    lblDeviceName_->setPalette(palette);
    lblDeviceName_->update();
  }
  SetLabelText(lblDeviceName_, DisplayText(text));
}

void FrmMain::SetSysInformation(const std::string& text) {
  lblSysInformationDisp_->SetLines(DisplayText(text));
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
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return CoreText(dialog.textValue());
}

std::optional<std::string> FrmMain::AskOpenFileName(const std::string& title,
                                                    const std::string& filter) {
  if (Exiting()) return std::nullopt;
  const QString folder = session_ != nullptr ? Caption(app::LastFolder(*session_)) : QString();
  const QString path =
      QFileDialog::getOpenFileName(BoxOwner(), Caption(title), folder, Caption(filter));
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
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(Caption(offsetLabel), &dialog), row, 0);
    grid->addWidget(offset, row, 1);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return platform::OpenFileChoice{CoreText(dialog.selectedFiles().front()),
                                  CoreText(offset->text())};
}

}  // namespace corvane::gui
