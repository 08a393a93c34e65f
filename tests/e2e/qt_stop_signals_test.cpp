#include "platform/qt/qt_stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e_support.h"
#include "platform/qt/qt_timing.h"

namespace corvane::e2e {
namespace {

using platform::StopRequest;
using platform::qt::QtTiming;
using platform::qt::StopSignals;

class EachStopSignal : public ::testing::TestWithParam<int> {};

TEST_P(EachStopSignal, StopsTheWatchedRequestAndWakesAWaitAtOnce) {
  QtTiming timing;
  StopSignals stopSignals;
  StopRequest request;
  stopSignals.Watch(&request);
  // From another thread, so that only the wake-up pipe can end the event loop's sleep.
  std::thread sender([number = GetParam()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(::getpid(), number);
  });
  const std::int64_t start = timing.clock.NowMs();
  const bool waitedOut = platform::DelayMs(timing.timing(), 10000, request);
  const std::int64_t waited = timing.clock.NowMs() - start;
  sender.join();

  EXPECT_FALSE(waitedOut);
  EXPECT_LT(waited, 1000);
  EXPECT_TRUE(request.Requested());
  EXPECT_EQ(stopSignals.Caught(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(StopSignals, EachStopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(StopSignals, ASignalBeforeThereIsARequestStopsItWhenItComes) {
  StopSignals stopSignals;
  ::raise(SIGTERM);
  StopRequest request;
  EXPECT_FALSE(request.Requested());
  stopSignals.Watch(&request);
  EXPECT_TRUE(request.Requested());
  stopSignals.Watch(nullptr);
}

// Not at a frame: that would leave a chip half written. A production run ends between two chips
// once its reader is gone (ChipChangeOverPty.AStationWhoseOutputNobodyReadsStartsNoMoreChips).
TEST(StopSignals, AReaderThatWentAwayStopsNothing) {
  StopSignals stopSignals;
  StopRequest request;
  stopSignals.Watch(&request);
  ::raise(SIGPIPE);  // would end the process by default
  EXPECT_FALSE(request.Requested());
  EXPECT_EQ(stopSignals.Caught(), 0);
}

}  // namespace
}  // namespace corvane::e2e
