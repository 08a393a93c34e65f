#pragma once

#include <atomic>

namespace corvane::platform {

// After a stop request, a reply that has not begun within this time is not waited for: nothing
// of ours is left half-sent, and the next command's clear discards the reply should it come.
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
