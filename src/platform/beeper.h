#pragma once

namespace corvane::platform {

class Beeper {
 public:
  virtual ~Beeper() = default;
  // One short tone (1000 Hz for 10 ms where the machine can make it).
  virtual void Beep(int frequencyHz, int durationMs) = 0;
};

}  // namespace corvane::platform
