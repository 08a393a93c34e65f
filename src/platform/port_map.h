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

// The device behind the user's port number n (1 to 255): CORVANE_COMn, then the settings
// store's "Ports"/"ComN", then the platform default (COMn on Windows; on Linux /dev/ttyS0-3 for
// Com1-4 and /dev/ttyUSB0-3 for Com5-8, /dev/ttyUSB(n-5) beyond). Port 0 and below: empty.
std::string PortDevicePath(int portNumber, const SettingsStore& settings,
                           const std::string& application,
                           const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace corvane::platform
