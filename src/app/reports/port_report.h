#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/texts/port_texts.h"
#include "platform/port_map.h"
#include "platform/serial_port.h"
#include "platform/serial_port_finder.h"

namespace corvane::app {

inline constexpr int kMappedPortCount = 8;  // Com1 to Com8, as the port options dialog offers

// kPortFreeText, kPortInUseByText with the process, ...
std::string PortStateText(const platform::PortStatus& status);
// kSourceDefaultText, kSourceSettingsText, kSourceEnvironmentText with the variable.
std::string PortSourceText(platform::PortSource source, int portNumber);
// Description, manufacturer, serial number and USB ids, as far as the device tells them; a note
// when its latency timer is high and this user may not lower it.
std::string DeviceDetails(const platform::SerialDevice& device);

// What one port number leads to.
struct PortRow {
  int portNumber = 0;
  platform::PortMapping mapping;
  platform::PortStatus status;
  std::optional<platform::SerialDevice> device;  // the discovered device behind it
};

// What the Details column says of a port number: the discovered device's details or, where it
// tells none (a pseudo-terminal, a built-in port), what kind of port its node is; empty for a
// port that is not there.
std::string PortDetails(const PortRow& row);

// The discovered device a mapped path leads to: by its node, or by the by-id name it was saved as.
std::optional<platform::SerialDevice> DeviceBehind(
    const std::string& path, const platform::PortStatus& status,
    const std::vector<platform::SerialDevice>& devices);

PortRow MakePortRow(int portNumber, const platform::PortMapping& mapping,
                    platform::SerialPortFinder& finder,
                    const std::vector<platform::SerialDevice>& devices);

// Discovered devices that none of `rows` leads to.
std::vector<platform::SerialDevice> UnmappedDevices(
    const std::vector<PortRow>& rows, const std::vector<platform::SerialDevice>& devices);

// What the port options dialog's probe found, told with what the finder knows of the port.
platform::PortStatus StatusAfterProbe(const platform::OpenResult& probe, bool ours,
                                      const std::optional<platform::PortStatus>& known);

// --list-ports: a line per port number 1 to 8, then one per discovered device that no number
// leads to; tab-separated: number (or "未映射"), device, state, description, source (or by-id).
std::string PortListText(const platform::SettingsStore& settings, const std::string& application,
                         platform::SerialPortFinder& finder,
                         const platform::EnvironmentLookup& environment);

}  // namespace corvane::app
