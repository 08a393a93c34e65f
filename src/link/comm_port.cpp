#include "link/comm_port.h"

#include <utility>

namespace corvane::link {

std::string MissingPortText(int portNumber, const std::string& path) {
#ifdef _WIN32
  (void)portNumber;
  (void)path;
  return kMissingPortText;
#else
  const std::string com = "Com" + std::to_string(portNumber);
  std::string text = "无效的串口号，本机硬件不存在此串口\r\n";
  text += com + "对应的设备 " + path + " 不存在。\r\n";
  text += "如需改用其它设备，请用 选项 菜单中的 端口映射... 为 " + com + " 选择设备；";
  text += "也可在设置的 [Ports] 段写入 " + com + "=设备路径，";
  text += "或设置环境变量 CORVANE_COM" + std::to_string(portNumber) + "=设备路径。";
  return text;
#endif
}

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
      view_.ShowMessage({MissingPortText(portNumber, path), programTitle_});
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
    ++openings_;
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
