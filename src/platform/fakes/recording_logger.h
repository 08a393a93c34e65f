#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/logger.h"

namespace corvane::platform::fakes {

// Keeps every line, in order.
class RecordingLogger final : public Logger {
 public:
  void Log(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace corvane::platform::fakes
