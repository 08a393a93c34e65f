#include "isp/isp_link.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "isp/isp_records.h"
#include "link/link_texts.h"
#include "link/serial_link.h"
#include "protocol/texts.h"
#include "text/text.h"

namespace corvane::isp {

IspLink::IspLink(link::CommPort& commPort, platform::Timing timing, link::Reporter& reporter)
    : commPort_(commPort), timing_(timing), reporter_(reporter) {}

link::Result IspLink::Report(link::Failure failure) {
  reporter_.Found(failure);
  return failure;
}

link::Result IspLink::PortNotReady() {
  return Report(link::MakeFailure(link::FailureKind::PortNotReady, link::Notice::PortNotReady));
}

link::Result IspLink::ClosePort() {
  if (!commPort_.CommPortReady()) return PortNotReady();
  commPort_.Close();
  return {};
}

link::Result IspLink::SendCommand() {
  if (!commPort_.CommPortReady()) return PortNotReady();
  const std::vector<std::uint8_t> bytes(commandText_.begin(), commandText_.end());
  // A write that fails is heard as the reply that does not come.
  if (!commPort_.port().Write(bytes)) return link::FailureKind::PortNotReady;
  return {};
}

link::Result IspLink::ClearReceiveBuffer() {
  if (!commPort_.CommPortReady()) return PortNotReady();
  if (owedLength_ > 0) {
    AwaitOwedReply();
  } else if (replyMayBeLate_) {
    AwaitQuietLine();
  }
  commPort_.port().DiscardInput();
  // Reading a device that went away (its adapter pulled) is what tells us it is gone.
  if (!commPort_.CommPortReady()) return PortNotReady();
  return {};
}

bool IspLink::StopRequested() const {
  return stop_ != nullptr && stop_->Requested();
}

void IspLink::AwaitQuietLine() {
  platform::SerialPort& port = commPort_.port();
  const std::int64_t start = timing_.clock.NowMs();
  while (commPort_.CommPortReady() && timing_.clock.NowMs() - start < kLateReplyLimitMs) {
    timing_.timer.Start(kLateReplyQuietMs);
    while (port.BytesAvailable() == 0 && !timing_.timer.TimedOut() && commPort_.CommPortReady() &&
           !StopRequested()) {
      timing_.pump.Pump();
    }
    // A stop ends the wait; the next clear waits again.
    if (StopRequested()) {
      timing_.timer.Stop();
      return;
    }
    if (port.BytesAvailable() == 0) break;
    port.Read(port.BytesAvailable());
  }
  timing_.timer.Stop();
  replyMayBeLate_ = false;
}

void IspLink::AwaitOwedReply() {
  platform::SerialPort& port = commPort_.port();
  // Counts the reply's characters as they come: once they are all in, a short quiet will do.
  std::size_t held = 0;
  while (commPort_.CommPortReady() && !StopRequested()) {
    const std::int64_t now = timing_.clock.NowMs();
    const std::int64_t until = held >= owedLength_ ? now + link::kSettledQuietMs : owedUntilMs_;
    if (now >= until) break;
    timing_.timer.Start(static_cast<int>(until - now));
    while (port.BytesAvailable() == 0 && !timing_.timer.TimedOut() && commPort_.CommPortReady() &&
           !StopRequested()) {
      timing_.pump.Pump();
    }
    if (port.BytesAvailable() == 0) break;  // quiet after the reply, or its time is over
    held += port.Read(port.BytesAvailable()).size();
  }
  timing_.timer.Stop();
  // A stop leaves the reply owed for the next clear.
  if (!StopRequested()) owedLength_ = 0;
}

void IspLink::OweReply(int n, int withinMs) {
  owedLength_ = n < 0 ? 0 : static_cast<std::size_t>(n);
  owedUntilMs_ = timing_.clock.NowMs() + withinMs;
}

link::Result IspLink::WaitForReply(int n) {
  platform::SerialPort& port = commPort_.port();
  const std::size_t wanted = n < 0 ? 0 : static_cast<std::size_t>(n);
  timing_.timer.Start(kReplyWaitMs);
  // The characters are taken as they come, so that a refusal, which ends the reply short, is
  // seen at once instead of waited out as a reply that never came whole.
  std::string reply;
  const auto take = [&] {
    const std::vector<std::uint8_t> bytes = port.Read(port.BytesAvailable());
    reply.append(bytes.begin(), bytes.end());
  };
  // Look before pumping: a reply already held must not wait for the next event.
  take();
  platform::StopGrace grace(stop_);
  bool stoppingShown = false;
  const auto complete = [&] { return reply.size() >= wanted || EndsInRefusal(reply); };
  while (!complete() && !timing_.timer.TimedOut() && commPort_.CommPortReady()) {
    // A reply not begun soon after a stop is still waited out, so that it never reaches the
    // next command or the next run; the user is told why the stop takes a moment.
    if (reply.empty() && !stoppingShown && grace.Over(timing_)) {
      stoppingShown = true;
      reporter_.SetOperationLine(text::Tr(link::kStoppingText));
    }
    timing_.pump.Pump();
    take();
  }
  const std::size_t held = reply.size();

  // A port that closed underneath (its adapter pulled) ends the wait: nothing more can come.
  if (!timing_.timer.TimedOut() && !complete()) {
    timing_.timer.Stop();
    return PortNotReady();
  }
  if (timing_.timer.TimedOut()) {
    // After a stop the whole wait has been sat out, and the stop is what the command reports.
    if (StopRequested()) return link::FailureKind::Stopped;
    replyMayBeLate_ = true;
    // Part of a reply is still a reply that did not come whole: the same words either way.
    link::Failure failure = link::MakeFailure(
        held == 0 ? link::FailureKind::HeaderTimeout : link::FailureKind::BodyTimeout,
        link::Notice::HeaderTimeout);
    failure.expected = static_cast<std::uint32_t>(wanted);
    failure.found = static_cast<std::uint32_t>(held);
    return Report(failure);
  }
  timing_.timer.Stop();
  take();
  replyText_ = std::move(reply);
  return {};
}

link::Result IspLink::ReceiveReply(int n) {
  if (!commPort_.CommPortReady()) return PortNotReady();
  link::Result replied = WaitForReply(n);
  if (replied) return replied;
  // A wait that ended after a stop is the command's to report.
  if (commPort_.CommPortReady() && !StopRequested()) {
    reporter_.Found(link::Told(replied.failure(), link::Notice::NoReply));
  }
  return replied;
}

link::Result IspLink::Handshake() {
  // A port without modem lines (a pseudo-terminal, some adapters) refuses them; the boot loader
  // may then already be listening, so the handshake goes on.
  platform::SerialPort& port = commPort_.port();
  port.SetDtr(true);
  // A chip reset answers nothing it was asked before; without the lines it may still answer.
  if (port.SetRts(true)) owedLength_ = 0;
  platform::DelayMs(timing_, kResetPulseMs);
  port.SetRts(false);

  ClearReceiveBuffer();
  // Nothing goes on the wire once a stop is requested.
  if (StopRequested()) return link::FailureKind::Stopped;
  for (int k = 0; k < kHandshakeCharacters; ++k) {
    SetCommandText(kUCharacter);
    SendCommand();
    platform::DelayMs(timing_, kHandshakeSpacingMs);
  }
  if (link::Result replied = ReceiveReply(kHandshakeCharacters); !replied) return replied;

  if (replyText_.size() >= 2 && replyText_.ends_with("UU")) {
    bootLoaderSynced_ = true;
    return {};
  }
  if (StopRequested()) return link::FailureKind::Stopped;
  return Report(link::MakeFailure(link::FailureKind::NoHandshake, link::Notice::WrongBaud));
}

link::Result IspLink::OnLineTest() {
  reporter_.SetOperationLine(text::Tr(protocol::kOnLineStartText));
  if (link::Result synced = Handshake(); !synced) return synced;
  reporter_.OnLineSucceeded();
  return {};
}

link::Result IspLink::ReconnectAndSync() {
  if (commPort_.CommPortReady()) ClosePort();
  if (link::Result opened = commPort_.InitCommPort(commPort_.CurrentCommPort()); !opened) {
    return Report(link::Told(opened.failure(), link::Notice::ReopenFailed));
  }
  return Handshake();
}

link::Result IspLink::ResetMachine() {
  if (!commPort_.CommPortReady()) return PortNotReady();
  ClosePort();
  if (link::Result opened = commPort_.InitCommPort(commPort_.CurrentCommPort()); !opened) {
    return Report(link::Told(opened.failure(), link::Notice::ResetReopenFailed));
  }
  platform::SerialPort& port = commPort_.port();
  port.SetDtr(false);
  platform::DelayMs(timing_, kUserResetDtrSettleMs);
  if (port.SetRts(true)) owedLength_ = 0;
  platform::DelayMs(timing_, kUserResetPulseMs);
  port.SetRts(false);
  return {};
}

}  // namespace corvane::isp
