/*
 * Reads and lowers a USB serial adapter's latency timer through sysfs and sets the kernel's
 * low-latency flag on an open port, with ioctl passed in so tests can stand in for the driver.
 */
#include "platform/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace corvane::platform {

namespace {

std::string TimerPath(const std::string& sysRoot, const std::string& ttyName) {
  return sysRoot + "/bus/usb-serial/devices/" + ttyName + "/latency_timer";
}

}  // namespace

std::optional<LatencyTimer> ReadLatencyTimer(const std::string& sysRoot,
                                             const std::string& ttyName) {
  // An empty name or one holding a slash is refused, so the path stays under the devices
  // directory.
  if (ttyName.empty() || ttyName.find('/') != std::string::npos) return std::nullopt;
  const std::string path = TimerPath(sysRoot, ttyName);
  std::ifstream file(path);
  int ms = 0;
  // A missing file or non-numeric content counts as no timer.
  if (!(file >> ms)) return std::nullopt;
  LatencyTimer timer;
  timer.ms = ms;
  timer.writable = ::access(path.c_str(), W_OK) == 0;
  return timer;
}

std::optional<LatencyTimer> DeviceLatencyTimer(const std::string& sysRoot,
                                               const std::string& devicePath) {
  std::error_code error;
  // canonical follows a by-id link to its node, whose file name such as "ttyUSB0" names the sysfs
  // entry; a path that does not exist gives none.
  const std::filesystem::path node = std::filesystem::canonical(devicePath, error);
  if (error) return std::nullopt;
  return ReadLatencyTimer(sysRoot, node.filename().string());
}

SerialIoctl SystemIoctl() {
  return
      [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); };
}

LowLatencyOutcome RequestLowLatency(int fd, const std::string& ttyName, const std::string& sysRoot,
                                    const SerialIoctl& ioctl) {
  LowLatencyOutcome outcome;
  serial_struct serial{};
  // When reading the flags fails, as on a pseudo-terminal, flagSet stays false and the timer is
  // still handled.
  if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
    serial.flags |= ASYNC_LOW_LATENCY;
    outcome.flagSet = ioctl(fd, TIOCSSERIAL, &serial) == 0;
  }
  outcome.timer = ReadLatencyTimer(sysRoot, ttyName);
  // A timer at 1 ms or below is left alone; after writing 1 it is read again, so the outcome
  // reports what the driver kept.
  if (outcome.timer && outcome.timer->ms > 1 && outcome.timer->writable) {
    std::ofstream(TimerPath(sysRoot, ttyName)) << 1 << '\n';
    outcome.timer = ReadLatencyTimer(sysRoot, ttyName);
  }
  return outcome;
}

}  // namespace corvane::platform
