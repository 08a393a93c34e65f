#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::devices {

// One row of the device catalogue.
struct DeviceRecord {
  std::int32_t DeviceIndex = 0;
  std::uint8_t DeviceTypeID = 0;   // 0 microcontroller, 1 memory, 2 programmable logic
  std::uint8_t ManufactureID = 0;  // position in the maker list
  std::string ManufactureName;
  std::int16_t DeviceNumber = 0;  // the programmer's code for the device
  std::int32_t Capacity = 0;      // bytes
  std::string DeviceName;
  std::string Signature;  // "1E 51 06": three bytes as the signature read returns them
};

// Fixed at start-up and never changed; an edition's catalogue may hold other rows.
using DeviceTable = std::vector<DeviceRecord>;

// The programmer's 24 devices, row i at index i.
DeviceTable BuildDeviceTable();
// The boot-loader program's one device (index 24).
DeviceTable BuildP89C61X2DeviceTable();

// The maker list of the selection dialog, in order of ManufactureID.
const std::vector<std::string>& ProgrammerMakers();
const std::vector<std::string>& P89C61X2Makers();

// The class list entry: "单片机", "存储器", "可编程逻辑器件"; nullopt for any other class.
std::optional<std::string> DeviceClassText(std::uint8_t deviceTypeId);
// The same padded with blanks as the system information line shows it; empty for other classes.
std::string PaddedDeviceClassText(std::uint8_t deviceTypeId);
// Number of device classes the selection dialog offers.
inline constexpr int kDeviceClassCount = 3;

// The byte the programmer echoes for an accepted device.
std::uint8_t DeviceCodeOf(std::uint8_t deviceTypeId, std::uint8_t manufactureId,
                          std::int16_t deviceNumber);
inline std::uint8_t DeviceCodeOf(const DeviceRecord& row) {
  return DeviceCodeOf(row.DeviceTypeID, row.ManufactureID, row.DeviceNumber);
}

// The three lookups; each scans rows in order. Null or empty when nothing matches.
const DeviceRecord* FindDeviceByIndex(const DeviceTable& table, std::int32_t index);
std::vector<const DeviceRecord*> FindDevicesByClassAndMaker(const DeviceTable& table,
                                                            std::uint8_t deviceTypeId,
                                                            std::uint8_t manufactureId);
// Exact, case-sensitive.
const DeviceRecord* FindDeviceByName(const DeviceTable& table, const std::string& name);

}  // namespace corvane::devices
