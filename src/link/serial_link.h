#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/current_device.h"
#include "link/comm_port.h"
#include "link/failure.h"
#include "link/reporter.h"
#include "platform/stop_request.h"
#include "platform/timing.h"

namespace corvane::link {

inline constexpr std::size_t kFrameCells = 149;
inline constexpr int kProgrammerHeaderWaitMs = 3000;
inline constexpr int kAt29c256HeaderWaitMs = 10000;
inline constexpr int kBodyWaitMs = 5000;
inline constexpr int kResendRequests = 3;
// A programmer that sends nothing but busy frames for this long is taken to be stuck.
inline constexpr int kBusyLimitMs = 120000;
// Once every reply still owed has come, the line must stay this quiet before the next command.
inline constexpr int kSettledQuietMs = 100;
// After a command's last exchange the line is watched this long for a reply nobody asked for:
// enough for the next byte of a reply already on its way, far short of a reply wait.
inline constexpr int kQuietCheckMs = 10;
// A reply's twins may come as late as it did, a little more for the programmer's turnaround and
// the line's jitter.
inline constexpr int kOwedReplySlackMs = 500;

// The busy spinner's characters, shown in turn for successive busy frames.
inline constexpr std::array<const char*, 4> kSpinnerCharacters{"|", "/", "-", "\\"};

// One command frame out, one checked reply frame back, with the programmer's busy frames,
// resend requests and timeouts. Each failure is reported as it is found and returned as the
// result. Waits poll the port while pumping events; the reply timer's
// flag ends them. There is one pair of buffers: exchanges must not overlap.
class SerialLink {
 public:
  SerialLink(CommPort& commPort, platform::Timing timing, Reporter& reporter,
             const devices::CurrentDevice& device, int headerWaitMs);

  // Writes SendFrame cells 0 to SendLength-1 in one write.
  Result SendCommand();
  // Discards whatever the line holds, the driver's buffer included; after a trusted reply with
  // nothing owed the line is only looked at, as a flush there has nothing to drop. After an
  // exchange that left replies owed, first waits for each of them and drops it, so that no late
  // reply is taken for the next one: after a reply that came only after resend requests, each owed
  // reply is given as long as that reply took (the reply wait at most) and kOwedReplySlackMs; after
  // a time-out, one header wait of quiet. A stop ends that wait, the replies still owed. A stray
  // reply when bytes came after a trusted reply although none was owed, or more replies or parts of
  // one came than were owed; port not ready when it is not.
  Result ClearReceiveBuffer();
  // After a command's last exchange: success when the line stays quiet for kQuietCheckMs; else a
  // stray reply. Nothing to check after an exchange that failed. While quiet waits are deferred,
  // it only looks (what was read past the reply, the port's buffer, the driver's queue) and
  // leaves the wait to EndDeferredQuiet: the next command's clear looks again before it sends.
  Result ConfirmQuiet();
  // Between commands that follow one another nothing is owed after a trusted reply, so one quiet
  // wait at the end serves them all.
  void DeferQuietWaits(bool on) {
    deferQuiet_ = on;
    quietPending_ = false;
  }
  // Ends the deferral: the one quiet wait a deferred check left, on the line as the last
  // exchange left it.
  Result EndDeferredQuiet();
  // No exchange has been made on the port as it is open now.
  bool FreshOpening() const { return exchangedOpening_ != commPort_.Openings(); }
  // After the first reply on a fresh opening: true when more bytes follow it within
  // kQuietCheckMs, so that the reply taken was one an earlier, stopped run left owed and the
  // answer to this request came behind it. The line is then drained until it falls quiet.
  bool TookAnEarlierRunsReply();
  // A complete reply of n bytes (6 to 149) that passed CheckReplyFrame is in ReplyBuff. When
  // the last clear gave up on replies still owed, the reply must be followed by
  // kSettledQuietMs of quiet: a reply behind it means the one taken was a late one, a stray reply.
  Result ReceiveReply(std::uint8_t n);
  // A complete reply other than a busy frame has arrived; busy frames turn the spinner. Gives up
  // once busy frames alone have come for kBusyLimitMs, and at the first busy frame after a stop.
  bool WaitForReply(std::uint8_t n);
  // A busy frame or a complete reply of n bytes has arrived within the waits. After a stop a
  // reply not begun is still awaited to the end of the header wait, with the stopping text
  // shown, so that it never reaches the next command or the next run.
  bool ReadReceivedBytes(std::uint8_t n);
  Result CheckReplyFrame();

  std::uint8_t SumSendFrame(std::uint8_t k) const;
  std::uint8_t SumReplyFrame(std::uint8_t k) const;
  // "4F 4B 41 00 00 DB ": each received byte and a blank.
  std::string ReplyFrameToHex() const;

  // Copies a built frame into SendFrame and sets SendLength.
  void LoadSendFrame(std::span<const std::uint8_t> frame);
  bool ReplyTimedOut() const { return timing_.timer.TimedOut(); }
  // After a stop request a reply that did not come is not asked for again, and busy frames end
  // the wait.
  void SetStopRequest(const platform::StopRequest& stop) { stop_ = &stop; }
  int HeaderWaitMs() const { return headerWaitMs_; }
  // The longest a request's reply is waited for, its resend requests included.
  int ReplyWaitMs() const { return headerWaitMs_ * (1 + kResendRequests); }
  // Replies the programmer may still send for requests of the last exchange: those that got
  // no answer at all (a short body is an answer).
  int OwedReplies() const { return owedReplies_; }
  CommPort& commPort() { return commPort_; }

  std::array<std::uint8_t, kFrameCells> SendFrame{};
  std::uint8_t SendLength = 0;
  std::array<std::uint8_t, kFrameCells> ReplyBuff{};
  std::uint8_t ReceivedCount = 0;
  // Never reset: the spinner carries on from one exchange to the next.
  std::uint8_t SpinnerIndex = 0;

 private:
  // Pumps until the port holds `count` bytes or the timer fires; the count last seen.
  std::size_t WaitForBytes(std::size_t count, int waitMs);
  Result ReportPortNotReady();
  Result Report(FailureKind kind, Notice notice);
  // Reads and drops the replies still owed, until they are all in or their wait is over. A stray
  // reply when more came than were owed, or part of one.
  Result DiscardLateReplies();
  bool StopRequested() const { return stop_ != nullptr && stop_->Requested(); }
  // Reports bytes nobody asked for and drops them.
  Result ReportUnaskedBytes();

  CommPort& commPort_;
  platform::Timing timing_;
  Reporter& reporter_;
  const devices::CurrentDevice& device_;
  int headerWaitMs_;
  int owedReplies_ = 0;
  std::uint8_t owedLength_ = 0;
  // How long each owed reply is waited for, from the last bytes heard.
  int owedWaitMs_ = 0;
  // The last clear gave up on owed replies: one may still come ahead of the next answer.
  bool doubtful_ = false;
  bool busyTooLong_ = false;
  bool deferQuiet_ = false;
  bool quietPending_ = false;      // a deferred check looked but did not wait
  bool stoppedWhileBusy_ = false;  // the last wait ended on a busy frame after a stop
  // Bytes read after the last reply's end, dropped from the reply but not yet accounted for.
  std::vector<std::uint8_t> surplus_;
  const platform::StopRequest* stop_ = nullptr;
  bool heard_ = false;          // the programmer has answered in this exchange (busy frames too)
  bool stoppingShown_ = false;  // the stopping text is on the operation line for this exchange
  // The last exchange ended with a checked reply and nothing owed: on the port as it was open
  // then, any byte after it was asked for by nobody.
  bool trusted_ = false;
  std::uint32_t exchangedOpening_ = 0;  // the opening the last exchange was made on
};

}  // namespace corvane::link
