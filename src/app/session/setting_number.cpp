/*
 * Writes and reads the settings' whole numbers. Non-negative values carry a leading blank (5 is
 * written " 5", -5 as "-5"). Parsing takes the digits after blanks and one optional sign, stopping
 * at the first non-digit.
 */
#include "app/session/setting_number.h"

#include <cctype>
#include <limits>

namespace corvane::app {

std::string FormatSettingNumber(long value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

long ParseSettingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;
  bool any = false;
  constexpr long kLimit = std::numeric_limits<long>::max() / 10 - 10;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    any = true;
    // Once value reaches kLimit, further digits are consumed but ignored, so a very long number
    // stops near the limit instead of overflowing.
    if (value < kLimit) value = value * 10 + (text[i] - '0');  // saturate: out of range anyway
    ++i;
  }
  if (!any) return 0;
  return negative ? -value : value;
}

}  // namespace corvane::app
