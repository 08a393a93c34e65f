#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane::platform {

struct LineSettings {
  int baudRate = 115200;  // always 8 data bits, no parity, 1 stop bit, no flow control
};

enum class OpenFailure {
  None,
  Missing,  // no such device
  Busy,     // held by another program
  Other,    // anything else; `reason` says what
};

struct OpenResult {
  OpenFailure failure = OpenFailure::None;
  std::string reason;  // the system's words, for the log
  bool ok() const { return failure == OpenFailure::None; }
};

// A serial port opened by device path. Reads never block: the link polls BytesAvailable()
// while pumping events.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual OpenResult Open(const std::string& devicePath, const LineSettings& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual std::size_t BytesAvailable() = 0;
  // Bytes the driver has received that BytesAvailable does not count yet (they reach the port's
  // own buffer at the next turn of the event loop): what a quiet-line check must see too.
  virtual std::size_t HeldByDriver() { return 0; }
  // Up to `maxBytes` of what has arrived.
  virtual std::vector<std::uint8_t> Read(std::size_t maxBytes) = 0;
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  // Drops every byte received and not yet read, down to the driver's buffer where the port
  // has one, so that nothing sent before this moment can be taken for what comes after.
  virtual void DiscardInput() {
    while (const std::size_t held = BytesAvailable()) {
      if (Read(held).empty()) break;
    }
  }
  // Modem lines; false where the port has none (a pseudo-terminal), which callers tolerate.
  virtual bool SetDtr(bool on) = 0;
  virtual bool SetRts(bool on) = 0;
};

}  // namespace corvane::platform
