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

TEST(SerialNumber, TheProposedAddressIsTheLastBlankBytesNeverTheResetVector) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> device;
    int size;
    std::uint32_t address;
  };
  const std::vector<std::uint8_t> blank(16, 0xFF);
  std::vector<std::uint8_t> imageAtTheEnd = blank;
  imageAtTheEnd[14] = 0x02;  // the image's last byte below two blank ones
  std::vector<std::uint8_t> full(16, 0x12);
  std::vector<std::uint8_t> hole = full;
  hole[5] = hole[6] = hole[7] = 0xFF;
  const Case cases[] = {
      {"a blank device ends in the number", blank, 4, 12},
      {"the image's last byte is left alone", imageAtTheEnd, 2, 12},
      {"the highest gap wide enough", hole, 3, 5},
      {"a gap too narrow is passed by", hole, 4, 12},
      {"a full device: its last bytes", full, 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedSerialAddress(c.device, c.size), c.address) << c.what;
  }
}

}  // namespace
}  // namespace corvane::production
