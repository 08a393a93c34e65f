/*
 * Fills a CurrentDevice from one catalogue row: the index narrows to 16 bits, the code comes from
 * DeviceCodeOf, and both flags keep their cleared defaults.
 */
#include "devices/current_device.h"

namespace corvane::devices {

CurrentDevice CurrentDeviceOf(const DeviceRecord& row) {
  CurrentDevice device;
  device.SelectedDeviceIndex = static_cast<std::int16_t>(row.DeviceIndex);
  device.DeviceCapacity = row.Capacity;
  device.CurDeviceTypeID = static_cast<std::uint8_t>(row.DeviceTypeID);
  device.CurManufactureID = static_cast<std::uint8_t>(row.ManufactureID);
  device.CurDeviceNumber = row.DeviceNumber;
  device.DeviceCode = DeviceCodeOf(row);
  device.ExpectedSignature = SignatureText(row.Signature);
  return device;
}

}  // namespace corvane::devices
