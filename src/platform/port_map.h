#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace corvane::platform {

// Where the per-machine port overrides live: section "Ports", key "ComN".
inline constexpr const char* kPortsSection = "Ports";

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// Which of the three places decided the device behind a port number.
enum class PortSource {
  Default,      // the platform's naming
  Settings,     // "Ports"/"ComN" in the settings store
  Environment,  // CORVANE_COMn
};

struct PortMapping {
  std::string path;  // empty for port 0 and below
  PortSource source = PortSource::Default;
};

std::string PortSettingsKey(int portNumber);          // "Com3"
std::string PortEnvironmentVariable(int portNumber);  // "CORVANE_COM3"
// COMn on Windows; on Linux /dev/ttyS0-3 for Com1-4 and /dev/ttyUSB0-3 for Com5-8,
// /dev/ttyUSB(n-5) beyond.
std::string DefaultPortPath(int portNumber);

// The device behind the user's port number n (1 to 255): CORVANE_COMn, then the settings
// store's "Ports"/"ComN", then the platform default. Empty values do not count.
PortMapping MapPort(int portNumber, const SettingsStore& settings, const std::string& application,
                    const EnvironmentLookup& environment = ProcessEnvironment);

inline std::string PortDevicePath(int portNumber, const SettingsStore& settings,
                                  const std::string& application,
                                  const EnvironmentLookup& environment = ProcessEnvironment) {
  return MapPort(portNumber, settings, application, environment).path;
}

// Stores the device for port n under "Ports"/"ComN"; an empty path gives the number back to
// the default.
void SavePortMapping(int portNumber, const std::string& path, SettingsStore& settings,
                     const std::string& application);

}  // namespace corvane::platform
