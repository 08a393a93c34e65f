#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::data {

// A number as the fill and repeat-count boxes accept it, blanks around it allowed: decimal with
// optional sign, decimal point and exponent ("-1", "12.5", "1e2", ".5"), or "&H" (either case)
// followed by hexadecimal digits in either case. Nothing else: no thousands separators,
// currency signs or other radix prefixes. nullopt when the text is not such a number.
std::optional<double> ParseNumber(std::string_view text);

// The nearest whole number, halves to the even neighbour; nullopt outside 0 to 255.
std::optional<std::uint8_t> RoundToByte(double value);

// ParseNumber, then RoundToByte.
std::optional<std::uint8_t> ParseByteValue(std::string_view text);

}  // namespace corvane::data
