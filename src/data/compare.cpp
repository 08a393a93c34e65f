/*
 * Compares an expected image with bytes read back, records each differing byte with its address,
 * then sorts the whole set of differences into one pattern; WriteDifferencesCsv turns such a
 * report into a table.
 */
#include "data/compare.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "data/hex_text.h"

namespace corvane::data {

CompareReport CompareImages(std::span<const std::uint8_t> expected,
                            std::span<const std::uint8_t> found, std::uint32_t start) {
  CompareReport report;
  // Bytes past the shorter span are never compared; an address is start plus index, so start 0x100
  // and index 2 give 0x102.
  const std::size_t size = std::min(expected.size(), found.size());
  bool onlyExtraOnes = true;
  bool onlyMissingOnes = true;
  for (std::size_t i = 0; i < size; ++i) {
    if (expected[i] == found[i]) continue;
    report.differences.push_back({static_cast<std::uint32_t>(start + i), expected[i], found[i]});
    // Example: expected 0x0F, found 0xFF gives extraOnes 0xF0 and missingOnes 0, which keeps
    // onlyExtraOnes true and clears onlyMissingOnes.
    const auto extraOnes = static_cast<std::uint8_t>(found[i] & ~expected[i]);
    const auto missingOnes = static_cast<std::uint8_t>(expected[i] & ~found[i]);
    onlyExtraOnes = onlyExtraOnes && missingOnes == 0;
    onlyMissingOnes = onlyMissingOnes && extraOnes == 0;
  }
  if (report.differences.empty()) return report;
  // One value throughout says more than the bits do: a blank 0xFF or a locked chip's 0x00.
  const auto first = found.begin();
  // The uniform check spans every compared byte, not only the differing ones, and wins over the
  // bit patterns; a one-byte compare never counts as OneValue.
  if (size > 1 && std::all_of(first, first + static_cast<std::ptrdiff_t>(size),
                              [&](std::uint8_t value) { return value == found[0]; })) {
    report.pattern = DifferencePattern::OneValue;
    report.oneValue = found[0];
  } else if (onlyExtraOnes) {
    report.pattern = DifferencePattern::NotProgrammed;
  } else if (onlyMissingOnes) {
    report.pattern = DifferencePattern::NotErased;
  } else {
    report.pattern = DifferencePattern::Mixed;
  }
  return report;
}

void WriteDifferencesCsv(std::ostream& out, const CompareReport& report) {
  // Rows end in CR LF and are gathered into one string, then written with a single call.
  std::string text = "address,expected,found\r\n";
  for (const ByteDifference& difference : report.differences) {
    text += LongToHex(static_cast<std::int32_t>(difference.address)) + ',';
    AppendByteHex(text, difference.expected);
    text += ',';
    AppendByteHex(text, difference.found);
    text += "\r\n";
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace corvane::data
