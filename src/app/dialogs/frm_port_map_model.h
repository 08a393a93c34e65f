#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/port_report.h"
#include "app/texts/port_texts.h"
#include "platform/port_map.h"
#include "platform/serial_port_finder.h"

namespace corvane::app {

class Session;
class Dialogs;

// FrmPortMap's texts are in app/texts/port_texts.h.

// The port-mapping dialog without its widgets: what Com1 to Com8 lead to, where that comes
// from and the state of each; a number mapped to a discovered device or a typed path, saved in
// the settings ("Ports"/"ComN") on confirm.
class PortMappingDialog {
 public:
  PortMappingDialog(Session& session, platform::SerialPortFinder& finder);

  // Discovers the devices and reads each number's mapping.
  void Load();

  const std::vector<platform::SerialDevice>& Devices() const { return devices_; }
  // Port 1 to 8 as it would be after confirming.
  const PortRow& Row(int portNumber) const;
  // Discovered devices none of the eight numbers leads to.
  std::vector<platform::SerialDevice> Unmapped() const;

  // What a choice of a discovered device is saved as: its by-id name where it has one, so that
  // the number finds the device again after it is plugged in elsewhere.
  static std::string SavedName(const platform::SerialDevice& device);

  void MapToDevice(int portNumber, std::size_t deviceIndex);
  // A typed path, blanks around it dropped; nothing typed gives the number back to the default.
  void MapToPath(int portNumber, const std::string& path);
  void MapToDefault(int portNumber) { MapToPath(portNumber, {}); }
  // True while a choice waits to be confirmed.
  bool Changed(int portNumber) const;

  // Non-empty while the environment decides the number: the choice is saved but waits.
  std::string EnvironmentNote(int portNumber) const;

  // Saves every changed number. When the number of the open port now leads to another device,
  // that port is opened again there, so the next command uses it.
  void Confirm();

 private:
  platform::PortMapping Mapping(int portNumber) const;
  void Refresh(int portNumber);

  Session& session_;
  platform::SerialPortFinder& finder_;
  std::vector<platform::SerialDevice> devices_;
  std::array<PortRow, kMappedPortCount + 1> rows_{};
  std::array<std::optional<std::string>, kMappedPortCount + 1> chosen_{};
};

// The 选项 menu's "端口映射...".
void RunPortMapping(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
