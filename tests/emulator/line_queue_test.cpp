/*
 * Tests LineQueue, which holds bytes pushed with due times and gives them out in push order. A
 * byte pushed after another is never due before it: its due time is held back to the earlier
 * byte's. ChunkDueUs(16, gap) says when the bytes queued so far should be handed on. That is the
 * due time of the sixteenth byte, or of the last byte of a burst when the burst is shorter. A
 * pause longer than the gap ends a burst. An empty queue has no chunk.
 */
#include "emulator/line_queue.h"

#include <gtest/gtest.h>

namespace corvane::emulator {
namespace {

// Each byte on the line is ten bits (start, eight data, stop), and 10 / 115200 s is about 86.8 us.
constexpr std::int64_t kByteUs = 87;  // one byte at 115200 baud, 8N1, rounded up
// About two byte times: bytes paced 87 us apart stay in one burst, while a pause of a second ends
// it.
constexpr std::int64_t kGapUs = 180;

TEST(LineQueue, NoByteOvertakesTheOneAheadOfIt) {
  LineQueue queue;
  queue.Push(500, 1);
  // Its own time of 100 is raised to the 500 of the byte ahead, so both come out together at 500
  // and none at 499.
  queue.Push(100, 2);  // queued later, so it cannot arrive earlier
  EXPECT_EQ(queue.NextDueUs(), 500);
  EXPECT_TRUE(queue.TakeDue(499).empty());
  EXPECT_EQ(queue.TakeDue(500), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_TRUE(queue.Empty());
}

// One case: name becomes the test's suffix, dueUs is pushed in order with a zero byte each,
// chunkDueUs is the expected answer.
struct ChunkCase {
  const char* name;
  std::vector<std::int64_t> dueUs;
  std::int64_t chunkDueUs;
};

class LineQueueChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(LineQueueChunks, EndWithTheChunkOrTheBurst) {
  LineQueue queue;
  for (std::int64_t due : GetParam().dueUs) queue.Push(due, 0);
  EXPECT_EQ(queue.ChunkDueUs(16, kGapUs), GetParam().chunkDueUs);
}

// Byte i of count is due at startUs + i * 87, so Paced(6, 0) ends at 522 and its sixteenth byte,
// if any, would be at 1392.
std::vector<std::int64_t> Paced(int count, std::int64_t startUs) {
  std::vector<std::int64_t> times;
  for (int i = 1; i <= count; ++i) times.push_back(startUs + i * kByteUs);
  return times;
}

std::vector<std::int64_t> Joined(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Traced: 134 paced bytes give 16 * 87 = 1392; six bytes, fewer than 16, give their last, 522;
// forty bytes all due at 1000 give 1000; six bytes then a pause of 1,000,087 - 522 us, far past
// the gap, give 522.
INSTANTIATE_TEST_SUITE_P(
    Bursts, LineQueueChunks,
    ::testing::Values(
        ChunkCase{"LongPacedReplyWaitsForSixteenBytes", Paced(134, 0), 16 * kByteUs},
        ChunkCase{"ShortReplyEndsWithItsLastByte", Paced(6, 0), 6 * kByteUs},
        ChunkCase{"UnpacedBytesAreAllDueAtOnce", std::vector<std::int64_t>(40, 1000), 1000},
        // A busy frame is handed on by itself, not held until the reply a second later.
        ChunkCase{"BusyFrameDoesNotWaitForTheReply", Joined(Paced(6, 0), Paced(9, 1'000'000)),
                  6 * kByteUs}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing queued there is no chunk, so the answer is an empty optional rather than any time.
TEST(LineQueue, EmptyHasNoChunk) {
  EXPECT_FALSE(LineQueue().ChunkDueUs(16, kGapUs).has_value());
}

}  // namespace
}  // namespace corvane::emulator
