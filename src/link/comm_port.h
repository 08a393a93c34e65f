#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/logger.h"
#include "platform/main_view.h"
#include "platform/serial_port.h"

namespace corvane::link {

inline constexpr int kLineSpeed = 115200;
inline constexpr const char* kPortNotReadyText = "串口未初始化,通讯失败!";
inline constexpr const char* kMissingPortText =
    "无效的串口号，本机硬件不存在此串口\r\n请打开Windows的控制面板，检查机器配置的串口状况";
inline constexpr const char* kBusyPortText = "该串口已以被占用，请选择其它串口";
// After a stop, while the reply to what was already sent is still awaited (both link families).
inline constexpr const char* kStoppingText = "正在停止，等待已发出命令的应答......";

// The box for a port that does not exist. Off Windows there is no control panel to open: it
// names the device that is missing and how to point the port number at another one.
std::string MissingPortText(int portNumber, const std::string& path);

// The serial port as both link families open it: by the user's port number, reopening the
// previous port when a new one fails. Owns CommPortReady, CurrentCommPort and SysInfoPortNo.
class CommPort {
 public:
  using PathForPort = std::function<std::string(int portNumber)>;

  CommPort(platform::SerialPort& port, platform::MainView& view, std::string programTitle,
           PathForPort pathForPort, platform::Logger& log = platform::SilentLogger());

  // Opens `portNumber` at `speed`; reports a missing or busy port in a box, anything else in
  // the log. On failure the port that was open before is open again.
  bool OpenCommPort(int speed, std::uint8_t portNumber);
  // OpenCommPort at 115200; on success the port becomes current and is shown in the port label.
  bool InitCommPort(std::uint8_t portNumber);
  // Closes the port; CommPortReady becomes false.
  void Close();
  // Runs after every InitCommPort that opened a port: whatever is at the other end may have been
  // unplugged or powered off since, and knows nothing of what it was told before.
  void SetOnOpened(std::function<void()> onOpened) { onOpened_ = std::move(onOpened); }

  // A port that closed underneath (its adapter unplugged) is not ready either, so the next
  // command says so at once instead of waiting out every reply.
  bool CommPortReady() const { return commPortReady_ && port_.IsOpen(); }
  std::uint8_t CurrentCommPort() const { return currentCommPort_; }
  std::uint8_t SysInfoPortNo() const { return sysInfoPortNo_; }
  // Counts the successful InitCommPort calls: what came before an opening is not the new line's.
  std::uint32_t Openings() const { return openings_; }
  void SetSysInfoPortNo(std::uint8_t portNumber) { sysInfoPortNo_ = portNumber; }
  std::string PathOf(int portNumber) const { return pathForPort_(portNumber); }

  platform::SerialPort& port() { return port_; }
  platform::MainView& view() { return view_; }
  const std::string& programTitle() const { return programTitle_; }

 private:
  platform::SerialPort& port_;
  platform::MainView& view_;
  std::string programTitle_;
  PathForPort pathForPort_;
  platform::Logger& log_;
  std::function<void()> onOpened_;
  bool commPortReady_ = false;
  std::uint8_t currentCommPort_ = 0;
  std::uint8_t sysInfoPortNo_ = 0;
  std::uint32_t openings_ = 0;
};

}  // namespace corvane::link
