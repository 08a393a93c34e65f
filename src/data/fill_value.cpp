/*
 * Turns the text of the fill and repeat-count boxes into a number, then into a byte. ParseNumber
 * trims blanks and sends "&H" text to ParseHexDigits. Any other text must pass the IsDecimal
 * grammar before from_chars converts it. A decimal out of double range becomes infinity or zero,
 * as IsHugeDecimal decides. RoundToByte rounds halves to even and refuses values outside 0 to 255.
 */
#include "data/fill_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvane::data {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Accumulates in a double, so long digit strings lose precision and very long ones reach infinity,
// which RoundToByte refuses; "&H" with no digits gives nullopt.
std::optional<double> ParseHexDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  double value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits], the whole text.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0;
  auto digitsFrom = [&](std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t whole = digitsFrom(i);
  i += whole;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    fraction = digitsFrom(i + 1);
    i += 1 + fraction;
  }
  // A digit is needed on at least one side of the point: "." and "-e5" are refused, while "1." and
  // ".5" pass.
  if (whole == 0 && fraction == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = digitsFrom(i);
    // An 'e' must be followed by digits, so "1e" and "1e+" are refused.
    if (exponent == 0) return false;
    i += exponent;
  }
  return i == text.size();
}

// For a decimal beyond the range of double: whether it is huge (rather than next to zero), from
// the place of its first significant digit and its exponent.
bool IsHugeDecimal(std::string_view text) {
  const std::size_t exponentAt = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponentAt);
  long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = text.substr(exponentAt + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    for (char c : digits) {
      // The cap keeps the long from overflowing when the exponent has many digits.
      exponent = std::min(exponent * 10 + (c - '0'), 1000000L);  // far beyond any double
    }
    if (negative) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const std::size_t pointAt = point == std::string_view::npos ? mantissa.size() : point;
  // place is the power of ten of the first significant digit: "123.4e5" has place 2, total 7, so
  // huge; "0.001e-400" has place -3, so tiny. A leading sign comes before that digit and does not
  // count.
  const long place = first < pointAt ? static_cast<long>(pointAt - first) - 1
                                     : -static_cast<long>(first - pointAt);
  return place + exponent > 0;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    return ParseHexDigits(text.substr(2));
  }
  if (!IsDecimal(text)) return std::nullopt;
  // from_chars takes no '+'; it is locale-independent, so the point is always '.'.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // A tiny value becomes plus zero, whatever its sign.
    if (!IsHugeDecimal(text)) return 0.0;
    // HUGE_VAL keeps the sign, and RoundToByte refuses both infinities.
    return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> RoundToByte(double value) {
  // The negated test also refuses NaN, which fails both comparisons.
  if (!(value > -1 && value < 256)) return std::nullopt;
  double whole = std::floor(value);
  const double rest = value - whole;
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while -0.5 gives 0 because its
  // floor, -1, is odd. -0.7 stays at -1 and 255.5 becomes 256; the next check refuses both.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2) != 0)) whole += 1;
  if (whole < 0 || whole > 255) return std::nullopt;
  return static_cast<std::uint8_t>(whole);
}

std::optional<std::uint8_t> ParseByteValue(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) return std::nullopt;
  return RoundToByte(*value);
}

}  // namespace corvane::data
