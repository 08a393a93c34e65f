#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane::emulator {

// What a chip handler (or an operator) does to the programmer's socket.
enum class ChipChange {
  Remove,           // the socket is empty until the next insert
  Insert,           // a new blank chip
  InsertProgrammed  // the chip last removed, as it was (a chip holding data when none was)
};

// Something at the far end of the serial line: the programmer or the boot loader. Time is the
// caller's clock in microseconds, finer than the 86.8 µs a byte takes at 115200 baud; a peer
// answers by queueing bytes that become due at a time.
class Peer {
 public:
  virtual ~Peer() = default;
  // The host wrote these bytes at `nowUs`.
  virtual void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) = 0;
  // Bytes that are due by `nowUs`, in order; removes them from the peer's queue.
  virtual std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) = 0;
  // When the next queued byte becomes due; nullopt when nothing is queued.
  virtual std::optional<std::int64_t> NextDueUs() const = 0;
  // When the first chunk of queued bytes is complete: up to `maxBytes` bytes that follow each
  // other within `burstGapUs` (see LineQueue). A server that wakes once per chunk, as a UART's
  // FIFO does, still delivers the last byte of every burst on time.
  virtual std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                                 std::int64_t burstGapUs) const = 0;
  // Modem lines as the host drives them (a pseudo-terminal has none; the default ignores them).
  virtual void SetDtr(bool /*on*/, std::int64_t /*nowUs*/) {}
  virtual void SetRts(bool /*on*/, std::int64_t /*nowUs*/) {}
  // A chip taken out of the socket or put in; false where the peer has no socket.
  virtual bool ChangeChip(ChipChange /*change*/) { return false; }
};

}  // namespace corvane::emulator
