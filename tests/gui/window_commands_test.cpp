/*
 * Drives the main window through WindowFixture's scripted protocol. Tests click tool buttons and
 * trigger menu actions, then check labels, the refusal counter, the recorded device calls and the
 * settings written. The protocol's duringWait hook runs inside each device call with the call's
 * name, so a test can act on the window while a command is still running; that is how busy
 * refusals and the per-pass verify label are seen. Later tests put the built-in emulator on an
 * EmulatedPort with fake timing instead, and check that SimulatedSettings supplies port and device
 * defaults while keeping writes away from the stored values.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/commands/startup_check.h"
#include "app/session/startup.h"
#include "emulator/built_in.h"
#include "emulator/emulated_port.h"
#include "gui/launch/simulation.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

// The application key every settings lookup here uses, and also the title the contact box is
// expected to carry.
constexpr const char* kTitle = "Corvane仿真编程器KRT520";

// Looks a tool button up by the object name the window's layout gives it.
QToolButton* Tool(FrmMain& window, const char* name) {
  return window.findChild<QToolButton*>(name);
}

QString Label(FrmMain& window, const char* name) {
  return window.findChild<QLabel*>(name)->text();
}

// A window whose current device is the one the scripted protocol reports.
struct CommandFixture : WindowFixture {
  // With ExpectedSignature equal to the scripted signature, the first command's signature check
  // passes, so each command goes on to its own device call.
  CommandFixture() { session.device.ExpectedSignature = protocol->signature; }
};

TEST(WindowCommands, AClickWhileACommandRunsIsRefusedAndTheUserToldWhy) {
  CommandFixture fixture;
  FrmMain& window = fixture.window;
  bool eraseButtonDisabled = false;
  // Acting only on the "signature" call makes the nested click and trigger happen exactly once,
  // while the erase command is still in progress.
  fixture.protocol->duringWait = [&](const std::string& call) {
    if (call != "signature") return;
    eraseButtonDisabled = !Tool(window, "Cmd_DeviceErase")->isEnabled();
    Tool(window, "Cmd_DeviceProgram")->click();
    window.findChild<QAction*>("MNU_Device_Read")->trigger();
  };
  Tool(window, "Cmd_DeviceErase")->click();

  EXPECT_TRUE(eraseButtonDisabled) << "the running command's button is disabled";
  // Once the erase ends, every command control is usable again, so the disabled state lasted only
  // while the command ran.
  EXPECT_TRUE(Tool(window, "Cmd_DeviceErase")->isEnabled());
  EXPECT_TRUE(Tool(window, "Cmd_DeviceProgram")->isEnabled());
  EXPECT_TRUE(window.findChild<QAction*>("MNU_Device_Read")->isEnabled());
  EXPECT_EQ(window.RefusalCount(), 1) << "the greyed menu item does not even try";
  EXPECT_EQ(window.RefusalNotice(), "正在执行操作，请等待当前操作结束");
  EXPECT_EQ(fixture.protocol->calls, (std::vector<std::string>{"signature", "erase"}))
      << "neither refused command reached the device";
  EXPECT_EQ(Label(window, "LblOperationInfoDisp"), "擦除操作成功。");
}

// Start-up's on-line probe counts as a running command: a click during it gets the same busy
// notice, and after start-up a click runs normally.
TEST(WindowCommands, AClickWhileStartUpWaitsForTheProgrammerGetsTheBusyHint) {
  CommandFixture fixture;
  FrmMain& window = fixture.window;
  fixture.protocol->duringWait = [&](const std::string& call) {
    if (call == "online") Tool(window, "Cmd_DeviceErase")->click();
  };
  app::StartUpBeforeShow(fixture.session);
  app::StartUpAfterShow(fixture.session, fixture.dialogs);
  EXPECT_EQ(window.RefusalCount(), 1);
  EXPECT_EQ(window.RefusalNotice(), "正在执行操作，请等待当前操作结束");
  EXPECT_EQ(fixture.protocol->calls, std::vector<std::string>{"online"});
  EXPECT_EQ(Label(window, "lblDeviceName"), "AT89C2051") << "start-up went on to set-up";

  // Clearing the hook stops the nested click, so this second click must run and leave the refusal
  // count at 1.
  fixture.protocol->duringWait = nullptr;
  Tool(window, "Cmd_DeviceErase")->click();
  EXPECT_EQ(window.RefusalCount(), 1) << "after start-up commands run again";
}

// The link hides the spinner at every reply; the pass number it shares the label with stays.
TEST(WindowCommands, TheRepeatedVerifyShowsEachPassNumberForTheWholePass) {
  WindowFixture fixture(app::At29c256Edition());
  fixture.session.device.ExpectedSignature = fixture.protocol->signature;
  FrmMain& window = fixture.window;
  auto* count = window.findChild<QLineEdit*>("TxtVerifyTimesInput");
  // A count of 2 yields three verify calls, seen as "0", "1" and "2", so the label shows a pass
  // number before each verify call.
  count->setText("2");
  QLabel* label = window.findChild<QLabel*>("lblVerifyCountDisp");
  std::vector<std::string> seen;
  fixture.protocol->duringWait = [&](const std::string& call) {
    // Each call first shows and then hides the spinner, as a reply would, so the pass number must
    // survive HideSpinner in the label it shares.
    window.SetSpinner("|");  // a busy frame
    window.HideSpinner();    // the reply
    if (call == "verify")
      seen.push_back(label->isHidden() ? "hidden" : label->text().toStdString());
  };
  window.findChild<QPushButton*>("CmdVerifyMuchTimes")->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(label->isHidden()) << "hidden again after the last pass";
}

// Two erases one after the other: neither is refused, and the device sees signature, erase, erase.
TEST(WindowCommands, CommandsAfterOneAnotherAllRun) {
  CommandFixture fixture;
  Tool(fixture.window, "Cmd_DeviceErase")->click();
  Tool(fixture.window, "Cmd_DeviceErase")->click();
  EXPECT_EQ(fixture.window.RefusalCount(), 0);
  EXPECT_EQ(fixture.protocol->calls, (std::vector<std::string>{"signature", "erase", "erase"}))
      << "the signature matched once is not read again";
}

// Exiting through the tool button writes two values, DeviceID " 13" and ComPortSetting " 0", both
// with a leading space.
TEST(WindowCommands, ExitSavesTheSettingsOnceWhicheverWayItCloses) {
  CommandFixture fixture;
  fixture.session.device.SelectedDeviceIndex = 13;
  fixture.session.deviceChosen = true;  // as the selection dialog leaves it
  Tool(fixture.window, "Cmd_AppExit")->click();
  EXPECT_TRUE(fixture.window.ShutDownDone());
  EXPECT_FALSE(fixture.window.isVisible());
  EXPECT_EQ(fixture.settings.writes, 2);
  EXPECT_EQ(fixture.settings.Get(kTitle, "SysInfo", "DeviceID"), " 13");
  EXPECT_EQ(fixture.settings.Get(kTitle, "SysInfo", "ComPortSetting"), " 0");

  // Both remaining exit routes after shut-down must add no writes.
  fixture.window.findChild<QAction*>("MNU_File_Exit")->trigger();
  fixture.window.close();
  EXPECT_EQ(fixture.settings.writes, 2) << "shut-down runs once";

  // The device log is empty because nothing before this used the device, so any call here would
  // come from the closed window.
  Tool(fixture.window, "Cmd_DeviceErase")->click();
  EXPECT_TRUE(fixture.protocol->calls.empty()) << "a closed window starts nothing";
}

// Both routes start from the same chosen device, so any difference in stored values can only come
// from the exit route.
TEST(WindowCommands, TheMenuExitSavesTheSameAsTheCloseBox) {
  WindowFixture byMenu;
  WindowFixture byCloseBox;
  for (WindowFixture* fixture : {&byMenu, &byCloseBox}) {
    fixture->session.device.SelectedDeviceIndex = 9;
    fixture->session.deviceChosen = true;
  }
  byMenu.window.findChild<QAction*>("MNU_File_Exit")->trigger();
  byCloseBox.window.close();
  EXPECT_EQ(byMenu.settings.values, byCloseBox.settings.values);
  EXPECT_EQ(byMenu.settings.writes, 2);
}

// After close, the yes/no box is answered Yes without being shown and AskText yields no value; the
// test expects both answers to end the asking command.
TEST(WindowCommands, BoxesAskedAfterTheWindowClosedStopTheCommand) {
  WindowFixture fixture;
  fixture.window.close();
  EXPECT_EQ(fixture.window.ShowMessage({"特征字与编程器件不符，是否退出？", "请选择",
                                        platform::MessageIcon::Question,
                                        platform::MessageButtons::YesNo}),
            platform::MessageAnswer::Yes);
  EXPECT_EQ(fixture.window.AskText("?", "?", "0"), std::nullopt);
}

// The check waits 101 delays of 60 ms each, at least 6060 ms of virtual time, and keeps its button
// disabled throughout.
TEST(WindowCommands, TheHiddenTimingCheckWaitsOneHundredAndOneDelays) {
  WindowFixture fixture;
  auto* button = fixture.window.findChild<QPushButton*>("CmdTestDelay");
  bool disabledWhileWaiting = false;
  // The pump hook runs whenever the fake clock advances, so it samples the button state during the
  // waits.
  fixture.timing.clock.SetOnPump([&] { disabledWhileWaiting |= !button->isEnabled(); });
  const std::int64_t start = fixture.timing.clock.NowMs();
  button->click();
  EXPECT_GE(fixture.timing.clock.NowMs() - start, 101 * 60);
  EXPECT_TRUE(disabledWhileWaiting);
  EXPECT_TRUE(button->isEnabled());
}

TEST(WindowCommands, ContactUsShowsTheThreeLineNotice) {
  WindowFixture fixture;
  BoxAnswer seen;
  // Queues a click on the named button of the next message box and records that box's title and
  // text into seen.
  AnswerNextBox("确定", seen);
  fixture.window.findChild<QAction*>("MNU_Help_Service")->trigger();
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, kTitle);
  const QStringList lines = seen.text.split('\n');
  ASSERT_EQ(lines.size(), 3);
  // Only the first line is compared whole; the contact lines are checked by their prefixes alone.
  EXPECT_EQ(lines[0], "感谢你的使用，请你提出宝貴的意见或建议");
  EXPECT_TRUE(lines[1].startsWith("联系方式e_Mail: "));
  EXPECT_TRUE(lines[2].startsWith("联系电话："));
}

// Pressing OK without touching the dialog sets index 0, although 13 was selected before. Set-up
// then fills in the device name and a capacity of 2048.
TEST(WindowCommands, SelectDeviceThroughTheToolButtonSetsTheDeviceUp) {
  WindowFixture fixture;
  fixture.session.device.SelectedDeviceIndex = 13;
  WhenModal("FrmSelectDevice", [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "选择设备");
    dialog->findChild<QPushButton*>("CmdOK")->click();
  });
  Tool(fixture.window, "Cmd_DeviceSelect")->click();
  EXPECT_EQ(fixture.session.device.SelectedDeviceIndex, 0);
  EXPECT_EQ(Label(fixture.window, "lblDeviceName"), "AT89C2051");
  EXPECT_EQ(fixture.session.device.DeviceCapacity, 2048);
}

// The window on the built-in programmer, in virtual time.
struct EmulatedWindow {
  // Members are built in declaration order, so timing, peer, port, settings and beeper all exist
  // before program receives references to them.
  EmulatedWindow()
      : peer(emulator::MakeBuiltInEmulator(false)),
        port(*peer, timing.clock, timing.clock),
        program(app::ProgrammerEdition(),
                WindowMachine{port, timing.timing(), settings, beeper, platform::SilentLogger(),
                              nullptr, app::LocalTimeOfDay, app::PortableSystemAccess()}) {}

  platform::fakes::FakeTiming timing;
  std::unique_ptr<emulator::Peer> peer;
  emulator::EmulatedPort port;
  platform::fakes::MemorySettings stored;
  // Reads fall back to the edition's defaults and writes stay inside this wrapper, leaving stored
  // untouched, as the SimulatedSettings tests below show.
  SimulatedSettings settings{stored, app::ProgrammerEdition()};
  platform::fakes::CountingBeeper beeper;
  ProgramWindow program;
  FrmMain& window = program.window;
  QtDialogs& dialogs = program.dialogs;
  app::Session& session = program.session;
};

TEST(WindowOnEmulator, AFirstSimulatedRunComesUpOnLineAndReadsTheSignature) {
  EmulatedWindow run;
  app::StartUpBeforeShow(run.session);
  app::StartUpAfterShow(run.session, run.dialogs);  // a failed test would open FrmStart here

  EXPECT_EQ(Label(run.window, "lblPrintPortNo"), "Com1");
  EXPECT_EQ(Label(run.window, "lblDeviceName"), "AT89C2051");
  EXPECT_TRUE(Label(run.window, "lblSysInformationDisp").contains("器件名称：AT89C2051"));
  // A fresh buffer dumps as zero bytes from address 0.
  EXPECT_TRUE(run.window.DumpText().startsWith("00000000 00 00 00"));

  Tool(run.window, "Cmd_DeviceSignature")->click();
  // The signature reply ends the operation line as three hex bytes.
  EXPECT_TRUE(Label(run.window, "LblOperationInfoDisp").endsWith("1E 21 FF"));
  EXPECT_EQ(run.window.findChild<QLabel*>("lblDeviceName")->palette().color(QPalette::WindowText),
            FrmMain::ColourOf(platform::DeviceLabelColour::Blue));

  run.window.close();
  EXPECT_TRUE(run.stored.values.empty()) << "a simulated run leaves the user's settings alone";
}

// The port reads " 1" when nothing is stored and also when " 0" is stored. A stored " 4" reads
// through unchanged, and a different application key gives no value at all.
TEST(SimulatedSettings, ReadPortOneUntilAPortIsStored) {
  platform::fakes::MemorySettings stored;
  SimulatedSettings settings(stored, app::ProgrammerEdition());
  EXPECT_EQ(settings.Get(kTitle, "SysInfo", "ComPortSetting"), " 1");
  stored.Set(kTitle, "SysInfo", "ComPortSetting", " 0");
  EXPECT_EQ(settings.Get(kTitle, "SysInfo", "ComPortSetting"), " 1");
  stored.Set(kTitle, "SysInfo", "ComPortSetting", " 4");
  EXPECT_EQ(settings.Get(kTitle, "SysInfo", "ComPortSetting"), " 4");
  EXPECT_EQ(settings.Get("another program", "SysInfo", "ComPortSetting"), std::nullopt);
}

// With nothing stored, the device defaults per edition: " 0" for ProgrammerEdition and " 24" for
// P89c61x2Edition. A stored " 13" overrides either one.
TEST(SimulatedSettings, ReadTheEditionsFirstDeviceUntilOneIsStored) {
  platform::fakes::MemorySettings stored;
  EXPECT_EQ(SimulatedSettings(stored, app::ProgrammerEdition()).Get(kTitle, "SysInfo", "DeviceID"),
            " 0");
  EXPECT_EQ(SimulatedSettings(stored, app::P89c61x2Edition()).Get(kTitle, "SysInfo", "DeviceID"),
            " 24");
  stored.Set(kTitle, "SysInfo", "DeviceID", " 13");
  EXPECT_EQ(SimulatedSettings(stored, app::P89c61x2Edition()).Get(kTitle, "SysInfo", "DeviceID"),
            " 13")
      << "a stored device is what the real program would start with";
}

// Set changes what the wrapper returns (" 5") while the stored value stays " 13".
TEST(SimulatedSettings, WritesStayInTheRun) {
  platform::fakes::MemorySettings stored;
  stored.Set(kTitle, "SysInfo", "DeviceID", " 13");
  SimulatedSettings settings(stored, app::ProgrammerEdition());
  settings.Set(kTitle, "SysInfo", "DeviceID", " 5");
  EXPECT_EQ(settings.Get(kTitle, "SysInfo", "DeviceID"), " 5");
  EXPECT_EQ(stored.Get(kTitle, "SysInfo", "DeviceID"), " 13");
}

}  // namespace
}  // namespace corvane::gui::testing
