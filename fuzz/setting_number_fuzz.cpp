// The settings number reader on arbitrary stored texts, and the writer's texts read back.
//
// Input: the stored text. Its first eight bytes, when there are eight, are also a number to
// write and read back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "app/session/setting_number.h"
#include "fuzz_check.h"

namespace corvane::fuzz {
namespace {

// Digits the reader takes in full; beyond them the value no longer fits any setting anyway.
constexpr std::size_t kExactDigits = 18;
// The largest magnitude the reader reaches before it stops taking digits.
constexpr long kLargestRead = 9223372036854775699L;

// The decimal number at the start of the text, blanks skipped; 0 when there is none.
void CheckRead(const std::string& text) {
  const long got = app::ParseSettingNumber(text);

  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) i = text.size();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool any = false;
  std::size_t digits = 0;  // significant ones, leading zeros left out
  __int128 value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    any = true;
    if (digits > 0 || text[i] != '0') {
      if (digits < kExactDigits) value = value * 10 + (text[i] - '0');
      ++digits;
    }
    ++i;
  }
  if (negative) value = -value;

  if (!any) {
    Require(got == 0, "a text without a number read as non-zero");
  } else if (digits <= kExactDigits) {
    Require(got == static_cast<long>(value), "number read wrongly");
  } else {
    // Too long for any setting: it must stay out of every setting's range, with its sign.
    Require(negative ? got <= -100000000000000000L : got >= 100000000000000000L,
            "an overlong number read into a small value");
  }
  // A value read once is written and read back as itself.
  Require(app::ParseSettingNumber(app::FormatSettingNumber(got)) == got, "read value not stable");
}

void CheckWrite(long value) {
  const std::string text = app::FormatSettingNumber(value);
  if (value >= 0) Require(text.starts_with(' '), "a non-negative number lacks its blank");
  if (value < -kLargestRead || value > kLargestRead) return;
  Require(app::ParseSettingNumber(text) == value, "written number reads back differently");
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::CheckRead(std::string(reinterpret_cast<const char*>(data), size));
  if (size >= sizeof(std::int64_t)) {
    std::int64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    corvane::fuzz::CheckWrite(static_cast<long>(value));
  }
  return 0;
}
