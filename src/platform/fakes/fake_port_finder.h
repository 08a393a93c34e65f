#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/serial_port_finder.h"

namespace corvane::platform::fakes {

// A machine's serial devices as a test sets them up: plugging a device makes its node and its
// by-id link; a node is free unless `states` says otherwise, any other path is missing.
class FakePortFinder : public SerialPortFinder {
 public:
  std::vector<SerialDevice> Devices() override { return devices; }

  PortStatus StatusOf(const std::string& path) override {
    ++statusQueries;
    auto link = links.find(path);
    const std::string node = link != links.end() ? link->second : path;
    PortStatus status;
    if (auto it = states.find(node); it != states.end()) {
      status = it->second;
    } else if (std::any_of(devices.begin(), devices.end(),
                           [&](const SerialDevice& d) { return d.path == node; })) {
      status.state = PortState::Free;
    }
    if (status.state != PortState::Missing) status.devicePath = node;
    return status;
  }

  void Plug(const SerialDevice& device) {
    devices.push_back(device);
    if (!device.byIdPath.empty()) links[device.byIdPath] = device.path;
  }

  // Takes the device at `node` away, its by-id link with it.
  void Unplug(const std::string& node) {
    std::erase_if(links, [&](const auto& link) { return link.second == node; });
    std::erase_if(devices, [&](const SerialDevice& d) { return d.path == node; });
  }

  std::vector<SerialDevice> devices;
  std::map<std::string, std::string> links;  // a link's path -> the node it leads to
  std::map<std::string, PortStatus> states;  // by node; `devicePath` is filled in
  int statusQueries = 0;
};

}  // namespace corvane::platform::fakes
