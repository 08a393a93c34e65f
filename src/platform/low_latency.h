#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane::platform {

// A USB serial adapter's driver holds received bytes until its latency timer runs out (16 ms on
// the common FTDI chips): above this the timer costs more than the replies' own time on the wire.
inline constexpr int kMostLatencyTimerMs = 2;

// An adapter's latency timer as sysfs shows it under `sysRoot` ("/sys"), for the tty `ttyName`
// ("ttyUSB0"); none where the device has no such timer.
struct LatencyTimer {
  int ms = 0;
  bool writable = false;  // this user may lower it
};
std::optional<LatencyTimer> ReadLatencyTimer(const std::string& sysRoot,
                                             const std::string& ttyName);

// The same for the device at `devicePath`, a node or a link to one (/dev/serial/by-id/...).
std::optional<LatencyTimer> DeviceLatencyTimer(const std::string& sysRoot,
                                               const std::string& devicePath);
// A timer above kMostLatencyTimerMs that this user may not lower: opening the port leaves it so.
inline bool StuckHigh(const std::optional<LatencyTimer>& timer) {
  return timer && timer->ms > kMostLatencyTimerMs && !timer->writable;
}

// ioctl(2) on the open port; a seam, since a pseudo-terminal answers no serial ioctl.
using SerialIoctl = std::function<int(int fd, unsigned long request, void* argument)>;
SerialIoctl SystemIoctl();

// What asking the driver for low latency came to.
struct LowLatencyOutcome {
  bool flagSet = false;               // ASYNC_LOW_LATENCY is on
  std::optional<LatencyTimer> timer;  // the adapter's timer afterwards; none without one
  // The timer is still above kMostLatencyTimerMs: every reply waits for it.
  bool TimerHigh() const { return timer && timer->ms > kMostLatencyTimerMs; }
};

// Sets ASYNC_LOW_LATENCY on the open port `fd` (TIOCGSERIAL, TIOCSSERIAL) and lowers the
// adapter's latency timer to 1 ms where sysfs lets this user write it.
LowLatencyOutcome RequestLowLatency(int fd, const std::string& ttyName, const std::string& sysRoot,
                                    const SerialIoctl& ioctl);

}  // namespace corvane::platform
