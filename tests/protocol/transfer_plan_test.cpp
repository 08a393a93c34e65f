/*
 * Checks the two ways a transfer plan is built. FullPlan sends every whole block of a byte count.
 * SparsePlan sends only the blocks holding a byte other than 0xFF, merges adjacent blocks into one
 * range, and lists the gaps as runs to blank-check. Each case also checks progressTotal, the count
 * a progress bar runs to.
 */
#include "protocol/transfer_plan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace corvane::protocol {
namespace {

using Ranges = std::vector<AddressRange>;

std::vector<std::uint8_t> Erased(std::size_t size) {
  return std::vector<std::uint8_t>(size, 0xFF);
}

TEST(FullPlan, SendsEveryWholeBlockAndCountsTheGivenBytes) {
  // 2148 bytes in 128-byte blocks make 16 whole blocks. The 100 bytes left over are not sent, and
  // the last block starts at 15 x 128 = 1920.
  const TransferPlan plan = FullPlan(2048 + 100, 128, 1048577);
  EXPECT_EQ(plan.send, (Ranges{{0, 2048}}));
  EXPECT_TRUE(plan.blank.empty());
  EXPECT_FALSE(plan.sparse());
  EXPECT_EQ(plan.progressTotal, 2148) << "the progress bar keeps the count it was given";
  EXPECT_EQ(plan.SentBlocks(), 16);
  EXPECT_EQ(plan.BlockAddresses().back(), 1920);
}

TEST(FullPlan, NothingToSendBelowOneBlockOrPastTheLimit) {
  EXPECT_TRUE(FullPlan(127, 128, 1048577).send.empty());
  EXPECT_TRUE(FullPlan(-5, 16, 1048577).send.empty());
  // The third argument caps the send: 1048577 bytes hold 8192 whole blocks of 128.
  EXPECT_EQ(FullPlan(1 << 30, 128, 1048577).send, (Ranges{{0, 8192 * 128}}));
}

struct SparseCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::uint8_t>> bytes;  // (address, value), rest 0xFF
  Ranges send;
  Ranges blank;
};
void PrintTo(const SparseCase& c, std::ostream* os) {
  *os << c.name;
}

class SparsePlanCases : public testing::TestWithParam<SparseCase> {};

TEST_P(SparsePlanCases, SendsTheBlocksThatHoldDataAndBlankChecksTheRuns) {
  std::vector<std::uint8_t> buffer = Erased(1048577);
  for (auto [address, value] : GetParam().bytes) buffer[static_cast<std::size_t>(address)] = value;
  const TransferPlan plan = SparsePlan(buffer, 2048, 128);
  EXPECT_EQ(plan.send, GetParam().send);
  EXPECT_EQ(plan.blank, GetParam().blank);
  std::int32_t sent = 0;
  for (const auto& range : plan.send) sent += range.count;
  // With nothing to blank-check, the plan is the full one and counts the whole 2048 bytes;
  // otherwise it counts only the sent bytes, 384 for Holes.
  EXPECT_EQ(plan.progressTotal, plan.blank.empty() ? 2048 : sent);
}

// Holes: bytes 0 and 200 lie in adjacent blocks, so those blocks merge into one sent range of 256.
INSTANTIATE_TEST_SUITE_P(
    Images, SparsePlanCases,
    testing::Values(SparseCase{"Holes",
                               {{0, 1}, {200, 2}, {1030, 3}},
                               {{0, 256}, {1024, 128}},
                               {{256, 768}, {1152, 896}}},
                    SparseCase{
                        "StartAndEnd", {{0, 0}, {2047, 0}}, {{0, 128}, {1920, 128}}, {{128, 1792}}},
                    SparseCase{"SingleByte", {{300, 0x7F}}, {{256, 128}}, {{0, 256}, {384, 1664}}},
                    SparseCase{"AllErased", {}, {}, {{0, 2048}}},
                    // A byte of 0x00 in every block: nothing to skip, so the full plan.
                    SparseCase{"Full",
                               {{0, 0},
                                {128, 0},
                                {256, 0},
                                {384, 0},
                                {512, 0},
                                {640, 0},
                                {768, 0},
                                {896, 0},
                                {1024, 0},
                                {1152, 0},
                                {1280, 0},
                                {1408, 0},
                                {1536, 0},
                                {1664, 0},
                                {1792, 0},
                                {1920, 0}},
                               {{0, 2048}},
                               {}}),
    [](const testing::TestParamInfo<SparseCase>& info) { return info.param.name; });

TEST(SparsePlan, BytesPastTheCountDoNotMatter) {
  std::vector<std::uint8_t> buffer = Erased(4096);
  buffer[2048] = 0;  // beyond a 2048-byte device
  buffer[2100] = 0;  // in the partial block that is never moved
  // Only the 16 whole blocks of the 2110 bytes count, so both bytes set past 2047 are ignored.
  const TransferPlan plan = SparsePlan(std::span(buffer).first(2110), 2110, 128);
  EXPECT_TRUE(plan.send.empty());
  EXPECT_EQ(plan.blank, (Ranges{{0, 2048}}));
}

TEST(SparsePlan, BootLoaderRecordsAreSixteenBytes) {
  std::vector<std::uint8_t> buffer = Erased(65536);
  buffer[17] = 0x12;
  buffer[65535] = 0x34;
  // With 16-byte records, byte 17 falls in the block at 16 and byte 65535 in the block at 65520.
  // The gaps 0-15 and 32-65519 are blank-checked, and progress counts 2 x 16 = 32.
  const TransferPlan plan = SparsePlan(buffer, 65536, 16);
  EXPECT_EQ(plan.send, (Ranges{{16, 16}, {65520, 16}}));
  EXPECT_EQ(plan.blank, (Ranges{{0, 16}, {32, 65488}}));
  EXPECT_EQ(plan.BlockAddresses(), (std::vector<std::int32_t>{16, 65520}));
  EXPECT_EQ(plan.progressTotal, 32);
}

}  // namespace
}  // namespace corvane::protocol
