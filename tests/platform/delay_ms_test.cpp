/*
 * Tests DelayMs on a fake clock: a plain wait, a zero wait, events running during the wait, and
 * the overload taking a StopRequest, which returns false when a stop ends the wait and true when
 * the full time passed. SleepingPump moves time only to the earliest wake-up requested through
 * WakeAt, so the first test shows that DelayMs asks for its own wake-up.
 */
#include <gtest/gtest.h>

#include "platform/fakes/fake_clock.h"
#include "platform/timing.h"

namespace corvane::platform {
namespace {

// A pump that, like the real one, lets time pass only up to the next thing that wakes it.
class SleepingPump : public EventPump {
 public:
  explicit SleepingPump(fakes::FakeClock& clock) : clock_(clock) {}
  void Pump() override {
    ++pumps;
    // Without a requested wake time this fake has nothing to advance to, so the test fails here.
    ASSERT_TRUE(wakeAt_.has_value()) << "a pump with nothing to wake it would sleep for good";
    clock_.Schedule(*wakeAt_, [] {});
    // The request is cleared so that each Pump needs a fresh WakeAt.
    wakeAt_.reset();
    clock_.Pump();
  }
  void WakeAt(std::int64_t atMs) override {
    // Keeps the earliest of several requests.
    if (!wakeAt_ || atMs < *wakeAt_) wakeAt_ = atMs;
  }
  int pumps = 0;

 private:
  fakes::FakeClock& clock_;
  std::optional<std::int64_t> wakeAt_;
};

TEST(DelayMs, AsksThePumpToWakeItWhenTheDelayIsOver) {
  fakes::FakeClock clock;
  fakes::FakeReplyTimer timer(clock);
  SleepingPump pump(clock);
  DelayMs(Timing{clock, timer, pump}, 500);
  EXPECT_EQ(clock.NowMs(), 501);  // more than 500 ms
  // A single pump shows that one wake-up past the delay was requested.
  EXPECT_EQ(pump.pumps, 1);
}

TEST(DelayMs, ZeroWaitsForTheClockToMove) {
  fakes::FakeTiming timing;
  timing.clock.Schedule(7, [] {});
  DelayMs(timing.timing(), 0);
  // The event at 7 is never reached, because a zero wait ends once the clock has moved past its
  // start.
  EXPECT_EQ(timing.clock.NowMs(), 1);
}

TEST(DelayMs, KeepsPumpingSoOtherEventsRunMeanwhile) {
  fakes::FakeTiming timing;
  int ran = 0;
  timing.clock.Schedule(100, [&] { ++ran; });
  timing.clock.Schedule(300, [&] { ++ran; });
  DelayMs(timing.timing(), 500);
  EXPECT_EQ(ran, 2);
  EXPECT_GE(timing.clock.NowMs(), 500);
}

TEST(DelayMsWithStop, EndsAtTheEventThatRequestedTheStop) {
  fakes::FakeTiming timing;
  StopRequest stop;
  timing.clock.Schedule(2000, [&] { stop.Request(); });
  EXPECT_FALSE(DelayMs(timing.timing(), 15000, stop));
  EXPECT_EQ(timing.clock.NowMs(), 2000);
}

TEST(DelayMsWithStop, AnEarlierStopEndsItBeforeAnyPump) {
  fakes::FakeTiming timing;
  StopRequest stop;
  stop.Request();
  EXPECT_FALSE(DelayMs(timing.timing(), 15000, stop));
  EXPECT_EQ(timing.clock.PumpCount(), 0);
}

TEST(DelayMsWithStop, WithoutAStopWaitsItsTimeAndSaysSo) {
  fakes::FakeTiming timing;
  StopRequest stop;
  EXPECT_TRUE(DelayMs(timing.timing(), 1000, stop));
  EXPECT_GT(timing.clock.NowMs(), 1000);
}

}  // namespace
}  // namespace corvane::platform
