/*
 * Pins the bytes of command and resend frames and the checksum they end with.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FrameSum, AddsModulo256) {
  EXPECT_EQ(FrameSum(Bytes{27, 16, 0, 0, 5}), 48);
  EXPECT_EQ(FrameSum(Bytes{0xFF, 0xFF, 0x03}), 0x01);
  EXPECT_EQ(FrameSum(Bytes{}), 0);
}

TEST(CommandFrame, PutsLengthIndexAndChecksumAroundTheData) {
  // The fifth byte is 5 plus the number of data bytes, and the last is the sum of all before it:
  // 27+16+64+6+3 = 116 = 0x74.
  EXPECT_EQ(BuildCommandFrame(0x00, 0), (Bytes{0x1B, 0x10, 0x00, 0x00, 0x05, 0x30}));
  EXPECT_EQ(BuildCommandFrame(0x40, 0, Bytes{3}),
            (Bytes{0x1B, 0x10, 0x40, 0x00, 0x06, 0x03, 0x74}));
}

TEST(CommandFrame, ResendRequestCarriesTheAwaitedLength) {
  EXPECT_EQ(ResendRequestFrame(6), (Bytes{0x1B, 0x10, 0x50, 0x06, 0x05, 0x86}));
  // Length 134 (0x86) wraps the sum: 27+16+80+134+5 = 262, which is 6.
  EXPECT_EQ(ResendRequestFrame(134), (Bytes{0x1B, 0x10, 0x50, 0x86, 0x05, 0x06}));
}

TEST(BigEndian, RoundTripsMostSignificantFirst) {
  Bytes out;
  AppendBigEndian32(out, 0x00080000);
  EXPECT_EQ(out, (Bytes{0x00, 0x08, 0x00, 0x00}));
  const std::uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(ReadBigEndian32(bytes), 0x12345678u);
}

}  // namespace
}  // namespace corvane::link
