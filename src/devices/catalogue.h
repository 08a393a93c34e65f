#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane::devices {

// The class of a device; its value is the class number the programmer is sent.
enum class DeviceClass : std::uint8_t { Microcontroller = 0, Memory = 1, ProgrammableLogic = 2 };
// The maker of a device; its value is its place in the selection dialog's maker list and, in its
// low two bits, part of the programmer's device code.
enum class Maker : std::uint8_t { Atmel = 0, Winbond = 1, ST = 2, AMD = 3, NS = 4, Philips = 5 };

// Three bytes, as the signature read returns them.
using SignatureBytes = std::array<std::uint8_t, 3>;

// One device of the catalogue.
struct DeviceRecord {
  // Unique across the programs' tables: the settings the programs share store it as "DeviceID".
  std::int32_t DeviceIndex = 0;
  const char* DeviceName = "";
  DeviceClass DeviceTypeID = DeviceClass::Microcontroller;
  Maker ManufactureID = Maker::Atmel;
  std::int16_t DeviceNumber = 0;  // the programmer's catalogue number for the device
  std::int32_t Capacity = 0;      // bytes
  SignatureBytes Signature{};
  // A write sets a byte whatever it held; otherwise it can only clear bits until the next erase.
  bool ByteWritable = false;
  // Bytes per program or verify block where the device's programmer does not take the KRT520's
  // 128-byte frames; 0 for those that do.
  std::int32_t BlockSize = 0;
};

// Fixed at start-up and never changed; an edition's catalogue may hold other rows.
using DeviceTable = std::vector<DeviceRecord>;

// The programmer's 24 devices, entry i at index i.
std::span<const DeviceRecord> ProgrammerDevices();
// The boot-loader program's one device (index 24).
std::span<const DeviceRecord> P89C61X2Devices();
// Copies of the two, as an edition's table.
DeviceTable BuildDeviceTable();
DeviceTable BuildP89C61X2DeviceTable();

// The maker as the selection dialog and the system information line show it.
const char* MakerName(Maker maker);
// The maker list of the selection dialog, in order of Maker.
const std::vector<std::string>& ProgrammerMakers();
const std::vector<std::string>& P89C61X2Makers();

// "1E 51 06": two upper-case digits a byte, one blank between, as the signature read shows it.
std::string SignatureText(const SignatureBytes& signature);

// The class list entry, in the interface's language; nullopt for any other class.
std::optional<std::string> DeviceClassText(std::uint8_t deviceTypeId);
// The same padded with blanks to one width, as the system information line shows it.
std::string PaddedDeviceClassText(DeviceClass deviceClass);
// Number of device classes the selection dialog offers.
inline constexpr int kDeviceClassCount = 3;

// The byte the programmer echoes for an accepted device.
std::uint8_t DeviceCodeOf(std::uint8_t deviceTypeId, std::uint8_t manufactureId,
                          std::int16_t deviceNumber);
std::uint8_t DeviceCodeOf(const DeviceRecord& row);

// The three lookups; each scans rows in order. Null or empty when nothing matches.
const DeviceRecord* FindDeviceByIndex(std::span<const DeviceRecord> table, std::int32_t index);
std::vector<const DeviceRecord*> FindDevicesByClassAndMaker(std::span<const DeviceRecord> table,
                                                            std::uint8_t deviceTypeId,
                                                            std::uint8_t manufactureId);
// Exact, case-sensitive.
const DeviceRecord* FindDeviceByName(std::span<const DeviceRecord> table, const std::string& name);

}  // namespace corvane::devices
