/*
 * Builds the two pieces of a simulated run. SimulatedLine owns an emulated peer and the port that
 * talks to it. SimulatedSettings reads through to the stored settings, and inside the program's
 * own section it fills in the port and the device when they are unset.
 */
#include "gui/launch/simulation.h"

#include "app/session/setting_number.h"
#include "app/session/startup.h"
#include "emulator/built_in.h"

namespace corvane::gui {

namespace {

constexpr const char* kSimulatedPort = " 1";

}  // namespace

// MakeBuiltInEmulator gets true only for the BootLoader protocol family. port_ is built on *peer_,
// so peer_ has to be made first.
SimulatedLine::SimulatedLine(const app::Edition& edition, platform::Clock& clock,
                             platform::EventPump& pump)
    : peer_(emulator::MakeBuiltInEmulator(edition.family == app::ProtocolFamily::BootLoader)),
      port_(*peer_, clock, pump) {}

SimulatedLine::~SimulatedLine() = default;

SimulatedSettings::SimulatedSettings(const platform::SettingsStore& stored,
                                     const app::Edition& edition)
    : platform::OverlaySettings(&stored), programTitle_(edition.settingsApplication) {
  const devices::DeviceTable table = edition.buildDeviceTable();
  // An edition whose device table is empty gets device index 0 as its first device.
  firstDevice_ = app::FormatSettingNumber(table.empty() ? 0 : table.front().DeviceIndex);
}

std::optional<std::string> SimulatedSettings::Get(const std::string& application,
                                                  const std::string& section,
                                                  const std::string& key) const {
  std::optional<std::string> value = OverlaySettings::Get(application, section, key);
  if (application != programTitle_ || section != app::kSettingsSection) return value;
  // A stored port that parses as 0 counts as unset, so a missing port and port 0 both read as the
  // simulated port.
  if (key == app::kComPortKey && (!value || app::ParseSettingNumber(*value) == 0)) {
    return kSimulatedPort;
  }
  // Only a missing device id is filled in; a stored one passes through unchanged, even when it is
  // 0.
  if (key == app::kDeviceIdKey && !value) return firstDevice_;
  return value;
}

}  // namespace corvane::gui
