/*
 * Turns a user's port number into a device path, trying an environment variable first, then the
 * settings store, then a platform default, and stores chosen paths back under "Ports".
 */
#include "platform/port_map.h"

#include <cstdlib>

namespace corvane::platform {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string PortSettingsKey(int portNumber) {
  return "Com" + std::to_string(portNumber);
}

std::string PortEnvironmentVariable(int portNumber) {
  return "CORVANE_COM" + std::to_string(portNumber);
}

std::string DefaultPortPath(int portNumber) {
  if (portNumber < 1) return {};  // port 0 is "none chosen"
#ifdef _WIN32
  return "COM" + std::to_string(portNumber);
#else
  // Numbers 1 to 4 map to ttyS0 to ttyS3 and 5 upward to ttyUSB from 0: port 3 gives /dev/ttyS2,
  // port 6 gives /dev/ttyUSB1.
  if (portNumber <= 4) return "/dev/ttyS" + std::to_string(portNumber - 1);
  return "/dev/ttyUSB" + std::to_string(portNumber - 5);
#endif
}

PortMapping MapPort(int portNumber, const SettingsStore& settings, const std::string& application,
                    const EnvironmentLookup& environment) {
  if (portNumber < 1) return {};
  // A variable set to the empty string falls through to the settings, as does an empty stored
  // value below.
  if (auto fromEnvironment = environment(PortEnvironmentVariable(portNumber));
      fromEnvironment && !fromEnvironment->empty()) {
    return {*fromEnvironment, PortSource::Environment};
  }
  if (auto fromSettings = settings.Get(application, kPortsSection, PortSettingsKey(portNumber));
      fromSettings && !fromSettings->empty()) {
    return {*fromSettings, PortSource::Settings};
  }
  return {DefaultPortPath(portNumber), PortSource::Default};
}

void SavePortMapping(int portNumber, const std::string& path, SettingsStore& settings,
                     const std::string& application) {
  // Numbers below 1 are ignored; an empty path is stored as it is, and MapPort then skips it for
  // the default.
  if (portNumber < 1) return;
  settings.Set(application, kPortsSection, PortSettingsKey(portNumber), path);
}

}  // namespace corvane::platform
