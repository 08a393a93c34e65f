/*
 * A simulated clock for tests. Events are ordered by due time and then by id, and each Pump moves
 * time forward to the earliest due event and runs every event due by then. The reply timer's
 * timeout is scheduled as one such event.
 */
#include "platform/fakes/fake_clock.h"

namespace corvane::platform::fakes {

void FakeClock::Pump() {
  ++pumps_;
  if (onPump_) onPump_();
  if (events_.empty()) {
    ++now_;  // nothing scheduled: let time pass so that DelayMs-style loops end
    return;
  }
  const std::int64_t due = events_.begin()->first.first;
  // Time never goes back: an overdue event runs at the current time.
  if (due > now_) now_ = due;
  while (!events_.empty() && events_.begin()->first.first <= now_) {
    auto node = events_.extract(events_.begin());
    dueOf_.erase(node.key().second);
    node.mapped()();
  }
}

void FakeClock::WakeAt(std::int64_t atMs) {
  Schedule(atMs, [] {});
}

FakeClock::EventId FakeClock::Schedule(std::int64_t atMs, std::function<void()> action) {
  const EventId id = nextId_++;
  events_.emplace(std::make_pair(atMs, id), std::move(action));
  dueOf_.emplace(id, atMs);
  return id;
}

void FakeClock::Cancel(EventId id) {
  const auto due = dueOf_.find(id);
  if (due == dueOf_.end()) return;
  events_.erase({due->second, id});
  dueOf_.erase(due);
}

void FakeReplyTimer::Start(int intervalMs) {
  Stop();
  timedOut_ = false;
  ++starts_;
  pending_ = clock_.Schedule(clock_.NowMs() + intervalMs, [this] {
    // Cleared on firing, so a later Stop does not cancel an event already spent.
    pending_ = 0;
    timedOut_ = true;
  });
}

void FakeReplyTimer::Stop() {
  if (pending_ != 0) clock_.Cancel(pending_);
  pending_ = 0;
}

}  // namespace corvane::platform::fakes
