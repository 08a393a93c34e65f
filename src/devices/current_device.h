#pragma once

#include <cstdint>
#include <string>

#include "devices/catalogue.h"

namespace corvane::devices {

// The copy of one catalogue row that every command works on, and what is known about the
// device in the socket. Only new-device set-up refills it.
struct CurrentDevice {
  std::int16_t SelectedDeviceIndex = 0;
  std::int32_t DeviceCapacity = 0;
  std::uint8_t CurDeviceTypeID = 0;
  std::uint8_t CurManufactureID = 0;
  std::int16_t CurDeviceNumber = 0;
  std::uint8_t DeviceCode = 0;
  std::string ExpectedSignature;
  // The inserted device has reported ExpectedSignature since the last set-up.
  bool SignatureChecked = false;
  // The programmer has accepted the current device since the last set-up (the boot-loader
  // program keeps BootLoaderSynced in its place).
  bool DeviceSelected = false;
};

// What new-device set-up takes from a catalogue row: the row's numbers, its code and its
// signature as the signature read shows it, with both flags clear.
CurrentDevice CurrentDeviceOf(const DeviceRecord& row);

}  // namespace corvane::devices
