#include "platform/timing.h"

namespace corvane::platform {

void DelayMs(const Timing& timing, int ms) {
  const std::int64_t end = timing.clock.NowMs() + ms;
  // A pump that sleeps until the next event must be woken when the delay is over.
  timing.pump.WakeAt(end);
  while (timing.clock.NowMs() < end) timing.pump.Pump();
}

}  // namespace corvane::platform
