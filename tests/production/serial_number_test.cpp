#include "production/serial_number.h"

#include <gtest/gtest.h>

namespace corvane::production {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct EncodeCase {
  std::uint64_t value;
  SerialFormat format;
  int size;
  std::optional<Bytes> bytes;
};

TEST(SerialNumber, EachFormatLaysItsBytes) {
  const EncodeCase cases[] = {
      {0x12345678, SerialFormat::BinaryLe, 4, Bytes{0x78, 0x56, 0x34, 0x12}},
      {0x12345678, SerialFormat::BinaryBe, 4, Bytes{0x12, 0x34, 0x56, 0x78}},
      {0x1234, SerialFormat::BinaryLe, 3, Bytes{0x34, 0x12, 0x00}},
      {0x1234, SerialFormat::BinaryBe, 3, Bytes{0x00, 0x12, 0x34}},
      {12345678, SerialFormat::Bcd, 4, Bytes{0x12, 0x34, 0x56, 0x78}},
      {905, SerialFormat::Bcd, 3, Bytes{0x00, 0x09, 0x05}},
      {42, SerialFormat::Ascii, 5, Bytes{'0', '0', '0', '4', '2'}},
      {0xFF, SerialFormat::BinaryLe, 1, Bytes{0xFF}},
      {~std::uint64_t{0}, SerialFormat::BinaryBe, 8, Bytes(8, 0xFF)},
      {99, SerialFormat::Bcd, 1, Bytes{0x99}},
      {9, SerialFormat::Ascii, 1, Bytes{'9'}},
      // What does not fit is refused, never cut.
      {0x100, SerialFormat::BinaryLe, 1, std::nullopt},
      {0x10000, SerialFormat::BinaryBe, 2, std::nullopt},
      {100, SerialFormat::Bcd, 1, std::nullopt},
      {10, SerialFormat::Ascii, 1, std::nullopt},
      {1, SerialFormat::BinaryLe, 0, std::nullopt},
      {1, SerialFormat::BinaryLe, 9, std::nullopt},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(EncodeSerial(c.value, c.format, c.size), c.bytes)
        << c.value << " as " << NameOf(c.format) << " in " << c.size << " bytes";
  }
}

TEST(SerialNumber, LargestIsWhatTheBytesHold) {
  EXPECT_EQ(LargestSerial(SerialFormat::BinaryLe, 2), 0xFFFFu);
  EXPECT_EQ(LargestSerial(SerialFormat::BinaryBe, 8), ~std::uint64_t{0});
  EXPECT_EQ(LargestSerial(SerialFormat::Bcd, 8), 9999999999999999u);
  EXPECT_EQ(LargestSerial(SerialFormat::Ascii, 8), 99999999u);
}

TEST(SerialNumber, FormatsAreNamedAsInTheJob) {
  for (const auto format :
       {SerialFormat::BinaryLe, SerialFormat::BinaryBe, SerialFormat::Bcd, SerialFormat::Ascii}) {
    EXPECT_EQ(SerialFormatNamed(NameOf(format)), format);
  }
  EXPECT_EQ(SerialFormatNamed("binary"), std::nullopt);
  EXPECT_EQ(SerialFormatNamed("BCD"), std::nullopt);
}

}  // namespace
}  // namespace corvane::production
