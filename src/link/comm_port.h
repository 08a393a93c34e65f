#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "link/failure.h"
#include "link/reporter.h"
#include "platform/logger.h"
#include "platform/serial_port.h"

namespace corvane::link {

inline constexpr int kLineSpeed = 115200;

// The serial port as both link families open it: by the user's port number, reopening the
// previous port when a new one fails. Owns CommPortReady, CurrentCommPort and SysInfoPortNo.
class CommPort {
 public:
  using PathForPort = std::function<std::string(int portNumber)>;

  CommPort(platform::SerialPort& port, Reporter& reporter, PathForPort pathForPort,
           platform::Logger& log = platform::SilentLogger());

  // Opens `portNumber` at `speed`; reports a missing or busy port, anything else goes to the
  // log. On failure the port that was open before is open again.
  Result OpenCommPort(int speed, std::uint8_t portNumber);
  // OpenCommPort at 115200; on success the port becomes current and is shown in the port label.
  Result InitCommPort(std::uint8_t portNumber);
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
  // `portNumber` stands for a device path the user gave outright (--port PATH): what is said
  // about it names the path, since no Com number leads there.
  void NameByPath(std::uint8_t portNumber) { pathNamedPort_ = portNumber; }
  // "Com5", or the path for the port named by it.
  std::string NameOf(std::uint8_t portNumber) const;

  platform::SerialPort& port() { return port_; }

 private:
  platform::SerialPort& port_;
  Reporter& reporter_;
  PathForPort pathForPort_;
  platform::Logger& log_;
  std::function<void()> onOpened_;
  bool commPortReady_ = false;
  std::uint8_t currentCommPort_ = 0;
  std::uint8_t sysInfoPortNo_ = 0;
  std::uint32_t openings_ = 0;
  std::uint8_t pathNamedPort_ = 0;
};

}  // namespace corvane::link
