#pragma once

#include <string_view>

namespace corvane::platform {

// Where the core's diagnostics go (a reason the user's boxes leave out); the core never prints.
class Logger {
 public:
  virtual ~Logger() = default;
  virtual void Log(std::string_view line) = 0;
};

// Drops every line: for runs that have nowhere to say them.
Logger& SilentLogger();

}  // namespace corvane::platform
