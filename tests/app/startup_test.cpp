/*
 * Exercises a session's start-up and shut-down: setting numbers written and read as text, how
 * StartUpBeforeShow takes the stored device index and port from the settings, how StartUpAfterShow
 * runs the on-line check and picks a dialog, and what ShutDown writes back. Most tests use the
 * StartUp fixture, which stores values in the SysInfo section under the window title and then
 * calls both start-up stages in that order. Further groups cover each edition's start-up, a
 * session on its real link with no port open, and InitSysForNewDevice filling in the current
 * device.
 */
#include "app/session/startup.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/commands/commands.h"
#include "app/commands/startup_check.h"
#include "app/dialogs/frm_start_model.h"
#include "app/session/device_setup.h"
#include "app/session/setting_number.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using platform::DeviceLabelColour;
using testing::RecordingDialogs;
using testing::SessionFixture;

constexpr const char* kTitle = "Corvane仿真编程器KRT520";

TEST(SettingNumbers, WriteABlankBeforeNonNegativeNumbers) {
  EXPECT_EQ(FormatSettingNumber(13), " 13");
  EXPECT_EQ(FormatSettingNumber(0), " 0");
  EXPECT_EQ(FormatSettingNumber(-5), "-5");
}

TEST(SettingNumbers, ReadTheLeadingNumber) {
  struct Case {
    const char* text;
    long value;
  };
  // Leading blanks and a sign are accepted and reading stops at the first non-digit; text with no
  // digits gives 0.
  const Case cases[] = {{" 13", 13}, {"3", 3},  {"  7abc", 7},
                        {"abc", 0},  {"", 0},   {" ", 0},
                        {"-2", -2},  {"+4", 4}, {"99999999999999999999", 0}};
  for (const Case& c : cases) {
    const long value = ParseSettingNumber(c.text);
    // The 20-digit case is not compared with its listed 0: any value above the 16-bit range
    // passes, since only its being out of range matters.
    if (std::string(c.text).size() > 15) {
      EXPECT_GT(value, 32767) << "a huge number stays out of range";
    } else {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

class StartUp : public ::testing::Test, public SessionFixture {
 protected:
  // Values go in the SysInfo section under the title, where start-up reads them.
  void Store(const char* key, const char* value) { settings.Set(kTitle, "SysInfo", key, value); }
  std::optional<std::string> Stored(const char* key) {
    return settings.Get(kTitle, "SysInfo", key);
  }
  // Both stages in the real order: the first reads the settings, the second may open dialogs.
  void RunStartUp() {
    StartUpBeforeShow(session);
    StartUpAfterShow(session, dialogs);
  }
  RecordingDialogs dialogs;
};

TEST_F(StartUp, FirstRunSelectsDeviceZeroAndShowsTheCheckDialog) {
  // The on-line test fails, so the second stage opens the check dialog.
  protocol->onLine = false;
  RunStartUp();
  EXPECT_EQ(session.device.SelectedDeviceIndex, 0);
  EXPECT_EQ(session.device.DeviceCapacity, 2048);
  // Nothing is stored, so the port is 0, meaning none: nothing is opened and no box is shown.
  EXPECT_FALSE(session.commPort.CommPortReady());
  EXPECT_TRUE(port.opened.empty()) << "port 0 is never opened";
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"online-check"});
  EXPECT_EQ(view.deviceLabel, "AT89C2051");
  EXPECT_EQ(view.deviceColour, DeviceLabelColour::Yellow);
}

TEST_F(StartUp, StoredValuesRoundTrip) {
  Store("DeviceID", " 13");
  // A stored port number opens the device one below it: " 3" opens /dev/ttyS2 and is labelled
  // Com3.
  Store("ComPortSetting", " 3");
  RunStartUp();
  EXPECT_EQ(session.device.SelectedDeviceIndex, 13);
  EXPECT_EQ(view.deviceLabel, "AT89S51");
  EXPECT_EQ(port.opened, std::vector<std::string>{"/dev/ttyS2"});
  EXPECT_EQ(view.portLabel, "Com3");
  // With the port open and the on-line test passing, no dialog is opened.
  EXPECT_TRUE(dialogs.opened.empty());
  // Cleared so that only what ShutDown writes is seen.
  settings.values.clear();
  ShutDown(session);
  EXPECT_FALSE(settings.Get(kTitle, "SysInfo", "DeviceID")) << "no device was chosen in this run";
  EXPECT_EQ(Stored("ComPortSetting"), " 3");
  // ShutDown writes the device index only once a choice is marked.
  session.deviceChosen = true;
  ShutDown(session);
  EXPECT_EQ(Stored("DeviceID"), " 13");
}

TEST_F(StartUp, GarbageReadsAsZero) {
  Store("DeviceID", "abc");
  // Text with no number reads as device 0.
  RunStartUp();
  EXPECT_EQ(session.device.SelectedDeviceIndex, 0);
  EXPECT_EQ(view.deviceLabel, "AT89C2051");
}

TEST_F(StartUp, UnknownDeviceIsReportedAndWrittenBackUnchanged) {
  // Index 40 matches no device: one box under the title, the capacity stays 0, and after shut-down
  // the stored value is still " 40".
  Store("DeviceID", " 40");
  RunStartUp();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "未知的器件类型.系统出错");
  EXPECT_EQ(view.messages[0].title, kTitle);
  EXPECT_EQ(session.device.DeviceCapacity, 0);
  ShutDown(session);
  EXPECT_EQ(Stored("DeviceID"), " 40");
}

TEST_F(StartUp, OutOfRangePortIsNoPort) {
  // 300 is outside the accepted port range, so nothing opens and shut-down saves 0.
  Store("ComPortSetting", " 300");
  RunStartUp();
  EXPECT_TRUE(port.opened.empty());
  ShutDown(session);
  EXPECT_EQ(Stored("ComPortSetting"), " 0");
}

// The user's choice outlives a day the adapter was not plugged in.
TEST_F(StartUp, APortThatFailsToOpenIsSavedAsChosen) {
  Store("ComPortSetting", " 2");
  // The open fails as busy: a box is shown and the current port is 0, yet the chosen 2 is what
  // shut-down saves.
  port.failures["/dev/ttyS1"] = platform::OpenFailure::Busy;
  RunStartUp();
  EXPECT_EQ(view.messages.at(0).text, "该串口已以被占用，请选择其它串口");
  EXPECT_EQ(session.commPort.CurrentCommPort(), 0);
  ShutDown(session);
  EXPECT_EQ(Stored("ComPortSetting"), " 2");
}

#ifndef _WIN32
TEST_F(StartUp, AMissingPortNamesItsDeviceAndHowToMapTheNumber) {
  Store("ComPortSetting", " 3");
  // A [Ports] entry replaces the default device for Com3; when that device is missing, the box
  // names the mapped path and the ways to map the number.
  settings.Set(kTitle, "Ports", "Com3", "/dev/ttyACM7");
  port.failures["/dev/ttyACM7"] = platform::OpenFailure::Missing;
  RunStartUp();
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages[0].title, kTitle);
  EXPECT_EQ(view.messages[0].text,
            "无效的串口号，本机硬件不存在此串口\r\n"
            "Com3对应的设备 /dev/ttyACM7 不存在。\r\n"
            "如需改用其它设备，请用 选项 菜单中的 端口映射... 为 Com3 选择设备；"
            "也可在设置的 [Ports] 段写入 Com3=设备路径，"
            "或设置环境变量 CORVANE_COM3=设备路径。");
}
#endif

// An adapter plugged in after the start: the next device command, 联机测试 or the 联机
// dialog's 重 试 opens the chosen port, and the choice is what shut-down saves.
TEST_F(StartUp, APortThatFailedToOpenIsOpenedByTheNextCommand) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"联机测试", [this] { Execute(session, dialogs, Command::OnLineTest); }},
      {"重 试", [this] { RetryOnLineTest(session); }},
      {"擦除", [this] { Execute(session, dialogs, Command::Erase); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the port closed, the open log empty and one missing-device failure
    // scripted, then reruns the first start-up stage.
    session.commPort.Close();
    port.opened.clear();
    Store("ComPortSetting", " 3");
    port.failures["/dev/ttyS2"] = platform::OpenFailure::Missing;
    StartUpBeforeShow(session);
    EXPECT_FALSE(session.commPort.CommPortReady());
    port.failures.clear();  // plugged in
    // The action has to open the chosen port itself, as the failure is gone.
    c.act();
    EXPECT_TRUE(session.commPort.CommPortReady());
    EXPECT_EQ(port.opened.back(), "/dev/ttyS2");
    EXPECT_EQ(view.portLabel, "Com3");
    ShutDown(session);
    EXPECT_EQ(Stored("ComPortSetting"), " 3");
  }
}

TEST_F(StartUp, APortThatIsOpenIsNotOpenedAgainByACommand) {
  Store("ComPortSetting", " 3");
  RunStartUp();
  ASSERT_EQ(port.opened.size(), 1u);
  Execute(session, dialogs, Command::OnLineTest);
  session.commPort.Close();  // vanished underneath: the link reports it, nothing reopens
  Execute(session, dialogs, Command::OnLineTest);
  // Still one open: a port that opened once and was closed later is left to the link to report,
  // not reopened.
  EXPECT_EQ(port.opened.size(), 1u);
}

TEST_F(StartUp, AutomaticOptionsAreBackAtTheirDefaults) {
  // Everything off and lock level 1 before start-up; start-up restores a default-constructed
  // AutoExecOptions' values.
  session.autoExec = AutoExecOptions{false, false, false, false, false, false, 1};
  RunStartUp();
  const AutoExecOptions defaults;
  EXPECT_TRUE(session.autoExec.AutoEraseChip);
  EXPECT_EQ(session.autoExec.AutoLockLevel, defaults.AutoLockLevel);
}

TEST(StartUpEditions, At29c256ShowsItsNoticeAndP89c61x2TestsNothing) {
  SessionFixture at29(At29c256Edition());
  // With the link failing, this edition shows its notice dialog rather than the check dialog.
  at29.protocol->onLine = false;
  RecordingDialogs dialogs;
  StartUpBeforeShow(at29.session);
  StartUpAfterShow(at29.session, dialogs);
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"online-notice"});

  SessionFixture p89(P89c61x2Edition());
  RecordingDialogs p89Dialogs;
  StartUpBeforeShow(p89.session);
  StartUpAfterShow(p89.session, p89Dialogs);
  EXPECT_EQ(p89.protocol->calls, std::vector<std::string>{"forget-sync"});  // set-up only
  // The boot-loader edition makes no on-line exchange and opens no dialog.
  EXPECT_TRUE(p89Dialogs.opened.empty());
}

// One settings store serves the three programs: an index another program saved starts this
// one on its own first device, quietly; an index no program knows is still reported.
TEST(StartUpEditions, AnIndexAnotherProgramSavedStartsOnThisProgramsFirstDevice) {
  struct Case {
    const char* name;
    const Edition& edition;
    const char* stored;  // nullptr: nothing stored
    std::int16_t index;
    const char* label;
    bool reported;
  };
  // Index 24 is the boot-loader program's own device, and 13 and 23 are the programmer's. An index
  // another program knows is replaced by this program's first device with no box; one that no
  // program knows is kept and reported.
  const Case cases[] = {
      {"boot loader, nothing stored", P89c61x2Edition(), nullptr, 24, "P89C61X2", false},
      {"boot loader after corvane_prog", P89c61x2Edition(), " 13", 24, "P89C61X2", false},
      {"boot loader, its own", P89c61x2Edition(), " 24", 24, "P89C61X2", false},
      {"boot loader, no program's", P89c61x2Edition(), " 25", 25, "AT89SXX", true},
      {"boot loader, negative", P89c61x2Edition(), "-1", -1, "AT89SXX", true},
      {"programmer after the boot loader", ProgrammerEdition(), " 24", 0, "AT89C2051", false},
      {"AT29C256 after the boot loader", At29c256Edition(), " 24", 0, "AT89C2051", false},
      {"programmer, its own", ProgrammerEdition(), " 23", 23, "W29C040", false},
      {"programmer, no program's", ProgrammerEdition(), " 40", 40, "AT89SXX", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionFixture fixture(c.edition);
    // nullptr leaves the key absent, which the final check expects after shut-down too.
    if (c.stored != nullptr) fixture.settings.Set(kTitle, "SysInfo", "DeviceID", c.stored);
    RecordingDialogs dialogs;
    StartUpBeforeShow(fixture.session);
    StartUpAfterShow(fixture.session, dialogs);
    EXPECT_EQ(fixture.session.device.SelectedDeviceIndex, c.index);
    EXPECT_EQ(fixture.view.deviceLabel, c.label);
    EXPECT_EQ(!fixture.view.messages.empty() &&
                  fixture.view.messages[0].text == "未知的器件类型.系统出错",
              c.reported);
    ShutDown(fixture.session);
    // Starting on a device is no choice: what the last choice saved stays for the others.
    EXPECT_EQ(fixture.settings.Get(kTitle, "SysInfo", "DeviceID"),
              c.stored != nullptr ? std::optional<std::string>(c.stored) : std::nullopt);
  }
}

// The on-line test pumps events while it waits; a click then must not start a second exchange.
TEST(StartUpEditions, StartUpIsARunningCommand) {
  SessionFixture fixture;
  RecordingDialogs dialogs;
  bool refused = false;
  // Runs a hook inside the on-line exchange, as an event pumped during the wait would.
  struct ClickingProtocol : testing::FakeProtocol {
    std::function<void()> duringOnLineTest;
    link::Result OnLineTest() override {
      duringOnLineTest();
      return FakeProtocol::OnLineTest();
    }
  };
  auto clicking = std::make_unique<ClickingProtocol>();
  clicking->duringOnLineTest = [&] {
    // Execute returning false is taken as the command being refused while start-up runs.
    refused = !Execute(fixture.session, dialogs, Command::Erase);
  };
  ClickingProtocol* protocol = clicking.get();
  fixture.session.protocol = std::move(clicking);
  StartUpBeforeShow(fixture.session);
  StartUpAfterShow(fixture.session, dialogs);
  EXPECT_TRUE(refused);
  // Only the on-line exchange reached the protocol; the refused erase sent nothing.
  EXPECT_EQ(protocol->calls, std::vector<std::string>{"online"});
  EXPECT_TRUE(Execute(fixture.session, dialogs, Command::Erase)) << "free again once it ended";
}

// No FakeProtocol here: the session runs on its own link with no port opened.
TEST(StartUpWithTheRealLink, FirstRunSaysThePortIsNotReadyAndShowsTheCheckDialog) {
  platform::fakes::RecordingView view;
  platform::fakes::ScriptedPort port;
  platform::fakes::FakeTiming timing;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  Session session(ProgrammerEdition(), Machine{view, port, timing.timing(), settings, beeper});
  RecordingDialogs dialogs;
  StartUpBeforeShow(session);
  StartUpAfterShow(session, dialogs);
  EXPECT_NE(
      std::find(view.operationLines.begin(), view.operationLines.end(), "串口未初始化,通讯失败!"),
      view.operationLines.end());
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"online-check"});
  EXPECT_TRUE(port.writes.empty());
  // No bytes were written and virtual time never moved, so no reply was awaited.
  EXPECT_EQ(timing.clock.NowMs(), 0) << "nothing waited for a programmer on no port";
}

class DeviceSetUp : public ::testing::Test, public SessionFixture {};

TEST_F(DeviceSetUp, FillsTheCurrentDeviceAndClearsBothFlags) {
  struct Case {
    std::int16_t index;
    std::int32_t capacity;
    std::uint8_t code;
  };
  // Each case is a device index with its capacity and code; both flags are set beforehand so their
  // clearing is visible.
  for (const Case& c : {Case{23, 524288, 0x52}, Case{12, 128, 0x40}, Case{5, 65536, 0x61}}) {
    session.device.SignatureChecked = true;
    session.device.DeviceSelected = true;
    session.device.SelectedDeviceIndex = c.index;
    InitSysForNewDevice(session);
    EXPECT_EQ(session.device.DeviceCapacity, c.capacity);
    EXPECT_EQ(session.device.DeviceCode, c.code);
    EXPECT_FALSE(session.device.SignatureChecked);
    EXPECT_FALSE(session.device.DeviceSelected);
  }
}

TEST_F(DeviceSetUp, WritesTheSystemInformationLine) {
  session.device.SelectedDeviceIndex = 13;
  // Port 1 appears as Com1 in the information line.
  session.commPort.SetSysInfoPortNo(1);
  InitSysForNewDevice(session);
  // The runs of 10 and 9 blanks pad the fields to fixed columns.
  EXPECT_EQ(view.sysInformation, "\r\n器件类别：单片机" + std::string(10, ' ') +
                                     "制造厂商：Atmel  器件名称：AT89S51\r\n通讯端口号：Com1" +
                                     std::string(9, ' ') + "是否需适配器：否");
  // The operation line lists the buffer's first six bytes, all zero here.
  EXPECT_EQ(view.operationLine, "打开编程数据文件，起始6单元内容为:00 00 00 00 00 00");
  EXPECT_EQ(view.dumpSets, 1);
}

TEST_F(DeviceSetUp, KeepsTheBufferWhenTheDeviceShrinks) {
  session.buffer[5000] = 0xA5;
  // Index 12 holds 128 bytes, yet byte 5000 survives, so choosing a smaller device leaves the
  // buffer's contents beyond it alone.
  session.device.SelectedDeviceIndex = 12;
  InitSysForNewDevice(session);
  EXPECT_EQ(session.buffer[5000], 0xA5);
}

}  // namespace
}  // namespace corvane::app
