#pragma once

#include <cstdint>
#include <string>

#include "data/data_buff.h"
#include "platform/main_view.h"

namespace corvane::data {

enum class DumpLayout {
  // Up to 8192 bytes in full; beyond that the first 8192, three marker rows and the last 1024.
  HeadAndTail,
  // Only the first 8192 bytes, four-digit addresses, no character column.
  WordAddressHead,
  // Every byte of the device, however large.
  Full,
};

// Cells 0 to 5 as hexadecimal separated by single blanks: what the operation line quotes.
std::string BufferHeadBytes(const DataBuff& buffer);

// The hex-dump text of the first `capacity` cells, driving the view's progress display while
// it is built. The caller puts the result into the view.
std::string DisplayDataBuff(const DataBuff& buffer, std::int32_t capacity, DumpLayout layout,
                            platform::MainView& view);

// The progress divisor: count / 100 + 1, rounded to the nearest whole number, halves to even.
int ProgressStep(int count);

}  // namespace corvane::data
