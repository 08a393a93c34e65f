#pragma once

#include <cstdint>
#include <string>

namespace corvane::data {

// Two upper-case hexadecimal digits.
std::string ByteToHex(std::uint8_t value);
// Eight digits, most significant byte first; for non-negative values (buffer addresses).
std::string LongToHex(std::int32_t value);
// Four digits: ByteToHex(v / 256) then ByteToHex(v % 256); for 0 to 32767.
std::string WordToHex(std::int16_t value);

// Appends the two digits of `value` to `out`.
inline void AppendByteHex(std::string& out, std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[value >> 4]);
  out.push_back(kDigits[value & 15]);
}

}  // namespace corvane::data
