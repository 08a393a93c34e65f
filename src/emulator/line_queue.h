#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace corvane::emulator {

// The bytes an emulator has put on the line, each with the time it reaches the host. A byte
// never becomes due before the one queued ahead of it.
class LineQueue {
 public:
  void Push(std::int64_t dueUs, std::uint8_t byte);
  // Removes and returns the bytes due by `nowUs`, in order.
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs);
  std::optional<std::int64_t> NextDueUs() const;
  // When the first chunk is complete: up to `maxBytes` bytes that follow each other within
  // `burstGapUs`, as a UART's receive FIFO or a USB adapter hands them on. The last byte of a
  // burst is never held back; only bytes within a chunk wait for the chunk's last one.
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes, std::int64_t burstGapUs) const;
  void Clear() { bytes_.clear(); }
  bool Empty() const { return bytes_.empty(); }

 private:
  struct Queued {
    std::int64_t dueUs;
    std::uint8_t byte;
  };
  std::deque<Queued> bytes_;
};

}  // namespace corvane::emulator
