#pragma once

#include <ostream>
#include <string_view>

#include "platform/logger.h"

namespace corvane::platform {

// Lines to a stream the shell hands in (standard error, batch mode's error stream).
class StreamLogger final : public Logger {
 public:
  explicit StreamLogger(std::ostream& out) : out_(out) {}
  void Log(std::string_view line) override { out_ << line << '\n'; }

 private:
  std::ostream& out_;
};

}  // namespace corvane::platform
