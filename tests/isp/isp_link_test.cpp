/*
 * Exercises the boot-loader link end to end over a scripted serial port and a fake clock, all in
 * virtual time. The fixture opens port 1 and clears the view before each case, so only the case's
 * own reports are checked. Replies come in three ways: fed at once, scheduled on the clock, or
 * produced by an `onWrite` hook that answers what the link writes. `StampedPort` stamps every
 * write and modem-line change with the virtual millisecond, so the timing of reset pulses and the
 * handshake can be compared as strings. The view records boxes as "box[title|icon|buttons]: text"
 * and operation lines as "op: text".
 */
#include "isp/isp_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::isp {
namespace {

using platform::MessageIcon;
using platform::OpenFailure;
using platform::fakes::FakeTiming;
using platform::fakes::RecordingView;
using platform::fakes::ScriptedPort;

// The reporter uses this as the title of its plain boxes, and the expected strings below rebuild
// it.
constexpr const char* kTitle = "Corvane仿真编程器KRT520";

// Port numbers start at 1 and device paths at 0, so port 1 maps to /dev/ttyS0, the path the reopen
// tests expect.
std::string PortPath(int number) {
  return "/dev/ttyS" + std::to_string(number - 1);
}

// A scripted port that stamps writes and modem-line changes with the virtual time, and can
// refuse the lines as a pseudo-terminal does.
class StampedPort : public ScriptedPort {
 public:
  // Keeps a reference to the clock, so the fixture declares the timing before the port.
  explicit StampedPort(platform::fakes::FakeClock& clock) : clock_(clock) {}

  bool Write(std::span<const std::uint8_t> bytes) override {
    // Only writes made while the port is open get a stamp; the base class still records and
    // answers every write.
    if (IsOpen()) Stamp("write " + std::string(bytes.begin(), bytes.end()));
    return ScriptedPort::Write(bytes);
  }
  bool SetDtr(bool on) override {
    // The stamp is taken even when the lines are refused. With `linesWork` false the call reports
    // failure, as a pseudo-terminal does, which lets the tests check that the link does not depend
    // on the modem lines.
    Stamp(on ? "dtr on" : "dtr off");
    return ScriptedPort::SetDtr(on) && linesWork;
  }
  bool SetRts(bool on) override {
    Stamp(on ? "rts on" : "rts off");
    return ScriptedPort::SetRts(on) && linesWork;
  }

  bool linesWork = true;
  std::vector<std::string> stamps;

 private:
  void Stamp(const std::string& what) {
    // Produces stamps such as "501 write U".
    stamps.push_back(std::to_string(clock_.NowMs()) + " " + what);
  }
  platform::fakes::FakeClock& clock_;
};

class IspLinkTest : public testing::Test {
 protected:
  IspLinkTest() {
    // Opening the port reports to the view, so the view is cleared to keep that report out of each
    // case's checks.
    EXPECT_TRUE(commPort.InitCommPort(1));
    view.Clear();
  }

  // A boot loader that echoes each handshake "U" with `answer`.
  void EchoHandshakeWith(const std::string& answer) {
    // Only a single-byte "U" write gets the echo; any other write goes unanswered.
    port.onWrite = [this, answer](const std::vector<std::uint8_t>& bytes) {
      if (bytes == std::vector<std::uint8_t>{'U'}) port.Feed({answer.begin(), answer.end()});
    };
  }
  void FeedText(const std::string& text) { port.Feed({text.begin(), text.end()}); }
  std::int64_t Now() const { return time.clock.NowMs(); }

  FakeTiming time;
  RecordingView view;
  StampedPort port{time.clock};
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter, PortPath};
  // Declaration order is construction order: the reporter needs the view, the CommPort needs the
  // port and reporter, and the link needs all of them.
  IspLink link{commPort, time.timing(), reporter};
};

TEST_F(IspLinkTest, SendCommandWritesTheTextUnchanged) {
  link.SetCommandText(":0100000307F5");
  ASSERT_TRUE(link.SendCommand());
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(std::string(port.writes[0].begin(), port.writes[0].end()), ":0100000307F5");
}

TEST_F(IspLinkTest, ClearDropsWhatIsHeldButKeepsReplyText) {
  FeedText("abcdef");
  // The successful wait moves "abcdef" into the reply text. The clear then empties the bytes still
  // held by the port without touching that text.
  ASSERT_TRUE(link.WaitForReply(6));
  FeedText("stale");
  link.ClearReceiveBuffer();
  EXPECT_TRUE(port.incoming.empty());
  EXPECT_EQ(link.ReplyText(), "abcdef");
}

TEST_F(IspLinkTest, ReplyLongerThanAskedIsTakenWhole) {
  FeedText("0123456789");
  // Asking for 6 characters when 10 are waiting takes all 10, and counts as a success with no box
  // shown.
  ASSERT_TRUE(link.ReceiveReply(6));
  EXPECT_EQ(link.ReplyText(), "0123456789");
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(IspLinkTest, APulledCableEndsTheWaitWithoutTheTimeoutBoxes) {
  const std::int64_t start = Now();
  // The port is closed at 2500 ms, well before the 6000 ms limit, so the wait ends there with only
  // the not-ready operation line.
  time.clock.Schedule(start + 1200, [this] { FeedText("U"); });
  time.clock.Schedule(start + 2500, [this] { port.Close(); });
  EXPECT_FALSE(link.ReceiveReply(6));
  EXPECT_EQ(Now(), start + 2500);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.operationLines, std::vector<std::string>{"串口未初始化,通讯失败!"});
}

TEST_F(IspLinkTest, ReplyDribblingInCountsFromTheStartOfTheWait) {
  // Five characters a second apart, the sixth at 5999 ms: in time.
  const std::int64_t start = Now();
  for (int k = 1; k <= 5; ++k) time.clock.Schedule(start + 1000 * k, [this] { FeedText("x"); });
  // The limit runs from the start of the wait and is not reset by each arriving character, so the
  // sixth must land before 6000 ms.
  time.clock.Schedule(start + 5999, [this] { FeedText("y"); });
  ASSERT_TRUE(link.ReceiveReply(6));
  EXPECT_EQ(link.ReplyText(), "xxxxxy");
  EXPECT_EQ(Now(), start + 5999);
}

TEST_F(IspLinkTest, TimeoutShowsBothBoxesInOrderAndKeepsReplyText) {
  FeedText("before");
  ASSERT_TRUE(link.WaitForReply(6));

  const std::int64_t start = Now();
  for (int k = 1; k <= 5; ++k) time.clock.Schedule(start + 1000 * k, [this] { FeedText("x"); });
  // Arriving at 6001 ms is too late: the wait gives up at exactly 6000 ms. A failed wait leaves
  // the earlier reply text in place. The error box titled 请检查 comes first, then the titled box
  // with no icon.
  time.clock.Schedule(start + 6001, [this] { FeedText("late"); });
  EXPECT_FALSE(link.ReceiveReply(6));
  EXPECT_EQ(Now(), start + 6000);
  EXPECT_EQ(link.ReplyText(), "before");
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.calls[0], "box[请检查|error|ok]: " + std::string(kReplyTimeoutText));
  EXPECT_EQ(view.calls[1], "box[" + std::string(kTitle) + "|none|ok]: " + kNoReplyText);
}

TEST_F(IspLinkTest, AReplyLaterThanTheWaitIsNotTakenForTheNextCommands) {
  const std::int64_t start = Now();
  time.clock.Schedule(start + 6500, [this] { FeedText(":late.\r\n"); });
  EXPECT_FALSE(link.ReceiveReply(6));
  // The next command is answered a second after it is sent.
  port.onWrite = [this](const std::vector<std::uint8_t>&) {
    // Every write is answered one second later, so the reply can only be confused with the late
    // line if that line is still held.
    time.clock.Schedule(Now() + 1000, [this] { FeedText(":next.\r\n"); });
  };
  link.ClearReceiveBuffer();
  // The late line arrives after the failed wait. The clear waits until the port has stayed quiet
  // for `kLateReplyQuietMs` after its last byte and drops it, so the next reply is the only text
  // read.
  EXPECT_EQ(Now(), start + 6500 + kLateReplyQuietMs) << "quiet for a whole wait after the late one";
  link.SetCommandText(":next");
  ASSERT_TRUE(link.SendCommand());
  ASSERT_TRUE(link.ReceiveReply(6));
  EXPECT_EQ(link.ReplyText(), ":next.\r\n");
}

TEST_F(IspLinkTest, ALineThatNeverFallsQuietIsGivenUpOn) {
  EXPECT_FALSE(link.ReceiveReply(6));
  const std::int64_t start = Now();
  // A byte every second for about 200 s keeps the port from ever falling quiet. The clear stops
  // within one byte interval after `kLateReplyLimitMs` and still empties the port.
  for (int ms = 1000; ms < 200000; ms += 1000) {
    time.clock.Schedule(start + ms, [this] { FeedText("~"); });
  }
  link.ClearReceiveBuffer();
  EXPECT_GE(Now(), start + kLateReplyLimitMs);
  EXPECT_LE(Now(), start + kLateReplyLimitMs + 1000);
  EXPECT_TRUE(port.incoming.empty());
}

TEST_F(IspLinkTest, ClosedPortRefusesEveryExchangeInTheOperationLine) {
  ASSERT_TRUE(link.ClosePort());
  EXPECT_FALSE(commPort.CommPortReady());
  view.Clear();

  EXPECT_FALSE(link.ClosePort());
  EXPECT_FALSE(link.SendCommand());
  link.ClearReceiveBuffer();
  EXPECT_FALSE(link.ReceiveReply(6));
  EXPECT_FALSE(link.ResetMachine());

  // Five refusals: the second close, the send, the clear, the receive and the reset each report
  // the not-ready line once.
  EXPECT_EQ(view.operationLines, std::vector<std::string>(5, failure_words::kPortNotReadyText));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(port.writes.empty());
  EXPECT_TRUE(port.lineEvents.empty());  // the reset touched no line
  EXPECT_EQ(port.opened.size(), 1u);     // and opened nothing
}

TEST_F(IspLinkTest, OnLineTestResetsIntoTheBootLoaderAndSyncsOnSixUs) {
  EchoHandshakeWith("U");
  ASSERT_TRUE(link.OnLineTest());
  EXPECT_TRUE(link.BootLoaderSynced());
  EXPECT_EQ(link.ReplyText(), "UUUUUU");
  // Each pause lasts one millisecond more than it names.
  EXPECT_EQ(port.stamps, (std::vector<std::string>{"0 dtr on", "0 rts on", "501 rts off",
                                                   "501 write U", "503 write U", "505 write U",
                                                   "507 write U", "509 write U", "511 write U"}));
  EXPECT_EQ(view.calls, (std::vector<std::string>{
                            "op: " + std::string(kOnLineStartText),
                            "box[" + std::string(kTitle) + "|none|ok]: " + kOnLineSuccessText}));
  EXPECT_EQ(port.opened.size(), 1u);  // on the open port, without reopening it
}

TEST_F(IspLinkTest, HandshakeWorksOnAPortWithoutModemLines) {
  port.linesWork = false;
  EchoHandshakeWith("U");
  EXPECT_TRUE(link.OnLineTest());
  EXPECT_TRUE(link.BootLoaderSynced());
}

TEST_F(IspLinkTest, HandshakeNeedsTheLastTwoCharactersToBeUU) {
  struct Case {
    std::string echo;
    bool synced;
  };
  for (const Case& c : {Case{"U", true}, Case{"\xF8", false}, Case{"u", false}}) {
    view.Clear();
    // Each case starts unsynced, so the flag reflects only this echo.
    link.ClearBootLoaderSynced();
    EchoHandshakeWith(c.echo);
    EXPECT_EQ(link.OnLineTest(), c.synced) << c.echo;
    EXPECT_EQ(link.BootLoaderSynced(), c.synced);
    if (!c.synced) {
      ASSERT_EQ(view.messages.size(), 1u);
      EXPECT_EQ(view.messages[0].text, kWrongBaudText);
      EXPECT_EQ(view.messages[0].title, kCheckTitle);
      EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
    }
  }
}

TEST_F(IspLinkTest, NoiseInFrontStillSyncs) {
  port.onWrite = [this](const std::vector<std::uint8_t>& bytes) {
    // Noise comes only before the first echo. Each "U" is still answered, so the handshake
    // succeeds and the noise in front is ignored.
    if (bytes == std::vector<std::uint8_t>{'U'} && port.writes.size() == 1) FeedText("\x80?");
    FeedText("U");
  };
  EXPECT_TRUE(link.OnLineTest());
}

TEST_F(IspLinkTest, FailedHandshakeShowsTheTimeoutBoxesAndKeepsTheFlag) {
  EchoHandshakeWith("U");
  ASSERT_TRUE(link.OnLineTest());
  // With the hook removed, nothing echoes the second handshake. It times out with the usual two
  // boxes, and the flag set by the first success stays set.
  port.onWrite = nullptr;
  view.Clear();

  EXPECT_FALSE(link.OnLineTest());
  EXPECT_TRUE(link.BootLoaderSynced());
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[0].text, kReplyTimeoutText);
  EXPECT_EQ(view.messages[1].text, kNoReplyText);
}

TEST_F(IspLinkTest, ReconnectAndSyncReopensTheCurrentPortThenHandshakesSilently) {
  EchoHandshakeWith("U");
  view.Clear();
  ASSERT_TRUE(link.ReconnectAndSync());
  // The current port's path is opened twice, once by the fixture and once by the reconnect, and
  // the handshake reports nothing beyond the port line.
  EXPECT_EQ(port.opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS0"}));
  EXPECT_TRUE(link.BootLoaderSynced());
  EXPECT_EQ(view.calls, (std::vector<std::string>{"port: Com1"}));
}

TEST_F(IspLinkTest, ReconnectAndSyncReportsAFailedReopen) {
  // A missing device makes the reopen fail. The link then shows the missing-port box, adds its own
  // operation line, and writes nothing.
  port.failures["/dev/ttyS0"] = OpenFailure::Missing;
  view.Clear();
  EXPECT_FALSE(link.ReconnectAndSync());
  EXPECT_FALSE(commPort.CommPortReady());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"box[" + std::string(kTitle) + "|none|ok]: " +
                                          failure_words::MissingPortText(1, "/dev/ttyS0"),
                                      "op: " + std::string(kReopenFailedText)}));
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(IspLinkTest, ReconnectAndSyncOpensAClosedPortToo) {
  ASSERT_TRUE(link.ClosePort());
  EchoHandshakeWith("U");
  EXPECT_TRUE(link.ReconnectAndSync());
  EXPECT_TRUE(commPort.CommPortReady());
}

TEST_F(IspLinkTest, ResetMachineReopensAndPulsesRtsWithDtrOff) {
  EchoHandshakeWith("U");
  ASSERT_TRUE(link.OnLineTest());
  port.stamps.clear();
  const std::int64_t start = Now();

  ASSERT_TRUE(link.ResetMachine());
  const auto at = [start](int ms, const char* what) {
    return std::to_string(start + ms) + " " + what;
  };
  // DTR drops at once, RTS rises 11 ms later and falls 101 ms after that. This happens only after
  // the port is reopened, which is why `opened` counts two.
  EXPECT_EQ(port.stamps,
            (std::vector<std::string>{at(0, "dtr off"), at(11, "rts on"), at(112, "rts off")}));
  EXPECT_EQ(port.opened.size(), 2u);
  EXPECT_TRUE(commPort.CommPortReady());
  EXPECT_TRUE(link.BootLoaderSynced());  // its callers decide about the flags
}

TEST_F(IspLinkTest, ResetMachineReportsAFailedReopen) {
  port.failures["/dev/ttyS0"] = OpenFailure::Busy;
  view.Clear();
  EXPECT_FALSE(link.ResetMachine());
  EXPECT_FALSE(commPort.CommPortReady());
  // A failed reopen touches no modem line; the busy box comes first, then the reset's operation
  // line.
  EXPECT_TRUE(port.lineEvents.empty());
  EXPECT_EQ(view.calls, (std::vector<std::string>{"box[" + std::string(kTitle) +
                                                      "|none|ok]: " + failure_words::kBusyPortText,
                                                  "op: " + std::string(kResetReopenFailedText)}));
}

TEST_F(IspLinkTest, ResetMachineOnAPortWithoutModemLinesStillSucceeds) {
  // The reset succeeds even when every line change is refused.
  port.linesWork = false;
  EXPECT_TRUE(link.ResetMachine());
}

}  // namespace
}  // namespace corvane::isp
