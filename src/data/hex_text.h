#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane::data {

// Two upper-case hexadecimal digits.
std::string ByteToHex(std::uint8_t value);
// Eight digits, most significant byte first; for non-negative values (buffer addresses).
std::string LongToHex(std::int32_t value);
// Four digits: ByteToHex(v / 256) then ByteToHex(v % 256); for 0 to 32767.
std::string WordToHex(std::int16_t value);

// Digit values by character code, -1 for anything that is not a hexadecimal digit.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::int8_t>(c - 'a' + 10);
  return values;
}();

inline int HexDigitValue(char c) {
  return kHexDigitValues[static_cast<unsigned char>(c)];
}

// Appends the two digits of `value` to `out`.
inline void AppendByteHex(std::string& out, std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[value >> 4]);
  out.push_back(kDigits[value & 15]);
}

}  // namespace corvane::data
