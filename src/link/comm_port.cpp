/*
 * Opens the serial port by the user's port number, maps that number to a device path through the
 * supplied function, and turns an open failure into a Failure value. OpenCommPort only tries a
 * port and puts the previous one back on failure. InitCommPort builds on it: on success it records
 * the port as current, updates the label and the openings count, and then fires the opened
 * callback.
 */
#include "link/comm_port.h"

#include <utility>

namespace corvane::link {

CommPort::CommPort(platform::SerialPort& port, Reporter& reporter, PathForPort pathForPort,
                   platform::Logger& log)
    : port_(port), reporter_(reporter), pathForPort_(std::move(pathForPort)), log_(log) {}

Result CommPort::OpenCommPort(int speed, std::uint8_t portNumber) {
  const bool wasOpen = port_.IsOpen();
  if (wasOpen) port_.Close();

  const std::string path = pathForPort_(portNumber);
  // Port 0 is "none chosen yet" (a first run): it fails quietly, like any other failure.
  const platform::OpenResult result = portNumber == 0
                                          ? platform::OpenResult{platform::OpenFailure::Other, {}}
                                          : port_.Open(path, platform::LineSettings{speed});
  if (result.ok()) return {};

  // Failures other than missing or busy keep this kind with no notice and are only logged. An
  // empty reason, as for port 0, logs nothing.
  Failure failure = MakeFailure(FailureKind::PortNotReady);
  failure.number = portNumber;
  failure.path = path;
  switch (result.failure) {
    case platform::OpenFailure::Missing:
      failure.kind = FailureKind::PortMissing;
      failure.notice = Notice::PortMissing;
      reporter_.Found(failure);
      break;
    case platform::OpenFailure::Busy:
      failure.kind = FailureKind::PortBusy;
      failure.notice = Notice::PortBusy;
      reporter_.Found(failure);
      break;
    default:
      if (result.reason.empty()) break;
      if (portNumber == pathNamedPort_) {
        // Keeps a single path prefix: a reason that already begins "path: " is logged as it is.
        log_.Log(result.reason.starts_with(path + ": ") ? result.reason
                                                        : path + ": " + result.reason);
      } else {
        log_.Log(NameOf(portNumber) + " (" + path + "): " + result.reason);
      }
      break;
  }
  // The previous port comes back at 115200, whatever `speed` was asked for.
  if (wasOpen) port_.Open(pathForPort_(currentCommPort_), platform::LineSettings{kLineSpeed});
  return failure;
}

Result CommPort::InitCommPort(std::uint8_t portNumber) {
  Result opened = OpenCommPort(kLineSpeed, portNumber);
  if (opened) {
    currentCommPort_ = portNumber;
    reporter_.SetPortLabel(NameOf(portNumber));
    sysInfoPortNo_ = portNumber;
    ++openings_;
  }
  commPortReady_ = opened.ok();
  if (opened && onOpened_) onOpened_();
  return opened;
}

// The nonzero test matters because pathNamedPort_ is 0 until NameByPath is called, so without it
// port 0 would be named by its path.
std::string CommPort::NameOf(std::uint8_t portNumber) const {
  if (portNumber != 0 && portNumber == pathNamedPort_) return pathForPort_(portNumber);
  return "Com" + std::to_string(portNumber);
}

void CommPort::Close() {
  port_.Close();
  commPortReady_ = false;
}

}  // namespace corvane::link
