/*
 * Holds outgoing bytes in due order: Push clamps each time to the one before, TakeDue drains the
 * front, and ChunkDueUs only looks ahead without removing anything.
 */
#include "emulator/line_queue.h"

#include <algorithm>

namespace corvane::emulator {

void LineQueue::Push(std::int64_t dueUs, std::uint8_t byte) {
  // Clamping keeps due times non-decreasing, so TakeDue may stop at the first byte not yet due; a
  // byte pushed for 500 behind one due at 900 becomes due at 900.
  if (!bytes_.empty()) dueUs = std::max(dueUs, bytes_.back().dueUs);
  bytes_.push_back({dueUs, byte});
}

std::vector<std::uint8_t> LineQueue::TakeDue(std::int64_t nowUs) {
  std::vector<std::uint8_t> due;
  while (!bytes_.empty() && bytes_.front().dueUs <= nowUs) {
    due.push_back(bytes_.front().byte);
    bytes_.pop_front();
  }
  return due;
}

std::optional<std::int64_t> LineQueue::NextDueUs() const {
  if (bytes_.empty()) return std::nullopt;
  return bytes_.front().dueUs;
}

std::optional<std::int64_t> LineQueue::ChunkDueUs(std::size_t maxBytes,
                                                  std::int64_t burstGapUs) const {
  if (bytes_.empty()) return std::nullopt;
  std::int64_t dueUs = bytes_.front().dueUs;
  const std::size_t count = std::min(maxBytes, bytes_.size());
  // Each gap is measured from the previous byte, not the first: dues 0, 50, 200 with a gap of 100
  // give 50.
  for (std::size_t i = 1; i < count && bytes_[i].dueUs - dueUs <= burstGapUs; ++i) {
    dueUs = bytes_[i].dueUs;
  }
  return dueUs;
}

}  // namespace corvane::emulator
