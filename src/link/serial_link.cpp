#include "link/serial_link.h"

#include <algorithm>

#include "data/hex_text.h"
#include "link/frame.h"

namespace corvane::link {

SerialLink::SerialLink(CommPort& commPort, platform::Timing timing, platform::MainView& view,
                       const devices::CurrentDevice& device, int headerWaitMs)
    : commPort_(commPort),
      timing_(timing),
      view_(view),
      device_(device),
      headerWaitMs_(headerWaitMs) {}

void SerialLink::ReportPortNotReady() {
  view_.SetOperationLine(kPortNotReadyText);
}

bool SerialLink::SendCommand() {
  if (!commPort_.CommPortReady()) {
    ReportPortNotReady();
    return false;
  }
  // A failed write shows up as the reply timeout, which names the fault to the user.
  commPort_.port().Write(std::span<const std::uint8_t>(SendFrame.data(), SendLength));
  return true;
}

void SerialLink::ClearReceiveBuffer() {
  if (!commPort_.CommPortReady()) {
    ReportPortNotReady();
    return;
  }
  platform::SerialPort& port = commPort_.port();
  port.Read(port.BytesAvailable());
}

std::size_t SerialLink::WaitForBytes(std::size_t count, int waitMs) {
  timing_.timer.ClearTimedOut();
  timing_.timer.Start(waitMs);
  // Look before the first pump: a reply that came whole with its header raises no new event,
  // and a blocking pump would sit out the whole wait for it.
  // A port that closes underneath (its adapter pulled) ends the wait: nothing more can come.
  std::size_t available = commPort_.port().BytesAvailable();
  while (available < count && !timing_.timer.TimedOut() && commPort_.CommPortReady()) {
    timing_.pump.Pump();
    available = commPort_.port().BytesAvailable();
  }
  return available;
}

bool SerialLink::ReadReceivedBytes(std::uint8_t n) {
  const std::size_t length = std::clamp<std::size_t>(n, kReplyHeaderLength, kFrameCells);
  platform::SerialPort& port = commPort_.port();

  const std::size_t header = WaitForBytes(kReplyHeaderLength, headerWaitMs_);
  // Bytes that arrive in the turn the timer fires are too late, as with a real window timer.
  if (timing_.timer.TimedOut() || header < kReplyHeaderLength) {
    timing_.timer.Stop();
    ReceivedCount = static_cast<std::uint8_t>(std::min<std::size_t>(header, 255));
    return false;
  }
  timing_.timer.Stop();
  ReceivedCount = kReplyHeaderLength;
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
  std::copy_n(rest.begin(), std::min(bodyLength, rest.size()),
              ReplyBuff.begin() + kReplyHeaderLength);
  return true;
}

bool SerialLink::WaitForReply(std::uint8_t n) {
  while (true) {
    if (!ReadReceivedBytes(n)) return false;
    if (!IsBusy(ReplyBuff[0], ReplyBuff[1])) {
      view_.HideSpinner();
      return true;
    }
    if (SpinnerIndex >= kSpinnerCharacters.size()) SpinnerIndex = 0;
    view_.SetSpinner(kSpinnerCharacters[SpinnerIndex]);
    ++SpinnerIndex;
  }
}

bool SerialLink::ReceiveReply(std::uint8_t n) {
  if (!commPort_.CommPortReady()) {
    ReportPortNotReady();
    return false;
  }
  bool replied = WaitForReply(n);
  for (int attempt = 0; !replied && attempt < kResendRequests && commPort_.CommPortReady() &&
                        !(stop_ != nullptr && stop_->Requested());
       ++attempt) {
    ClearReceiveBuffer();
    LoadSendFrame(ResendRequestFrame(n));
    SendCommand();
    replied = WaitForReply(n);
  }
  if (replied) return CheckReplyFrame();
  // A port that went away during a wait (its adapter pulled) is said so, not resent into.
  if (!commPort_.CommPortReady()) {
    ReportPortNotReady();
    return false;
  }
  view_.ShowMessage({ReceivedCount < kReplyHeaderLength ? kHeaderTimeoutText : kBodyTimeoutText,
                     kCheckTitle, platform::MessageIcon::Error});
  return false;
}

bool SerialLink::CheckReplyFrame() {
  const char* fault = nullptr;
  if (!IsOk(ReplyBuff[0], ReplyBuff[1]) && !IsError(ReplyBuff[0], ReplyBuff[1])) {
    fault = kBadHeadText;
  } else if (device_.DeviceSelected && ReplyBuff[2] != device_.DeviceCode) {
    fault = kDeviceCodeText;
  } else if (ReceivedCount == 0 ||
             ReplyBuff[ReceivedCount - 1] !=
                 SumReplyFrame(static_cast<std::uint8_t>(ReceivedCount - 1))) {
    fault = kBadChecksumText;
  }
  if (fault == nullptr) return true;
  view_.ShowMessage({fault, kAttentionTitle, platform::MessageIcon::Error});
  return false;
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
