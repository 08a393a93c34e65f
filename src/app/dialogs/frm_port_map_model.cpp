/*
 * Keeps one row for each number from 1 to kMappedPortCount, each built from that number's
 * effective mapping. chosen_ holds a pending choice for each number and is nullopt while the
 * number is untouched. Load discovers the devices and clears every choice. MapToDevice, MapToPath
 * and MapToDefault store a choice and rebuild that number's row. Confirm saves each changed choice
 * to the settings and reopens the open port when its path moved. Slot 0 of rows_ and chosen_
 * serves only as the row returned for an out-of-range number.
 */
#include "app/dialogs/frm_port_map_model.h"

#include "app/dialogs/dialogs.h"
#include "app/session/session.h"
#include "app/session/startup.h"

namespace corvane::app {

namespace {

bool InRange(int portNumber) {
  return portNumber >= 1 && portNumber <= kMappedPortCount;
}

// Strips blanks, tabs and line breaks from both ends, so "  /dev/ttyS0\n" gives "/dev/ttyS0". Text
// made only of blanks gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

PortMappingDialog::PortMappingDialog(Session& session, platform::SerialPortFinder& finder)
    : session_(session), finder_(finder) {}

void PortMappingDialog::Load() {
  devices_ = finder_.Devices();
  chosen_.fill(std::nullopt);
  for (int p = 1; p <= kMappedPortCount; ++p) Refresh(p);
}

const PortRow& PortMappingDialog::Row(int portNumber) const {
  // An out-of-range number gets slot 0, a default-constructed row that Load never fills.
  return rows_[InRange(portNumber) ? portNumber : 0];
}

std::vector<platform::SerialDevice> PortMappingDialog::Unmapped() const {
  // Slot 0 is skipped so that only the numbered rows are compared with the devices.
  return UnmappedDevices(std::vector<PortRow>(rows_.begin() + 1, rows_.end()), devices_);
}

std::string PortMappingDialog::SavedName(const platform::SerialDevice& device) {
  return device.byIdPath.empty() ? device.path : device.byIdPath;
}

void PortMappingDialog::MapToDevice(int portNumber, std::size_t deviceIndex) {
  // An index past the discovered devices is ignored.
  if (deviceIndex < devices_.size()) MapToPath(portNumber, SavedName(devices_[deviceIndex]));
}

void PortMappingDialog::MapToPath(int portNumber, const std::string& path) {
  if (!InRange(portNumber)) return;
  chosen_[portNumber] = Trimmed(path);
  Refresh(portNumber);
}

bool PortMappingDialog::Changed(int portNumber) const {
  if (!InRange(portNumber) || !chosen_[portNumber]) return false;
  const auto saved =
      session_.machine.settings.Get(session_.edition.settingsApplication, platform::kPortsSection,
                                    platform::PortSettingsKey(portNumber));
  // A stored empty choice compares equal to a missing setting, so choosing the default when
  // nothing is saved counts as unchanged.
  return *chosen_[portNumber] != saved.value_or("");
}

std::string PortMappingDialog::EnvironmentNote(int portNumber) const {
  if (!InRange(portNumber) || rows_[portNumber].mapping.source != platform::PortSource::Environment)
    return {};
  return text::Format(
      kEnvironmentNoteText,
      {std::to_string(portNumber), PortSourceText(platform::PortSource::Environment, portNumber)});
}

void PortMappingDialog::Confirm() {
  link::CommPort& commPort = session_.commPort;
  // The open port's path is read before saving, so that a change in where its number leads can be
  // detected afterwards.
  const int open = commPort.CurrentCommPort();
  const std::string openPath = commPort.PathOf(open);
  const int chosen = session_.chosenCommPort;
  // Worked out before saving, because once saved the stored value equals the choice and Changed
  // would return false.
  const bool chosenRemapped = InRange(chosen) && Changed(chosen);
  for (int p = 1; p <= kMappedPortCount; ++p) {
    if (Changed(p)) {
      platform::SavePortMapping(p, *chosen_[p], session_.machine.settings,
                                session_.edition.settingsApplication);
    }
  }
  // The port is reopened only when the link is ready and the open number's path differs after
  // saving. InitCommPort's result is not checked here.
  if (commPort.CommPortReady() && InRange(open) && commPort.PathOf(open) != openPath) {
    commPort.InitCommPort(static_cast<std::uint8_t>(open));
  }
  // The chosen port that failed to open may lead somewhere that opens now.
  if (chosenRemapped) ReopenChosenPort(session_);
}

platform::PortMapping PortMappingDialog::Mapping(int portNumber) const {
  const platform::PortMapping saved =
      platform::MapPort(portNumber, session_.machine.settings, session_.edition.settingsApplication,
                        session_.machine.environment);
  // The choice as if saved: the environment still comes first.
  if (!chosen_[portNumber] || saved.source == platform::PortSource::Environment) return saved;
  // An empty choice stands for the default path, marked as coming from the default.
  if (chosen_[portNumber]->empty()) {
    return {platform::DefaultPortPath(portNumber), platform::PortSource::Default};
  }
  return {*chosen_[portNumber], platform::PortSource::Settings};
}

void PortMappingDialog::Refresh(int portNumber) {
  // Rows are built from devices_, so Load must fill it before its Refresh calls.
  rows_[portNumber] = MakePortRow(portNumber, Mapping(portNumber), finder_, devices_);
}

void RunPortMapping(Session& session, Dialogs& dialogs) {
  dialogs.ShowPortMapping(session);
}

}  // namespace corvane::app
