/*
 * Holds the devices the programs know as two constexpr tables: one for the programmer and one for
 * the P89C61X2 boot loader. A compile-time check proves that no index or name appears twice across
 * both tables. The functions hand the tables out as spans or DeviceTables and search them one row
 * at a time. They also name makers and device classes and pack a row's class, maker and number
 * into a one-byte device code.
 */
#include "devices/catalogue.h"

#include <algorithm>
#include <string_view>

#include "devices/device_texts.h"
#include "text/text.h"

namespace corvane::devices {

namespace {

using enum DeviceClass;
using enum Maker;

// Rows are found by their DeviceIndex, not by their position. Signatures are not checked for
// repeats, and AT28C256 and AT28C64 carry the same three bytes. The numbers 128 and 192 have a low
// nibble of 0, so in DeviceCodeOf they count like number 0.
constexpr DeviceRecord kProgrammerDevices[] = {
    {.DeviceIndex = 0,
     .DeviceName = "AT89C2051",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 0,
     .Capacity = 0x800,
     .Signature = {0x1E, 0x21, 0xFF}},
    {.DeviceIndex = 1,
     .DeviceName = "AT29C256",
     .DeviceTypeID = Memory,
     .ManufactureID = Atmel,
     .DeviceNumber = 0,
     .Capacity = 0x8000,
     .Signature = {0x1F, 0xDC, 0x88},
     .ByteWritable = true},
    {.DeviceIndex = 2,
     .DeviceName = "AT28C256",
     .DeviceTypeID = Memory,
     .ManufactureID = Atmel,
     .DeviceNumber = 1,
     .Capacity = 0x8000,
     .Signature = {0x28, 0xC2, 0x56},
     .ByteWritable = true},
    {.DeviceIndex = 3,
     .DeviceName = "AT28C64",
     .DeviceTypeID = Memory,
     .ManufactureID = Atmel,
     .DeviceNumber = 1,
     .Capacity = 0x2000,
     .Signature = {0x28, 0xC2, 0x56},
     .ByteWritable = true},
    {.DeviceIndex = 4,
     .DeviceName = "ST27C256",
     .DeviceTypeID = Memory,
     .ManufactureID = ST,
     .DeviceNumber = 0,
     .Capacity = 0x8000,
     .Signature = {0x20, 0x8D, 0x99}},
    {.DeviceIndex = 5,
     .DeviceName = "ST27C512",
     .DeviceTypeID = Memory,
     .ManufactureID = ST,
     .DeviceNumber = 1,
     .Capacity = 0x10000,
     .Signature = {0x20, 0x8D, 0x9A}},
    {.DeviceIndex = 6,
     .DeviceName = "ST27C128B",
     .DeviceTypeID = Memory,
     .ManufactureID = ST,
     .DeviceNumber = 2,
     .Capacity = 0x4000,
     .Signature = {0x20, 0x0A, 0x9B}},
    {.DeviceIndex = 7,
     .DeviceName = "ST27C4001",
     .DeviceTypeID = Memory,
     .ManufactureID = ST,
     .DeviceNumber = 3,
     .Capacity = 0x80000,
     .Signature = {0x20, 0x41, 0x9C}},
    {.DeviceIndex = 8,
     .DeviceName = "AM29F040B",
     .DeviceTypeID = Memory,
     .ManufactureID = AMD,
     .DeviceNumber = 0,
     .Capacity = 0x80000,
     .Signature = {0x01, 0xA4, 0x00}},
    {.DeviceIndex = 9,
     .DeviceName = "AT89C52",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 2,
     .Capacity = 0x2000,
     .Signature = {0x1E, 0x52, 0xFF}},
    {.DeviceIndex = 10,
     .DeviceName = "W29C020",
     .DeviceTypeID = Memory,
     .ManufactureID = Winbond,
     .DeviceNumber = 1,
     .Capacity = 0x40000,
     .Signature = {0xDA, 0x45, 0x00}},
    {.DeviceIndex = 11,
     .DeviceName = "AT24C02",
     .DeviceTypeID = Memory,
     .ManufactureID = Atmel,
     .DeviceNumber = 128,
     .Capacity = 0x100,
     .Signature = {0x24, 0xC0, 0x02},
     .ByteWritable = true},
    {.DeviceIndex = 12,
     .DeviceName = "AT93C46",
     .DeviceTypeID = Memory,
     .ManufactureID = Atmel,
     .DeviceNumber = 192,
     .Capacity = 0x80,
     .Signature = {0x93, 0xC0, 0x46},
     .ByteWritable = true},
    {.DeviceIndex = 13,
     .DeviceName = "AT89S51",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 1,
     .Capacity = 0x1000,
     .Signature = {0x1E, 0x51, 0x06}},
    {.DeviceIndex = 14,
     .DeviceName = "AT89C55WD",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 3,
     .Capacity = 0x5000,
     .Signature = {0x1E, 0x55, 0x06}},
    {.DeviceIndex = 15,
     .DeviceName = "W78E52B",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Winbond,
     .DeviceNumber = 0,
     .Capacity = 0x2000,
     .Signature = {0x78, 0x0E, 0x58}},
    {.DeviceIndex = 16,
     .DeviceName = "AT89C51",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 4,
     .Capacity = 0x1000,
     .Signature = {0x1E, 0x51, 0xFF}},
    {.DeviceIndex = 17,
     .DeviceName = "AT89S52",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 5,
     .Capacity = 0x2000,
     .Signature = {0x1E, 0x52, 0x06}},
    {.DeviceIndex = 18,
     .DeviceName = "AT89C4051",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Atmel,
     .DeviceNumber = 6,
     .Capacity = 0x1000,
     .Signature = {0x1E, 0x41, 0xFF}},
    {.DeviceIndex = 19,
     .DeviceName = "NMC27C64Q",
     .DeviceTypeID = Memory,
     .ManufactureID = NS,
     .DeviceNumber = 0,
     .Capacity = 0x2000,
     .Signature = {0x8F, 0xC2, 0x9B}},
    {.DeviceIndex = 20,
     .DeviceName = "AM28F256",
     .DeviceTypeID = Memory,
     .ManufactureID = AMD,
     .DeviceNumber = 1,
     .Capacity = 0x8000,
     .Signature = {0x0A, 0xA1, 0x00}},
    {.DeviceIndex = 21,
     .DeviceName = "AM28F020",
     .DeviceTypeID = Memory,
     .ManufactureID = AMD,
     .DeviceNumber = 2,
     .Capacity = 0x20000,
     .Signature = {0x01, 0x2A, 0x00}},
    {.DeviceIndex = 22,
     .DeviceName = "W27E512",
     .DeviceTypeID = Memory,
     .ManufactureID = Winbond,
     .DeviceNumber = 0,
     .Capacity = 0x10000,
     .Signature = {0xDA, 0x08, 0xA0}},
    {.DeviceIndex = 23,
     .DeviceName = "W29C040",
     .DeviceTypeID = Memory,
     .ManufactureID = Winbond,
     .DeviceNumber = 2,
     .Capacity = 0x80000,
     .Signature = {0xDA, 0x46, 0x00}},
};

// The boot loader takes 16 data bytes a record.
constexpr DeviceRecord kP89C61X2Devices[] = {
    {.DeviceIndex = 24,
     .DeviceName = "P89C61X2",
     .DeviceTypeID = Microcontroller,
     .ManufactureID = Philips,
     .DeviceNumber = 0,
     .Capacity = 0x10000,
     .Signature = {0x15, 0xC2, 0xF0},
     .BlockSize = 16},
};

// The shared settings hold one index for all three programs, so no two devices may share one;
// nor a name, which the command line looks devices up by.
constexpr bool EveryIndexAndNameOnce() {
  // Both tables are checked together, because an index or name may not repeat across them either.
  const std::span<const DeviceRecord> tables[] = {kProgrammerDevices, kP89C61X2Devices};
  for (std::size_t t = 0; t < std::size(tables); ++t) {
    for (std::size_t i = 0; i < tables[t].size(); ++i) {
      for (std::size_t u = t; u < std::size(tables); ++u) {
        // Within one table j starts after i, and in a later table it starts at 0. Each pair is
        // therefore compared once, and no row is compared with itself.
        for (std::size_t j = u == t ? i + 1 : 0; j < tables[u].size(); ++j) {
          // The names are compared by their characters through string_view, not by their pointers.
          if (tables[t][i].DeviceIndex == tables[u][j].DeviceIndex ||
              std::string_view(tables[t][i].DeviceName) == tables[u][j].DeviceName) {
            return false;
          }
        }
      }
    }
  }
  return true;
}
// A repeated index or name stops the build.
static_assert(EveryIndexAndNameOnce(), "a device index or name is used twice");

// Every value from 0 through `last` is cast to Maker, in that order. A value MakerName does not
// know yields an empty name.
std::vector<std::string> MakerNamesUpTo(Maker last) {
  std::vector<std::string> names;
  for (int maker = 0; maker <= static_cast<int>(last); ++maker) {
    names.emplace_back(MakerName(static_cast<Maker>(maker)));
  }
  return names;
}

}  // namespace

// The span covers the whole static array and stays valid for the whole run.
std::span<const DeviceRecord> ProgrammerDevices() {
  return kProgrammerDevices;
}

std::span<const DeviceRecord> P89C61X2Devices() {
  return kP89C61X2Devices;
}

// Builds a DeviceTable from every row, in the array's order.
DeviceTable BuildDeviceTable() {
  return DeviceTable(std::begin(kProgrammerDevices), std::end(kProgrammerDevices));
}

DeviceTable BuildP89C61X2DeviceTable() {
  return DeviceTable(std::begin(kP89C61X2Devices), std::end(kP89C61X2Devices));
}

const char* MakerName(Maker maker) {
  switch (maker) {
    case Atmel:
      return "Atmel";
    case Winbond:
      return "Winbond";
    case ST:
      return "ST";
    case AMD:
      return "AMD";
    case NS:
      return "NS";
    case Philips:
      return "Philips";
  }
  // This is reached only for a value the switch does not list.
  return "";
}

const std::vector<std::string>& ProgrammerMakers() {
  // The list is built on the first call, and later calls return the same vector.
  static const std::vector<std::string> makers = MakerNamesUpTo(NS);
  return makers;
}

const std::vector<std::string>& P89C61X2Makers() {
  static const std::vector<std::string> makers = MakerNamesUpTo(Philips);
  return makers;
}

// Gives upper-case digit pairs with one blank between them: {0x1E, 0x21, 0xFF} becomes "1E 21 FF".
std::string SignatureText(const SignatureBytes& signature) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : signature) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Any byte may be passed in. One that matches no class gives nullopt, not an empty text.
std::optional<std::string> DeviceClassText(std::uint8_t deviceTypeId) {
  switch (static_cast<DeviceClass>(deviceTypeId)) {
    case Microcontroller:
      return text::Tr(kMicrocontrollerText);
    case Memory:
      return text::Tr(kMemoryText);
    case ProgrammableLogic:
      return text::Tr(kProgrammableLogicText);
    default:
      return std::nullopt;
  }
}

namespace {

// Columns on a terminal or in the system information's fixed font: a Chinese character
// (three UTF-8 bytes and more) takes two.
std::size_t ColumnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // inside a character
    // Only lead bytes are counted. One of 0xE2 or above counts two columns, so "MCU" takes 3 and a
    // three-byte character led by 0xE4 takes 2.
    columns += byte >= 0xE2 ? 2 : 1;
  }
  return columns;
}

}  // namespace

std::string PaddedDeviceClassText(DeviceClass deviceClass) {
  std::optional<std::string> name = DeviceClassText(static_cast<std::uint8_t>(deviceClass));
  if (!name) return {};
  // The line's next field starts in one column whatever the class: after the longest name and
  // one blank.
  std::size_t widest = 0;
  for (int c = 0; c < kDeviceClassCount; ++c) {
    // This assumes every class number from 0 to kDeviceClassCount - 1 has a text, because the
    // optional is dereferenced without a check.
    widest = std::max(widest, ColumnsOf(*DeviceClassText(static_cast<std::uint8_t>(c))));
  }
  // If the widest name takes 14 columns and this one 6, then 14 + 1 - 6 = 9 blanks are appended.
  name->append(widest + 1 - ColumnsOf(*name), ' ');
  return *name;
}

std::uint8_t DeviceCodeOf(std::uint8_t deviceTypeId, std::uint8_t manufactureId,
                          std::int16_t deviceNumber) {
  const auto lowByte = static_cast<std::uint8_t>(deviceNumber & 0xFF);
  // Bits 7-6 hold the class, bits 5-4 the maker and bits 3-0 the number, each cut to its width.
  // Class 1, maker 2 and number 5 give 64 + 32 + 5 = 0x65. Rows whose cut fields match get the
  // same code.
  return static_cast<std::uint8_t>((deviceTypeId & 3) * 64 + (manufactureId & 3) * 16 +
                                   (lowByte & 15));
}

std::uint8_t DeviceCodeOf(const DeviceRecord& row) {
  return DeviceCodeOf(static_cast<std::uint8_t>(row.DeviceTypeID),
                      static_cast<std::uint8_t>(row.ManufactureID), row.DeviceNumber);
}

// Returns the first row with that index, or nullptr when no row has it.
const DeviceRecord* FindDeviceByIndex(std::span<const DeviceRecord> table, std::int32_t index) {
  for (const auto& row : table) {
    if (row.DeviceIndex == index) return &row;
  }
  return nullptr;
}

// Matching rows come back in table order, and the vector is empty when none match.
std::vector<const DeviceRecord*> FindDevicesByClassAndMaker(std::span<const DeviceRecord> table,
                                                            std::uint8_t deviceTypeId,
                                                            std::uint8_t manufactureId) {
  std::vector<const DeviceRecord*> rows;
  for (const auto& row : table) {
    if (static_cast<std::uint8_t>(row.DeviceTypeID) == deviceTypeId &&
        static_cast<std::uint8_t>(row.ManufactureID) == manufactureId) {
      rows.push_back(&row);
    }
  }
  return rows;
}

// The name must match exactly, letter case included.
const DeviceRecord* FindDeviceByName(std::span<const DeviceRecord> table, const std::string& name) {
  for (const auto& row : table) {
    if (row.DeviceName == name) return &row;
  }
  return nullptr;
}

}  // namespace corvane::devices
