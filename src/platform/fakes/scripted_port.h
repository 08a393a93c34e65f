#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace corvane::platform::fakes {

// A port whose answers a test writes by hand: every Write() is recorded, and `onWrite` may queue
// bytes to be read back. Paths listed in `missing` or `busy` fail to open that way.
class ScriptedPort : public SerialPort {
 public:
  OpenResult Open(const std::string& devicePath, const LineSettings& settings) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::size_t BytesAvailable() override { return incoming.size(); }
  std::size_t HeldByDriver() override { return heldByDriver; }
  void DiscardInput() override {
    incoming.clear();
    heldByDriver = 0;
    ++discards;
  }
  std::vector<std::uint8_t> Read(std::size_t maxBytes) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  bool SetDtr(bool on) override;
  bool SetRts(bool on) override;

  void Feed(const std::vector<std::uint8_t>& bytes) {
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  }

  std::map<std::string, OpenFailure> failures;  // path -> how opening it fails
  std::function<void(const std::vector<std::uint8_t>&)> onWrite;
  std::deque<std::uint8_t> incoming;
  // Bytes in the driver, not yet in the port's buffer: only a discard or HeldByDriver sees them.
  std::size_t heldByDriver = 0;
  int discards = 0;  // DiscardInput calls: each a flush that drops what arrives meanwhile unseen
  std::vector<std::vector<std::uint8_t>> writes;
  std::vector<std::string> opened;      // every path opened successfully, in order
  std::vector<std::string> lineEvents;  // "dtr on", "rts off", ...
  std::string path;
  LineSettings settings;

 private:
  bool open_ = false;
};

}  // namespace corvane::platform::fakes
