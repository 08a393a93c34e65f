/*
 * Tests QtTiming's clock, reply timer and event pump, and DelayMs running on them. Timer tests
 * pump until the timed-out flag changes and then compare the elapsed clock time. Pump tests count
 * calls or pending wakes to show that waits sleep in the event loop, and that a pump returns for
 * its own events and at every wake it was given.
 */
#include "platform/qt/qt_timing.h"

#include <QTimer>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

using platform::qt::QtTiming;

TEST(QtTiming, ReplyTimerSetsItsFlagOnlyAfterItsInterval) {
  QtTiming timing;
  const std::int64_t start = timing.clock.NowMs();
  timing.timer.Start(20);
  // Right after Start the flag is still false, and it turns true only once at least 20 ms of clock
  // time have passed.
  EXPECT_FALSE(timing.timer.TimedOut());
  ASSERT_TRUE(PumpUntil(timing, [&] { return timing.timer.TimedOut(); }));
  EXPECT_GE(timing.clock.NowMs() - start, 20);
}

TEST(QtTiming, StoppedReplyTimerNeverTicks) {
  QtTiming timing;
  timing.timer.Start(5);
  timing.timer.Stop();
  // The 20 ms delay pumps long enough for the 5 ms timer to have fired, had Stop not cancelled it.
  platform::DelayMs(timing.timing(), 20);
  EXPECT_FALSE(timing.timer.TimedOut());
}

TEST(QtTiming, RestartClearsTheFlagAndClearTimedOutResetsIt) {
  QtTiming timing;
  timing.timer.Start(0);
  ASSERT_TRUE(PumpUntil(timing, [&] { return timing.timer.TimedOut(); }));
  // Restarting clears a flag that has already been set, before the new interval ends.
  timing.timer.Start(10000);
  EXPECT_FALSE(timing.timer.TimedOut());
  timing.timer.Stop();
  timing.timer.Start(0);
  ASSERT_TRUE(PumpUntil(timing, [&] { return timing.timer.TimedOut(); }));
  // ClearTimedOut resets the flag without a restart.
  timing.timer.ClearTimedOut();
  EXPECT_FALSE(timing.timer.TimedOut());
}

TEST(QtTiming, DelaySleepsInTheEventLoopInsteadOfSpinning) {
  QtTiming timing;
  CountingPump pump(timing.pump);
  const platform::Timing counted{timing.clock, timing.timer, pump};
  const std::int64_t start = timing.clock.NowMs();
  platform::DelayMs(counted, 40);
  EXPECT_GE(timing.clock.NowMs() - start, 40);
  // Fewer than 10 pumps across 40 ms shows the delay blocks in the event loop instead of looping.
  EXPECT_LT(pump.pumps, 10);
}

TEST(QtTiming, PumpReturnsForEventsOfItsOwn) {
  QtTiming timing;
  bool fired = false;
  QTimer::singleShot(5, [&] { fired = true; });
  while (!fired) timing.pump.Pump();
  EXPECT_TRUE(fired);
}

TEST(QtTiming, WakesAreKeptOncePerTimeAndEachIsHonoured) {
  QtTiming timing;
  const std::int64_t now = timing.clock.NowMs();
  for (int i = 0; i < 100; ++i) timing.pump.WakeAt(now + 30);
  timing.pump.WakeAt(now + 10);
  timing.pump.WakeAt(now + 20);
  // The 100 wakes at now + 30 collapse into one, and with the wakes at 10 and 20 that makes 3.
  EXPECT_EQ(timing.pump.PendingWakes(), 3u);

  // Nothing else happens: the pump returns at each wake, and none is lost.
  while (timing.pump.PendingWakes() > 0) timing.pump.Pump();
  // Pump returns once per wake, so the loop ends after the latest one, at now + 30 or later.
  EXPECT_GE(timing.clock.NowMs(), now + 30);
}

TEST(QtTiming, AWakeInThePastReturnsAtOnce) {
  QtTiming timing;
  timing.pump.WakeAt(timing.clock.NowMs() - 100);
  timing.pump.Pump();  // would block for good without the wake
  // A wake already past fires on the first pump and is removed.
  EXPECT_EQ(timing.pump.PendingWakes(), 0u);
}

}  // namespace
}  // namespace corvane::e2e
