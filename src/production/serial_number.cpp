/*
 * Turns a job's serial number into the bytes written on a chip and proposes where those bytes go.
 * One table maps each format to its command-line name both ways. LargestSerial bounds what a
 * format and size can hold, and EncodeSerial checks the size and that bound before it lays out the
 * bytes. ProposedSerialAddress scans a device image down from its top for a blank run.
 */
#include "production/serial_number.h"

#include <algorithm>
#include <array>

namespace corvane::production {

namespace {

struct FormatName {
  SerialFormat format;
  std::string_view name;
};

// SerialFormatNamed and NameOf both scan this table, so an entry added here is known by name both
// ways.
constexpr std::array kFormatNames{
    FormatName{SerialFormat::BinaryLe, "binary-le"},
    FormatName{SerialFormat::BinaryBe, "binary-be"},
    FormatName{SerialFormat::Bcd, "bcd"},
    FormatName{SerialFormat::Ascii, "ascii"},
};

// 10 to the power `digits`, minus one; digits is at most 16, well inside 64 bits.
std::uint64_t NinesOf(int digits) {
  std::uint64_t value = 0;
  // Example: digits 4 gives 9999, the largest BCD value of 2 bytes.
  for (int i = 0; i < digits; ++i) value = value * 10 + 9;
  return value;
}

}  // namespace

std::optional<SerialFormat> SerialFormatNamed(std::string_view name) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

std::string_view NameOf(SerialFormat format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) return entry.name;
  }
  return {};
}

std::uint64_t LargestSerial(SerialFormat format, int size) {
  switch (format) {
    case SerialFormat::BinaryLe:
    case SerialFormat::BinaryBe:
      // Example: size 2 gives 65535. At 8 bytes the shift would be 64 bits, which C++ leaves
      // undefined, so the all-ones value is returned directly.
      return size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    case SerialFormat::Bcd:
      return NinesOf(2 * size);
    case SerialFormat::Ascii:
      return NinesOf(size);
  }
  return 0;
}

std::optional<std::vector<std::uint8_t>> EncodeSerial(std::uint64_t value, SerialFormat format,
                                                      int size) {
  // The size check comes first so that LargestSerial's shift and NinesOf stay inside 64 bits.
  if (size < kSmallestSerialSize || size > kLargestSerialSize) return std::nullopt;
  if (value > LargestSerial(format, size)) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Filled from the least significant end; the big-endian forms then read left to right.
  std::uint64_t rest = value;
  for (int i = size - 1; i >= 0; --i) {
    auto& cell = bytes[static_cast<std::size_t>(i)];
    switch (format) {
      case SerialFormat::BinaryLe:
      case SerialFormat::BinaryBe:
        cell = static_cast<std::uint8_t>(rest & 0xFF);
        rest >>= 8;
        break;
      case SerialFormat::Bcd:
        // Example: 1234 in 2 bytes puts 0x34 in the last cell, leaves 12, then puts 0x12 in the
        // first.
        cell = static_cast<std::uint8_t>(rest % 10 | (rest / 10 % 10) << 4);
        rest /= 100;
        break;
      case SerialFormat::Ascii:
        cell = static_cast<std::uint8_t>('0' + rest % 10);
        rest /= 10;
        break;
    }
  }
  // Example: 0x0102 in 2 bytes is filled as 01 02 and reversed to 02 01, least significant byte
  // first.
  if (format == SerialFormat::BinaryLe) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

std::uint32_t ProposedSerialAddress(std::span<const std::uint8_t> device, int size) {
  // A size below 1 still asks for one blank byte.
  const std::size_t need = static_cast<std::size_t>(std::max(size, 1));
  // A device smaller than the field gets address 0.
  if (device.size() < need) return 0;
  std::size_t run = 0;
  for (std::size_t at = device.size(); at > 0; --at) {
    // run counts the 0xFF bytes met since the last other byte. Example: 8 bytes with only indexes
    // 6 and 7 blank and size 2 reaches run 2 at index 6 and returns 6.
    run = device[at - 1] == 0xFF ? run + 1 : 0;
    if (run == need) return static_cast<std::uint32_t>(at - 1);
  }
  return static_cast<std::uint32_t>(device.size() - need);
}

}  // namespace corvane::production
