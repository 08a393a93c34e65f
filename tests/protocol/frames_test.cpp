/*
 * Checks the byte layout of each programmer command frame the protocol builds. Most frames are
 * compared with literal byte sequences in one value-parameterised suite. The program-block frame,
 * which carries a whole data block, and the reply length expected for each command code are
 * checked on their own. Every builder is a plain call whose result is compared directly, with no
 * port involved.
 */
#include "protocol/frames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace corvane::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One table row: name becomes the gtest case name, built is the frame made when the suite is
// instantiated, and expected is the byte sequence it must equal.
struct FrameCase {
  const char* name;
  Bytes built;
  Bytes expected;
};

class Frames : public testing::TestWithParam<FrameCase> {};

TEST_P(Frames, AreBuiltByteForByte) {
  EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Each case's name is reused as the test-name suffix, so names must stay unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, Frames,
    testing::Values(
        FrameCase{"OnLineTest", OnLineTestFrame(), {0x1B, 0x10, 0x00, 0x00, 0x05, 0x30}},
        FrameCase{"SelectSt27c512",
                  SelectDeviceFrame(1, 2, 1),
                  {0x1B, 0x10, 0x02, 0x00, 0x09, 0x01, 0x02, 0x00, 0x01, 0x3A}},
        FrameCase{"SelectAt24c02",
                  SelectDeviceFrame(1, 0, 128),
                  {0x1B, 0x10, 0x02, 0x00, 0x09, 0x01, 0x00, 0x00, 0x80, 0xB7}},
        FrameCase{"SelectAt93c46",
                  SelectDeviceFrame(1, 0, 192),
                  {0x1B, 0x10, 0x02, 0x00, 0x09, 0x01, 0x00, 0x00, 0xC0, 0xF7}},
        FrameCase{"ReadSignature", ReadSignatureFrame(), {0x1B, 0x10, 0x03, 0x00, 0x05, 0x33}},
        FrameCase{"Erase", EraseFrame(), {0x1B, 0x10, 0x10, 0x00, 0x05, 0x40}},
        FrameCase{
            "BlankCheck32768",
            BlankCheckFrame(0, 32768),
            {0x1B, 0x10, 0x11, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0xC9}},
        FrameCase{
            "BlankCheck524288FromOne",
            BlankCheckFrame(1, 524288),
            {0x1B, 0x10, 0x11, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x00, 0x52}},
        FrameCase{"ReadBlockAt0",
                  ReadBlockFrame(0),
                  {0x1B, 0x10, 0x30, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x80, 0xE5}},
        FrameCase{"ReadBlockAt128",
                  ReadBlockFrame(128),
                  {0x1B, 0x10, 0x30, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x80, 0x80, 0x65}},
        FrameCase{"ReadBlockAt0x7FF80",
                  ReadBlockFrame(0x7FF80),
                  {0x1B, 0x10, 0x30, 0x00, 0x0A, 0x00, 0x07, 0xFF, 0x80, 0x80, 0x6B}},
        FrameCase{"LockLevel3", LockBitsFrame(3), {0x1B, 0x10, 0x40, 0x00, 0x06, 0x03, 0x74}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// A block of 0, 1, 2 and so on checks three things. The address sits big-endian after the header,
// so 0x00012380 becomes 00 01 23 80. The block follows unchanged from offset 10. The last byte is
// the sum of all earlier bytes modulo 256.
TEST(ProgramBlockFrame, CarriesAddressLengthAndTheBlock) {
  std::array<std::uint8_t, kBlockSize> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
  const Bytes frame = ProgramBlockFrame(0x00012380, block);
  ASSERT_EQ(frame.size(), kProgramBlockFrameLength);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 10),
            (Bytes{0x1B, 0x10, 0x20, 0x00, 0x8A, 0x00, 0x01, 0x23, 0x80, 0x80}));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), frame.begin() + 10));
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i)
    sum = static_cast<std::uint8_t>(sum + frame[i]);
  EXPECT_EQ(frame.back(), sum);
}

// Worked checksum: the header bytes sum to 0x155, kept as 0x55, and 128 bytes of 0xFF sum to
// 32640, kept as 0x80. Together 0x55 + 0x80 gives 0xD5.
TEST(ProgramBlockFrame, OfErasedDataEndsInD5) {
  std::array<std::uint8_t, kBlockSize> block;
  block.fill(0xFF);
  const Bytes frame = ProgramBlockFrame(0, block);
  ASSERT_EQ(frame.size(), 139u);
  EXPECT_EQ(frame.back(), 0xD5);
}

// The reply length is chosen by command code alone. The signature read and block read have their
// own lengths, and every other listed command expects 6 bytes.
TEST(ReplyLength, FollowsTheCommand) {
  EXPECT_EQ(ReplyLengthOf(kReadSignatureCommand), 9);
  EXPECT_EQ(ReplyLengthOf(kReadBlockCommand), 134);
  for (std::uint8_t code : {kOnLineTestCommand, kSelectDeviceCommand, kEraseCommand,
                            kBlankCheckCommand, kProgramBlockCommand, kLockBitsCommand}) {
    EXPECT_EQ(ReplyLengthOf(code), 6) << int{code};
  }
}

}  // namespace
}  // namespace corvane::protocol
