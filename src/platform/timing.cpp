#include "platform/timing.h"

namespace corvane::platform {

void DelayMs(const Timing& timing, int ms) {
  const std::int64_t end = timing.clock.NowMs() + ms;
  while (timing.clock.NowMs() < end) timing.pump.Pump();
}

}  // namespace corvane::platform
