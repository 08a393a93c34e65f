#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/session/edition.h"
#include "app/texts/dialog_texts.h"
#include "devices/device_texts.h"

namespace corvane::app {

class Session;

// The texts the three lists carry before the dialog's opening fills them.
// The caption is kSelectDeviceCaption; the class list opens on devices::kMicrocontrollerText.
inline constexpr const char* kInitialManufactureText = "Atmel";
inline constexpr const char* kInitialDeviceNameText = "AT89SXX";

// The maker the selection dialog opens on: Philips in the boot-loader program, else Atmel.
std::uint8_t OpeningManufacture(const Edition& edition);

// FrmSelectDevice without its widgets: the class, maker and name lists and what "确定" does.
// The window mirrors these lists; every click goes through here.
class SelectDeviceDialog {
 public:
  explicit SelectDeviceDialog(Session& session);

  // Fills the class and maker lists and selects the opening class and maker, each selection
  // running its click handler, so the name list ends up filtered.
  void Open();
  void ClickDeviceType(int position);
  void ClickManufacture(int position);
  // Refills the name list with the catalogue rows of that class and maker, selecting the first.
  std::uint8_t FilterDeviceToCmbDeviceName(std::uint8_t ucSelectDeviceType,
                                           std::uint8_t ucSelectDeviceManufacture);
  // "确定": the row named exactly by the name list's text becomes SelectedDeviceIndex.
  // Returns whether a row was found. The dialog closes either way.
  bool Confirm();

  const std::vector<std::string>& DeviceTypeEntries() const { return deviceTypes_; }
  const std::vector<std::string>& ManufactureEntries() const { return manufactures_; }
  const std::vector<std::string>& DeviceNameEntries() const { return deviceNames_; }
  // Selected positions in the three lists; -1 when none is selected.
  int DeviceTypePosition() const { return deviceTypePosition_; }
  int ManufacturePosition() const { return manufacturePosition_; }
  int DeviceNamePosition() const { return deviceNamePosition_; }

  // The editable name list's text: the selected entry, or what the user typed.
  const std::string& DeviceNameText() const { return deviceNameText_; }
  void SetDeviceNameText(const std::string& text);

  std::uint8_t SelectDeviceType = 0;
  std::uint8_t SelectDeviceManufacture = 0;

 private:
  Session& session_;
  std::vector<std::string> deviceTypes_;
  std::vector<std::string> manufactures_;
  std::vector<std::string> deviceNames_;
  int deviceTypePosition_ = -1;
  int manufacturePosition_ = -1;
  int deviceNamePosition_ = -1;
  std::string deviceNameText_ = kInitialDeviceNameText;
};

}  // namespace corvane::app
