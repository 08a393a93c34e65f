/*
 * Turns integers into upper-case hexadecimal text by reading each value's bits as unsigned and
 * emitting two digits per byte, high byte first.
 */
#include "data/hex_text.h"

namespace corvane::data {

std::string ByteToHex(std::uint8_t value) {
  std::string text;
  AppendByteHex(text, value);
  return text;
}

std::string LongToHex(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string text;
  text.reserve(8);
  // Shifts 24, 16, 8 and 0 pick the bytes from high to low, so -1 gives "FFFFFFFF".
  for (int shift = 24; shift >= 0; shift -= 8) {
    AppendByteHex(text, static_cast<std::uint8_t>(bits >> shift));
  }
  return text;
}

std::string WordToHex(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  std::string text;
  text.reserve(4);
  AppendByteHex(text, static_cast<std::uint8_t>(bits >> 8));
  AppendByteHex(text, static_cast<std::uint8_t>(bits & 0xFF));
  return text;
}

}  // namespace corvane::data
