/*
 * Tests the port-mapping dialog model, which ties each COM number to a device path taken from the
 * environment, saved settings or a default. It shows that path's state and the device's details as
 * reported by a port finder. The PortMapping fixture plugs four devices into a FakePortFinder,
 * marks one busy and one without access, and routes the session's environment lookups to a map.
 * Tests seed settings and variables, Load the dialog, change rows with MapToDevice, MapToPath or
 * MapToDefault, and check that only Confirm writes settings and moves the open port. PortListText
 * and the options dialog's tooltips are checked against the same machine.
 */
#include "app/dialogs/frm_port_map_model.h"

#include <gtest/gtest.h>

#include "../failure_words.h"
#include "app/dialogs/frm_option_model.h"
#include "link/comm_port.h"
#include "platform/fakes/fake_port_finder.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using platform::OpenFailure;
using platform::PortSource;
using platform::PortState;
using platform::SerialDevice;
using testing::SessionFixture;

// A device with a by-id name and a serial number; its details line ends with its two numbers as
// four-digit hex joined by a colon.
const SerialDevice kFtdi = {"/dev/ttyUSB1",
                            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                            "FT232R USB UART",
                            "FTDI",
                            "A50285BI",
                            0x0403,
                            0x6001,
                            std::nullopt};
// Its serial number is empty, and its details line then omits the serial part entirely, as the
// expected rows show.
const SerialDevice kProlific = {"/dev/ttyUSB0",
                                "/dev/serial/by-id/usb-Prolific_USB-Serial_Controller-if00-port0",
                                "USB-Serial Controller",
                                "Prolific Technology Inc.",
                                "",
                                0x067b,
                                0x2303,
                                std::nullopt};
const SerialDevice kArduino = {"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino_Uno_7573-if00",
                               "Arduino Uno",  "Arduino",
                               "7573",         0x2341,
                               0x0043,         std::nullopt};
// Only a node path is set, with no by-id name, description or numbers, so its details text is
// empty.
const SerialDevice kUart = {"/dev/ttyS0", "", "", "", "", std::nullopt, std::nullopt, std::nullopt};

// A machine with an on-board UART and three USB adapters; the Prolific one held by process 1234,
// the Arduino's node closed to this user.
class PortMapping : public ::testing::Test, public SessionFixture {
 protected:
  PortMapping() {
    for (const SerialDevice& device : {kUart, kProlific, kFtdi, kArduino}) finder.Plug(device);
    finder.states["/dev/ttyUSB0"] = {PortState::InUse, 1234, {}};
    finder.states["/dev/ttyACM0"] = {PortState::NoAccess, 0, {}};
    // The session uses the same finder that the dialog is given, so both see the same plugged
    // devices and states.
    session.machine.portFinder = &finder;
    // Lookups read the fixture's map at call time, so changing environment later still changes
    // what PathOf returns; TheEnvironmentStillDecidesAndTheDialogSaysSo relies on this.
    session.machine.environment = [this](const std::string& name) -> std::optional<std::string> {
      auto it = environment.find(name);
      if (it == environment.end()) return std::nullopt;
      return it->second;
    };
  }

  // Finds a device by node path in the dialog's discovered list; on a miss it records a test
  // failure and returns the list size, an index past the end.
  std::size_t IndexOf(const SerialDevice& device) {
    const auto& devices = dialog.Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
      if (devices[i].path == device.path) return i;
    }
    ADD_FAILURE() << device.path << " not discovered";
    return devices.size();
  }
  // Reads under the edition's application name and the ports section; nullopt means the key was
  // never written, which is distinct from a saved empty string.
  std::optional<std::string> Saved(const char* key) const {
    return settings.Get(session.edition.settingsApplication, platform::kPortsSection, key);
  }
  void Save(const char* key, const std::string& value) {
    settings.Set(session.edition.settingsApplication, platform::kPortsSection, key, value);
  }

  platform::fakes::FakePortFinder finder;
  std::map<std::string, std::string> environment;
  PortMappingDialog dialog{session, finder};
};

struct RowExpectation {
  int port;
  std::string path;
  std::string source;
  std::string state;
  std::string details;
};

TEST_F(PortMapping, EachNumberShowsItsDeviceWhereThatComesFromItsStateAndDescription) {
  Save("Com2", kFtdi.byIdPath);
  Save("Com4", "/dev/ttyACM0");
  environment["CORVANE_COM3"] = "/tmp/corvane-emu";
  dialog.Load();

  // Defaults run Com1 to Com4 as ttyS0 to ttyS3 and Com5 to Com8 as ttyUSB0 to ttyUSB3. For
  // example, Com7 has no override, so it shows ttyUSB2, which is missing because nothing is
  // plugged there.
  const std::vector<RowExpectation> expected = {
      {1, "/dev/ttyS0", "默认", "空闲", ""},
      {2, kFtdi.byIdPath, "设置", "空闲", "FT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001"},
      {3, "/tmp/corvane-emu", "环境变量 CORVANE_COM3", "不存在", ""},
      {4, "/dev/ttyACM0", "设置", "无权访问（请将用户加入 dialout 组）",
       "Arduino Uno, Arduino, 序列号 7573, 2341:0043"},
      {5, "/dev/ttyUSB0", "默认", "被其他程序占用（进程 1234）",
       "USB-Serial Controller, Prolific Technology Inc., 067b:2303"},
      {6, "/dev/ttyUSB1", "默认", "空闲", "FT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001"},
      {7, "/dev/ttyUSB2", "默认", "不存在", ""},
  };
  for (const RowExpectation& row : expected) {
    const PortRow& shown = dialog.Row(row.port);
    EXPECT_EQ(shown.mapping.path, row.path) << row.port;
    EXPECT_EQ(PortSourceText(shown.mapping.source, row.port), row.source) << row.port;
    EXPECT_EQ(PortStateText(shown.status), row.state) << row.port;
    EXPECT_EQ(shown.device ? DeviceDetails(*shown.device) : "", row.details) << row.port;
  }
  EXPECT_EQ(dialog.Row(2).status.devicePath, "/dev/ttyUSB1") << "the by-id name leads to its node";
  // Every plugged device is reached by some number here, so nothing is left unmapped.
  EXPECT_TRUE(dialog.Unmapped().empty());
}

TEST_F(PortMapping, ADeviceChosenIsSavedByItsByIdNameAndFoundAgainAfterReplugging) {
  dialog.Load();
  // The index comes from the dialog's own device list, not from the order in which devices were
  // plugged.
  dialog.MapToDevice(7, IndexOf(kFtdi));
  EXPECT_EQ(dialog.Row(7).mapping.path, kFtdi.byIdPath);
  EXPECT_EQ(dialog.Row(7).mapping.source, PortSource::Settings);
  EXPECT_EQ(dialog.Row(7).status.state, PortState::Free);
  EXPECT_EQ(Saved("Com7"), std::nullopt) << "nothing is saved before the confirm";
  EXPECT_TRUE(dialog.Changed(7));

  dialog.Confirm();
  EXPECT_EQ(Saved("Com7"), kFtdi.byIdPath);
  EXPECT_EQ(session.commPort.PathOf(7), kFtdi.byIdPath) << "no restart needed";
  // Only the changed row is written; the other rows stay unset rather than being saved with their
  // current values.
  for (const char* untouched : {"Com1", "Com2", "Com3", "Com4", "Com5", "Com6", "Com8"}) {
    EXPECT_EQ(Saved(untouched), std::nullopt) << untouched;
  }

  // Unplugged and plugged into another socket: another node, the same by-id name.
  finder.Unplug(kFtdi.path);
  // Same device on a new node: the saved by-id name must now resolve to ttyUSB2, and the old
  // default Com6 finds nothing.
  SerialDevice replugged = kFtdi;
  replugged.path = "/dev/ttyUSB2";
  finder.Plug(replugged);
  PortMappingDialog again(session, finder);
  again.Load();
  EXPECT_EQ(again.Row(7).mapping.path, kFtdi.byIdPath);
  EXPECT_EQ(again.Row(7).status.devicePath, "/dev/ttyUSB2");
  EXPECT_EQ(again.Row(7).status.state, PortState::Free);
  ASSERT_TRUE(again.Row(7).device);
  EXPECT_EQ(again.Row(7).device->serialNumber, "A50285BI");
  EXPECT_EQ(again.Row(6).status.state, PortState::Missing) << "the default Com6 was that socket";
}

TEST_F(PortMapping, ADeviceWithoutAByIdNameIsSavedByItsNode) {
  dialog.Load();
  dialog.MapToDevice(2, IndexOf(kUart));
  dialog.Confirm();
  EXPECT_EQ(Saved("Com2"), "/dev/ttyS0");
}

TEST_F(PortMapping, ATypedPathIsTakenAsTypedAndNothingTypedGivesTheDefaultBack) {
  Save("Com2", "/dev/ttyACM0");
  dialog.Load();
  // Leading and trailing spaces and the newline are trimmed from the typed path.
  dialog.MapToPath(4, "  /dev/ttyACM0 \n");
  dialog.MapToDefault(2);
  EXPECT_EQ(dialog.Row(4).mapping.path, "/dev/ttyACM0");
  // MapToDefault drops the saved override, so Com2 shows its default ttyS1 again.
  EXPECT_EQ(dialog.Row(2).mapping.path, "/dev/ttyS1");
  EXPECT_EQ(dialog.Row(2).mapping.source, PortSource::Default);
  dialog.MapToPath(5, "/dev/ttyUSB0");
  // An empty typed path restores the row's loaded mapping; Com5 was on its default, so it counts
  // as unchanged and nothing is saved for it.
  dialog.MapToPath(5, "");
  EXPECT_FALSE(dialog.Changed(5)) << "back where it was";

  dialog.Confirm();
  EXPECT_EQ(Saved("Com4"), "/dev/ttyACM0");
  // Returning to the default saves an empty string rather than deleting the key, and PathOf treats
  // that as the default.
  EXPECT_EQ(Saved("Com2"), "");
  EXPECT_EQ(session.commPort.PathOf(2), "/dev/ttyS1");
  EXPECT_EQ(Saved("Com5"), std::nullopt);
}

TEST_F(PortMapping, WithoutTheConfirmNothingIsSaved) {
  dialog.Load();
  dialog.MapToDevice(1, IndexOf(kArduino));
  dialog.MapToPath(2, "/dev/ttyACM0");
  // settings.values is the backing store, so an empty map means no key was written at all.
  EXPECT_TRUE(settings.values.empty());
  EXPECT_EQ(session.commPort.PathOf(1), "/dev/ttyS0");
}

TEST_F(PortMapping, TheEnvironmentStillDecidesAndTheDialogSaysSo) {
  environment["CORVANE_COM3"] = "/tmp/corvane-emu";
  dialog.Load();
  EXPECT_EQ(dialog.EnvironmentNote(3),
            "Com3 现由环境变量 CORVANE_COM3 决定，此处的设置在该变量取消后生效");
  EXPECT_EQ(dialog.EnvironmentNote(4), "");
  dialog.MapToDevice(3, IndexOf(kFtdi));
  // The choice is recorded, but the row keeps showing the environment path because the variable
  // still wins.
  EXPECT_EQ(dialog.Row(3).mapping.path, "/tmp/corvane-emu");
  EXPECT_EQ(dialog.Row(3).mapping.source, PortSource::Environment);
  dialog.Confirm();
  EXPECT_EQ(Saved("Com3"), kFtdi.byIdPath) << "kept for when the variable is gone";
  EXPECT_EQ(session.commPort.PathOf(3), "/tmp/corvane-emu");
  environment.clear();
  // PathOf consults the environment on every call, so clearing the map lets the saved setting take
  // over at once.
  EXPECT_EQ(session.commPort.PathOf(3), kFtdi.byIdPath);
}

TEST_F(PortMapping, TheOpenPortMovesToItsNewDeviceOnConfirm) {
  ASSERT_TRUE(session.commPort.InitCommPort(5));
  dialog.Load();
  // The open Com5 was opened only once, by InitCommPort; confirming a change to another number
  // does not reopen it.
  dialog.MapToDevice(6, IndexOf(kArduino));  // not the open port: it stays where it is
  dialog.Confirm();
  EXPECT_EQ(port.opened, std::vector<std::string>{"/dev/ttyUSB0"});

  PortMappingDialog moving(session, finder);
  moving.Load();
  // Remapping the open number reopens it at the new path and keeps it ready and current.
  moving.MapToDevice(5, IndexOf(kFtdi));
  moving.Confirm();
  EXPECT_EQ(port.path, kFtdi.byIdPath);
  EXPECT_TRUE(session.commPort.CommPortReady());
  EXPECT_EQ(session.commPort.CurrentCommPort(), 5);
}

TEST_F(PortMapping, AnOpenPortMovedToADeviceThatIsNotThereSaysSoAndIsNotReady) {
  ASSERT_TRUE(session.commPort.InitCommPort(5));
  // Opening the new path fails as missing, and the message names both the number and the path.
  port.failures["/dev/ttyUSB7"] = OpenFailure::Missing;
  dialog.Load();
  dialog.MapToPath(5, "/dev/ttyUSB7");
  dialog.Confirm();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, failure_words::MissingPortText(5, "/dev/ttyUSB7"));
  EXPECT_FALSE(session.commPort.CommPortReady());
}

TEST_F(PortMapping, DevicesNoNumberLeadsToAreListedApart) {
  // Com5 and Com6 now point at ttyACM0 and ttyS0, so no number reaches ttyUSB0 or ttyUSB1 any
  // more; the expected order lists ttyUSB0 first.
  Save("Com5", "/dev/ttyACM0");
  Save("Com6", kUart.path);
  dialog.Load();
  // Com1 takes the UART too; the Prolific and FTDI adapters are the defaults' no more.
  const auto unmapped = dialog.Unmapped();
  ASSERT_EQ(unmapped.size(), 2u);
  EXPECT_EQ(unmapped[0].path, kProlific.path);
  EXPECT_EQ(unmapped[1].path, kFtdi.path);
}

TEST_F(PortMapping, ListPortsPrintsALinePerNumberThenTheUnmappedDevices) {
  Save("Com5", kArduino.byIdPath);
  Save("Com6", "/dev/ttyUSB3");
  environment["CORVANE_COM2"] = "/tmp/corvane-emu";
  // Takes the settings, application name, finder and environment directly, so no dialog object is
  // needed.
  const std::string text = PortListText(settings, session.edition.settingsApplication, finder,
                                        session.machine.environment);
  // Each line holds number, path, state, details and source separated by tabs. A by-id path is
  // followed by an arrow and its node. Unmapped devices end with their by-id name where a source
  // would be, and two numbers may name the same path, as Com6 and Com8 do here.
  EXPECT_EQ(
      text,
      "Com1\t/dev/ttyS0\t空闲\t\t默认\n"
      "Com2\t/tmp/corvane-emu\t不存在\t\t环境变量 CORVANE_COM2\n"
      "Com3\t/dev/ttyS2\t不存在\t\t默认\n"
      "Com4\t/dev/ttyS3\t不存在\t\t默认\n"
      "Com5\t/dev/serial/by-id/usb-Arduino_Uno_7573-if00 -> /dev/ttyACM0\t"
      "无权访问（请将用户加入 dialout 组）\tArduino Uno, Arduino, 序列号 7573, 2341:0043\t设置\n"
      "Com6\t/dev/ttyUSB3\t不存在\t\t设置\n"
      "Com7\t/dev/ttyUSB2\t不存在\t\t默认\n"
      "Com8\t/dev/ttyUSB3\t不存在\t\t默认\n"
      "未映射\t/dev/ttyUSB0\t被其他程序占用（进程 1234）\t"
      "USB-Serial Controller, Prolific Technology Inc., 067b:2303\t" +
          kProlific.byIdPath +
          "\n"
          "未映射\t/dev/ttyUSB1\t空闲\tFT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001\t" +
          kFtdi.byIdPath + "\n");
}

// An adapter holds every reply for its latency timer: --list-ports and the dialog's description
// say so where the timer is high and this user may not lower it, never where opening lowers it.
TEST_F(PortMapping, AHighLatencyTimerThatCannotBeLoweredIsNamed) {
  using platform::LatencyTimer;
  struct Case {
    const char* name;
    std::optional<LatencyTimer> timer;
    bool noted;
  };
  // kMostLatencyTimerMs is the highest value left unnoted, and one above it is noted; a writable
  // timer is never noted because opening lowers it.
  const Case cases[] = {
      {"no timer (a UART, a pseudo-terminal)", std::nullopt, false},
      {"the FTDI default, not writable", LatencyTimer{16, false}, true},
      {"the FTDI default, writable: lowered on opening", LatencyTimer{16, true}, false},
      {"already low", LatencyTimer{1, false}, false},
      {"at the limit", LatencyTimer{platform::kMostLatencyTimerMs, false}, false},
      {"just above the limit", LatencyTimer{platform::kMostLatencyTimerMs + 1, false}, true},
  };
  const std::string plain = "FT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialDevice ftdi = kFtdi;
    ftdi.latencyTimer = c.timer;
    // Replugs the device with this case's timer so that DeviceDetails and PortListText both see it
    // through the finder.
    finder.Unplug(kFtdi.path);
    finder.Plug(ftdi);
    // The note follows the plain details and carries the timer value in milliseconds, for example
    // 16 in the second case.
    const std::string note =
        c.noted ? ", 延迟定时器 " + std::to_string(c.timer->ms) +
                      " ms 且无法调低，每个应答都会推迟（调低方法见 README 中的 udev 规则）"
                : "";
    EXPECT_EQ(DeviceDetails(ftdi), plain + note);
    const std::string list = PortListText(settings, session.edition.settingsApplication, finder,
                                          session.machine.environment);
    EXPECT_NE(list.find("Com6\t/dev/ttyUSB1\t空闲\t" + plain + note + "\t默认\n"),
              std::string::npos)
        << list;
  }
}

// The port options dialog's buttons: the device and why a disabled one cannot be chosen.
TEST_F(PortMapping, PortButtonToolTipsSayTheDeviceAndItsState) {
  // Every default path is made missing, then ttyS0 and ttyUSB1 are made openable again, ttyUSB0
  // busy and ttyS1 failing for another reason.
  for (int p = 1; p <= 8; ++p) port.failures[session.commPort.PathOf(p)] = OpenFailure::Missing;
  port.failures.erase("/dev/ttyS0");
  port.failures.erase("/dev/ttyUSB1");
  port.failures["/dev/ttyUSB0"] = OpenFailure::Busy;
  port.failures["/dev/ttyS1"] = OpenFailure::Other;  // opens as nothing the finder knows of
  Save("Com4", "/dev/ttyACM0");
  port.failures["/dev/ttyACM0"] = OpenFailure::Other;
  // Com1 is this program's open port, so its tooltip says in use rather than giving a state from
  // the finder.
  ASSERT_TRUE(session.commPort.InitCommPort(1));

  PortOptionsDialog options(session);
  options.Load();
  EXPECT_EQ(options.ToolTipOf(1), "/dev/ttyS0：本程序正在使用");
  // ttyS1 is unknown to the finder, so its Other failure shows as unopenable, with no details
  // line.
  EXPECT_EQ(options.ToolTipOf(2), "/dev/ttyS1：无法打开");
  EXPECT_EQ(options.ToolTipOf(3), "/dev/ttyS2：不存在");
  // A details line follows only where the finder knows the device. The finder's state wins over
  // the open failure: Com4 shows no access even though opening it failed with Other.
  EXPECT_EQ(options.ToolTipOf(4),
            "/dev/ttyACM0：无权访问（请将用户加入 dialout 组）\n"
            "Arduino Uno, Arduino, 序列号 7573, 2341:0043");
  EXPECT_EQ(options.ToolTipOf(5),
            "/dev/ttyUSB0：被其他程序占用（进程 1234）\n"
            "USB-Serial Controller, Prolific Technology Inc., 067b:2303");
  EXPECT_EQ(options.ToolTipOf(6),
            "/dev/ttyUSB1：空闲\nFT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001");
  EXPECT_FALSE(options.OptionEnabled(5));
}

}  // namespace
}  // namespace corvane::app
