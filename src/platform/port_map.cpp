#include "platform/port_map.h"

#include <cstdlib>

namespace corvane::platform {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string PortDevicePath(int portNumber, const SettingsStore& settings,
                           const std::string& application, const EnvironmentLookup& environment) {
  if (portNumber < 1) return {};  // port 0 is "none chosen"
  const std::string key = "Com" + std::to_string(portNumber);
  if (auto fromEnvironment = environment("CORVANE_COM" + std::to_string(portNumber));
      fromEnvironment && !fromEnvironment->empty()) {
    return *fromEnvironment;
  }
  if (auto fromSettings = settings.Get(application, kPortsSection, key);
      fromSettings && !fromSettings->empty()) {
    return *fromSettings;
  }
#ifdef _WIN32
  return "COM" + std::to_string(portNumber);
#else
  if (portNumber >= 1 && portNumber <= 4) return "/dev/ttyS" + std::to_string(portNumber - 1);
  return "/dev/ttyUSB" + std::to_string(portNumber - 5);
#endif
}

}  // namespace corvane::platform
