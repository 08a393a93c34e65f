#pragma once

#include "platform/beeper.h"

namespace corvane::platform::qt {

// QApplication::beep: the desktop's own bell; its pitch and length cannot be chosen.
class QtBeeper : public Beeper {
 public:
  void Beep(int frequencyHz, int durationMs) override;
};

}  // namespace corvane::platform::qt
