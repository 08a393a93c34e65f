// What a user hit at the bench, each through the view chain the program builds: start-up and
// its close, a stopped read's dump, the repeated verify's pass number, the shared device index,
// the greyed menus and a signal to the window program.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <map>
#include <set>

#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "app/session/startup.h"
#include "data/dump.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "gui/common/language.h"
#include "gui/widgets/operation_log_widget.h"
#include "gui/windows/window_habits.h"
#include "gui_support.h"
#include "platform/qt/qt_stop_signals.h"
#include "platform/timing.h"
#include "protocol/frames.h"

namespace corvane::gui::testing {
namespace {

// The same application key the settings and dialogs use in the other window tests.
constexpr const char* kTitle = "Corvane仿真编程器KRT520";

QToolButton* Tool(FrmMain& window, const char* name) {
  return window.findChild<QToolButton*>(name);
}

// Menu entries are QActions, found by object name just like the tool buttons.
QAction* Item(FrmMain& window, const char* name) {
  return window.findChild<QAction*>(name);
}

QString Label(FrmMain& window, const char* name) {
  return window.findChild<QLabel*>(name)->text();
}

// A programmer that does not answer: the on-line test fails after its wait.
struct SilentStart : WindowFixture {
  // With onLine false, the scripted on-line probe fails. Port 1 and device 13 are stored first so
  // that start-up reads them.
  SilentStart() {
    protocol->onLine = false;
    settings.Set(kTitle, "SysInfo", "ComPortSetting", " 1");
    settings.Set(kTitle, "SysInfo", "DeviceID", " 13");
  }
  // The write counter is reset after the constructor's two Set calls, so tests count only what
  // start-up and shut-down write. The first half of start-up runs before show, and the rest
  // through StartUp after it.
  void Start() {
    settings.writes = 0;
    app::StartUpBeforeShow(session);
    window.show();
    window.StartUp();
  }
};

TEST(WindowStartUp, ACloseDuringTheOnLineTestEndsTheProgramOnceStartUpUnwinds) {
  // Runs the same scenario twice, once through the close box and once through the exit tool
  // button, since both must unwind the same way.
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "退出");
    SilentStart run;
    bool stopUsable = false;
    // During the on-line probe the Stop button must already be usable. The close then comes from
    // inside the wait, so shut-down has to be deferred until start-up returns.
    run.protocol->duringWait = [&](const std::string& call) {
      if (call != "online") return;
      stopUsable = Tool(run.window, "Cmd_Stop")->isEnabled();
      if (closeBox) {
        run.window.close();
      } else {
        Tool(run.window, "Cmd_AppExit")->click();
      }
      EXPECT_FALSE(run.window.ShutDownDone()) << "the close waits for start-up to unwind";
    };
    run.Start();

    EXPECT_TRUE(stopUsable);
    EXPECT_TRUE(run.window.ShutDownDone());
    EXPECT_FALSE(run.window.isVisible());
    EXPECT_EQ(run.protocol->calls, std::vector<std::string>{"online"}) << "no 联机 dialog";
    EXPECT_EQ(run.settings.writes, 1) << "the port, once; no device was chosen";
    // Both stored values stay as they were before start-up.
    EXPECT_EQ(run.settings.Get(kTitle, "SysInfo", "DeviceID"), " 13");
    EXPECT_EQ(run.settings.Get(kTitle, "SysInfo", "ComPortSetting"), " 1");
  }
}

// A signal while the busy-port box of the first half is open closes the window before it was
// ever shown: the program ends there instead of showing a window that takes nothing.
TEST(WindowStartUp, ACloseWhileABoxBeforeTheWindowIsOpenEndsWithoutShowingIt) {
  WindowFixture fixture;
  fixture.settings.Set(kTitle, "SysInfo", "ComPortSetting", " 2");
  // Marking port 2's path busy makes its open fail, and that puts up a message box before the
  // window is shown.
  fixture.port.failures[fixture.session.commPort.PathOf(2)] = platform::OpenFailure::Busy;
  // WhenModal runs the callback when a modal widget of that class appears, so the close happens
  // while the box is still open.
  WhenModal("QMessageBox", [&](QWidget*) { fixture.window.close(); });
  // Start returning false is how the caller learns not to go on showing the window.
  EXPECT_FALSE(fixture.program.Start());
  EXPECT_FALSE(fixture.window.isVisible());
  EXPECT_TRUE(fixture.window.ShutDownDone());
  EXPECT_EQ(fixture.settings.Get(kTitle, "SysInfo", "ComPortSetting"), " 2");
}

TEST(WindowStartUp, EscDuringTheOnLineTestSkipsTheDialogAndTheWindowWorksOn) {
  SilentStart run;
  run.protocol->duringWait = [&](const std::string& call) {
    // Clicking Stop during the probe cancels it, and start-up skips the on-line dialog and
    // continues with set-up.
    if (call == "online") Tool(run.window, "Cmd_Stop")->click();
  };
  run.Start();
  EXPECT_EQ(Label(run.window, "lblDeviceName"), "AT89S51") << "set-up ran";
  // Stop goes back to disabled once nothing is running, while device commands become usable.
  EXPECT_FALSE(Tool(run.window, "Cmd_Stop")->isEnabled());
  EXPECT_TRUE(Item(run.window, "MNU_Device_Erase")->isEnabled());

  run.protocol->duringWait = nullptr;
  // Matching the signature lets the following erase reach the device.
  run.session.device.ExpectedSignature = run.protocol->signature;
  Tool(run.window, "Cmd_DeviceErase")->click();
  EXPECT_EQ(Label(run.window, "LblOperationInfoDisp"), "擦除操作成功。");
  run.window.close();
}

TEST(WindowMenus, CommandItemsAreGreyedWhileACommandRunsAndGetTheirStateBack) {
  WindowFixture fixture;
  fixture.session.device.ExpectedSignature = fixture.protocol->signature;
  FrmMain& window = fixture.window;
  // Without it, a window that simply enabled everything after the command would also pass.
  Item(window, "MNU_Edit_Edit")->setEnabled(false);  // as an edition without the item has it
  std::map<std::string, bool> during;
  fixture.protocol->duringWait = [&](const std::string& call) {
    if (call != "erase") return;
    for (const char* name :
         {"MNU_Device_Program", "MNU_Select_SetCommPort", "MNU_File_FileOpen",
          "MNU_Select_SparseTransfer", "MNU_File_Exit", "MNU_Window_OperationLog"}) {
      // Exit and the operation log stay usable during a command, while commands, port set-up, file
      // loading and the sparse option are greyed.
      during[name] = Item(window, name)->isEnabled();
    }
    // The recent-files submenu is checked through its menu action, which is what greys the whole
    // submenu.
    during["recent files"] = window.Habits()->RecentFilesMenu()->menuAction()->isEnabled();
  };
  // One stored recent file makes the submenu enabled at rest, so its greying during the command
  // can be seen.
  fixture.settings.Set(kTitle, "Corvane", "RecentFile1", "/tmp/a.hex");
  window.Habits()->RefreshRecentFiles();
  Tool(window, "Cmd_DeviceErase")->click();

  EXPECT_EQ(during, (std::map<std::string, bool>{{"MNU_Device_Program", false},
                                                 {"MNU_Select_SetCommPort", false},
                                                 {"MNU_File_FileOpen", false},
                                                 {"MNU_Select_SparseTransfer", false},
                                                 {"MNU_File_Exit", true},
                                                 {"MNU_Window_OperationLog", true},
                                                 {"recent files", false}}));
  EXPECT_TRUE(Item(window, "MNU_Device_Program")->isEnabled());
  // An item disabled before the command stays disabled afterwards, so the window restores earlier
  // states rather than enabling every item.
  EXPECT_FALSE(Item(window, "MNU_Edit_Edit")->isEnabled());
  EXPECT_TRUE(window.Habits()->RecentFilesMenu()->menuAction()->isEnabled());
}

// The AT29C256 counter shares the spinner's label; the link turns the spinner through the
// session's view, which is the log's wrapper in the program.
TEST(WindowChain, TheRepeatedVerifyShowsItsPassNumberThroughTheLogWrapper) {
  WindowFixture fixture(app::At29c256Edition());
  fixture.session.device.ExpectedSignature = fixture.protocol->signature;
  FrmMain& window = fixture.window;
  window.findChild<QLineEdit*>("TxtVerifyTimesInput")->setText("2");
  QLabel* label = window.findChild<QLabel*>("lblVerifyCountDisp");
  std::vector<std::string> seen;
  fixture.protocol->duringWait = [&](const std::string& call) {
    // Spinner calls go through session.view(), not the window, so the wrapper chain must forward
    // them without clearing the pass number.
    fixture.session.view().SetSpinner("|");
    fixture.session.view().HideSpinner();
    if (call == "verify")
      seen.push_back(label->isHidden() ? "hidden" : label->text().toStdString());
  };
  window.findChild<QPushButton*>("CmdVerifyMuchTimes")->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(label->isHidden());
}

// The fixed sequence goes on past a failed step, so its last step's success must not be the
// last word: the operation line, the log and a warning box name what failed.
TEST(WindowChain, TheFixedSequenceEndsNamingTheStepsThatFailed) {
  // Each case gives a language, the scripted calls that fail, and the summary line expected on the
  // operation line, in the box and in the log.
  struct Case {
    const char* language;
    std::set<std::string> failing;
    QString line;
  };
  const Case cases[] = {
      {"zh", {"program", "verify"}, "自动编程结束，以下步骤失败：编程、校验"},
      {"zh", {"lock 2"}, "自动编程结束，以下步骤失败：写加密位2"},
      {"en",
       {"erase", "verify"},
       "Automatic programming finished; these steps failed: erase, verify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const bool english = std::string(c.language) == "en";
    // The destructor restores Chinese even when an ASSERT leaves the loop body early, so later
    // cases and tests start in the default language.
    struct Speaking {
      explicit Speaking(bool english) {
        if (english) SetLanguage(app::Language::English);
      }
      ~Speaking() { SetLanguage(app::Language::Chinese); }
    } speaking(english);
    WindowFixture fixture(app::At29c256Edition());
    fixture.session.device.ExpectedSignature = fixture.protocol->signature;
    // Calls named in failing report failure, yet the sequence must still run through to "lock 3".
    fixture.protocol->failing = c.failing;
    FrmMain& window = fixture.window;
    std::vector<std::pair<QString, QMessageBox::Icon>> boxes;
    // click() blocks while a modal box is open, so a 5 ms timer answers each box and records its
    // text and icon. It skips polls where no visible box is up.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      boxes.emplace_back(box->text(), box->icon());
      box->accept();
    });
    answer.start();
    Tool(window, "Cmd_AutoExec")->click();
    answer.stop();

    EXPECT_EQ(fixture.protocol->calls.back(), "lock 3") << "every step still ran";
    EXPECT_EQ(Label(window, "LblOperationInfoDisp"), c.line);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().first, c.line);
    EXPECT_EQ(boxes.back().second, QMessageBox::Warning);
    // The log entry is expected after a 12:00:00 stamp followed by two spaces.
    EXPECT_TRUE(window.LogWidget()->Text().contains("12:00:00  " + c.line));
  }
}

TEST(WindowChain, TheFixedSequenceWithNoFailureEndsOnItsLastStepAndAsksNothing) {
  WindowFixture fixture(app::At29c256Edition());
  fixture.session.device.ExpectedSignature = fixture.protocol->signature;
  bool boxShown = false;
  QTimer answer;
  answer.setInterval(5);
  // Any modal box counts here, because a clean run must ask nothing.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxShown = true;
      box->accept();
    }
  });
  answer.start();
  Tool(fixture.window, "Cmd_AutoExec")->click();
  answer.stop();
  EXPECT_EQ(Label(fixture.window, "LblOperationInfoDisp"), "写加密位3操作成功。");
  EXPECT_FALSE(boxShown);
}

TEST(WindowSettings, OnlyADeviceChosenInThisProgramIsWrittenForTheOthers) {
  {
    SCOPED_TRACE("the boot-loader program starts on its own device and leaves the choice");
    WindowFixture p89(app::P89c61x2Edition());
    // The stored 13 must survive a run of the boot-loader edition, whose label shows its own
    // device instead.
    p89.settings.Set(kTitle, "SysInfo", "DeviceID", " 13");
    app::StartUpBeforeShow(p89.session);
    p89.window.StartUp();
    EXPECT_EQ(Label(p89.window, "lblDeviceName"), "P89C61X2");
    p89.window.close();
    EXPECT_EQ(p89.settings.Get(kTitle, "SysInfo", "DeviceID"), " 13");
  }
  {
    SCOPED_TRACE("a device chosen in the dialog is saved");
    WindowFixture prog;
    prog.settings.Set(kTitle, "SysInfo", "DeviceID", " 24");
    app::StartUpBeforeShow(prog.session);
    // StartUpBeforeShow leaves index 0 in this edition although 24 is stored.
    EXPECT_EQ(prog.session.device.SelectedDeviceIndex, 0);
    WhenModal("FrmSelectDevice", [](QWidget* dialog) {
      // The device is chosen by typing its name into the combo box. OK then gives index 23, which
      // is saved as " 23" on close.
      dialog->findChild<QComboBox*>("CmbDeviceNameID")->setEditText("W29C040");
      dialog->findChild<QPushButton*>("CmdOK")->click();
    });
    Tool(prog.window, "Cmd_DeviceSelect")->click();
    EXPECT_EQ(prog.session.device.SelectedDeviceIndex, 23);
    prog.window.close();
    EXPECT_EQ(prog.settings.Get(kTitle, "SysInfo", "DeviceID"), " 23");
  }
}

// The boot loader's erase waits 15 s for the chip with nothing to count: the window shows the
// time going on where a transfer shows its times, and hides it again after.
TEST(WindowBusyTime, ALongWaitWithoutATransferShowsTheTimeItHasTaken) {
  WindowFixture fixture;
  fixture.session.device.ExpectedSignature = fixture.protocol->signature;
  FrmMain& window = fixture.window;
  window.show();
  // BusyClock is the timer that runs for the whole command. The test calls ShowBusyTime itself
  // instead of waiting for ticks.
  auto* clock = window.findChild<QTimer*>("BusyClock");
  QLabel* time = window.findChild<QLabel*>("lblProgressTime");
  bool clockRunning = false;
  QString early;
  QString late;
  fixture.protocol->duringWait = [&](const std::string& call) {
    if (call != "erase") return;
    clockRunning = clock->isActive();
    window.ShowBusyTime();
    early = time->isVisible() ? time->text() : QStringLiteral("hidden");
    // DelayMs advances the fake clock by 15000 ms, so the next call shows 0:15, minutes and
    // seconds.
    platform::DelayMs(fixture.timing.timing(), 15000);
    window.ShowBusyTime();
    late = time->isVisible() ? time->text() : QStringLiteral("hidden");
  };
  Tool(window, "Cmd_DeviceErase")->click();
  EXPECT_TRUE(clockRunning);
  EXPECT_EQ(early, "hidden") << "a short wait shows nothing";
  EXPECT_EQ(late, "已用 0:15");
  // After the erase the timer is stopped and the time label is hidden again.
  EXPECT_FALSE(clock->isActive());
  EXPECT_FALSE(time->isVisible());
  window.close();
}

// The window on the paced programmer in virtual time, set up on its AT29C256.
struct PacedWindow {
  // The window's machine takes references to port, timing, settings and beeper, which are all
  // declared before program, so they are built first.
  PacedWindow()
      : program(app::ProgrammerEdition(),
                WindowMachine{port, timing.timing(), settings, beeper, platform::SilentLogger(),
                              nullptr, app::LocalTimeOfDay, app::PortableSystemAccess()}) {
    programmer.knobs.paced = true;
    auto& memory = programmer.Memory(1);
    // Fills the programmer's memory with i*3 truncated to a byte. For example, address 0x17F holds
    // 0x47D & 0xFF = 0x7D.
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 3);
    session.commPort.InitCommPort(1);
    session.device.SelectedDeviceIndex = 1;
    app::InitSysForNewDevice(session);
  }
  // Counts the frames received so far whose command byte, at offset 2, is the read-block command.
  std::size_t ReadFrames() const {
    const auto& frames = programmer.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(), [](const auto& f) {
      return f[2] == protocol::kReadBlockCommand;
    }));
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  CountingSettings settings;
  platform::fakes::CountingBeeper beeper;
  ProgramWindow program;
  FrmMain& window = program.window;
  app::Session& session = program.session;
};

TEST(WindowStoppedRead, TheDumpShowsTheBufferTheReadLeftAndSaysItIsPartial) {
  PacedWindow run;
  const QString dumpBefore = run.window.DumpText();
  // The hook fires once, after the third read frame. It sends Esc and clicks Stop, and done keeps
  // it from acting again.
  run.timing.clock.SetOnPump([&run, done = false]() mutable {
    if (done || run.ReadFrames() < 3) return;
    done = true;
    QTest::keyClick(&run.window, Qt::Key_Escape);
    Tool(run.window, "Cmd_Stop")->click();
  });
  Tool(run.window, "Cmd_DeviceRead")->click();

  // Three frames cover 0x000 to 0x17F, that is 384 bytes or 128 per frame, and the info line must
  // name exactly that range.
  ASSERT_EQ(run.ReadFrames(), 3u);
  EXPECT_EQ(run.session.buffer[0x17F], static_cast<std::uint8_t>(0x17F * 3));
  EXPECT_NE(run.window.DumpText(), dumpBefore);
  // Rebuilds the expected dump from the buffer over 32768 bytes with the edition's layout. CRLF
  // becomes LF to match the view's text.
  QString buffer = QString::fromStdString(data::DisplayDataBuff(
      run.session.buffer, 32768, run.session.edition.dumpLayout, run.session.view()));
  buffer.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString shown = run.window.DumpText();
  // differ is the first index where the two texts disagree, reported with 40 characters from each
  // side when they differ.
  qsizetype differ = 0;
  while (differ < std::min(shown.size(), buffer.size()) && shown[differ] == buffer[differ])
    ++differ;
  EXPECT_TRUE(shown == buffer) << "the dump differs from the buffer at character " << differ << ": "
                               << shown.mid(differ, 40).toStdString() << " | "
                               << buffer.mid(differ, 40).toStdString();
  // The tool tip holds the line whole, however narrow the label.
  const QString info = run.window.findChild<QLabel*>("lblSysInformationDisp")->toolTip();
  EXPECT_TRUE(info.contains("缓冲区为部分读出的数据：0x000000-0x00017F 读自器件，其余为原有内容"))
      << info.toStdString();
}

TEST(WindowSignals, ATermSignalStopsTheTransferAtItsBoundaryAndClosesWithTheSettingsWritten) {
  PacedWindow run;
  run.session.deviceChosen = true;
  platform::qt::StopSignals stopSignals;
  // The stop flag the signal sets is the session's own, the same one the transfer checks between
  // blocks.
  stopSignals.Watch(&run.session.stop);
  stopSignals.SetOnSignal([&run] { run.window.close(); });
  std::size_t framesAtSignal = 0;
  run.timing.clock.SetOnPump([&] {
    // framesAtSignal stays 0 until the fourth read frame, so SIGTERM is raised only once.
    if (framesAtSignal == 0 && run.ReadFrames() == 4) {
      framesAtSignal = run.ReadFrames();
      std::raise(SIGTERM);
    }
    QCoreApplication::processEvents();  // where the program's loop would notice the signal
  });
  run.window.show();
  Tool(run.window, "Cmd_DeviceRead")->click();
  // Later clock pumps no longer process events or raise the signal.
  run.timing.clock.SetOnPump(nullptr);

  EXPECT_EQ(stopSignals.Caught(), SIGTERM);
  EXPECT_EQ(run.ReadFrames(), framesAtSignal) << "no block after the signal";
  EXPECT_TRUE(run.window.ShutDownDone());
  EXPECT_FALSE(run.window.isVisible());
  EXPECT_EQ(run.settings.writes, 2);
  // deviceChosen is true, so the device index " 1" is among the two values written at shut-down.
  EXPECT_EQ(run.settings.Get(kTitle, "SysInfo", "DeviceID"), " 1");
}

}  // namespace
}  // namespace corvane::gui::testing
