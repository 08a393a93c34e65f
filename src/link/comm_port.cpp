#include "link/comm_port.h"

#include <utility>

namespace corvane::link {

CommPort::CommPort(platform::SerialPort& port, platform::MainView& view, std::string programTitle,
                   PathForPort pathForPort, platform::Logger& log)
    : port_(port),
      view_(view),
      programTitle_(std::move(programTitle)),
      pathForPort_(std::move(pathForPort)),
      log_(log) {}

bool CommPort::OpenCommPort(int speed, std::uint8_t portNumber) {
  const bool wasOpen = port_.IsOpen();
  if (wasOpen) port_.Close();

  const std::string path = pathForPort_(portNumber);
  // Port 0 is "none chosen yet" (a first run): it fails quietly, like any other failure.
  const platform::OpenResult result = portNumber == 0
                                          ? platform::OpenResult{platform::OpenFailure::Other, {}}
                                          : port_.Open(path, platform::LineSettings{speed});
  if (result.ok()) return true;

  switch (result.failure) {
    case platform::OpenFailure::Missing:
      view_.ShowMessage({kMissingPortText, programTitle_});
      break;
    case platform::OpenFailure::Busy:
      view_.ShowMessage({kBusyPortText, programTitle_});
      break;
    default:
      if (!result.reason.empty())
        log_.Log("Com" + std::to_string(portNumber) + " (" + path + "): " + result.reason);
      break;
  }
  if (wasOpen) port_.Open(pathForPort_(currentCommPort_), platform::LineSettings{kLineSpeed});
  return false;
}

bool CommPort::InitCommPort(std::uint8_t portNumber) {
  const bool opened = OpenCommPort(kLineSpeed, portNumber);
  if (opened) {
    currentCommPort_ = portNumber;
    view_.SetPortLabel("Com" + std::to_string(portNumber));
    sysInfoPortNo_ = portNumber;
  }
  commPortReady_ = opened;
  if (opened && onOpened_) onOpened_();
  return opened;
}

void CommPort::Close() {
  port_.Close();
  commPortReady_ = false;
}

}  // namespace corvane::link
