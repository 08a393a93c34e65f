#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <set>

#include "platform/timing.h"

namespace corvane::platform::qt {

// Milliseconds of a monotonic clock since construction.
class QtClock : public Clock {
 public:
  QtClock() { elapsed_.start(); }
  std::int64_t NowMs() const override { return elapsed_.elapsed(); }

 private:
  QElapsedTimer elapsed_;
};

// TmrComReceive: a single-shot QTimer whose tick only sets the flag.
class QtReplyTimer : public ReplyTimer {
 public:
  QtReplyTimer();
  void Start(int intervalMs) override;
  void Stop() override { timer_.stop(); }
  bool TimedOut() const override { return timedOut_; }
  void ClearTimedOut() override { timedOut_ = false; }

 private:
  QTimer timer_;
  bool timedOut_ = false;
};

// Pump() sleeps in the event loop until something happens: bytes on the port, a timer tick, the
// user's input, or a wake asked for by WakeAt. One timer serves every pending wake.
class QtEventPump : public EventPump {
 public:
  explicit QtEventPump(const Clock& clock);
  void Pump() override;
  void WakeAt(std::int64_t atMs) override;
  // Wakes asked for and not yet passed.
  std::size_t PendingWakes() const { return wakes_.size(); }

 private:
  void OnWake();
  void Arm();

  const Clock& clock_;
  QTimer wakeTimer_;
  std::set<std::int64_t> wakes_;
};

// Clock, reply timer and pump for one program run; create after the QCoreApplication, on its
// thread.
struct QtTiming {
  QtClock clock;
  QtReplyTimer timer;
  QtEventPump pump{clock};
  Timing timing() { return Timing{clock, timer, pump}; }
};

}  // namespace corvane::platform::qt
