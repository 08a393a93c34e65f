/*
 * Holds the three lists of the device selection dialog and their selected positions, mirroring the
 * window. Open fills the class list from the catalogue's class texts and the maker list from the
 * edition. It then runs both click handlers so the name list is filtered for class 0 and the
 * opening maker. Each class or maker click refilters the names from session_.deviceTable and
 * selects the first one. Confirm looks up the name text and stores the matching row's index as the
 * session's selected device.
 */
#include "app/dialogs/frm_select_device_model.h"

#include "app/session/session.h"
#include "devices/catalogue.h"

namespace corvane::app {

std::uint8_t OpeningManufacture(const Edition& edition) {
  return edition.openingMaker;
}

SelectDeviceDialog::SelectDeviceDialog(Session& session) : session_(session) {}

void SelectDeviceDialog::Open() {
  deviceNames_.clear();
  deviceNamePosition_ = -1;
  deviceNameText_.clear();

  deviceTypes_.clear();
  // DeviceClassText is dereferenced for every type below kDeviceClassCount, so each of those types
  // needs a text.
  for (int type = 0; type < devices::kDeviceClassCount; ++type) {
    deviceTypes_.push_back(*devices::DeviceClassText(static_cast<std::uint8_t>(type)));
  }
  manufactures_.clear();
  // Without an edition maker list, the maker list stays empty and the ClickManufacture call below
  // changes nothing.
  if (session_.edition.makers != nullptr) manufactures_ = *session_.edition.makers;

  // Both selections are set before the clicks, because ClickDeviceType filters with the maker
  // already chosen.
  SelectDeviceType = 0;
  SelectDeviceManufacture = OpeningManufacture(session_.edition);
  ClickDeviceType(0);
  ClickManufacture(SelectDeviceManufacture);
}

void SelectDeviceDialog::ClickDeviceType(int position) {
  // An out-of-range position changes nothing, so the previous filter stays in place.
  if (position < 0 || position >= static_cast<int>(deviceTypes_.size())) return;
  deviceTypePosition_ = position;
  SelectDeviceType = static_cast<std::uint8_t>(position);
  FilterDeviceToCmbDeviceName(SelectDeviceType, SelectDeviceManufacture);
}

void SelectDeviceDialog::ClickManufacture(int position) {
  if (position < 0 || position >= static_cast<int>(manufactures_.size())) return;
  manufacturePosition_ = position;
  SelectDeviceManufacture = static_cast<std::uint8_t>(position);
  FilterDeviceToCmbDeviceName(SelectDeviceType, SelectDeviceManufacture);
}

std::uint8_t SelectDeviceDialog::FilterDeviceToCmbDeviceName(
    std::uint8_t ucSelectDeviceType, std::uint8_t ucSelectDeviceManufacture) {
  deviceNames_.clear();
  for (const devices::DeviceRecord* row : devices::FindDevicesByClassAndMaker(
           session_.deviceTable, ucSelectDeviceType, ucSelectDeviceManufacture)) {
    deviceNames_.push_back(row->DeviceName);
  }
  // An empty result clears both the position and the text, so Confirm then finds no row.
  if (deviceNames_.empty()) {
    deviceNamePosition_ = -1;
    deviceNameText_.clear();
  } else {
    deviceNamePosition_ = 0;
    deviceNameText_ = deviceNames_.front();
  }
  return static_cast<std::uint8_t>(deviceNames_.size());
}

void SelectDeviceDialog::SetDeviceNameText(const std::string& text) {
  deviceNameText_ = text;
  deviceNamePosition_ = -1;
  // Typed text selects the first entry exactly equal to it. Any other text leaves no entry
  // selected but is still kept for Confirm.
  for (std::size_t i = 0; i < deviceNames_.size(); ++i) {
    if (deviceNames_[i] == text) {
      deviceNamePosition_ = static_cast<int>(i);
      break;
    }
  }
}

bool SelectDeviceDialog::Confirm() {
  const devices::DeviceRecord* row =
      devices::FindDeviceByName(session_.deviceTable, deviceNameText_);
  // A name that is not in the catalogue leaves SelectedDeviceIndex unchanged.
  if (row == nullptr) return false;
  session_.device.SelectedDeviceIndex = static_cast<std::int16_t>(row->DeviceIndex);
  return true;
}

}  // namespace corvane::app
