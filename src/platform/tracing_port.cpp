/*
 * Wraps another SerialPort and forwards every call to it, writing opens, DTR and RTS changes as
 * words and byte chunks as a direction arrow followed by two-digit uppercase hex bytes. A write is
 * logged before it is sent, so it shows in the log even when it fails; a read is logged only when
 * it returned bytes.
 */
#include "platform/tracing_port.h"

namespace corvane::platform {

OpenResult TracingPort::Open(const std::string& devicePath, const LineSettings& settings) {
  const OpenResult result = port_.Open(devicePath, settings);
  log_ << "open " << devicePath << (result.ok() ? "" : ": failed " + result.reason) << '\n';
  return result;
}

std::vector<std::uint8_t> TracingPort::Read(std::size_t maxBytes) {
  auto bytes = port_.Read(maxBytes);
  if (!bytes.empty()) Trace("<-", bytes);
  return bytes;
}

bool TracingPort::Write(std::span<const std::uint8_t> bytes) {
  Trace("->", bytes);
  return port_.Write(bytes);
}

// The loop goes through this class's own Read rather than port_.Read, which is what puts the
// drained bytes in the log; an empty read ends it, so a count that delivers nothing cannot spin.
void TracingPort::DiscardInput() {
  // What has reached us is shown; what the driver still holds is dropped unseen.
  while (const std::size_t held = port_.BytesAvailable()) {
    if (Read(held).empty()) break;
  }
  port_.DiscardInput();
}

bool TracingPort::SetDtr(bool on) {
  log_ << "dtr " << (on ? "on" : "off") << '\n';
  return port_.SetDtr(on);
}

bool TracingPort::SetRts(bool on) {
  log_ << "rts " << (on ? "on" : "off") << '\n';
  return port_.SetRts(on);
}

// Example: the two bytes 0x0A and 0xFF sent give the log line "-> 0A FF".
void TracingPort::Trace(const char* direction, std::span<const std::uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line = direction;
  for (std::uint8_t byte : bytes) {
    line += ' ';
    line += kDigits[byte >> 4];
    line += kDigits[byte & 15];
  }
  log_ << line << '\n';
}

}  // namespace corvane::platform
