/*
 * Keeps the state of the port options dialog. Load first disables every button. FindPorts then
 * probes ports 1 to kPortOptionCount by opening and closing each one with the session's own serial
 * port. DescribePorts turns each probe result and the finder's status into that button's tool tip.
 * Every array is indexed by port number and leaves slot 0 unused, so InRange guards each public
 * lookup. Confirm opens the selected port through the session's link and records it as the chosen
 * port only when that open succeeds.
 */
#include "app/dialogs/frm_option_model.h"

#include "app/dialogs/dialogs.h"
#include "app/reports/port_report.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"

namespace corvane::app {

namespace {
bool InRange(int portNumber) {
  return portNumber >= 1 && portNumber <= kPortOptionCount;
}
}  // namespace

// Only port 1 gets the padding: 1 gives "Com1" followed by kFirstPortCaptionPadding, while 8 gives
// plain "Com8".
std::string PortOptionCaption(int portNumber) {
  std::string caption = "Com" + std::to_string(portNumber);
  if (portNumber == 1) caption += kFirstPortCaptionPadding;
  return caption;
}

PortOptionsDialog::PortOptionsDialog(Session& session) : session_(session) {}

void PortOptionsDialog::Load() {
  enabled_.fill(false);
  FindPorts();
  const int current = session_.commPort.CurrentCommPort();
  // A current port outside 1 to 8, such as 0 when none is open, leaves nothing selected.
  selectedPort_ = InRange(current) ? current : 0;
  DescribePorts();
}

void PortOptionsDialog::FindPorts() {
  platform::SerialPort& port = session_.commPort.port();
  const platform::LineSettings settings{link::kLineSpeed};

  const bool wasOpen = port.IsOpen();
  const int previousPort = session_.commPort.CurrentCommPort();
  // The open port is closed first so its own number can be probed; left open, a second open of it
  // would fail and it would show as unavailable.
  if (wasOpen) port.Close();

  for (int p = 1; p <= kPortOptionCount; ++p) {
    // The open result is kept for each port so DescribePorts can turn it into the tool tip's state
    // text.
    probed_[p] = port.Open(DevicePathOf(p), settings);
    const bool opened = probed_[p].ok();
    if (opened) port.Close();
    available_[p] = opened;
  }

  // A port that cannot be taken back leaves the link not ready, so the next exchange says
  // "串口未初始化" instead of writing into a closed port.
  if (wasOpen && !port.Open(DevicePathOf(previousPort), settings).ok()) session_.commPort.Close();

  // Load has already cleared enabled_, so only ports that opened are turned on and a port that
  // failed stays disabled.
  for (int p = 1; p <= kPortOptionCount; ++p) {
    if (available_[p]) enabled_[p] = true;
  }
}

bool PortOptionsDialog::PortAvailable(int portNumber) const {
  return InRange(portNumber) && available_[portNumber];
}

bool PortOptionsDialog::OptionEnabled(int portNumber) const {
  return InRange(portNumber) && enabled_[portNumber];
}

void PortOptionsDialog::SelectPort(int portNumber) {
  selectedPort_ = InRange(portNumber) ? portNumber : 0;
}

bool PortOptionsDialog::Confirm() {
  // With no selection the dialog closes and the session's port stays as it was.
  if (selectedPort_ == 0) return true;
  const auto port = static_cast<std::uint8_t>(selectedPort_);
  // When the open fails, the chosen-port fields stay untouched and the dialog stays open.
  if (!session_.commPort.InitCommPort(port)) return false;
  session_.chosenCommPort = port;
  session_.chosenPortFailed = false;
  session_.commPort.SetSysInfoPortNo(port);
  RefreshPGMSysInfo(session_);
  return true;
}

std::string PortOptionsDialog::DevicePathOf(int portNumber) const {
  return session_.commPort.PathOf(portNumber);
}

std::string PortOptionsDialog::ToolTipOf(int portNumber) const {
  return InRange(portNumber) ? toolTips_[portNumber] : std::string();
}

void PortOptionsDialog::DescribePorts() {
  platform::SerialPortFinder* finder = session_.machine.portFinder;
  const std::vector<platform::SerialDevice> devices =
      finder != nullptr ? finder->Devices() : std::vector<platform::SerialDevice>();
  for (int p = 1; p <= kPortOptionCount; ++p) {
    const std::string path = DevicePathOf(p);
    std::optional<platform::PortStatus> known;
    std::optional<platform::SerialDevice> device;
    // Without a finder, the device list is empty and both known and device stay empty, so the tool
    // tip rests on the probe result alone.
    if (finder != nullptr) {
      known = finder->StatusOf(path);
      device = DeviceBehind(path, *known, devices);
    }
    // True only for the current port while it is still open after the probe. StatusAfterProbe
    // weighs it together with the probe result and the finder's status.
    const bool ours = p == session_.commPort.CurrentCommPort() && session_.commPort.port().IsOpen();
    toolTips_[p] = text::Format(kPortToolTipText,
                                {path, PortStateText(StatusAfterProbe(probed_[p], ours, known))});
    // Device details go on a second line only when a device was found and its details are not
    // empty.
    if (device && !DeviceDetails(*device).empty()) toolTips_[p] += "\n" + DeviceDetails(*device);
  }
}

void RunPortSetting(Session& session, Dialogs& dialogs) {
  // The two operation-line messages bracket the dialog, and the second one is set whatever the
  // dialog's outcome.
  session.view().SetOperationLine(text::Tr(kSearchingPortsText));
  dialogs.ShowPortOptions(session);
  session.view().SetOperationLine(text::Tr(kPortSetupDoneText));
}

}  // namespace corvane::app
