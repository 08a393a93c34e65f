/*
 * Checks the boot-loader record builders and reply parsers as plain functions, with no port
 * involved. Each fixed record must end in the checksum of the text before it. HexRecordChecksum,
 * DisplayRequest and DataRecord are checked against known strings. Acknowledged, SignatureDigits
 * and DisplayedBytes are checked against replies whose parts sit at fixed positions.
 */
#include "isp/isp_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace corvane::isp {
namespace {

class FixedRecordChecksum : public testing::TestWithParam<const char*> {};

TEST_P(FixedRecordChecksum, EndsInTheChecksumOfEverythingBefore) {
  const std::string record = GetParam();
  const std::string body = record.substr(0, record.size() - 2);
  // Splits off the last two characters and recomputes them from the rest.
  EXPECT_EQ(HexRecordChecksum(body), record.substr(record.size() - 2));
}

INSTANTIATE_TEST_SUITE_P(Records, FixedRecordChecksum,
                         testing::Values(kEraseRecord, kSignatureRecords[0], kSignatureRecords[1],
                                         kSignatureRecords[2], kStatusByteRecord, kLockRecords[0],
                                         kLockRecords[1], kLockRecords[2], kBlankCheckRecord));

TEST(HexRecordChecksum, KnownValuesAndASumThatIsAMultipleOf256) {
  // 01 + 00 + 00 + 03 + 07 = 0x0B, and 0x100 - 0x0B = 0xF5.
  EXPECT_EQ(HexRecordChecksum(":0100000307"), "F5");
  EXPECT_EQ(HexRecordChecksum(":020000050000"), "F9");
  EXPECT_EQ(HexRecordChecksum(":050000040000FFFF01"), "F8");
  // 01 + 00 + 00 + 00 + FF = 0x100.
  EXPECT_EQ(HexRecordChecksum(":01000000FF"), "00");
  EXPECT_EQ(HexRecordChecksum(":00000001"), "FF");  // the end-of-file record of a HEX file
}

TEST(HexRecordChecksum, ReadsOnlyLlPlusThreeBytesAfterTheCount) {
  // Anything after the data bytes (here a stale checksum) is not part of the sum.
  EXPECT_EQ(HexRecordChecksum(":0100000307F5"), "F5");
}

TEST(HexRecordChecksum, MalformedTextGivesDigitsWithoutReadingPastTheEnd) {
  EXPECT_EQ(HexRecordChecksum(""), "00");
  EXPECT_EQ(HexRecordChecksum(":"), "00");
  // Only the FF count byte is summed, so the result is 0x100 - 0xFF = 01.
  EXPECT_EQ(HexRecordChecksum(":FF"), "01");  // 255 data bytes announced, none present
  // The ZZ pair counts as 0: 01 + 00 + 00 + 03 = 4 gives FC.
  EXPECT_EQ(HexRecordChecksum(":01ZZ0003"), "FC");
}

TEST(DisplayRequest, FirstAndLastOfA64KChip) {
  EXPECT_EQ(DisplayRequest(0), ":050000040000000F00E8");
  EXPECT_EQ(DisplayRequest(0xFFF0), ":05000004FFF0FFFF000A");
}

TEST(DisplayRequest, IsTwentyOneCharactersAndWrapsAt64K) {
  // The address is kept to 16 bits, so 0x10010 gives the same request as 0x0010.
  EXPECT_EQ(DisplayRequest(0x10010), DisplayRequest(0x0010));
  EXPECT_EQ(DisplayRequest(0x1230).size(), 21u);
  // The request carries the block's first and last addresses, 1230 and 123F.
  EXPECT_EQ(DisplayRequest(0x1230).substr(0, 19), ":050000041230123F00");
}

TEST(DataRecord, SixteenFFAtFFF0) {
  std::array<std::uint8_t, kBlockBytes> bytes;
  bytes.fill(0xFF);
  // 0x10 + 0xFF + 0xF0 + 16 * 0xFF = 0x11EF, whose low byte 0xEF gives 0x100 - 0xEF = 0x11.
  EXPECT_EQ(DataRecord(0xFFF0, bytes), ":10FFF000" + std::string(32, 'F') + "11");
}

TEST(DataRecord, CarriesTheBytesInOrderUpperCase) {
  std::array<std::uint8_t, kBlockBytes> bytes;
  for (int k = 0; k < kBlockBytes; ++k) bytes[k] = static_cast<std::uint8_t>(0xA0 + k);
  // 0x10020 wraps to address 0020 inside the record.
  const std::string record = DataRecord(0x10020, bytes);
  ASSERT_EQ(record.size(), 43u);
  EXPECT_EQ(record.substr(0, 41),
            ":10"
            "0020"
            "00"
            "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");
  EXPECT_EQ(record.substr(41), HexRecordChecksum(record.substr(0, 41)));
}

TEST(Acknowledged, LooksOnlyAtTheThirdCharacterFromTheEnd) {
  EXPECT_TRUE(Acknowledged(":0100000307F5.\r\n"));
  EXPECT_TRUE(Acknowledged("noise:0100000307F5.\r\n"));
  EXPECT_TRUE(Acknowledged(".xy"));
  EXPECT_FALSE(Acknowledged(":0100000307F5R\r\n"));
  EXPECT_FALSE(Acknowledged(":0100000307F5\r\n."));
  EXPECT_FALSE(Acknowledged(".."));
  EXPECT_FALSE(Acknowledged(""));
}

TEST(SignatureDigits, StandJustBeforeTheLastThree) {
  EXPECT_EQ(SignatureDigits(":020000050000F915.\r\n"), "15");
  EXPECT_EQ(SignatureDigits("garbage:020000050001F8C2.\r\n"), "C2");
  EXPECT_EQ(SignatureDigits("abc"), "");
}

TEST(DisplayedBytes, AreCharacters29To60) {
  const std::string reply =
      ":050000040000000F00E8\r\n0000=" + std::string("00112233445566778899AABBCCDDEEFF") + "\r\n";
  // The echoed request (21) plus CRLF (2) plus the address prefix 0000= (5) put the 32 data digits
  // at indexes 28 to 59.
  ASSERT_EQ(reply.size(), 62u);
  const auto bytes = DisplayedBytes(reply);
  ASSERT_TRUE(bytes.has_value());
  for (int k = 0; k < kBlockBytes; ++k) EXPECT_EQ((*bytes)[k], 0x11 * k) << k;
}

TEST(DisplayedBytes, RefuseAShortReplyOrOtherCharacters) {
  const std::string prefix(28, '*');
  // 31 digits are too few, and a G or a space is rejected; lowercase hex digits are accepted.
  EXPECT_FALSE(DisplayedBytes(prefix + std::string(31, '0')).has_value());
  EXPECT_FALSE(DisplayedBytes(prefix + std::string(30, '0') + "G0" + "\r\n").has_value());
  EXPECT_FALSE(DisplayedBytes(prefix + " 0" + std::string(30, '0') + "\r\n").has_value());
  EXPECT_TRUE(DisplayedBytes(prefix + std::string(32, 'f') + "\r\n").has_value());
}

}  // namespace
}  // namespace corvane::isp
