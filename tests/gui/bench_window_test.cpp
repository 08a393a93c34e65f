// The window's bench habits offscreen: the operation log window, shortcuts, dropped files,
// recent files, 保存 through the file dialog, the transfer times and the checksum tool tip.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

#include "../data/temp_dir.h"
#include "app/reports/operation_log.h"
#include "app/session/file_history.h"
#include "gui/widgets/operation_log_widget.h"
#include "gui/windows/window_habits.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

using corvane::testing::TempDir;

// A window whose session writes through the operation log, as the programs run it.
struct LoggedWindow {
  // Port, timing, settings and beeper are declared before program, so they exist when program is
  // built from them. The time lambda reads the fake clock on each entry, so a test that never
  // advances it logs 00:00:00.
  explicit LoggedWindow(const app::Edition& edition = app::ProgrammerEdition())
      : program(edition,
                WindowMachine{port, timing.timing(), settings, beeper, platform::SilentLogger(),
                              nullptr, [this] { return app::TimeOfDayText(timing.clock.NowMs()); },
                              app::PortableSystemAccess()}) {
    // Only the programmer edition gets a ScriptedProtocol, so protocol stays null for a
    // boot-loader edition. The expected signature matches the script's, so commands pass the
    // signature check. A capacity of 2048 is the size the checksum is then taken over.
    if (edition.family == app::ProtocolFamily::Programmer) {
      auto scripted = std::make_unique<ScriptedProtocol>();
      protocol = scripted.get();
      session.protocol = std::move(scripted);
      session.device.ExpectedSignature = protocol->signature;
      session.device.DeviceCapacity = 2048;
    }
  }

  // Looked up by object name; a missing action gives null, which tests assert against before use.
  QAction* Action(const char* name) { return window.findChild<QAction*>(name); }
  QString LogText() { return window.LogWidget()->Text(); }

  platform::fakes::ScriptedPort port;
  platform::fakes::FakeTiming timing;
  CountingSettings settings;
  platform::fakes::CountingBeeper beeper;
  ProgramWindow program;
  // References into program, bound after it is built because they follow it in declaration order.
  app::OperationLog& log = program.log;
  FrmMain& window = program.window;
  QtDialogs& dialogs = program.dialogs;
  app::LoggingView& logged = program.view;
  app::Session& session = program.session;
  ScriptedProtocol* protocol = nullptr;
};

// Sends a drag of `paths` and, when the window takes it, the drop; returns whether it took it.
bool DropFiles(FrmMain& window, const QStringList& paths) {
  // Stands in for a file dragged in from outside: enter first, and the drop only when enter was
  // accepted, as a real drag would.
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.push_back(QUrl::fromLocalFile(path));
  mime.setUrls(urls);
  const QPoint at(400, 300);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  QApplication::processEvents();  // the load runs once the drop is over
  return drop.isAccepted();
}

// The same action toggles: a first trigger shows the hidden dock and a second hides it again.
TEST(OperationLogWindow, HiddenAtStartShownFromTheWindowMenuAndByCtrlL) {
  LoggedWindow w;
  OperationLogWidget* dock = w.window.LogWidget();
  EXPECT_TRUE(dock->isHidden());
  QAction* show = w.Action("MNU_Window_OperationLog");
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->text(), "操作日志");
  EXPECT_EQ(show->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  EXPECT_TRUE(w.window.findChild<QMenu*>("MNU_Window")->menuAction()->isEnabled());
  show->trigger();
  EXPECT_FALSE(dock->isHidden());
  show->trigger();
  EXPECT_TRUE(dock->isHidden());
}

TEST(OperationLogWindow, ShowsEveryLineAndBoxWithItsTimeAfterTheCommands) {
  LoggedWindow w;
  // The script reads 1E 21 FF, so this expected signature brings up the question box. Answering 否
  // lets the erase go on, and the box's line carries the answer in brackets.
  w.session.device.ExpectedSignature = "00 00 00";  // a mismatch: the question box
  BoxAnswer seen;
  AnswerNextBox("否", seen);
  w.window.findChild<QToolButton*>("Cmd_DeviceErase")->click();
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(w.LogText(),
            "00:00:00  开始擦除芯片\n"
            "00:00:00  【请选择】读取到的设备特征字与编程器件不符，是否退出？ "
            "所选器件的特征字：00 00 00，读到：1E 21 FF（选择：否）\n"
            "00:00:00  擦除操作成功。");
}

// With no selection, copy takes the whole log, each line written as its time, two spaces and its
// text. With the first line selected, only that line is copied.
TEST(OperationLogWindow, CopiesTheSelectionOrTheWholeLogAndClears) {
  LoggedWindow w;
  w.log.Add("10:00:00", "第一行");
  w.log.Add("10:00:01", "第二行");
  OperationLogWidget* dock = w.window.LogWidget();
  QApplication::clipboard()->clear();
  dock->CopyAction()->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "10:00:00  第一行\n10:00:01  第二行");

  QTextCursor cursor = dock->TextView()->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  dock->TextView()->setTextCursor(cursor);
  dock->CopyAction()->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "10:00:00  第一行");
  EXPECT_TRUE(dock->TextView()->isReadOnly());

  // Clearing empties both the log's entries and the view, and a later entry starts a fresh view.
  w.Action("MNU_Window_ClearLog")->trigger();
  EXPECT_TRUE(w.log.Entries().empty());
  EXPECT_TRUE(w.LogText().isEmpty());
  w.log.Add("10:00:02", "第三行");
  EXPECT_EQ(w.LogText(), "10:00:02  第三行");
}

TEST(OperationLogWindow, KeepsTheNewestTenThousandLines) {
  LoggedWindow w;
  for (int i = 0; i < 10003; ++i) w.log.Add("00:00:00", std::to_string(i));
  EXPECT_EQ(w.window.LogWidget()->TextView()->blockCount(), 10000);
  EXPECT_TRUE(w.LogText().startsWith("00:00:00  3\n"));
}

TEST(Shortcuts, ShownInTheMenusAndNoneTakesAnAltLetter) {
  LoggedWindow w;
  const std::pair<const char*, QKeySequence> expected[] = {
      {"MNU_File_FileOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"MNU_File_FileSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"MNU_Device_DeviceSelect", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {"MNU_AutoExec", QKeySequence(Qt::Key_F5)},
      {"MNU_Device_Program", QKeySequence(Qt::Key_F6)},
      {"MNU_Device_Verify", QKeySequence(Qt::Key_F7)},
      {"MNU_Device_Read", QKeySequence(Qt::Key_F8)},
      {"MNU_Window_OperationLog", QKeySequence(Qt::CTRL | Qt::Key_L)},
  };
  for (const auto& [name, keys] : expected) {
    QAction* action = w.Action(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->shortcut(), keys) << name;
  }
  EXPECT_EQ(w.window.findChild<QToolButton*>("Cmd_AutoExec")->toolTip(), "自动 (F5)");

  // Every action with a shortcut is checked against every other one: none may share keys, and none
  // may start with Alt+.
  QSet<QString> seen;
  for (QAction* action : w.window.findChildren<QAction*>()) {
    if (action->shortcut().isEmpty()) continue;
    const QString keys = action->shortcut().toString();
    EXPECT_FALSE(seen.contains(keys)) << keys.toStdString() << " twice";
    seen.insert(keys);
    EXPECT_FALSE(keys.startsWith("Alt+")) << keys.toStdString();
  }
}

TEST(Shortcuts, F6ProgramsFromTheKeyboard) {
  LoggedWindow w;
  // Key clicks only reach the window's shortcuts once it is shown and active.
  w.window.show();
  QApplication::setActiveWindow(&w.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  QTest::keyClick(&w.window, Qt::Key_F6);
  // F6 reads the signature before programming; F7 verifies without reading it again.
  EXPECT_EQ(w.protocol->calls, (std::vector<std::string>{"signature", "program"}));
  QTest::keyClick(&w.window, Qt::Key_F7);
  EXPECT_EQ(w.protocol->calls, (std::vector<std::string>{"signature", "program", "verify"}));
  w.window.hide();
}

TEST(FileDrop, AHexFileDroppedIsLoadedWithTheOpenCommandsMessages) {
  LoggedWindow w;
  TempDir dir;
  // One Intel HEX data record of four bytes at address 0, then the end record; the rest of the
  // buffer stays 0xFF, hence the two FF in the first six.
  const std::string path = dir.Write("blink.hex", ":040000000200307555\r\n:00000001FF\r\n");
  ASSERT_TRUE(DropFiles(w.window, {QString::fromStdString(path)}));
  EXPECT_EQ(w.window.findChild<QLabel*>("LblOperationInfoDisp")->text(),
            "打开编程数据文件操作成功,编程数据缓冲区前6单元为:02 00 30 75 FF FF");
  EXPECT_TRUE(w.window.DumpText().startsWith("00000000 02 00 30 75 FF"));
  // The label may shorten a long path; its tooltip holds the whole of it.
  EXPECT_TRUE(w.window.findChild<QLabel*>("lblSysInformationDisp")
                  ->toolTip()
                  .contains(QString::fromStdString(path)));
  // The tooltip's second line carries the checksum of the whole 2048-byte buffer, and the log
  // records it too.
  EXPECT_TRUE(w.window.findChild<QLabel*>("lblSysInformationDisp")
                  ->toolTip()
                  .contains("\n缓冲区校验和(2048字节):累加和 "));
  EXPECT_TRUE(w.LogText().contains("缓冲区校验和(2048字节)"));
}

TEST(FileDrop, AnSRecordFileDroppedIsLoadedAndItsHeaderLogged) {
  LoggedWindow w;
  TempDir dir;
  const std::string path =
      dir.Write("blink.s19", "S00600004844521B\r\nS10700000200307551\r\nS9030000FC\r\n");
  ASSERT_TRUE(DropFiles(w.window, {QString::fromStdString(path)}));
  EXPECT_EQ(w.window.findChild<QLabel*>("LblOperationInfoDisp")->text(),
            "打开编程数据文件操作成功,编程数据缓冲区前6单元为:02 00 30 75 FF FF");
  // The S0 record's text is logged as the file's header description.
  EXPECT_TRUE(w.LogText().contains("S记录文件说明：HDR"));
}

TEST(FileDrop, TwoFilesOrAWebAddressAreNotTaken) {
  LoggedWindow w;
  TempDir dir;
  const QString a = QString::fromStdString(dir.Write("a.bin", std::string("a")));
  const QString b = QString::fromStdString(dir.Write("b.bin", std::string("b")));
  // Only a single local file is taken: two files, or a web URL, are refused at drag-enter and
  // nothing is logged.
  EXPECT_FALSE(DropFiles(w.window, {a, b}));
  QMimeData web;
  web.setUrls({QUrl("https://example.com/a.hex")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w.window, &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_TRUE(w.log.Entries().empty());
}

TEST(FileDrop, AnotherKindOfFileGetsTheOpenCommandsBox) {
  LoggedWindow w;
  TempDir dir;
  BoxAnswer seen;
  AnswerNextBox("确定", seen);
  // The drop itself is taken; the unsupported extension is then refused with the open command's
  // box listing the accepted ones.
  ASSERT_TRUE(DropFiles(w.window, {QString::fromStdString(dir.Write("notes.txt", "x"))}));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.text,
            "无效的文件扩展名\n只接受 .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin 文件");
}

TEST(RecentFiles, TheSubmenuListsLoadedFilesNewestFirstAndLoadsOne) {
  LoggedWindow w;
  TempDir dir;
  const std::string first = dir.Write("first.bin", std::string("\x11\x22", 2));
  const std::string second = dir.Write("second.bin", std::string("\x33", 1));
  ASSERT_TRUE(DropFiles(w.window, {QString::fromStdString(first)}));
  ASSERT_TRUE(DropFiles(w.window, {QString::fromStdString(second)}));

  QMenu* recent = w.window.findChild<QMenu*>("MNU_File_Recent");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->title(), "最近的文件");
  EXPECT_TRUE(recent->menuAction()->isEnabled());
  ASSERT_EQ(recent->actions().size(), 2);
  // Newest first, each with an &n accelerator. The newest is stored as RecentFile1, and the last
  // folder is the loaded file's directory.
  EXPECT_EQ(recent->actions()[0]->text(), "&1 " + QString::fromStdString(second));
  EXPECT_EQ(recent->actions()[1]->text(), "&2 " + QString::fromStdString(first));
  EXPECT_EQ(w.settings.Get("Corvane仿真编程器KRT520", "Corvane", "RecentFile1"), second);
  EXPECT_EQ(w.settings.Get("Corvane仿真编程器KRT520", "Corvane", "LastFolder"),
            std::filesystem::path(first).parent_path().string());

  // Loading an entry from the menu moves that file to the top.
  recent->actions()[1]->trigger();
  EXPECT_EQ(w.session.buffer[0], 0x11);
  EXPECT_EQ(recent->actions()[0]->text(), "&1 " + QString::fromStdString(first));
}

TEST(RecentFiles, AnAmpersandInANameIsShownAsItIs) {
  LoggedWindow w;
  app::RememberFile(w.session, "/w/a&b.hex");
  w.window.Habits()->RefreshRecentFiles();
  QMenu* recent = w.window.findChild<QMenu*>("MNU_File_Recent");
  ASSERT_EQ(recent->actions().size(), 1);
  // The & is doubled so that Qt shows it rather than taking it as a mnemonic marker.
  EXPECT_EQ(recent->actions()[0]->text(), "&1 /w/a&&b.hex");
}

TEST(SaveButton, TheBootLoaderProgramSavesThroughTheFileDialog) {
  LoggedWindow w(app::P89c61x2Edition());
  TempDir dir;
  // With a 65536-byte device, the whole buffer is saved, not just what was loaded.
  w.session.device.DeviceCapacity = 65536;
  w.session.buffer[0] = 0x5A;
  const QString target = QString::fromStdString(dir.PathOf("saved"));
  auto* save = w.window.findChild<QToolButton*>("Cmd_FileSave");
  ASSERT_TRUE(save->isEnabled());
  WhenModal("SaveFileDialog", [target](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    // The index-2 filter is selected by hand.
    dialog->selectNameFilter(dialog->nameFilters().at(2));  // Bin文件(*.bin)
    // A filter chosen in code is emitted by hand, so the window sees it as the user's choice and
    // adds its extension.
    emit dialog->filterSelected(dialog->nameFilters().at(2));
    dialog->selectFile(target);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  save->click();
  const std::string written = dir.PathOf("saved.bin");
  ASSERT_TRUE(std::filesystem::exists(written)) << "the chosen kind's extension is added";
  EXPECT_EQ(std::filesystem::file_size(written), 65536u);
  EXPECT_EQ(w.window.findChild<QLabel*>("LblOperationInfoDisp")->text(),
            "保存文件操作成功,65536字节已写入" + QString::fromStdString(written));
}

TEST(TransferTimes, BesideThePercentageOnceASecondHasPassed) {
  LoggedWindow w;
  auto* time = w.window.findChild<QLabel*>("lblProgressTime");
  ASSERT_NE(time, nullptr);
  // The time label shows as soon as a transfer starts. It stays empty until a second has passed,
  // because a rate from a shorter span says little.
  w.logged.ProgressStart(100);
  EXPECT_FALSE(time->isHidden());
  w.logged.ProgressStep(10, 10);
  EXPECT_TRUE(time->text().isEmpty()) << "too soon to say";
  // Scheduling a no-op 4000 ms ahead and pumping moves the fake clock on four seconds.
  w.timing.clock.Schedule(4000, [] {});
  w.timing.clock.Pump();
  w.logged.ProgressStep(50, 50);
  // Half done after four seconds, so about four more remain.
  EXPECT_EQ(time->text(), "已用 0:04，剩余 0:04");
  EXPECT_EQ(w.window.findChild<QLabel*>("lbl_DispCompleteRatio")->text(), "50%");
  w.logged.ProgressFinish(true);
  EXPECT_TRUE(time->isHidden());
}

TEST(Resizing, TheDumpGrowsWithTheWindow) {
  LoggedWindow w;
  w.window.show();
  QWidget* dump = w.window.findChild<QWidget*>("TxtDataBuffDispBox");
  const QSize before = dump->size();
  w.window.resize(1200, 900);
  QApplication::processEvents();
  // Growing the window by well over 300 by 200 must grow the dump by at least that much.
  EXPECT_GT(dump->width(), before.width() + 300);
  EXPECT_GT(dump->height(), before.height() + 200);
  w.window.hide();
}

TEST(OpenButton, TheOffsetFieldPlacesTheChosenFile) {
  LoggedWindow w;
  TempDir dir;
  w.session.device.DeviceCapacity = 65536;
  const std::string path = dir.Write("rom.bin", std::vector<std::uint8_t>{0xA1, 0xA2});
  WhenModal("OpenFileDialog", [path](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    // A file opened with offset 0x8000 starts there, and the byte just before it keeps the
    // buffer's 0xFF.
    dialog->findChild<QLineEdit*>("TxtOpenOffset")->setText("0x8000");
    dialog->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  w.window.findChild<QToolButton*>("Cmd_FileOpen")->click();
  EXPECT_EQ(w.session.buffer[0x7FFF], 0xFF);
  EXPECT_EQ(w.session.buffer[0x8000], 0xA1);
  EXPECT_EQ(w.session.buffer[0x8001], 0xA2);
  EXPECT_EQ(w.session.sysInfo.SysInfoFileName, path);
}

}  // namespace
}  // namespace corvane::gui::testing

namespace corvane::gui::testing {
namespace {

using corvane::testing::TempDir;

TEST(FileDrop, ADropIsACopyEvenWhenTheSourceProposesAMove) {
  LoggedWindow w;
  TempDir dir;
  const std::string path = dir.Write("blink.hex", ":040000000200307555\r\n:00000001FF\r\n");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at(400, 300);
  const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
  // Shift with both actions allowed makes the source propose a move. The window must turn it into
  // a copy so the file is not deleted.
  QDragEnterEvent enter(at, both, &mime, Qt::LeftButton, Qt::ShiftModifier);
  enter.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(&w.window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(at), both, &mime, Qt::LeftButton, Qt::ShiftModifier);
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(&w.window, &drop);
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  QApplication::processEvents();
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(FileDrop, ADropWhileACommandRunsGetsTheBusyHint) {
  LoggedWindow w;
  TempDir dir;
  const std::string path = dir.Write("blink.hex", ":040000000200307555\r\n:00000001FF\r\n");
  // The drop arrives while the erase waits on the protocol. It must be refused and counted, and
  // the file must not be loaded into the buffer.
  w.protocol->duringWait = [&](const std::string& call) {
    if (call == "erase") DropFiles(w.window, {QString::fromStdString(path)});
  };
  w.window.findChild<QToolButton*>("Cmd_DeviceErase")->click();
  EXPECT_EQ(w.window.RefusalCount(), 1);
  EXPECT_FALSE(w.window.DumpText().startsWith("00000000 02 00 30 75"));
}

// A long failure text wraps: scrolled sideways, the log would hide every line's time.
TEST(OperationLogWindow, ALongLineWrapsAndTheTimesStayInView) {
  LoggedWindow w;
  w.window.show();
  w.Action("MNU_Window_OperationLog")->trigger();
  w.log.Add("10:00:00",
            "校验出错,Addr is 300 " + std::string(400, 'x') + " 请检查器件是否已加密。");
  w.log.Add("10:00:01", "写加密位3操作成功。");
  QApplication::processEvents();
  // A horizontal maximum of 0 means nothing is wider than the view: the 400-character line wrapped
  // instead.
  EXPECT_EQ(w.window.LogWidget()->TextView()->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(w.window.LogWidget()->Text().contains("10:00:01  写加密位3操作成功。"));
}

TEST(OperationLogWindow, FollowsNewLinesUnlessTheUserScrolledUp) {
  LoggedWindow w;
  w.window.show();
  w.Action("MNU_Window_OperationLog")->trigger();
  QScrollBar* bar = w.window.LogWidget()->TextView()->verticalScrollBar();
  for (int i = 0; i < 300; ++i) w.log.Add("10:00:00", "行 " + std::to_string(i));
  QApplication::processEvents();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum()) << "following";
  // The user clicks into the text, which moves the caret, and keeps reading at the end.
  w.window.LogWidget()->TextView()->moveCursor(QTextCursor::Start);
  // A caret moved to the start but the bar still at the bottom keeps the log following new lines.
  bar->setValue(bar->maximum());
  w.log.Add("10:00:01", "新行");
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum()) << "still following after a click in the text";

  // With the bar away from the bottom, new lines leave the reader's place alone.
  bar->setValue(10);
  w.log.Add("10:00:02", "又一行");
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), 10) << "scrolled up to read: left there";
  // The dock's own clear action reads the same as the window menu's.
  EXPECT_EQ(w.window.LogWidget()->ClearAction()->text(), w.Action("MNU_Window_ClearLog")->text());
  w.window.close();
}

// The place is the client rectangle both when saved and when restored, so a restart puts the
// window where it was: it used to creep down by the title bar on every restart.
TEST(WindowLook, RestartAfterRestartTheWindowStaysWhereItWas) {
  // One settings store is carried from run to run, as a real one would be across restarts. Each of
  // three runs must open at the place the first run set.
  CountingSettings shared;
  QRect first;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    LoggedWindow window;
    // Attach reads the window's look from settings, so the shared values must be in place before
    // it.
    window.settings.values = shared.values;
    window.window.Attach(window.session, window.dialogs);
    window.window.show();
    if (run == 0) {
      // x 0: the test screen is only as wide as the window and its frame allowance.
      window.window.setGeometry(QRect(QPoint(0, 60), window.window.size()));
      first = window.window.geometry();
    }
    EXPECT_EQ(window.window.geometry(), first);
    window.window.close();
    // Closing saves the place, which the next run starts from.
    shared.values = window.settings.values;
  }
}

TEST(WindowLook, OnlyAWholePlaceIsRestored) {
  // Four comma-separated integers are a place, and PlaceText writes them back so a negative x
  // round-trips.
  EXPECT_EQ(PlaceOfText("10,20,700,500"), QRect(10, 20, 700, 500));
  EXPECT_EQ(PlaceOfText(PlaceText(QRect(-5, 3, 640, 480))), QRect(-5, 3, 640, 480));
  // An empty text, three fields, non-numbers, a zero width or a text that is not four numbers all
  // give no place, so the window keeps its default.
  for (const char* bad : {"", "10,20,700", "a,b,c,d", "10,20,0,500", "AdnQywADAAAAAAG4"}) {
    EXPECT_FALSE(PlaceOfText(bad).has_value()) << bad;
  }
}

TEST(WindowLook, SizePlaceAndTheLogAreRememberedInOurOwnSection) {
  CountingSettings shared;
  {
    LoggedWindow first;
    first.window.show();
    first.window.resize(700, 500);  // within the test screen
    first.window.move(40, 30);
    first.Action("MNU_Window_OperationLog")->trigger();
    first.window.close();
    shared.values = first.settings.values;
  }
  // Size, place and whether the log is shown are kept under the program's own section, the log's
  // state as "1".
  EXPECT_TRUE(shared.Get("Corvane仿真编程器KRT520", "Corvane", "WindowPlace").has_value());
  EXPECT_EQ(shared.Get("Corvane仿真编程器KRT520", "Corvane", "OperationLogShown"), "1");
  LoggedWindow second;
  second.settings.values = shared.values;
  second.window.Attach(second.session, second.dialogs);  // reads the look again
  second.window.show();
  // The size set in the first run comes back after Attach in the second.
  EXPECT_EQ(second.window.size(), QSize(700, 500));
  EXPECT_FALSE(second.window.LogWidget()->isHidden());
  second.window.close();
}

TEST(WindowLook, EveryWindowCarriesTheProgramsIconAndASimulatedRunSaysSo) {
  // With its second argument true, the title carries the simulated mark; both the application and
  // the window have an icon.
  WindowFixture simulated(app::ProgrammerEdition(), true);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_FALSE(simulated.window.windowIcon().isNull());
  EXPECT_EQ(simulated.window.windowTitle().toStdString(), "Corvane仿真编程器（仿真）");
}

}  // namespace
}  // namespace corvane::gui::testing
