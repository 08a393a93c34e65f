#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/timing.h"

namespace corvane::platform::fakes {

// Virtual time for tests. Each Pump() runs what is due; when nothing is due it jumps to the
// earliest scheduled event, so a 12-second resend sequence takes microseconds.
class FakeClock : public Clock, public EventPump {
 public:
  using EventId = std::uint64_t;

  std::int64_t NowMs() const override { return now_; }
  void Pump() override;
  void WakeAt(std::int64_t atMs) override;

  EventId Schedule(std::int64_t atMs, std::function<void()> action);
  void Cancel(EventId id);
  // Runs before every pump's events: tests use it to act "while a command waits".
  void SetOnPump(std::function<void()> onPump) { onPump_ = std::move(onPump); }
  int PumpCount() const { return pumps_; }

 private:
  std::int64_t now_ = 0;
  EventId nextId_ = 1;
  int pumps_ = 0;
  // Ordered by (time, id): events due together run in the order they were scheduled.
  std::map<std::pair<std::int64_t, EventId>, std::function<void()>> events_;
  // When each pending event is due, so that cancelling stays cheap however many wakes pile up.
  std::unordered_map<EventId, std::int64_t> dueOf_;
  std::function<void()> onPump_;
};

class FakeReplyTimer : public ReplyTimer {
 public:
  explicit FakeReplyTimer(FakeClock& clock) : clock_(clock) {}
  ~FakeReplyTimer() override { Stop(); }
  void Start(int intervalMs) override;
  void Stop() override;
  bool TimedOut() const override { return timedOut_; }
  void ClearTimedOut() override { timedOut_ = false; }
  int Starts() const { return starts_; }

 private:
  FakeClock& clock_;
  FakeClock::EventId pending_ = 0;
  bool timedOut_ = false;
  int starts_ = 0;
};

// Clock, timer and pump in one, ready to hand to the core as a Timing.
struct FakeTiming {
  FakeClock clock;
  FakeReplyTimer timer{clock};
  Timing timing() { return Timing{clock, timer, clock}; }
};

}  // namespace corvane::platform::fakes
