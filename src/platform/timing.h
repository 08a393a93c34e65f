#pragma once

#include <cstdint>

#include "platform/stop_request.h"

namespace corvane::platform {

// Milliseconds since an arbitrary start; only differences mean anything.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() const = 0;
};

// A one-shot timer whose tick only sets a flag that the waits poll (TmrComReceive).
class ReplyTimer {
 public:
  virtual ~ReplyTimer() = default;
  // Restarts the timer and clears the flag.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool TimedOut() const = 0;
  virtual void ClearTimedOut() = 0;
};

// Processes pending window events. The real pump blocks until at least one event arrives
// (bytes on the port, a timer tick, user input), so a polling wait costs no CPU.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void Pump() = 0;
  // Makes sure a Pump() in progress or to come returns by `atMs` (Clock time), so that a
  // source without events of its own (the in-process emulator) can deliver on time.
  virtual void WakeAt(std::int64_t atMs) = 0;
};

// The three together, as every wait needs them.
struct Timing {
  Clock& clock;
  ReplyTimer& timer;
  EventPump& pump;
};

// Waits until more than `ms` milliseconds have passed, pumping events meanwhile (DelayMs).
void DelayMs(const Timing& timing, int ms);
// The same wait, ended early by a stop request: false when it was cut short.
bool DelayMs(const Timing& timing, int ms, const StopRequest& stop);

// One wait's view of a stop: over once the request is kStopGraceMs old, as seen by the wait.
class StopGrace {
 public:
  explicit StopGrace(const StopRequest* stop) : stop_(stop) {}

  // Call before each pump while nothing has arrived; the first call after the request asks the
  // pump to wake when the grace ends.
  bool Over(const Timing& timing) {
    if (stop_ == nullptr || !stop_->Requested()) return false;
    const std::int64_t now = timing.clock.NowMs();
    if (!seen_) {
      seen_ = true;
      giveUpAtMs_ = now + kStopGraceMs;
      timing.pump.WakeAt(giveUpAtMs_);
      return false;
    }
    return now >= giveUpAtMs_;
  }

 private:
  const StopRequest* stop_;
  bool seen_ = false;  // the request has been seen by this wait
  std::int64_t giveUpAtMs_ = 0;
};

}  // namespace corvane::platform
