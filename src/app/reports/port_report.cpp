/*
 * Builds the texts that describe the serial ports. For each port number, a PortRow joins the
 * mapping to a path, the finder's status of that path and the discovered device matched to it by
 * DeviceBehind. The state, source and details functions turn those into translated words.
 * PortListText does this for every number from 1 to kMappedPortCount and then adds a line for each
 * discovered device that no number maps to. StatusAfterProbe merges an open attempt from the port
 * options dialog with what the finder knew of the port before it.
 */
#include "app/reports/port_report.h"

#include <algorithm>
#include <cstdio>

#include "text/text.h"

namespace corvane::app {

namespace {

// Gives four zero-padded lower-case hex digits: 0x403 gives "0403"; the buffer holds four digits
// and the terminator.
std::string Hex4(std::uint16_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// The path as mapped and, when it is a link, the node it leads to.
std::string DeviceColumn(const std::string& path, const platform::PortStatus& status) {
  // The arrow is shown only when the node differs from the mapped path, as in a by-id link
  // pointing to /dev/ttyUSB0.
  if (status.devicePath.empty() || status.devicePath == path) return path;
  return path + " -> " + status.devicePath;
}

}  // namespace

std::string PortStateText(const platform::PortStatus& status) {
  switch (status.state) {
    case platform::PortState::Free:
      return text::Tr(kPortFreeText);
    case platform::PortState::InUse:
      // A pid of 0 is treated as an unknown process, so the generic in-use text is shown.
      if (status.pid != 0) return text::Format(kPortInUseByText, {std::to_string(status.pid)});
      return text::Tr(kPortInUseText);
    case platform::PortState::Ours:
      return text::Tr(kPortOursText);
    case platform::PortState::Missing:
      return text::Tr(kPortMissingText);
    case platform::PortState::NoAccess:
      return text::Tr(kPortNoAccessText);
    case platform::PortState::Unusable:
      if (!status.reason.empty()) return text::Format(kPortUnusableBecauseText, {status.reason});
      return text::Tr(kPortUnusableText);
  }
  return {};
}

std::string PortSourceText(platform::PortSource source, int portNumber) {
  switch (source) {
    case platform::PortSource::Default:
      return text::Tr(kSourceDefaultText);
    case platform::PortSource::Settings:
      return text::Tr(kSourceSettingsText);
    case platform::PortSource::Environment:
      return text::Format(kSourceEnvironmentText, {platform::PortEnvironmentVariable(portNumber)});
  }
  return {};
}

std::string DeviceDetails(const platform::SerialDevice& device) {
  std::vector<std::string> parts;
  if (!device.description.empty()) parts.push_back(device.description);
  // The manufacturer is skipped when it repeats the description, which avoids a repeated word in
  // the line.
  if (!device.manufacturer.empty() && device.manufacturer != device.description) {
    parts.push_back(device.manufacturer);
  }
  if (!device.serialNumber.empty()) {
    parts.push_back(text::Format(kSerialNumberText, {device.serialNumber}));
  }
  // The USB ids are shown only when both are known, as vendor:product.
  if (device.vendorId && device.productId) {
    parts.push_back(Hex4(*device.vendorId) + ":" + Hex4(*device.productId));
  }
  if (platform::StuckHigh(device.latencyTimer)) {
    parts.push_back(text::Format(kLatencyTimerHighText, {std::to_string(device.latencyTimer->ms)}));
  }
  std::string details;
  // Parts are joined with ", ", and no parts give an empty string.
  for (const std::string& part : parts) details += (details.empty() ? "" : ", ") + part;
  return details;
}

std::string PortDetails(const PortRow& row) {
  if (row.device) {
    // A device that tells nothing falls through to the kind of node it sits on.
    if (std::string details = DeviceDetails(*row.device); !details.empty()) return details;
  }
  if (row.status.state == platform::PortState::Missing) return {};
  // The prefixes are tested on the link's target when the finder knows it, so a by-id path leading
  // to /dev/ttyUSB0 reads as USB serial.
  const std::string& node =
      row.status.devicePath.empty() ? row.mapping.path : row.status.devicePath;
  const auto under = [&node](const char* folder) { return node.starts_with(folder); };
  if (under("/dev/pts/")) return text::Tr(kPseudoTerminalText);
  if (under("/dev/ttyS")) return text::Tr(kBuiltInSerialText);
  if (under("/dev/ttyUSB")) return text::Tr(kUsbSerialText);
  if (under("/dev/ttyACM")) return text::Tr(kUsbModemText);
  return {};
}

std::optional<platform::SerialDevice> DeviceBehind(
    const std::string& path, const platform::PortStatus& status,
    const std::vector<platform::SerialDevice>& devices) {
  for (const platform::SerialDevice& device : devices) {
    // Devices without a path are skipped, so an empty path can never match an empty
    // status.devicePath.
    if (device.path.empty()) continue;
    // The first match in `devices` wins when several could match.
    if (device.path == status.devicePath || device.path == path ||
        (!device.byIdPath.empty() && device.byIdPath == path)) {
      return device;
    }
  }
  return std::nullopt;
}

PortRow MakePortRow(int portNumber, const platform::PortMapping& mapping,
                    platform::SerialPortFinder& finder,
                    const std::vector<platform::SerialDevice>& devices) {
  PortRow row;
  row.portNumber = portNumber;
  row.mapping = mapping;
  // The status is looked up by the mapped path, and DeviceBehind then matches on both that path
  // and the status's node.
  row.status = finder.StatusOf(mapping.path);
  row.device = DeviceBehind(mapping.path, row.status, devices);
  return row;
}

std::vector<platform::SerialDevice> UnmappedDevices(
    const std::vector<PortRow>& rows, const std::vector<platform::SerialDevice>& devices) {
  std::vector<platform::SerialDevice> unmapped;
  for (const platform::SerialDevice& device : devices) {
    const bool mapped = std::any_of(rows.begin(), rows.end(), [&](const PortRow& row) {
      return row.device && row.device->path == device.path;
    });
    if (!mapped) unmapped.push_back(device);
  }
  return unmapped;
}

platform::PortStatus StatusAfterProbe(const platform::OpenResult& probe, bool ours,
                                      const std::optional<platform::PortStatus>& known) {
  platform::PortStatus status;
  // The probe does not find the node, so the finder's earlier link target is carried over.
  if (known) status.devicePath = known->devicePath;
  switch (probe.failure) {
    case platform::OpenFailure::None:
      // A successful open is Ours when the caller says this program holds the port, and Free
      // otherwise.
      status.state = ours ? platform::PortState::Ours : platform::PortState::Free;
      break;
    case platform::OpenFailure::Busy:
      status.state = platform::PortState::InUse;
      // The pid is kept only when the finder had also seen the port busy; otherwise it stays 0,
      // and PortStateText shows the generic in-use text.
      if (known && known->state == platform::PortState::InUse) status.pid = known->pid;
      break;
    case platform::OpenFailure::Missing:
      status.state = platform::PortState::Missing;
      break;
    case platform::OpenFailure::Other:
      // Any other failure stays NoAccess only when the finder already said so. Otherwise it is
      // Unusable, and because no reason is set, the generic text is shown.
      status.state = known && known->state == platform::PortState::NoAccess
                         ? platform::PortState::NoAccess
                         : platform::PortState::Unusable;
      break;
  }
  return status;
}

std::string PortListText(const platform::SettingsStore& settings, const std::string& application,
                         platform::SerialPortFinder& finder,
                         const platform::EnvironmentLookup& environment) {
  // The device list is read once, so every row and the pass over unmapped devices see the same
  // snapshot.
  const std::vector<platform::SerialDevice> devices = finder.Devices();
  std::vector<PortRow> rows;
  for (int p = 1; p <= kMappedPortCount; ++p) {
    rows.push_back(
        MakePortRow(p, platform::MapPort(p, settings, application, environment), finder, devices));
  }
  std::string text;
  for (const PortRow& row : rows) {
    text += "Com" + std::to_string(row.portNumber) + "\t" +
            DeviceColumn(row.mapping.path, row.status) + "\t" + PortStateText(row.status) + "\t" +
            (row.device ? DeviceDetails(*row.device) : std::string()) + "\t" +
            PortSourceText(row.mapping.source, row.portNumber) + "\n";
  }
  for (const platform::SerialDevice& device : UnmappedDevices(rows, devices)) {
    // Rows for unmapped devices look up their status by the device's own path and put the by-id
    // path where mapped rows give the source.
    text += text::Tr(kUnmappedText) + "\t" + device.path + "\t" +
            PortStateText(finder.StatusOf(device.path)) + "\t" + DeviceDetails(device) + "\t" +
            device.byIdPath + "\n";
  }
  return text;
}

}  // namespace corvane::app
