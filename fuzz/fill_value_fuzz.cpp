// The fill value reader on arbitrary answers: what counts as a number, its value, its byte, and
// the byte written out again in both notations.
//
// Input: the answer typed into the input box.

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "data/fill_value.h"
#include "fuzz_check.h"

namespace corvane::fuzz {
namespace {

// Longer answers skip the pattern check: the standard library's matcher recurses per character.
constexpr std::size_t kPatternLimit = 256;
// Hexadecimal numbers up to this many digits are exact in a double.
constexpr std::size_t kExactHexDigits = 13;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsHexNumber(std::string_view text) {
  static const std::regex pattern("&[hH][0-9A-Fa-f]+");
  return std::regex_match(text.begin(), text.end(), pattern);
}

bool IsDecimalNumber(std::string_view text) {
  static const std::regex pattern(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  return std::regex_match(text.begin(), text.end(), pattern);
}

void CheckValue(std::string_view number, double got) {
  if (number[0] == '&') {
    const std::string_view digits = number.substr(2);
    if (digits.size() > kExactHexDigits) return;
    const double expected =
        static_cast<double>(std::strtoull(std::string(digits).c_str(), nullptr, 16));
    Require(got == expected, "hexadecimal value read wrongly");
    return;
  }
  const std::string text(number);
  errno = 0;
  const double expected = std::strtod(text.c_str(), nullptr);
  if (std::isinf(expected)) {
    Require(got == expected, "an overflowing decimal did not read as infinite");
  } else if (expected != 0 && std::fabs(expected) < DBL_MIN) {
    // Far below one: either the tiny value or zero, both fill with 0.
    Require(got == 0 || got == expected, "a tiny decimal read wrongly");
  } else if (errno == ERANGE && expected == 0) {
    Require(got == 0, "an underflowing decimal did not read as zero");
  } else {
    Require(got == expected, "decimal value read wrongly");
  }
}

void CheckByte(double value, std::optional<std::uint8_t> byte) {
  // The nearest whole number with halves to even: the default rounding of nearbyint.
  const double rounded = std::nearbyint(value);
  const bool fits = rounded >= 0 && rounded <= 255;
  Require(byte.has_value() == fits, "byte range decided wrongly");
  if (!byte) return;
  Require(static_cast<double>(*byte) == rounded, "byte rounded wrongly");

  // The byte, typed back in either notation, is the same byte.
  char hex[8];
  std::snprintf(hex, sizeof hex, "&H%02X", *byte);
  Require(data::ParseByteValue(hex) == byte, "byte in hexadecimal reads differently");
  std::snprintf(hex, sizeof hex, " &h%x\t", *byte);
  Require(data::ParseByteValue(hex) == byte, "byte in lower-case hexadecimal reads differently");
  Require(data::ParseByteValue(std::to_string(*byte)) == byte, "byte in decimal reads differently");
}

void Check(std::string_view answer) {
  const std::optional<double> value = data::ParseNumber(answer);
  const std::optional<std::uint8_t> byte = data::ParseByteValue(answer);
  Require(value.has_value() || !byte.has_value(), "a byte without a number");

  const std::string_view number = Trim(answer);
  if (number.size() <= kPatternLimit) {
    Require(value.has_value() == (IsHexNumber(number) || IsDecimalNumber(number)),
            "accepted as a number wrongly");
  }
  if (!value) return;
  Require(!std::isnan(*value), "a number read as NaN");
  CheckValue(number, *value);
  CheckByte(*value, byte);
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
