#pragma once

#include <atomic>

namespace corvane::platform {

// After a stop request, a reply that has not begun within this time has the links say that the
// program is stopping while they sit out the rest of the reply wait: a reply left on the line
// would be taken by the next command, or by the next run of the program.
inline constexpr int kStopGraceMs = 100;

// The one request to stop the running command, shared by a stop button, 退出 and batch mode's
// signals. Request() only stores a lock-free flag, so a signal handler may call it; transfers
// look at it between frames or records and end at that boundary.
class StopRequest {
 public:
  static_assert(std::atomic<bool>::is_always_lock_free);

  void Request() { requested_.store(true, std::memory_order_relaxed); }
  bool Requested() const { return requested_.load(std::memory_order_relaxed); }
  // Called when a new command starts: a stop asked of the last command does not carry over.
  void Clear() { requested_.store(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
};

}  // namespace corvane::platform
