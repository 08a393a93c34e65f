/*
 * Drives SerialLink against a scripted port on a virtual clock. It covers the waits for a reply's
 * header and body, the resend requests, the busy spinner, the checks on a reply's head, device
 * code and checksum, and the box or operation line each failure leaves. Every test uses LinkTest:
 * SetUp hooks the port's writes so each one records its time and lets the test's `answer` schedule
 * what the programmer sends back, and FeedAt puts those bytes on the clock so they arrive only
 * when the link pumps it.
 */
#include "link/serial_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "link/frame.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::link {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::MessageIcon;
using platform::fakes::RecordingView;

// A reply frame with its checksum: status letters, device code, byte 3, then `data`.
Bytes Reply(std::uint8_t first, std::uint8_t second, std::uint8_t code, std::uint8_t byte3,
            std::size_t length, std::uint8_t fill = 0) {
  // Every byte stays `fill` except the first five fields and the last, which becomes the sum of
  // all before it; every caller here asks for six bytes or more.
  Bytes reply(length, fill);
  reply[0] = first;
  reply[1] = second;
  reply[2] = code;
  reply[3] = byte3;
  reply[4] = 0;
  reply.back() = FrameSum(Bytes(reply.begin(), reply.end() - 1));
  return reply;
}

Bytes Ok(std::size_t length = 6, std::uint8_t code = 0x41) {
  return Reply('O', 'K', code, 0, length);
}
Bytes Busy() {
  return Reply('W', 'T', 0, 0, 6);
}

// A link on a scripted port with virtual time; `answer` decides what each write brings back.
class LinkTest : public testing::Test {
 protected:
  void SetUp() override {
    // The index given to `answer` is 0 for the command and counts up through the resend requests,
    // so a test can answer, say, only the third resend (index 3).
    port.onWrite = [this](const Bytes& frame) {
      writeTimes.push_back(timing.clock.NowMs());
      if (answer) answer(frame, writeTimes.size() - 1);
    };
    // Port 1 opens /dev/ttyS0 through the path function below; the view is cleared after it so
    // only what the exchange shows is checked.
    ASSERT_TRUE(commPort.InitCommPort(1));
    view.Clear();
  }

  // Delivers `bytes` at `atMs` on the virtual clock.
  void FeedAt(std::int64_t atMs, Bytes bytes) {
    timing.clock.Schedule(atMs, [this, bytes] { port.Feed(bytes); });
  }

  // What a prompt programmer does: the bytes are there at the next pump.
  void FeedNow(Bytes bytes) { FeedAt(timing.clock.NowMs(), std::move(bytes)); }

  // Sends a six-byte frame and waits for `n` bytes, as the protocol does.
  bool Exchange(std::uint8_t n) {
    // The clear comes first so bytes left by an earlier failed exchange are not taken as this
    // reply.
    link.ClearReceiveBuffer();
    link.LoadSendFrame(BuildCommandFrame(0x00, 0));
    link.SendCommand();
    return link.ReceiveReply(n).ok();
  }

  platform::fakes::FakeTiming timing;
  platform::fakes::ScriptedPort port;
  RecordingView view;
  app::ViewReporter reporter{view, "Corvane仿真编程器KRT520"};
  CommPort commPort{port, reporter, [](int n) { return "/dev/ttyS" + std::to_string(n - 1); }};
  devices::CurrentDevice device;
  SerialLink link{commPort, timing.timing(), reporter, device, kProgrammerHeaderWaitMs};
  std::function<void(const Bytes&, std::size_t)> answer;
  std::vector<std::int64_t> writeTimes;
};

// A prompt six-byte reply completes within one header wait: the timer starts once and no resend is
// written.
TEST_F(LinkTest, SixByteReplyNeedsOnlyTheHeaderWait) {
  answer = [this](const Bytes&, std::size_t) { FeedNow(Ok()); };
  ASSERT_TRUE(Exchange(6));
  EXPECT_EQ(link.ReceivedCount, 6);
  EXPECT_EQ(timing.timer.Starts(), 1);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(port.writes.size(), 1u);
}

// The last piece at 4000 ms is past the 3000 ms header wait, but the body has a wait of its own,
// started once the header is in, which makes two timer starts.
TEST_F(LinkTest, BodyArrivingInPiecesCompletesTheReply) {
  const Bytes reply = Reply('O', 'K', 0x41, 0, 134, 0x5A);
  answer = [this, reply](const Bytes&, std::size_t) {
    FeedAt(10, Bytes(reply.begin(), reply.begin() + 4));
    FeedAt(20, Bytes(reply.begin() + 4, reply.begin() + 70));
    FeedAt(4000, Bytes(reply.begin() + 70, reply.end()));  // within the body wait
  };
  ASSERT_TRUE(Exchange(134));
  EXPECT_EQ(link.ReceivedCount, 134);
  EXPECT_TRUE(std::equal(reply.begin(), reply.end(), link.ReplyBuff.begin()));
  EXPECT_EQ(timing.timer.Starts(), 2);
}

// The tenth byte is beyond the nine asked for; it is neither counted nor left in the port.
TEST_F(LinkTest, BytesBeyondTheAnnouncedLengthAreDropped) {
  Bytes reply = Reply('O', 'K', 0x41, 0, 9);
  reply.push_back(0xEE);
  answer = [this, reply](const Bytes&, std::size_t) { FeedNow(reply); };
  ASSERT_TRUE(Exchange(9));
  EXPECT_EQ(link.ReceivedCount, 9);
  EXPECT_TRUE(port.incoming.empty());
}

// Each busy frame restarts the 3000 ms header wait, so 2500 ms gaps never time out and the OK at
// 15000 ms ends the wait with only the command written; the spinner steps once per busy frame and
// is hidden at the end.
TEST_F(LinkTest, BusyFramesTurnTheSpinnerAndRestartTheHeaderWait) {
  // Five busy frames 2500 ms apart: together far longer than one header wait.
  answer = [this](const Bytes&, std::size_t) {
    for (int i = 1; i <= 5; ++i) FeedAt(2500 * i, Busy());
    FeedAt(2500 * 6, Ok());
  };
  ASSERT_TRUE(Exchange(6));
  EXPECT_EQ(view.spinnerTexts, (std::vector<std::string>{"|", "/", "-", "\\", "|"}));
  EXPECT_EQ(view.calls.back(), "spinner.hide");
  EXPECT_FALSE(view.spinnerVisible);
  EXPECT_EQ(port.writes.size(), 1u) << "no resend while the programmer is busy";
  EXPECT_EQ(timing.clock.NowMs(), 15000);
}

// Two busy frames per exchange make six steps over three exchanges; the spinner goes on from where
// the last exchange left it instead of starting again at "|".
TEST_F(LinkTest, SpinnerCarriesOnFromOneExchangeToTheNext) {
  answer = [this](const Bytes&, std::size_t) {
    FeedNow(Busy());
    FeedNow(Busy());
    FeedNow(Ok());
  };
  ASSERT_TRUE(Exchange(6));
  ASSERT_TRUE(Exchange(6));
  ASSERT_TRUE(Exchange(6));
  EXPECT_EQ(view.spinnerTexts, (std::vector<std::string>{"|", "/", "-", "\\", "|", "/"}));
}

struct SilenceCase {
  int headerWaitMs;
  std::uint8_t n;
  friend void PrintTo(const SilenceCase& c, std::ostream* os) {
    *os << c.headerWaitMs << " ms wait, " << int{c.n} << "-byte reply";
  }
};

class SilentProgrammer : public LinkTest, public testing::WithParamInterface<SilenceCase> {};

// On a silent line the command is followed by one resend request each time a header wait runs out,
// at 1, 2 and 3 waits, and the header box comes at 4: with 3000 ms that is writes at 0, 3000, 6000
// and 9000 ms, and the box at 12000 ms.
TEST_P(SilentProgrammer, GetsThreeResendRequestsOneHeaderWaitApartThenTheHeaderBox) {
  const auto [headerWaitMs, n] = GetParam();
  SerialLink slowLink{commPort, timing.timing(), reporter, device, headerWaitMs};
  slowLink.ClearReceiveBuffer();
  slowLink.LoadSendFrame(BuildCommandFrame(0x30, 0, Bytes{0, 0, 0, 0, 0x80}));
  slowLink.SendCommand();

  EXPECT_FALSE(slowLink.ReceiveReply(n));

  ASSERT_EQ(port.writes.size(), 4u);
  // The resend request carries the awaited length n; for n = 6 the sum is 27+16+80+6+5 = 134.
  const Bytes resend = {0x1B, 0x10, 0x50, n, 0x05, FrameSum(Bytes{0x1B, 0x10, 0x50, n, 0x05})};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(port.writes[i], resend);
    EXPECT_EQ(writeTimes[i], i * headerWaitMs);
  }
  EXPECT_EQ(timing.clock.NowMs(), 4 * headerWaitMs);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "发送命令到设备后，返回帧头信息出现超时错误");
  EXPECT_EQ(view.messages[0].title, "请检查");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(slowLink.ReceivedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(BothHeaderWaits, SilentProgrammer,
                         testing::Values(SilenceCase{3000, 6}, SilenceCase{3000, 134},
                                         SilenceCase{10000, 9}));

// Only the third resend (write 3, at 9000 ms) is answered, with the header and ten body bytes; the
// body wait then runs out 5000 ms later, so the box names the body, not the header.
TEST_F(LinkTest, ShortBodyInTheLastWaitNamesTheBody) {
  const Bytes reply = Reply('O', 'K', 0x41, 0, 134);
  answer = [this, reply](const Bytes&, std::size_t write) {
    if (write == 3) FeedNow(Bytes(reply.begin(), reply.begin() + 16));  // header + 10
  };
  EXPECT_FALSE(Exchange(134));
  EXPECT_EQ(link.ReceivedCount, 16);
  EXPECT_EQ(timing.clock.NowMs(), 9000 + 5000);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "发送命令到设备后，返回数据体信息出现超时错误");
  EXPECT_EQ(view.messages[0].title, "请检查");
}

// Three bytes never complete the header, so after the last resend the failure is still the
// header's.
TEST_F(LinkTest, PartialHeaderStillNamesTheHeader) {
  answer = [this](const Bytes&, std::size_t) { FeedNow(Bytes{'O', 'K', 0x41}); };
  EXPECT_FALSE(Exchange(6));
  EXPECT_EQ(link.ReceivedCount, 3);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "发送命令到设备后，返回帧头信息出现超时错误");
}

// The second resend is answered, so no third one is sent: three writes in all.
TEST_F(LinkTest, AnsweredResendEndsTheRequests) {
  answer = [this](const Bytes&, std::size_t write) {
    if (write == 2) FeedNow(Ok());
  };
  ASSERT_TRUE(Exchange(6));
  EXPECT_EQ(port.writes.size(), 3u);
  EXPECT_TRUE(view.messages.empty());
}

struct TimerRaceCase {
  std::int64_t arrivalMs;
  std::size_t writes;  // the command and any resend requests
  friend void PrintTo(const TimerRaceCase& c, std::ostream* os) {
    *os << "header at " << c.arrivalMs << " ms";
  }
};

class HeaderAtTheDeadline : public LinkTest, public testing::WithParamInterface<TimerRaceCase> {};

// An OK at 2999 ms arrives inside the header wait, with no resend; at 3000 ms the timer fires in
// the same turn and wins, so a resend goes out and its prompt answer completes the exchange with
// two writes.
TEST_P(HeaderAtTheDeadline, CountsAsTimeoutWhenTheTimerFiresInTheSameTurn) {
  answer = [this](const Bytes&, std::size_t write) {
    if (write == 0) FeedAt(GetParam().arrivalMs, Ok());
    if (write == 1) FeedNow(Ok());
  };
  ASSERT_TRUE(Exchange(6));
  EXPECT_EQ(port.writes.size(), GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(Deadline, HeaderAtTheDeadline,
                         testing::Values(TimerRaceCase{2999, 1}, TimerRaceCase{3000, 2}));

struct CheckCase {
  const char* name;
  Bytes reply;
  bool deviceSelected;
  const char* message;  // nullptr: the reply passes
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyChecks : public LinkTest, public testing::WithParamInterface<CheckCase> {};

// The head is judged before the device code and both before the checksum, so a reply wrong in two
// ways names only the first; the code is compared with DeviceCode only once DeviceSelected, and
// "ER" passes as a head as "OK" does. A bad reply fails at once, with no resend.
TEST_P(ReplyChecks, JudgeHeadThenDeviceCodeThenChecksum) {
  const CheckCase& c = GetParam();
  device.DeviceCode = 0x61;
  device.DeviceSelected = c.deviceSelected;
  answer = [this, &c](const Bytes&, std::size_t) { FeedNow(c.reply); };

  EXPECT_EQ(Exchange(static_cast<std::uint8_t>(c.reply.size())), c.message == nullptr);
  if (c.message == nullptr) {
    EXPECT_TRUE(view.messages.empty());
    return;
  }
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, c.message);
  EXPECT_EQ(view.messages[0].title, "请注意");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(port.writes.size(), 1u) << "a bad reply is not asked for again";
}

// Adding one to the stored sum makes it wrong by one; 0xFF wraps to 0x00.
Bytes WithBadChecksum(Bytes reply) {
  ++reply.back();
  return reply;
}

const char* const kHead = "对接收到的数据进行合法性检查，发现数据帧头错误";
const char* const kCode = "数据包中当前编程器件的特征编码不一致，请重新执行操作";
const char* const kSum = "对接收到的数据进行合法性检查，发现数据校验错误";

INSTANTIATE_TEST_SUITE_P(
    Checks, ReplyChecks,
    testing::Values(CheckCase{"OkPasses", Reply('O', 'K', 0x61, 0, 6), true, nullptr},
                    CheckCase{"ErrorReplyPasses", Reply('E', 'R', 0x61, 7, 6), true, nullptr},
                    CheckCase{"AnyCodeBeforeSelect", Reply('O', 'K', 0x13, 0, 9), false, nullptr},
                    CheckCase{"WrongHead", Reply('O', 'X', 0x61, 0, 6), true, kHead},
                    CheckCase{"WrongHeadBeforeBadSum", WithBadChecksum(Reply('N', 'G', 0x61, 0, 6)),
                              true, kHead},
                    CheckCase{"WrongCodeOnceSelected", Reply('O', 'K', 0x60, 0, 6), true, kCode},
                    CheckCase{"WrongCodeBeforeBadSum", WithBadChecksum(Reply('O', 'K', 0x60, 0, 6)),
                              true, kCode},
                    CheckCase{"BadSum", WithBadChecksum(Reply('O', 'K', 0x61, 0, 134)), true, kSum},
                    CheckCase{"BadSumOnError", WithBadChecksum(Reply('E', 'R', 0x61, 1, 6)), false,
                              kSum}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// The port is opened directly, not through InitCommPort, so it is open yet not ready: the send,
// the clear and the receive each refuse and add the not-initialised line, giving three lines, no
// write and the six fed bytes untouched.
TEST_F(LinkTest, EverythingIsRefusedWhileThePortIsNotReady) {
  commPort.Close();
  port.Open("/dev/ttyS0", {});  // open, yet never initialised
  port.Feed(Ok());
  link.LoadSendFrame(BuildCommandFrame(0x00, 0));

  EXPECT_FALSE(link.SendCommand());
  link.ClearReceiveBuffer();
  EXPECT_FALSE(link.ReceiveReply(6));

  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(port.incoming.size(), 6u) << "the clear discards nothing";
  EXPECT_EQ(view.operationLines, (std::vector<std::string>(3, "串口未初始化,通讯失败!")));
  EXPECT_TRUE(view.messages.empty());
}

// The NG head fails the first exchange and leaves three stray bytes in the port; the next
// exchange's clear must drop them so its own OK is read from byte 0.
TEST_F(LinkTest, NextExchangeStartsCleanAfterAFailure) {
  answer = [this](const Bytes&, std::size_t write) {
    if (write == 0) FeedNow(Reply('N', 'G', 0, 0, 6));
    if (write == 0) FeedNow(Bytes{1, 2, 3});  // stray bytes left in the port
    if (write == 1) FeedNow(Ok());
  };
  EXPECT_FALSE(Exchange(6));
  EXPECT_TRUE(Exchange(6));
  EXPECT_EQ(link.ReplyBuff[0], 'O');
}

TEST_F(LinkTest, SumsAndHexOfTheBuffers) {
  link.LoadSendFrame(Bytes{27, 16, 0, 0, 5});
  EXPECT_EQ(link.SendLength, 5);
  // SumSendFrame(n) adds the first n bytes: 27+16+0+0+5 = 48, and 27+16 = 43 for two.
  EXPECT_EQ(link.SumSendFrame(5), 48);
  EXPECT_EQ(link.SumSendFrame(2), 43);

  answer = [this](const Bytes&, std::size_t) {
    FeedNow(Bytes{0x4F, 0x4B, 0x41, 0x00, 0x00, 0xDB});
  };
  ASSERT_TRUE(Exchange(6));
  // The five bytes before the checksum add up to 0x4F+0x4B+0x41 = 219 = 0xDB; the hex form puts a
  // space after every byte, the last one included.
  EXPECT_EQ(link.SumReplyFrame(5), 0xDB);
  EXPECT_EQ(link.ReplyFrameToHex(), "4F 4B 41 00 00 DB ");
}

}  // namespace
}  // namespace corvane::link

namespace corvane::link {
namespace {

// The adapter pulled while a reply is awaited: the port closes underneath the wait.
class PulledCable : public LinkTest,
                    public testing::WithParamInterface<std::int64_t /*pulled at, ms*/> {};

// The port closes at the given time, and the exchange ends exactly then, with no write after it
// and no box, only the port-not-ready line; the closed port also refuses the next receive without
// the clock moving.
TEST_P(PulledCable, EndsTheWaitAndSaysThePortIsGoneWithoutResending) {
  // Three header bytes fed at 0 ms leave the wait running when the close comes.
  FeedAt(0, Bytes{'O', 'K', 0x41});  // a header cut short by the pull
  timing.clock.Schedule(GetParam(), [this] { port.Close(); });
  EXPECT_FALSE(Exchange(6));
  EXPECT_EQ(timing.clock.NowMs(), GetParam());
  for (std::int64_t sentAt : writeTimes) EXPECT_LT(sentAt, GetParam()) << "nothing sent after";
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.operationLines, std::vector<std::string>{kPortNotReadyText});
  EXPECT_FALSE(commPort.CommPortReady());
  EXPECT_FALSE(link.ReceiveReply(6));  // and the next exchange is refused at once
  EXPECT_EQ(timing.clock.NowMs(), GetParam());
}

// The pull falls before the first resend (1 and 2999 ms), after it (3500 ms), and after the third
// resend at 9000 ms but before the 12000 ms box (11000 ms).
INSTANTIATE_TEST_SUITE_P(During, PulledCable, testing::Values(1, 2999, 3500, 11000));

}  // namespace
}  // namespace corvane::link
