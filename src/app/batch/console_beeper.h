#pragma once

#include <ostream>

#include "platform/beeper.h"

namespace corvane::app {

// The batch mode's beeper: the terminal's bell (BEL on the error stream) when that stream is a
// terminal, nothing when it goes to a file or a pipe. A console program has no desktop bell.
class ConsoleBeeper : public platform::Beeper {
 public:
  ConsoleBeeper(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

  void Beep(int /*frequencyHz*/, int /*durationMs*/) override {
    if (terminal_) err_ << '\a' << std::flush;
  }

 private:
  std::ostream& err_;
  bool terminal_;
};

}  // namespace corvane::app
