#pragma once

#include <ostream>
#include <string>

#include "platform/serial_port.h"

namespace corvane::platform {

// Passes everything to the real port and writes each chunk sent and received, in hexadecimal,
// to a log: what --verbose shows of an exchange.
class TracingPort : public SerialPort {
 public:
  TracingPort(SerialPort& port, std::ostream& log) : port_(port), log_(log) {}

  OpenResult Open(const std::string& devicePath, const LineSettings& settings) override;
  void Close() override { port_.Close(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  std::size_t BytesAvailable() override { return port_.BytesAvailable(); }
  std::vector<std::uint8_t> Read(std::size_t maxBytes) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  void DiscardInput() override;
  bool SetDtr(bool on) override;
  bool SetRts(bool on) override;

 private:
  void Trace(const char* direction, std::span<const std::uint8_t> bytes);

  SerialPort& port_;
  std::ostream& log_;
};

}  // namespace corvane::platform
