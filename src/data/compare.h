#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace corvane::data {

// One byte the chip holds otherwise than the buffer.
struct ByteDifference {
  std::uint32_t address = 0;
  std::uint8_t expected = 0;  // the buffer's
  std::uint8_t found = 0;     // the chip's
};

// What the differences have in common, and so what most likely went wrong.
enum class DifferencePattern {
  None,           // identical
  NotProgrammed,  // only bits that should be 0 read 1: cells that did not take the program
  NotErased,      // only bits that should be 1 read 0: old data, the chip was not erased first
  OneValue,       // the chip read one value throughout: no chip, a wrong device or a locked chip
  Mixed,          // bits wrong both ways
};

struct CompareReport {
  std::vector<ByteDifference> differences;  // every one, in address order
  DifferencePattern pattern = DifferencePattern::None;
  std::uint8_t oneValue = 0;  // what the chip read throughout, for OneValue
};

// Compares what the chip holds with what the buffer says, byte by byte, for addresses from
// `start` on; the spans have the same length.
CompareReport CompareImages(std::span<const std::uint8_t> expected,
                            std::span<const std::uint8_t> found, std::uint32_t start = 0);

// "address,expected,found" and a line per difference, hexadecimal: 00001234,5A,FF; CR LF.
void WriteDifferencesCsv(std::ostream& out, const CompareReport& report);

}  // namespace corvane::data
