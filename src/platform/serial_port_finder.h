#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/low_latency.h"

namespace corvane::platform {

// One serial device the machine has.
struct SerialDevice {
  std::string path;      // the device node: /dev/ttyUSB0
  std::string byIdPath;  // its stable name under /dev/serial/by-id/; empty where there is none
  std::string description;
  std::string manufacturer;
  std::string serialNumber;
  std::optional<std::uint16_t> vendorId;  // USB ids, where the device has them
  std::optional<std::uint16_t> productId;
  // A USB serial adapter's latency timer, where its driver has one.
  std::optional<LatencyTimer> latencyTimer;
};

enum class PortState {
  Free,
  InUse,     // another program holds it
  Ours,      // this program holds it
  Missing,   // no such device, or no hardware behind the node
  NoAccess,  // this user may not read and write it
  Unusable,  // there, but it does not open as a serial port
};

struct PortStatus {
  PortState state = PortState::Missing;
  long pid = 0;            // the holder of a port in use, where its lock file names it; else 0
  std::string devicePath;  // the node the path leads to, links followed; empty when missing
  std::string reason{};    // why an Unusable port does not open, where that is known
};

// What the machine says about one path, gathered so that the state can be named.
struct PortFacts {
  std::string devicePath;  // links followed; empty when the path leads nowhere
  bool accessible = true;  // this user may read and write it
  bool hardware = true;    // false for a /dev/ttyS node without a UART behind it
  bool locked = false;     // a lock file names the node
  long lockPid = 0;        // the process the lock file names; 0 when it names none
  bool lockHolderAlive = false;
  long ownPid = 0;
  std::string notADevice{};  // what is there instead of a device (a file, a folder); else empty
};

PortStatus ClassifyPortStatus(const PortFacts& facts);

// The lock file name of the UUCP convention that QSerialPort and lockdev follow: "LCK.." and the
// node's path without "/dev/", its slashes turned into underscores (LCK..ttyUSB0, LCK..pts_3).
std::string LockFileName(const std::string& devicePath);
// The process a lock file names: ASCII digits, blanks or zeros before them allowed, then a blank
// or the end (lockdev's "%10d\n", ten digits, UUCP's "pid name user", QLockFile's first line of
// pid, program and host). Nothing when it names none.
std::optional<long> LockFilePid(std::string_view contents);

// The machine's serial devices and the state of a port: a port of the core so that tests can
// put any machine behind it.
class SerialPortFinder {
 public:
  virtual ~SerialPortFinder() = default;
  // Every serial device there is, nodes without hardware left out.
  virtual std::vector<SerialDevice> Devices() = 0;
  // The state of the device at `path` (a node or a link to one). Never opens a port that
  // another program may be using.
  virtual PortStatus StatusOf(const std::string& path) = 0;
};

}  // namespace corvane::platform
