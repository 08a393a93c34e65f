#include "link/serial_link.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/hex_text.h"
#include "link/frame.h"
#include "link/link_texts.h"
#include "text/text.h"

namespace corvane::link {

namespace {

// Drops the whole replies of `n` bytes, busy frames and stray bytes from the front of `bytes`;
// a frame still incomplete stays. Returns how many replies were dropped.
int DropWholeReplies(std::vector<std::uint8_t>& bytes, std::size_t n) {
  int replies = 0;
  std::size_t i = 0;
  while (bytes.size() - i >= 2) {
    const std::size_t left = bytes.size() - i;
    if (IsBusy(bytes[i], bytes[i + 1])) {
      if (left < kReplyHeaderLength) break;
      i += kReplyHeaderLength;
    } else if (IsOk(bytes[i], bytes[i + 1]) || IsError(bytes[i], bytes[i + 1])) {
      if (left < n) break;
      i += n;
      ++replies;
    } else {
      ++i;
    }
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
  return replies;
}

}  // namespace

SerialLink::SerialLink(CommPort& commPort, platform::Timing timing, Reporter& reporter,
                       const devices::CurrentDevice& device, int headerWaitMs)
    : commPort_(commPort),
      timing_(timing),
      reporter_(reporter),
      device_(device),
      headerWaitMs_(headerWaitMs) {}

Result SerialLink::Report(FailureKind kind, Notice notice) {
  const Failure failure = MakeFailure(kind, notice);
  reporter_.Found(failure);
  return failure;
}

Result SerialLink::ReportPortNotReady() {
  return Report(FailureKind::PortNotReady, Notice::PortNotReady);
}

Result SerialLink::SendCommand() {
  if (!commPort_.CommPortReady()) return ReportPortNotReady();
  // A failed write shows up as the reply timeout, which names the fault to the user.
  commPort_.port().Write(std::span<const std::uint8_t>(SendFrame.data(), SendLength));
  return {};
}

Result SerialLink::ClearReceiveBuffer() {
  if (!commPort_.CommPortReady()) return ReportPortNotReady();
  platform::SerialPort& port = commPort_.port();
  bool flush = true;
  if (owedReplies_ > 0) {
    if (Result dropped = DiscardLateReplies(); !dropped) return dropped;
  } else if (trusted_ && !FreshOpening()) {
    if (!surplus_.empty() || port.BytesAvailable() > 0 || port.HeldByDriver() > 0) {
      return ReportUnaskedBytes();
    }
    // Nothing is owed and the line, the driver's queue included, was just seen empty: a flush
    // could only drop unseen a byte that arrives meanwhile.
    flush = false;
  }
  surplus_.clear();
  if (flush) port.DiscardInput();
  // Reading a device that went away (its adapter pulled) is what tells us it is gone.
  if (!commPort_.CommPortReady()) return ReportPortNotReady();
  return {};
}

Result SerialLink::ConfirmQuiet() {
  if (!trusted_ || !commPort_.CommPortReady()) return {};
  if (deferQuiet_) {
    platform::SerialPort& port = commPort_.port();
    if (!surplus_.empty() || port.BytesAvailable() > 0 || port.HeldByDriver() > 0) {
      return ReportUnaskedBytes();
    }
    quietPending_ = true;
    return {};
  }
  if (surplus_.empty() && WaitForBytes(1, kQuietCheckMs) == 0) {
    timing_.timer.Stop();
    return {};
  }
  timing_.timer.Stop();
  return ReportUnaskedBytes();
}

Result SerialLink::EndDeferredQuiet() {
  deferQuiet_ = false;
  if (!std::exchange(quietPending_, false)) return {};
  return ConfirmQuiet();
}

bool SerialLink::TookAnEarlierRunsReply() {
  if (!trusted_ || !commPort_.CommPortReady()) return false;
  if (surplus_.empty() && WaitForBytes(1, kQuietCheckMs) == 0) {
    timing_.timer.Stop();
    return false;
  }
  // Busy frames may still come before the answer to this request: each one restarts the wait.
  platform::SerialPort& port = commPort_.port();
  const std::int64_t start = timing_.clock.NowMs();
  while (commPort_.CommPortReady() && timing_.clock.NowMs() - start < kBusyLimitMs &&
         WaitForBytes(1, kSettledQuietMs) > 0) {
    port.Read(port.BytesAvailable());
  }
  timing_.timer.Stop();
  surplus_.clear();
  trusted_ = false;
  return true;
}

Result SerialLink::ReportUnaskedBytes() {
  trusted_ = false;
  surplus_.clear();
  commPort_.port().DiscardInput();
  return Report(FailureKind::StrayReply, Notice::StrayReply);
}

Result SerialLink::DiscardLateReplies() {
  platform::SerialPort& port = commPort_.port();
  const std::int64_t start = timing_.clock.NowMs();
  std::vector<std::uint8_t> pending = std::move(surplus_);
  surplus_.clear();
  int seen = DropWholeReplies(pending, owedLength_);
  // A stop ends the wait; the replies still owed are then awaited by the next clear.
  while (commPort_.CommPortReady() && timing_.clock.NowMs() - start < kBusyLimitMs &&
         !StopRequested()) {
    const int quietMs = seen < owedReplies_ ? owedWaitMs_ : kSettledQuietMs;
    if (WaitForBytes(1, quietMs) == 0) break;
    const auto bytes = port.Read(port.BytesAvailable());
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    seen += DropWholeReplies(pending, owedLength_);
  }
  timing_.timer.Stop();
  if (StopRequested()) {
    owedReplies_ = std::max(owedReplies_ - seen, 0);
    return {};
  }
  // A reply has no address: one more than was owed, or a part of one, cannot be placed.
  const bool unplaced = seen > owedReplies_ || !pending.empty();
  doubtful_ = seen < owedReplies_;
  owedReplies_ = 0;
  if (unplaced) return ReportUnaskedBytes();
  return {};
}

std::size_t SerialLink::WaitForBytes(std::size_t count, int waitMs) {
  timing_.timer.ClearTimedOut();
  timing_.timer.Start(waitMs);
  // Look before the first pump: a reply that came whole with its header raises no new event,
  // and a blocking pump would sit out the whole wait for it.
  // A port that closes underneath (its adapter pulled) ends the wait: nothing more can come.
  std::size_t available = commPort_.port().BytesAvailable();
  platform::StopGrace grace(stop_);
  while (available < count && !timing_.timer.TimedOut() && commPort_.CommPortReady()) {
    // A reply not begun soon after a stop is still waited out, or it would meet the next
    // command (in this run or the next one); the user is told why the stop takes a moment.
    if (available == 0 && !heard_ && !stoppingShown_ && grace.Over(timing_)) {
      stoppingShown_ = true;
      reporter_.SetOperationLine(text::Tr(kStoppingText));
    }
    timing_.pump.Pump();
    available = commPort_.port().BytesAvailable();
  }
  return available;
}

bool SerialLink::ReadReceivedBytes(std::uint8_t n) {
  const std::size_t length = std::clamp<std::size_t>(n, kReplyHeaderLength, kFrameCells);
  platform::SerialPort& port = commPort_.port();

  surplus_.clear();
  const std::size_t header = WaitForBytes(kReplyHeaderLength, headerWaitMs_);
  // Bytes that arrive in the turn the timer fires are too late, as with a real window timer.
  if (timing_.timer.TimedOut() || header < kReplyHeaderLength) {
    timing_.timer.Stop();
    ReceivedCount = static_cast<std::uint8_t>(std::min<std::size_t>(header, 255));
    return false;
  }
  timing_.timer.Stop();
  ReceivedCount = kReplyHeaderLength;
  heard_ = true;
  const auto head = port.Read(kReplyHeaderLength);
  std::copy(head.begin(), head.end(), ReplyBuff.begin());
  if (IsBusy(ReplyBuff[0], ReplyBuff[1]) || length == kReplyHeaderLength) return true;

  const std::size_t bodyLength = length - kReplyHeaderLength;
  const std::size_t body = WaitForBytes(bodyLength, kBodyWaitMs);
  if (timing_.timer.TimedOut() || body < bodyLength) {
    timing_.timer.Stop();
    ReceivedCount =
        static_cast<std::uint8_t>(std::min<std::size_t>(kReplyHeaderLength + body, 255));
    return false;
  }
  timing_.timer.Stop();
  ReceivedCount = static_cast<std::uint8_t>(length);
  const auto rest = port.Read(port.BytesAvailable());
  // What came after the reply may be the start of a late twin, which the next clear counts.
  if (rest.size() > bodyLength) surplus_.assign(rest.begin() + bodyLength, rest.end());
  std::copy_n(rest.begin(), std::min(bodyLength, rest.size()),
              ReplyBuff.begin() + kReplyHeaderLength);
  return true;
}

bool SerialLink::WaitForReply(std::uint8_t n) {
  const std::int64_t start = timing_.clock.NowMs();
  busyTooLong_ = false;
  stoppedWhileBusy_ = false;
  while (true) {
    if (!ReadReceivedBytes(n)) return false;
    if (!IsBusy(ReplyBuff[0], ReplyBuff[1])) {
      reporter_.HideSpinner();
      return true;
    }
    if (SpinnerIndex >= kSpinnerCharacters.size()) SpinnerIndex = 0;
    reporter_.SetSpinner(kSpinnerCharacters[SpinnerIndex]);
    ++SpinnerIndex;
    // A programmer that stays busy could keep a stop waiting for minutes; its reply stays owed.
    if (StopRequested()) {
      stoppedWhileBusy_ = true;
      ReceivedCount = 0;
      return false;
    }
    // Each busy frame restarts the wait, but a programmer busy for ever must not hang us.
    if (timing_.clock.NowMs() - start >= kBusyLimitMs) {
      busyTooLong_ = true;
      return false;
    }
  }
}

Result SerialLink::ReceiveReply(std::uint8_t n) {
  if (!commPort_.CommPortReady()) return ReportPortNotReady();
  trusted_ = false;
  heard_ = false;
  stoppingShown_ = false;
  exchangedOpening_ = commPort_.Openings();
  const std::int64_t askedAtMs = timing_.clock.NowMs();
  const bool doubtful = std::exchange(doubtful_, false);
  // A request is owed its reply until some of it comes (a short one was answered), or until its
  // whole wait has been sat out after a stop: the programmer's own time is over by then.
  auto answered = [this](bool replied) {
    if (replied) return true;
    if (busyTooLong_ || stoppedWhileBusy_) return false;
    return ReceivedCount > 0 || StopRequested();
  };
  bool replied = WaitForReply(n);
  int owed = answered(replied) ? 0 : 1;
  // A resend to a programmer stuck busy would only be answered with more busy frames; after a
  // stop, a reply that did not come is not asked for again.
  for (int attempt = 0; !replied && !busyTooLong_ && attempt < kResendRequests &&
                        commPort_.CommPortReady() && !StopRequested();
       ++attempt) {
    commPort_.port().DiscardInput();
    LoadSendFrame(ResendRequestFrame(n));
    SendCommand();
    replied = WaitForReply(n);
    if (!answered(replied)) ++owed;
  }
  // Each request not answered here may still be answered, late, into the next exchange.
  owedReplies_ = owed;
  owedLength_ = n;
  // Taken after resend requests, the reply may answer the first of them: the others' replies
  // then come as late as it did, one behind the other.
  const std::int64_t tookMs = timing_.clock.NowMs() - askedAtMs;
  owedWaitMs_ =
      replied ? static_cast<int>(std::min<std::int64_t>(tookMs, ReplyWaitMs())) + kOwedReplySlackMs
              : headerWaitMs_;
  if (replied) {
    Result checked = CheckReplyFrame();
    trusted_ = checked && owed == 0;
    if (!checked || !doubtful || owed > 0) return checked;
    // A reply given up on may have been taken for this one, with this one's own behind it.
    const bool followed = !surplus_.empty() || WaitForBytes(1, kSettledQuietMs) > 0;
    timing_.timer.Stop();
    if (followed) return ReportUnaskedBytes();
    return checked;
  }
  // A port that went away during a wait (its adapter pulled) is said so, not resent into.
  if (!commPort_.CommPortReady()) return ReportPortNotReady();
  // The stop that ended the wait is the command's to report.
  if (StopRequested()) return FailureKind::Stopped;
  if (busyTooLong_) return Report(FailureKind::BusyTooLong, Notice::BusyTooLong);
  if (ReceivedCount < kReplyHeaderLength) {
    return Report(FailureKind::HeaderTimeout, Notice::HeaderTimeout);
  }
  return Report(FailureKind::BodyTimeout, Notice::BodyTimeout);
}

Result SerialLink::CheckReplyFrame() {
  Failure failure;
  if (!IsOk(ReplyBuff[0], ReplyBuff[1]) && !IsError(ReplyBuff[0], ReplyBuff[1])) {
    failure = MakeFailure(FailureKind::BadHead, Notice::BadHead);
    failure.found = static_cast<std::uint32_t>(ReplyBuff[0] << 8 | ReplyBuff[1]);
  } else if (device_.DeviceSelected && ReplyBuff[2] != device_.DeviceCode) {
    failure = MakeFailure(FailureKind::WrongDeviceCode, Notice::WrongDeviceCode);
    failure.expected = device_.DeviceCode;
    failure.found = ReplyBuff[2];
  } else if (ReceivedCount == 0 ||
             ReplyBuff[ReceivedCount - 1] !=
                 SumReplyFrame(static_cast<std::uint8_t>(ReceivedCount - 1))) {
    failure = MakeFailure(FailureKind::BadChecksum, Notice::BadChecksum);
    if (ReceivedCount > 0) {
      failure.expected = SumReplyFrame(static_cast<std::uint8_t>(ReceivedCount - 1));
      failure.found = ReplyBuff[ReceivedCount - 1];
    }
  }
  if (!failure) return {};
  reporter_.Found(failure);
  return failure;
}

std::uint8_t SerialLink::SumSendFrame(std::uint8_t k) const {
  return FrameSum(
      std::span<const std::uint8_t>(SendFrame.data(), std::min<std::size_t>(k, kFrameCells)));
}

std::uint8_t SerialLink::SumReplyFrame(std::uint8_t k) const {
  return FrameSum(
      std::span<const std::uint8_t>(ReplyBuff.data(), std::min<std::size_t>(k, kFrameCells)));
}

std::string SerialLink::ReplyFrameToHex() const {
  std::string text;
  const std::size_t count = std::min<std::size_t>(ReceivedCount, kFrameCells);
  for (std::size_t i = 0; i < count; ++i) {
    data::AppendByteHex(text, ReplyBuff[i]);
    text.push_back(' ');
  }
  return text;
}

void SerialLink::LoadSendFrame(std::span<const std::uint8_t> frame) {
  const std::size_t length = std::min(frame.size(), kFrameCells);
  std::copy_n(frame.begin(), length, SendFrame.begin());
  SendLength = static_cast<std::uint8_t>(length);
}

}  // namespace corvane::link
