#pragma once

#include <deque>
#include <set>
#include <string>

#include "emulator/peer.h"
#include "emulator/socket_control.h"
#include "platform/serial_port.h"
#include "platform/timing.h"

namespace corvane::emulator {

// A SerialPort with a peer in the same process: the built-in emulator of --simulate and the
// tests. Any path opens unless it is listed in `missing` or `busy`.
class EmulatedPort : public platform::SerialPort {
 public:
  EmulatedPort(Peer& peer, platform::Clock& clock, platform::EventPump& pump)
      : peer_(&peer), clock_(clock), pump_(pump) {}

  platform::OpenResult Open(const std::string& devicePath,
                            const platform::LineSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  std::size_t BytesAvailable() override;
  std::vector<std::uint8_t> Read(std::size_t maxBytes) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  bool SetDtr(bool on) override;
  bool SetRts(bool on) override;

  // Swaps the far end (the built-in emulator follows the program's edition).
  void SetPeer(Peer& peer) { peer_ = &peer; }
  const std::string& path() const { return path_; }

  std::set<std::string> missing;
  std::set<std::string> busy;
  // Chip changes read before every exchange with the peer (--simulate's socket control); none
  // when null.
  SocketControl* socketControl = nullptr;
  // Every write, in order, for tests that check what was sent.
  std::vector<std::vector<std::uint8_t>> writes;

 private:
  void Collect();
  void ApplySocketControl();
  std::int64_t NowUs() const;
  // Wakes the waiting pump when the peer's next bytes fall due.
  void WakeWhenDue();

  Peer* peer_;
  platform::Clock& clock_;
  platform::EventPump& pump_;
  std::deque<std::uint8_t> received_;
  std::string path_;
  bool open_ = false;
};

}  // namespace corvane::emulator
