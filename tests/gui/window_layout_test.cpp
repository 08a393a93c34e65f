/*
 * Pins down the main window's shape for each edition. It covers the menu outline with object
 * names, captions and disabled or hidden marks, the tool bar's order and captions, the initial
 * labels and hidden widgets, and which editions have the repeated verify and the rich-text dump
 * view. Expected menus are built from shared blocks by Join and compared line by line with
 * MenuOutline. The EveryEdition suite repeats the tool-bar and size checks for all three editions,
 * PlaceWindow is checked alone on worked rectangles, and a last test shrinks the shown window to
 * keep eight dump rows beside the log dock.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "app/session/device_setup.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

using Lines = std::vector<std::string>;

struct ToolInfo {
  std::string name;
  std::string caption;
  bool enabled;
};

// Walks the tool bar's actions in order and keeps only those whose widget is a QToolButton, so
// separators drop out of the list.
std::vector<ToolInfo> ToolButtons(FrmMain& window) {
  std::vector<ToolInfo> tools;
  auto* toolBar = window.findChild<QToolBar*>("ToolBar");
  for (QAction* action : toolBar->actions()) {
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
      tools.push_back(
          {button->objectName().toStdString(), button->text().toStdString(), button->isEnabled()});
    }
  }
  return tools;
}

// Menu lines from File through Device, in the form these tests expect from MenuOutline: two spaces
// of indent per level, "---" plus an optional object name for a separator, and [disabled] or
// [hidden] appended.
const Lines kFileToDevice = {
    "MNU_File 文件(&F)",
    "  MNU_File_FileOpen 装入文件",
    "  MNU_File_FileSave 保存文件",
    "  MNU_File_SaveRange 保存地址范围…",
    "  MNU_File_Recent 最近的文件 [disabled]",
    "  --- MNU_File_SeparateJobs",
    "  MNU_File_OpenJob 打开作业…",
    "  MNU_File_SaveJob 保存作业…",
    "  MNU_File_ExportResults 导出结果…",
    "  ---",
    "  MNU_File_Exit 退出(&Q)",
    "MNU_Edit 编辑(&E)",
    "  MNU_Edit_Edit 编辑",
    "  MNU_Edit_FillBuff 填充缓冲区",
    "  MNU_Edit_Find 查找",
    "MNU_Device 操作器件(&D)",
    "  MNU_Device_DeviceSelect 选择器件",
    "  MNU_ReadDeviceSignature 读特征字",
    "  MNU_AutoExec 自动操作",
    "  ---",
    "  MNU_Device_Run 运行操作",
    "  MNU_Device_Program 编程",
    "  MNU_Device_Read 读入",
    "  MNU_Device_Verify 校验",
    "  MNU_Device_Compare 比较",
    "  MNU_Device_Lock 加密",
    "  ---",
    "  MNU_Device_Erase 擦除",
    "  MNU_Device_CheckBank 查空",
    "  --- MNU_Device_SeparateGang",
    "  MNU_Device_Gang 多机编程",
};

// The closing menus shared by the programmer and At29c256 editions. The boot-loader edition spells
// its own out because its Help item is disabled.
const Lines kWindowAndHelp = {
    "MNU_Window 窗口(&W)",
    "  MNU_Window_OperationLog 操作日志",
    "  MNU_Window_ClearLog 清除操作日志",
    "MNU_Help 帮助(&H)",
    "  MNU_Help_Help 帮助",
    "  MNU_Help_Service 联系我们",
    "  ---",
    "  MNU_Help_About 关于编程器",
};

// Concatenates the blocks in the order given, so menu order follows argument order.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The programmer edition nests port, port mapping, auto options, music and background under Setup,
// and shows batch mode disabled.
TEST(WindowLayout, ProgrammerMenusInOrderWithNamesAndStates) {
  WindowFixture fixture;
  const Lines expected = Join({kFileToDevice,
                               {
                                   "MNU_Select 选项(&S)",
                                   "  MNU_Select_Setup 设置",
                                   "    MNU_Select_SetCommPort 设置通讯端口",
                                   "    MNU_Select_PortMapping 端口映射...",
                                   "    MNU_Select_SetAutoExecOption 设置自动选项",
                                   "    MNU_Select_SetMusic 设置音乐",
                                   "    MNU_Select_SetBackgroundPhoto 设置背景",
                                   "  MNU_Select_HugeNumber 批量模式 [disabled]",
                                   "  MNU_Select_TestOnLine 联机测试",
                                   "  --- MNU_Select_SeparateSparse",
                                   "  MNU_Select_SparseTransfer 跳过空白数据块",
                                   "  --- MNU_Select_SeparateLanguage",
                                   "  MNU_Select_Language 语言",
                                   "    MNU_Select_Language_zh_CN 简体中文",
                                   "    MNU_Select_Language_en English",
                               },
                               kWindowAndHelp});
  EXPECT_EQ(MenuOutline(fixture.window), expected);
}

// At29c256 keeps Setup flat and enables batch mode, with no comm-port or on-line test items.
TEST(WindowLayout, At29c256HasItsShortOptionsMenu) {
  WindowFixture fixture(app::At29c256Edition());
  const Lines expected = Join({kFileToDevice,
                               {
                                   "MNU_Select 选项(&S)",
                                   "  MNU_Select_Setup 设置",
                                   "  MNU_Select_PortMapping 端口映射...",
                                   "  MNU_Select_HugeNumber 批量模式",
                                   "  MNU_Select_SetMusic 设置音乐",
                                   "  MNU_Select_SetBackgroundPhoto 设置背景",
                                   "  --- MNU_Select_SeparateSparse",
                                   "  MNU_Select_SparseTransfer 跳过空白数据块",
                                   "  --- MNU_Select_SeparateLanguage",
                                   "  MNU_Select_Language 语言",
                                   "    MNU_Select_Language_zh_CN 简体中文",
                                   "    MNU_Select_Language_en English",
                               },
                               kWindowAndHelp});
  EXPECT_EQ(MenuOutline(fixture.window), expected);
}

// Listed in full because this edition disables Edit, Find, Run and Help items, hides three Options
// items and adds lock level and reset.
TEST(WindowLayout, P89c61x2DisablesHidesAndAddsItems) {
  WindowFixture fixture(app::P89c61x2Edition());
  const Lines expected = {
      "MNU_File 文件(&F)",
      "  MNU_File_FileOpen 装入文件",
      "  MNU_File_FileSave 保存文件",
      "  MNU_File_SaveRange 保存地址范围…",
      "  MNU_File_Recent 最近的文件 [disabled]",
      "  --- MNU_File_SeparateJobs",
      "  MNU_File_OpenJob 打开作业…",
      "  MNU_File_SaveJob 保存作业…",
      "  MNU_File_ExportResults 导出结果…",
      "  ---",
      "  MNU_File_Exit 退出(&Q)",
      "MNU_Edit 编辑(&E)",
      "  MNU_Edit_Edit 编辑 [disabled]",
      "  MNU_Edit_FillBuff 填充缓冲区",
      "  MNU_Edit_Find 查找 [disabled]",
      "MNU_Device 操作器件(&D)",
      "  MNU_Device_DeviceSelect 选择器件",
      "  MNU_ReadDeviceSignature 读特征字",
      "  MNU_AutoExec 自动操作",
      "  ---",
      "  MNU_Device_Run 运行操作 [disabled]",
      "  MNU_Device_Program 编程",
      "  MNU_Device_Read 读入",
      "  MNU_Device_Verify 校验",
      "  MNU_Device_Compare 比较",
      "  MNU_Device_Lock 加密",
      "  ---",
      "  MNU_Device_Erase 擦除",
      "  MNU_Device_CheckBank 查空",
      "  --- MNU_Device_SeparateGang",
      "  MNU_Device_Gang 多机编程",
      "MNU_Select 选项(&S)",
      "  MNU_Select_Setup 设置",
      "    MNU_Select_SetCommPort 设置通讯端口",
      "    MNU_Select_PortMapping 端口映射...",
      "    MNU_Select_SetAutoExecOption 设置自动选项",
      "    MNU_Select_SetMusic 设置音乐 [disabled] [hidden]",
      "    MNU_Select_SetBackgroundPhoto 设置背景 [disabled] [hidden]",
      "    MNU_Option_SetLockLevel 设置加密等级",
      "  MNU_Select_HugeNumber 批量模式 [disabled] [hidden]",
      "  MNU_Select_TestOnLine 联机测试",
      "  --- MNU_Option_Seperate1",
      "  MNU_Option_ResetMachine 复位机器",
      "  --- MNU_Select_SeparateSparse",
      "  MNU_Select_SparseTransfer 跳过空白数据块",
      "  --- MNU_Select_SeparateLanguage",
      "  MNU_Select_Language 语言",
      "    MNU_Select_Language_zh_CN 简体中文",
      "    MNU_Select_Language_en English",
      "MNU_Window 窗口(&W)",
      "  MNU_Window_OperationLog 操作日志",
      "  MNU_Window_ClearLog 清除操作日志",
      "MNU_Help 帮助(&H)",
      "  MNU_Help_Help 帮助 [disabled]",
      "  MNU_Help_Service 联系我们",
      "  ---",
      "  MNU_Help_About 关于编程器",
  };
  EXPECT_EQ(MenuOutline(fixture.window), expected);
}

class EveryEdition : public ::testing::TestWithParam<const app::Edition*> {};

// At rest Stop is the only disabled tool button, and the order and captions are the same in every
// edition.
TEST_P(EveryEdition, ToolButtonsInOrderWithTheStopButtonIdleAtRest) {
  WindowFixture fixture(*GetParam());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Cmd_FileOpen", "打开"},       {"Cmd_FileSave", "保存"},
      {"Cmd_DeviceSelect", "选器件"}, {"Cmd_DeviceSignature", "特征字"},
      {"Cmd_AutoExec", "自动"},       {"Cmd_DeviceErase", "擦除"},
      {"Cmd_DeviceProgram", "编程"},  {"Cmd_DeviceVerify", "校验"},
      {"Cmd_DeviceLock", "加密"},     {"Cmd_DeviceRead", "读出"},
      {"Cmd_Stop", "停止"},           {"Cmd_AppExit", "退出"},
  };
  const std::vector<ToolInfo> tools = ToolButtons(fixture.window);
  ASSERT_EQ(tools.size(), expected.size());
  for (std::size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(tools[i].name, expected[i].first) << i;
    EXPECT_EQ(tools[i].caption, expected[i].second) << i;
    const bool stop = tools[i].name == "Cmd_Stop";  // usable only while a command runs
    EXPECT_EQ(tools[i].enabled, !stop) << tools[i].name;
  }
}

TEST_P(EveryEdition, CaptionUsualSizeResizableAndStatusAtRest) {
  WindowFixture fixture(*GetParam());
  FrmMain& window = fixture.window;
  EXPECT_EQ(window.windowTitle().toStdString(), text::Tr(GetParam()->caption));
  // The usual 800 x 600 where the screen has room for it and its frame, else what it has room
  // for; never a minimum larger than the layout needs.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The geometry must equal PlaceWindow's result for 800 by 600 on the primary screen's free area,
  // without keeping a position.
  EXPECT_EQ(window.geometry(),
            PlaceWindow(QRect(0, 0, 800, 600), window.minimumSizeHint(), screen, false));
  // The window plus kFrameAllowance must fit inside the available area.
  EXPECT_TRUE(screen.contains(QRect(window.pos(), window.size() + kFrameAllowance)));
  EXPECT_EQ(window.minimumSize(), QSize(0, 0));
  EXPECT_GT(window.maximumWidth(), 800);
  // 1280 x 900 at twice the scale leaves 640 x 450 for the window and its frame.
  const QSize needed = window.minimumSizeHint() + kFrameAllowance;
  EXPECT_LE(needed.width(), 640);
  EXPECT_LE(needed.height(), 450);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  EXPECT_EQ(window.findChild<QLabel*>("lblPrintPortNo")->text(), "Com?");
  EXPECT_EQ(window.findChild<QLabel*>("lblDeviceName")->text(), "AT89SXX");
  EXPECT_EQ(window.findChild<QLabel*>("LblOperationInfoDisp")->text(), "梦想成就未来");
  // The progress prompt, ratio, time and verify count labels are all hidden until a command shows
  // them.
  for (const char* hidden :
       {"Lbl_ProgressPrompt", "lbl_DispCompleteRatio", "lblProgressTime", "lblVerifyCountDisp"}) {
    EXPECT_TRUE(window.findChild<QLabel*>(hidden)->isHidden()) << hidden;
  }
  EXPECT_TRUE(window.findChild<QProgressBar*>("WritePGMCodeProgressBar")->isHidden());
  auto* testDelay = window.findChild<QPushButton*>("CmdTestDelay");
  ASSERT_NE(testDelay, nullptr);
  // The timing-check button exists in every edition but stays hidden.
  EXPECT_TRUE(testDelay->isHidden());
  EXPECT_EQ(testDelay->text(), "TestDelay");
}

INSTANTIATE_TEST_SUITE_P(
    Editions, EveryEdition,
    ::testing::Values(&app::ProgrammerEdition(), &app::At29c256Edition(), &app::P89c61x2Edition()),
    [](const auto& info) {
      // Builds a readable suite name from the edition's traits: a BootLoader family gives
      // P89c61x2, a Fixed auto sequence gives At29c256, and anything else gives Programmer. The
      // three editions map to three distinct names.
      return std::string(info.param->family == app::ProtocolFamily::BootLoader  ? "P89c61x2"
                         : info.param->autoSequence == app::AutoSequence::Fixed ? "At29c256"
                                                                                : "Programmer");
    });

TEST(WindowLayout, OnlyAt29c256HasTheRepeatedVerify) {
  WindowFixture programmer;
  EXPECT_EQ(programmer.window.findChild<QPushButton*>("CmdVerifyMuchTimes"), nullptr);
  EXPECT_EQ(programmer.window.findChild<QLineEdit*>("TxtVerifyTimesInput"), nullptr);

  WindowFixture at29c256(app::At29c256Edition());
  auto* button = at29c256.window.findChild<QPushButton*>("CmdVerifyMuchTimes");
  auto* input = at29c256.window.findChild<QLineEdit*>("TxtVerifyTimesInput");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(button->text(), "多次校验");
  EXPECT_EQ(input->text(), "10");
  // Form() reports the box's text, so an edit made after construction is what the command reads.
  EXPECT_EQ(at29c256.window.Form().verifyTimesText, "10");
  input->setText("3");
  EXPECT_EQ(at29c256.window.Form().verifyTimesText, "3")
      << "the count the command reads follows the box";
}

TEST(WindowLayout, TheDumpViewIsRichTextOnlyInTheBootLoaderProgram) {
  WindowFixture programmer;
  EXPECT_NE(programmer.window.findChild<QPlainTextEdit*>("TxtDataBuffDispBox"), nullptr);
  WindowFixture bootLoader(app::P89c61x2Edition());
  // Both editions use the same object name; only the widget type differs.
  EXPECT_NE(bootLoader.window.findChild<QTextEdit*>("TxtDataBuffDispBox"), nullptr);
}

// Edition default device 24, with the buffer filled with i*7, so the first line starts 00 07 0E.
TEST(WindowLayout, TheBootLoaderViewTakesTheWholeDump) {
  WindowFixture fixture(app::P89c61x2Edition());
  fixture.session.device.SelectedDeviceIndex = 24;
  for (int i = 0; i < 65536; ++i) fixture.session.buffer[i] = static_cast<std::uint8_t>(i * 7);
  app::InitSysForNewDevice(fixture.session);

  const QString dump = fixture.window.DumpText();
  const QStringList lines = dump.split('\n', Qt::SkipEmptyParts);
  // 65536 bytes at 16 per line make 4096 lines, and the last starts at 0xFFF0.
  ASSERT_EQ(lines.size(), 4096);
  EXPECT_TRUE(lines.front().startsWith("00000000 00 07 0E"));
  EXPECT_TRUE(lines.back().startsWith("0000FFF0 "));
  EXPECT_EQ(dump.size(), 4096 * 78)
      << "77 characters and a line break per line, no carriage returns";
  EXPECT_FALSE(dump.contains('\r'));
}

}  // namespace
}  // namespace corvane::gui::testing

namespace corvane::gui::testing {
namespace {

TEST(WindowPlace, TheUsualSizeWhereItFitsAndTheWholeWindowOnTheScreenAtAnyScale) {
  struct Case {
    const char* name;
    QRect wanted;
    QSize minimum;
    QRect available;
    bool keepPosition;
    QRect placed;
  };
  // These cases are consistent with a 16 by 40 frame allowance. In full HD, (1920−800−16)/2 = 552
  // and (1040−600−40)/2 = 200. At 640 by 450 the window gets 624 by 410. A 700 by 500 minimum
  // overrides the screen at its corner. The off-screen place is pulled to x = 1920−16−900 = 1004
  // and y = 0.
  const Case cases[] = {
      {"full HD: the usual size, centred",
       {0, 0, 800, 600},
       {622, 277},
       {0, 0, 1920, 1040},
       false,
       {552, 200, 800, 600}},
      {"1280x900 at 200 %",
       {0, 0, 800, 600},
       {622, 277},
       {0, 0, 640, 450},
       false,
       {0, 0, 624, 410}},
      {"1366x768 at 125 %, a panel on top",
       {0, 0, 800, 600},
       {622, 277},
       {0, 24, 1093, 590},
       false,
       {138, 24, 800, 550}},
      {"a layout larger than the screen keeps its corner in view",
       {0, 0, 800, 600},
       {700, 500},
       {0, 0, 640, 450},
       false,
       {0, 0, 700, 500}},
      {"a saved place is kept where it fits",
       {100, 80, 900, 700},
       {622, 277},
       {0, 0, 1920, 1040},
       true,
       {100, 80, 900, 700}},
      {"a saved place off the screen comes back onto it",
       {1800, -300, 900, 700},
       {622, 277},
       {0, 0, 1920, 1040},
       true,
       {1004, 0, 900, 700}},
      {"a second screen's coordinates",
       {0, 0, 800, 600},
       {622, 277},
       {1920, 0, 1280, 1024},
       false,
       {2152, 192, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = PlaceWindow(c.wanted, c.minimum, c.available, c.keepPosition);
    EXPECT_EQ(placed, c.placed);
  }
}

}  // namespace
}  // namespace corvane::gui::testing

namespace corvane::gui::testing {
namespace {

// At 200 % on a 1280×900 screen the window gets 624×410 of its own pixels: with the operation
// log shown the dump still shows eight rows, and the log gives way.
TEST(WindowLayout, TheDumpKeepsEightRowsWithTheLogShownOnASmallScreen) {
  WindowFixture fixture;
  fixture.window.show();
  auto* log = fixture.window.findChild<QDockWidget*>("OperationLogDock");
  ASSERT_NE(log, nullptr);
  // Triggers the action only when the dock is hidden, so the dock ends up shown either way, as the
  // later assertion requires.
  if (!log->isVisible()) fixture.window.findChild<QAction*>("MNU_Window_OperationLog")->trigger();
  fixture.window.resize(624, 410);
  // Lets the resize and dock layout settle before the dump's viewport is measured.
  QApplication::processEvents();
  auto* dump = fixture.window.findChild<QAbstractScrollArea*>("TxtDataBuffDispBox");
  ASSERT_NE(dump, nullptr);
  ASSERT_TRUE(log->isVisible());
  // Eight rows means eight times the dump font's line spacing in viewport height.
  EXPECT_GE(dump->viewport()->height(), dump->fontMetrics().lineSpacing() * 8);
  EXPECT_LE(fixture.window.height(), 450) << "the whole window still fits the screen";
}

}  // namespace
}  // namespace corvane::gui::testing
