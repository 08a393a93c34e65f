#include "devices/catalogue.h"

namespace corvane::devices {

namespace {

DeviceRecord Row(std::int32_t index, const char* name, std::uint8_t type, std::uint8_t maker,
                 std::int16_t number, std::int32_t capacity, const char* signature) {
  return DeviceRecord{index,  type,     maker, ProgrammerMakers()[maker],
                      number, capacity, name,  signature};
}

}  // namespace

const std::vector<std::string>& ProgrammerMakers() {
  static const std::vector<std::string> makers{"Atmel", "Winbond", "ST", "AMD", "NS"};
  return makers;
}

const std::vector<std::string>& P89C61X2Makers() {
  static const std::vector<std::string> makers{"Atmel", "Winbond", "ST", "AMD", "NS", "Philips"};
  return makers;
}

DeviceTable BuildDeviceTable() {
  return {
      Row(0, "AT89C2051", 0, 0, 0, 0x800, "1E 21 FF"),
      Row(1, "AT29C256", 1, 0, 0, 0x8000, "1F DC 88"),
      Row(2, "AT28C256", 1, 0, 1, 0x8000, "28 C2 56"),
      Row(3, "AT28C64", 1, 0, 1, 0x2000, "28 C2 56"),
      Row(4, "ST27C256", 1, 2, 0, 0x8000, "20 8D 99"),
      Row(5, "ST27C512", 1, 2, 1, 0x10000, "20 8D 9A"),
      Row(6, "ST27C128B", 1, 2, 2, 0x4000, "20 0A 9B"),
      Row(7, "ST27C4001", 1, 2, 3, 0x80000, "20 41 9C"),
      Row(8, "AM29F040B", 1, 3, 0, 0x80000, "01 A4 00"),
      Row(9, "AT89C52", 0, 0, 2, 0x2000, "1E 52 FF"),
      Row(10, "W29C020", 1, 1, 1, 0x40000, "DA 45 00"),
      Row(11, "AT24C02", 1, 0, 128, 0x100, "24 C0 02"),
      Row(12, "AT93C46", 1, 0, 192, 0x80, "93 C0 46"),
      Row(13, "AT89S51", 0, 0, 1, 0x1000, "1E 51 06"),
      Row(14, "AT89C55WD", 0, 0, 3, 0x5000, "1E 55 06"),
      Row(15, "W78E52B", 0, 1, 0, 0x2000, "78 0E 58"),
      Row(16, "AT89C51", 0, 0, 4, 0x1000, "1E 51 FF"),
      Row(17, "AT89S52", 0, 0, 5, 0x2000, "1E 52 06"),
      Row(18, "AT89C4051", 0, 0, 6, 0x1000, "1E 41 FF"),
      Row(19, "NMC27C64Q", 1, 4, 0, 0x2000, "8F C2 9B"),
      Row(20, "AM28F256", 1, 3, 1, 0x8000, "0A A1 00"),
      Row(21, "AM28F020", 1, 3, 2, 0x20000, "01 2A 00"),
      Row(22, "W27E512", 1, 1, 0, 0x10000, "DA 08 A0"),
      Row(23, "W29C040", 1, 1, 2, 0x80000, "DA 46 00"),
  };
}

DeviceTable BuildP89C61X2DeviceTable() {
  return {DeviceRecord{24, 0, 5, "Philips", 0, 0x10000, "P89C61X2", "15 C2 F0"}};
}

std::optional<std::string> DeviceClassText(std::uint8_t deviceTypeId) {
  switch (deviceTypeId) {
    case 0:
      return "单片机";
    case 1:
      return "存储器";
    case 2:
      return "可编程逻辑器件";
    default:
      return std::nullopt;
  }
}

std::string PaddedDeviceClassText(std::uint8_t deviceTypeId) {
  switch (deviceTypeId) {
    case 0:
      return "单片机         ";
    case 1:
      return "存储器         ";
    case 2:
      return "可编程逻辑器件 ";
    default:
      return {};
  }
}

std::uint8_t DeviceCodeOf(std::uint8_t deviceTypeId, std::uint8_t manufactureId,
                          std::int16_t deviceNumber) {
  const auto lowByte = static_cast<std::uint8_t>(deviceNumber & 0xFF);
  return static_cast<std::uint8_t>((deviceTypeId & 3) * 64 + (manufactureId & 3) * 16 +
                                   (lowByte & 15));
}

const DeviceRecord* FindDeviceByIndex(const DeviceTable& table, std::int32_t index) {
  for (const auto& row : table) {
    if (row.DeviceIndex == index) return &row;
  }
  return nullptr;
}

std::vector<const DeviceRecord*> FindDevicesByClassAndMaker(const DeviceTable& table,
                                                            std::uint8_t deviceTypeId,
                                                            std::uint8_t manufactureId) {
  std::vector<const DeviceRecord*> rows;
  for (const auto& row : table) {
    if (row.DeviceTypeID == deviceTypeId && row.ManufactureID == manufactureId) {
      rows.push_back(&row);
    }
  }
  return rows;
}

const DeviceRecord* FindDeviceByName(const DeviceTable& table, const std::string& name) {
  for (const auto& row : table) {
    if (row.DeviceName == name) return &row;
  }
  return nullptr;
}

}  // namespace corvane::devices
