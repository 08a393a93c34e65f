/*
 * Lists the serial devices that have hardware behind them and gathers the facts from which a
 * port's status is classed. Devices takes QSerialPortInfo's ports, drops those that FactsOf finds
 * without hardware, adds the by-id link that resolves to the same node and the adapter's latency
 * timer, and sorts the result by path. FactsOf resolves the path to its node, rejects paths that
 * are not devices, checks access rights and lock files, and probes for a UART only when nothing
 * else rules the port out.
 */
#include "platform/qt/qt_serial_port_finder.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#endif

#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/qt/port_locks.h"
#include "platform/qt/qt_serial_port.h"

namespace corvane::platform::qt {

namespace {

std::string NodeOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::path node = std::filesystem::canonical(path, error);
  // An empty string stands for a path that does not resolve, such as a node that has gone.
  return error ? std::string() : node.string();
}

// Each by-id link by the node it leads to.
std::map<std::string, std::string> ByIdNames(const std::string& directory) {
  std::map<std::string, std::string> names;
  std::error_code error;
  // A missing or unreadable folder sets the error and yields no entries, so no by-id names are
  // given.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string node = NodeOf(entry.path().string());
    // When two links lead to the same node, emplace keeps the first one found.
    if (!node.empty()) names.emplace(node, entry.path().string());
  }
  return names;
}

}  // namespace

bool IsSerialNodeWithoutUart(const std::string& devicePath) {
  if (!devicePath.starts_with("/dev/ttyS")) return false;
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  // A node that cannot be opened counts as having no UART only for ENXIO, ENODEV or EIO; a busy or
  // forbidden node does not.
  if (fd < 0) return MeansNoHardware(errno);
  bool none = false;
#ifdef __linux__
  serial_struct info{};
  // If TIOCGSERIAL fails, the node is treated as having hardware.
  if (::ioctl(fd, TIOCGSERIAL, &info) == 0) none = info.type == PORT_UNKNOWN;
#endif
  ::close(fd);
  return none;
}

std::vector<SerialDevice> QtSerialPortFinder::Devices() {
  const std::map<std::string, std::string> byId = ByIdNames(places_.byIdDirectory);
  std::vector<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialDevice device;
    device.path = info.systemLocation().toStdString();
    const PortFacts facts = FactsOf(device.path);
    if (!facts.hardware) continue;
    if (auto it = byId.find(NodeOf(device.path)); it != byId.end()) device.byIdPath = it->second;
    device.description = info.description().toStdString();
    device.manufacturer = info.manufacturer().toStdString();
    device.serialNumber = info.serialNumber().toStdString();
    if (info.hasVendorIdentifier()) device.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) device.productId = info.productIdentifier();
    device.latencyTimer = DeviceLatencyTimer(places_.sysRoot, device.path);
    devices.push_back(std::move(device));
  }
  std::sort(devices.begin(), devices.end(),
            [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
  return devices;
}

PortStatus QtSerialPortFinder::StatusOf(const std::string& path) {
  return ClassifyPortStatus(FactsOf(path));
}

PortFacts QtSerialPortFinder::FactsOf(const std::string& path) const {
  PortFacts facts;
  facts.ownPid = ::getpid();
  facts.devicePath = path.empty() ? std::string() : NodeOf(path);
  if (facts.devicePath.empty()) return facts;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(facts.devicePath, error);
  if (std::filesystem::is_regular_file(status)) {
    facts.notADevice = text::Tr(kRegularFileNotDeviceText);
  } else if (std::filesystem::is_directory(status)) {
    facts.notADevice = text::Tr(kFolderNotDeviceText);
  } else if (!error && !std::filesystem::is_character_file(status)) {
    facts.notADevice = text::Tr(kNotCharacterDeviceText);
  }
  if (!facts.notADevice.empty()) return facts;
  facts.accessible = ::access(facts.devicePath.c_str(), R_OK | W_OK) == 0;

  for (const PortLock& lock : PortLocksOf(facts.devicePath, places_.lockDirectories)) {
    facts.locked = true;
    facts.lockPid = lock.pid;
    facts.lockHolderAlive = lock.holderAlive;
    if (lock.pid == 0 || lock.holderAlive) break;
    facts.locked = false;  // stale: its holder is gone; another directory may hold a live one
  }
  // Opening a port another program holds is no business of a look-up.
  const bool held = facts.locked && facts.lockPid != facts.ownPid;
  // A port held by another process, or one this user cannot open, is not probed, so hardware keeps
  // its default.
  if (facts.accessible && !held) facts.hardware = !IsSerialNodeWithoutUart(facts.devicePath);
  return facts;
}

}  // namespace corvane::platform::qt
