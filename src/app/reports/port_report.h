#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/port_map.h"
#include "platform/serial_port.h"
#include "platform/serial_port_finder.h"

namespace corvane::app {

inline constexpr int kMappedPortCount = 8;  // Com1 to Com8, as the port options dialog offers

inline constexpr const char* kPortFreeText = "空闲";
inline constexpr const char* kPortInUseText = "被其他程序占用";
inline constexpr const char* kPortOursText = "本程序正在使用";
inline constexpr const char* kPortMissingText = "不存在";
inline constexpr const char* kPortNoAccessText = "无权访问（请将用户加入 dialout 组）";
inline constexpr const char* kPortUnusableText = "无法打开";
inline constexpr const char* kSourceDefaultText = "默认";
inline constexpr const char* kSourceSettingsText = "设置";
inline constexpr const char* kSourceEnvironmentText = "环境变量";
inline constexpr const char* kUnmappedText = "未映射";
inline constexpr const char* kSerialNumberText = "序列号";

// "空闲", "被其他程序占用（进程 1234）", ...
std::string PortStateText(const platform::PortStatus& status);
// "默认", "设置", "环境变量 CORVANE_COM3".
std::string PortSourceText(platform::PortSource source, int portNumber);
// Description, manufacturer, serial number and USB ids, as far as the device tells them.
std::string DeviceDetails(const platform::SerialDevice& device);

// What one port number leads to.
struct PortRow {
  int portNumber = 0;
  platform::PortMapping mapping;
  platform::PortStatus status;
  std::optional<platform::SerialDevice> device;  // the discovered device behind it
};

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
