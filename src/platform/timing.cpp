#include "platform/timing.h"

namespace corvane::platform {

void DelayMs(const Timing& timing, int ms) {
  // More than `ms` whole milliseconds must pass, so DelayMs(0) still waits for the clock to move.
  const std::int64_t start = timing.clock.NowMs();
  timing.pump.WakeAt(start + ms + 1);
  while (timing.clock.NowMs() - start <= ms) timing.pump.Pump();
}

bool DelayMs(const Timing& timing, int ms, const StopRequest& stop) {
  const std::int64_t start = timing.clock.NowMs();
  timing.pump.WakeAt(start + ms + 1);
  while (timing.clock.NowMs() - start <= ms) {
    if (stop.Requested()) return false;
    timing.pump.Pump();
  }
  return !stop.Requested();
}

}  // namespace corvane::platform
