/*
 * One shared do-nothing Logger, created on first use and kept for the program's life.
 */
#include "platform/logger.h"

namespace corvane::platform {

namespace {

class Silent final : public Logger {
 public:
  void Log(std::string_view) override {}
};

}  // namespace

Logger& SilentLogger() {
  static Silent silent;
  return silent;
}

}  // namespace corvane::platform
