#pragma once

#include <string>

namespace corvane::app {

// Settings numbers: written with a blank before a non-negative number, read as the decimal
// number at the start of the text (leading blanks skipped), 0 when there is none.
std::string FormatSettingNumber(long value);
long ParseSettingNumber(const std::string& text);

}  // namespace corvane::app
