/*
 * Checks two parsers against one table of texts: whether ParseNumber accepts each text as a
 * number, and which byte, if any, ParseByteValue makes of it after rounding. The cases cover &H
 * hexadecimal, signed decimal with a point and an exponent, ties rounded to even, values that
 * round outside 0 to 255, and texts that are not numbers at all.
 */
#include "data/fill_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace corvane::data {
namespace {

struct ValueCase {
  const char* text;
  bool number;                        // ParseNumber accepts it
  std::optional<std::uint8_t> value;  // ParseByteValue
};

// Lets gtest name a failing case by its quoted text instead of printing the raw bytes of the
// struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class FillValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FillValues, ParseAndRoundToAByte) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(ParseNumber(c.text).has_value(), c.number);
  // A text can be a number and still give no byte, so both checks run on every case; std::nullopt
  // on the right means no byte is expected.
  EXPECT_EQ(ParseByteValue(c.text), c.value);
}

// Worked cases: "2.55E+2" is 255 and fits, while "255.5" ties to the even 256 and is refused.
// "-0.5" ties to zero and gives 0, but "-0.51" rounds to -1. "1e400" overflows yet still counts as
// a number, and "&H100" is a number whose value 256 is no byte.
INSTANTIATE_TEST_SUITE_P(
    Answers, FillValues,
    ::testing::Values(
        // Hexadecimal, either case of the prefix and of the digits.
        ValueCase{"&HFF", true, 0xFF}, ValueCase{"&h5a", true, 0x5A}, ValueCase{"&H5A", true, 0x5A},
        ValueCase{"&h0000ff", true, 0xFF}, ValueCase{" &H7 ", true, 7},
        ValueCase{"&H100", true, std::nullopt},
        ValueCase{"&HFFFFFFFFFFFFFFFFFFFF", true, std::nullopt},
        // Decimal with sign, point, exponent and blanks around it.
        ValueCase{"90", true, 0x5A}, ValueCase{"0", true, 0}, ValueCase{"255", true, 255},
        ValueCase{"  +7\t", true, 7}, ValueCase{"1e2", true, 100}, ValueCase{"2.55E+2", true, 255},
        ValueCase{"25500e-2", true, 255}, ValueCase{"1.", true, 1}, ValueCase{".75", true, 1},
        // Halves go to the even neighbour.
        ValueCase{"12.5", true, 12}, ValueCase{"13.5", true, 14}, ValueCase{"0.5", true, 0},
        ValueCase{"1.5", true, 2}, ValueCase{"254.5", true, 254}, ValueCase{"12.51", true, 13},
        ValueCase{"-0.5", true, 0}, ValueCase{"-0.4", true, 0}, ValueCase{"255.49", true, 255},
        // Numbers outside a byte after rounding.
        ValueCase{"256", true, std::nullopt}, ValueCase{"-1", true, std::nullopt},
        ValueCase{"255.5", true, std::nullopt}, ValueCase{"-0.51", true, std::nullopt},
        ValueCase{"1e400", true, std::nullopt}, ValueCase{"-1e400", true, std::nullopt},
        ValueCase{"1e-400", true, 0}, ValueCase{"0.0000000000000000000000001e-300", true, 0},
        // Not numbers.
        ValueCase{"abc", false, std::nullopt}, ValueCase{"5x", false, std::nullopt},
        ValueCase{"", false, std::nullopt}, ValueCase{"   ", false, std::nullopt},
        ValueCase{"&H", false, std::nullopt}, ValueCase{"&HG1", false, std::nullopt},
        ValueCase{"&H 5", false, std::nullopt}, ValueCase{"-&H5", false, std::nullopt},
        ValueCase{"&O17", false, std::nullopt}, ValueCase{"0x5A", false, std::nullopt},
        ValueCase{"1,000", false, std::nullopt}, ValueCase{"$5", false, std::nullopt},
        ValueCase{"1e", false, std::nullopt}, ValueCase{"e5", false, std::nullopt},
        ValueCase{".", false, std::nullopt}, ValueCase{"+", false, std::nullopt},
        ValueCase{"- 5", false, std::nullopt}, ValueCase{"1 2", false, std::nullopt},
        ValueCase{"1.2.3", false, std::nullopt}, ValueCase{"nan", false, std::nullopt},
        ValueCase{"inf", false, std::nullopt}));

}  // namespace
}  // namespace corvane::data
