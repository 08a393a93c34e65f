/*
 * Checks EmulatedPort against a fake clock. DelayedEchoPeer stands in for the device: it records
 * the microsecond times at which writes and line changes reach it, and it queues the complement of
 * each byte delayUs later in a LineQueue. The fixture opens the port in SetUp and moves time only
 * through AdvanceToMs or single pumps. The tests can therefore see the clock's time converted to
 * microseconds, and see exactly at which millisecond the port's wake request delivers a reply.
 */
#include "emulator/emulated_port.h"
#include "emulator/line_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/fakes/fake_clock.h"

namespace corvane::emulator {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers every byte with its complement `delayUs` after it came, and remembers the times it was
// handed.
class DelayedEchoPeer : public Peer {
 public:
  void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) override {
    receivedAtUs.push_back(nowUs);
    // The complement makes the reply tell apart from the request: 0x0F comes back as 0xF0.
    for (std::uint8_t byte : bytes) queue_.Push(nowUs + delayUs, static_cast<std::uint8_t>(~byte));
  }
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) override { return queue_.TakeDue(nowUs); }
  std::optional<std::int64_t> NextDueUs() const override { return queue_.NextDueUs(); }
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                         std::int64_t burstGapUs) const override {
    return queue_.ChunkDueUs(maxBytes, burstGapUs);
  }
  void SetDtr(bool, std::int64_t nowUs) override { linesAtUs.push_back(nowUs); }
  void SetRts(bool, std::int64_t nowUs) override { linesAtUs.push_back(nowUs); }

  std::int64_t delayUs = 0;
  std::vector<std::int64_t> receivedAtUs;
  std::vector<std::int64_t> linesAtUs;

 private:
  LineQueue queue_;
};

class EmulatedPortTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(port.Open("/dev/ttyS0", {}).ok()); }
  // Asks the clock to wake at atMs, then pumps until it has reached that time.
  void AdvanceToMs(std::int64_t atMs) {
    timing.clock.WakeAt(atMs);
    while (timing.clock.NowMs() < atMs) timing.clock.Pump();
  }

  platform::fakes::FakeTiming timing;
  DelayedEchoPeer peer;
  EmulatedPort port{peer, timing.clock, timing.clock};
};

TEST_F(EmulatedPortTest, ThePeerIsHandedTheClockInMicroseconds) {
  AdvanceToMs(10);
  ASSERT_TRUE(port.Write(Bytes{0x01}));
  ASSERT_TRUE(port.SetDtr(true));
  AdvanceToMs(25);
  ASSERT_TRUE(port.SetRts(false));
  // Times are the clock's milliseconds times 1000: the write at 10 ms arrives at 10'000 µs, and
  // the RTS change at 25'000 µs.
  EXPECT_EQ(peer.receivedAtUs, (std::vector<std::int64_t>{10'000}));
  EXPECT_EQ(peer.linesAtUs, (std::vector<std::int64_t>{10'000, 25'000}));
}

struct WakeCase {
  const char* name;
  std::int64_t delayUs;
  // The first whole millisecond at or after 10 ms plus delayUs.
  std::int64_t deliveredAtMs;  // the first whole millisecond at or after the reply is due
};

class WakesWhenDue : public EmulatedPortTest, public testing::WithParamInterface<WakeCase> {};

TEST_P(WakesWhenDue, OnTheFirstMillisecondTheReplyIsDueAndNeverEarlier) {
  peer.delayUs = GetParam().delayUs;
  AdvanceToMs(10);
  ASSERT_TRUE(port.Write(Bytes{0x0F}));
  // With no delay the reply is already due at the write, so it is read without pumping.
  if (GetParam().deliveredAtMs == 10) {
    EXPECT_EQ(port.Read(8), Bytes{0xF0});
    return;
  }
  EXPECT_EQ(port.BytesAvailable(), 0u);
  // One pump is enough: the port has asked to be woken when the reply falls due.
  const int pumpsBefore = timing.clock.PumpCount();
  timing.clock.Pump();
  EXPECT_EQ(timing.clock.PumpCount() - pumpsBefore, 1);
  EXPECT_EQ(timing.clock.NowMs(), GetParam().deliveredAtMs);
  EXPECT_EQ(port.Read(8), Bytes{0xF0});
}

// A reply written at 10 ms is due at 10 ms plus the delay, rounded up to a whole millisecond. 87
// µs and 999 µs round to 11 ms, and exactly 1000 µs is 11 ms. 1001 µs is 11.001 ms and gives 12
// ms, and 5250 µs is 15.25 ms and gives 16 ms.
INSTANTIATE_TEST_SUITE_P(Delays, WakesWhenDue,
                         testing::Values(WakeCase{"AtOnce", 0, 10}, WakeCase{"ByteTime", 87, 11},
                                         WakeCase{"JustUnderAMillisecond", 999, 11},
                                         WakeCase{"WholeMillisecond", 1000, 11},
                                         WakeCase{"JustOverAMillisecond", 1001, 12},
                                         WakeCase{"SeveralMilliseconds", 5250, 16}),
                         [](const testing::TestParamInfo<WakeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace corvane::emulator
