// A reply that comes after the header wait, and the programmer's answer to the resend request
// that follows it: the next command must get its own reply, never the twin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "link/frame.h"
#include "link/serial_link.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Ok(std::uint8_t byte3) {
  Bytes reply{'O', 'K', 0x41, byte3, 0, 0};
  reply.back() = FrameSum(Bytes(reply.begin(), reply.end() - 1));
  return reply;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LateReply : public testing::Test {
 protected:
  void SetUp() override {
    port.onWrite = [this](const Bytes&) {
      writeTimes.push_back(timing.clock.NowMs());
      if (answer) answer(writeTimes.size() - 1);
    };
    ASSERT_TRUE(commPort.InitCommPort(1));
  }
  void FeedAt(std::int64_t atMs, Bytes bytes) {
    timing.clock.Schedule(atMs, [this, bytes] { port.Feed(bytes); });
  }
  bool Exchange() {
    link.ClearReceiveBuffer();
    link.LoadSendFrame(BuildCommandFrame(0x00, 0));
    link.SendCommand();
    return link.ReceiveReply(6).ok();
  }
  void Idle(std::int64_t ms) {
    const std::int64_t until = timing.clock.NowMs() + ms;
    timing.clock.Schedule(until, [] {});
    while (timing.clock.NowMs() < until) timing.clock.Pump();
  }
  // The clear's failure, else the reply's.
  Result CheckedExchange() {
    if (Result cleared = link.ClearReceiveBuffer(); !cleared) return cleared;
    link.LoadSendFrame(BuildCommandFrame(0x00, 0));
    link.SendCommand();
    return link.ReceiveReply(6);
  }

  platform::fakes::FakeTiming timing;
  platform::fakes::ScriptedPort port;
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, "Corvane仿真编程器KRT520"};
  CommPort commPort{port, reporter, [](int n) { return "/dev/ttyS" + std::to_string(n - 1); }};
  devices::CurrentDevice device;
  SerialLink link{commPort, timing.timing(), reporter, device, kProgrammerHeaderWaitMs};
  std::function<void(std::size_t)> answer;
  std::vector<std::int64_t> writeTimes;
};

TEST_F(LateReply, TheNextCommandWaitsForTheTwinOrAQuietLine) {
  const Bytes first = Ok(1);
  const Bytes next = Ok(2);
  struct Case {
    const char* name;
    std::int64_t firstAtMs;                // the first command's reply
    std::optional<std::int64_t> twinAtMs;  // the answer to the resend request
    bool togetherWithFirst;                // the twin in the same read as the first reply
    std::int64_t nextSentAtMs;
  };
  const Case cases[] = {
      {"in time, no resend", 10, std::nullopt, false, 10},
      {"late, twin after it", 3300, 3305, false, 3305 + kSettledQuietMs},
      {"late, twin in the same read", 3300, std::nullopt, true, 3300 + kSettledQuietMs},
      // The twin is given as long as the reply took: a programmer late by 3.3 s answers its
      // queue 3.3 s apart.
      {"late, no twin", 3300, std::nullopt, false, 3300 + 3300 + kOwedReplySlackMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t start = timing.clock.NowMs();
    writeTimes.clear();
    answer = [&, start](std::size_t write) {
      if (write == 0) FeedAt(start + c.firstAtMs, c.togetherWithFirst ? first + first : first);
      if (write == 1 && c.twinAtMs) FeedAt(start + *c.twinAtMs, first);
      // The next command's reply, when sent (after the resend request, if any).
      const std::size_t nextWrite = c.firstAtMs > kProgrammerHeaderWaitMs ? 2 : 1;
      if (write == nextWrite) FeedAt(timing.clock.NowMs() + 10, next);
    };
    ASSERT_TRUE(Exchange());
    EXPECT_EQ(link.ReplyBuff[3], 1);
    ASSERT_TRUE(Exchange());
    EXPECT_EQ(link.ReplyBuff[3], 2) << "the next command took the twin";
    EXPECT_EQ(writeTimes.back() - start, c.nextSentAtMs);
    EXPECT_TRUE(view.messages.empty());
  }
}

TEST_F(LateReply, ALineThatNeverFallsQuietIsGivenUpOnAfterTheBusyLimit) {
  // The first reply is late and then the line chatters on without end.
  answer = [this](std::size_t write) {
    if (write != 0) return;
    FeedAt(3300, Ok(1));
    for (std::int64_t ms = 4000; ms < 400000; ms += 1000) FeedAt(ms, {0xA5});
  };
  ASSERT_TRUE(Exchange());
  const std::int64_t settleStart = timing.clock.NowMs();
  link.ClearReceiveBuffer();
  EXPECT_GE(timing.clock.NowMs() - settleStart, kBusyLimitMs);
  EXPECT_LE(timing.clock.NowMs() - settleStart, kBusyLimitMs + 1000);
  EXPECT_EQ(port.BytesAvailable(), 0u);
  EXPECT_EQ(link.OwedReplies(), 0);
}

TEST_F(LateReply, TwinsAreEachGivenAsLongAsTheReplyTook) {
  // A programmer late by 7 s answers the request and both resend requests, 7 s apart.
  answer = [this](std::size_t write) {
    if (write == 0) {
      FeedAt(7000, Ok(1));
      FeedAt(14005, Ok(1));
      FeedAt(21010, Ok(1));
    }
    if (write == 3) FeedAt(timing.clock.NowMs() + 10, Ok(2));
  };
  ASSERT_TRUE(Exchange());
  EXPECT_EQ(link.OwedReplies(), 2);
  ASSERT_TRUE(Exchange());
  EXPECT_EQ(link.ReplyBuff[3], 2) << "the next command took a twin";
  ASSERT_EQ(writeTimes.size(), 4u);
  EXPECT_EQ(writeTimes[3], 21010 + kSettledQuietMs);
  EXPECT_TRUE(view.messages.empty());
}

// Bytes after a late reply that no request can own fail the next step as a stray reply, never
// reaching it as its answer.
TEST_F(LateReply, BytesThatCannotBePlacedFailTheNextStep) {
  const Bytes twin = Ok(1);
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, Bytes>> afterFirst;  // besides the reply at 3300
  };
  const Case cases[] = {
      {"two twins for one resend", {{3305, twin}, {3310, twin}}},
      {"half a twin", {{3305, Bytes(twin.begin(), twin.begin() + 3)}}},
      // Given up on at 3300 + 3800: the twin then comes just ahead of the next answer.
      {"a twin later than its wait", {{3300 + 3300 + kOwedReplySlackMs + 40, twin}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t start = timing.clock.NowMs();
    writeTimes.clear();
    answer = [&, start](std::size_t write) {
      if (write == 0) {
        FeedAt(start + 3300, twin);
        for (const auto& [atMs, bytes] : c.afterFirst) FeedAt(start + atMs, bytes);
      }
      if (write == 2) FeedAt(std::max(timing.clock.NowMs(), start + 7200) + 5, Ok(2));
    };
    ASSERT_TRUE(Exchange());
    const Result next = CheckedExchange();
    EXPECT_EQ(next.kind(), FailureKind::StrayReply);
    // The line is left to settle before the next case.
    answer = nullptr;
    Idle(20000);
    link.ClearReceiveBuffer();
  }
}

// The next frame waits one more header wait only where a reply may still be owed: after a
// time-out, not after a reply that answered its request, however wrong it was.
TEST_F(LateReply, OnlyAReplyStillOwedHoldsBackTheNextFrame) {
  Bytes badSum = Ok(1);
  badSum.back() ^= 0xFF;
  struct Case {
    const char* name;
    std::optional<Bytes> reply;  // to every request; none: silence
    std::int64_t failedAtMs;
    std::int64_t nextSentAfterMs;  // after the failure
  };
  const Case cases[] = {
      {"no reply at all", std::nullopt, 4 * kProgrammerHeaderWaitMs, kProgrammerHeaderWaitMs},
      {"a short reply", Bytes(badSum.begin(), badSum.begin() + 3), 4 * kProgrammerHeaderWaitMs, 0},
      {"a bad checksum", badSum, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t start = timing.clock.NowMs();
    writeTimes.clear();
    const std::size_t nextWrite = c.failedAtMs == 10 ? 1 : 4;
    answer = [&](std::size_t write) {
      if (write < nextWrite && c.reply) FeedAt(timing.clock.NowMs() + 10, *c.reply);
      if (write == nextWrite) FeedAt(timing.clock.NowMs() + 10, Ok(2));
    };
    EXPECT_FALSE(Exchange());
    EXPECT_EQ(timing.clock.NowMs() - start, c.failedAtMs);
    const std::int64_t failedAt = timing.clock.NowMs();
    ASSERT_TRUE(Exchange());
    EXPECT_EQ(writeTimes.back() - failedAt, c.nextSentAfterMs);
    answer = nullptr;
    Idle(1000);
  }
}

TEST_F(LateReply, AStrayByteStillInTheDriverIsSeenByTheNextClear) {
  answer = [this](std::size_t write) {
    if (write == 0) FeedAt(timing.clock.NowMs() + 10, Ok(1));
  };
  ASSERT_TRUE(Exchange());
  // Arrived after the reply, not yet handed from the driver to the port's buffer.
  port.heldByDriver = 1;
  EXPECT_EQ(CheckedExchange().kind(), FailureKind::StrayReply);
  EXPECT_EQ(port.heldByDriver, 0u);
}

// A flush drops unseen whatever reaches the driver meanwhile: the clear makes one where the line
// may hold something (a fresh opening, after a failed exchange), not after a trusted reply once it
// has seen the line and the driver's queue empty.
TEST_F(LateReply, TheClearFlushesOnlyWhereTheLineWasNotJustSeenEmpty) {
  Bytes badSum = Ok(1);
  badSum.back() ^= 0xFF;
  answer = [&](std::size_t write) {
    FeedAt(timing.clock.NowMs() + 10, write == 2 ? badSum : Ok(1));
  };
  std::vector<int> flushes;
  for (std::size_t i = 0; i < 4; ++i) {
    const int before = port.discards;
    EXPECT_EQ(Exchange(), i != 2);
    flushes.push_back(port.discards - before);
  }
  // A fresh opening, two trusted replies (the second one bad), then the exchange after it.
  EXPECT_EQ(flushes, (std::vector<int>{1, 0, 0, 1}));
}

TEST_F(LateReply, ADeferredQuietCheckLooksAtTheDriverWithoutWaiting) {
  using Kind = FailureKind;
  struct Case {
    const char* name;
    std::size_t held;     // bytes in the driver after the reply
    bool fedLate;         // a byte reaches the port 5 ms after the reply, before the end
    Kind expectedAtLook;  // what the deferred look says
    Kind expectedAtEnd;   // what the one wait at the end says
  };
  const Case cases[] = {
      {"quiet line", 0, false, Kind::None, Kind::None},
      {"a byte held in the driver", 1, false, Kind::StrayReply, Kind::None},
      {"a byte after the look", 0, true, Kind::None, Kind::StrayReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(commPort.InitCommPort(1));
    answer = [this](std::size_t) { FeedAt(timing.clock.NowMs() + 10, Ok(1)); };
    link.DeferQuietWaits(true);
    ASSERT_TRUE(Exchange());
    // An exchange of a fresh opening proves nothing about the line; the second one does.
    ASSERT_TRUE(Exchange());
    port.heldByDriver = c.held;
    if (c.fedLate) FeedAt(timing.clock.NowMs() + 5, {0x4F});
    const std::int64_t start = timing.clock.NowMs();
    EXPECT_EQ(link.ConfirmQuiet().kind(), c.expectedAtLook);
    EXPECT_EQ(timing.clock.NowMs(), start) << "the look does not wait";
    EXPECT_EQ(port.heldByDriver, 0u) << "seen, then dropped";
    EXPECT_EQ(link.EndDeferredQuiet().kind(), c.expectedAtEnd);
    EXPECT_LE(timing.clock.NowMs() - start, kQuietCheckMs + 1);
    port.DiscardInput();
  }
}

}  // namespace
}  // namespace corvane::link
