#include "app/session/startup.h"

#include <limits>

#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "app/session/setting_number.h"
#include "app/session/sparse_choice.h"

namespace corvane::app {

namespace {

long ReadSetting(Session& session, const char* key) {
  const auto text =
      session.machine.settings.Get(session.edition.settingsApplication, kSettingsSection, key);
  return text ? ParseSettingNumber(*text) : 0;
}

// The three programs share the saved index: one another program saved is no fault of the
// settings, so this program starts on its own first device instead.
std::int16_t OwnDeviceIndex(const Session& session, std::int16_t savedIndex) {
  if (devices::FindDeviceByIndex(session.deviceTable, savedIndex) != nullptr) return savedIndex;
  for (const Edition* other : {&ProgrammerEdition(), &At29c256Edition(), &P89c61x2Edition()}) {
    const devices::DeviceTable table = other->buildDeviceTable();
    if (devices::FindDeviceByIndex(table, savedIndex) != nullptr) {
      return static_cast<std::int16_t>(session.deviceTable.front().DeviceIndex);
    }
  }
  return savedIndex;  // names no device at all: set-up reports it
}

}  // namespace

void StartUpBeforeShow(Session& session) {
  // An index outside the 16-bit range names no device; set-up reports it.
  const long deviceIndex = ReadSetting(session, kDeviceIdKey);
  session.device.SelectedDeviceIndex =
      OwnDeviceIndex(session, deviceIndex >= std::numeric_limits<std::int16_t>::min() &&
                                      deviceIndex <= std::numeric_limits<std::int16_t>::max()
                                  ? static_cast<std::int16_t>(deviceIndex)
                                  : std::numeric_limits<std::int16_t>::max());
  // A port outside 0 to 255 is no port at all.
  const long port = ReadSetting(session, kComPortKey);
  session.chosenCommPort = port >= 0 && port <= 255 ? static_cast<std::uint8_t>(port) : 0;
  session.chosenPortFailed =
      !session.commPort.InitCommPort(session.chosenCommPort) && session.chosenCommPort != 0;
  LoadSparseTransfer(session);
}

void ShutDown(Session& session) {
  platform::SettingsStore& settings = session.machine.settings;
  // The three programs share the index: one that only started on its own device leaves the
  // user's choice made in another as it is.
  if (session.deviceChosen) {
    settings.Set(session.edition.settingsApplication, kSettingsSection, kDeviceIdKey,
                 FormatSettingNumber(session.device.SelectedDeviceIndex));
  }
  settings.Set(session.edition.settingsApplication, kSettingsSection, kComPortKey,
               FormatSettingNumber(session.chosenCommPort));
}

bool ReopenChosenPort(Session& session) {
  link::CommPort& commPort = session.commPort;
  if (!session.chosenPortFailed) return commPort.CommPortReady();
  if (!commPort.InitCommPort(session.chosenCommPort)) return false;
  session.chosenPortFailed = false;
  RefreshPGMSysInfo(session);
  return true;
}

}  // namespace corvane::app
