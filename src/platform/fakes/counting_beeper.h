/*
 * A test beeper that makes no sound: it counts each Beep call and keeps the last frequency and
 * duration.
 */
#pragma once

#include "platform/beeper.h"

namespace corvane::platform::fakes {

class CountingBeeper : public Beeper {
 public:
  void Beep(int frequencyHz, int durationMs) override {
    ++beeps;
    lastFrequencyHz = frequencyHz;
    lastDurationMs = durationMs;
  }
  int beeps = 0;
  int lastFrequencyHz = 0;
  int lastDurationMs = 0;
};

}  // namespace corvane::platform::fakes
