#include "protocol/frame_protocol.h"

#include <algorithm>
#include <utility>

#include "data/dump.h"
#include "data/hex_text.h"
#include "link/frame.h"
#include "protocol/frames.h"
#include "text/text.h"

namespace corvane::protocol {

FrameProtocol::FrameProtocol(link::CommPort& commPort, platform::Timing timing,
                             link::Reporter& reporter, devices::CurrentDevice& device,
                             data::DataBuff& buffer, int headerWaitMs,
                             const platform::StopRequest& stop)
    : link_(commPort, timing, reporter, device, headerWaitMs),
      reporter_(reporter),
      device_(device),
      buffer_(buffer),
      stop_(stop) {
  link_.SetStopRequest(stop_);
}

link::Result FrameProtocol::Exchange(const std::vector<std::uint8_t>& frame,
                                     std::uint8_t replyLength) {
  // The command that asked for a stop reports it; nothing more goes on the wire.
  if (stop_.Requested()) return link::FailureKind::Stopped;
  // The clear has told the user what was wrong (the port, bytes nobody asked for); once is
  // enough. It may have waited for late replies, long enough for a stop to come meanwhile.
  if (link::Result cleared = link_.ClearReceiveBuffer(); !cleared) return cleared;
  if (stop_.Requested()) return link::FailureKind::Stopped;
  const bool fresh = link_.FreshOpening();
  link_.LoadSendFrame(frame);
  link_.SendCommand();
  if (link::Result replied = link_.ReceiveReply(replyLength); !replied) return replied;
  // A run stopped while the programmer was busy leaves its reply owed to whoever opens the port
  // next: that reply came first, this request's behind it. Asked again, the answer is ours.
  if (!fresh || !link_.TookAnEarlierRunsReply()) return {};
  if (stop_.Requested()) return link::FailureKind::Stopped;
  link_.LoadSendFrame(frame);
  link_.SendCommand();
  return link_.ReceiveReply(replyLength);
}

bool FrameProtocol::ReplyIsError() const {
  return link::IsError(link_.ReplyBuff[0], link_.ReplyBuff[1]);
}

link::Result FrameProtocol::Report(link::Failure failure) {
  reporter_.Found(failure);
  return failure;
}

link::Result FrameProtocol::ReportError(link::Notice notice, std::optional<std::int32_t> address) {
  link::Failure failure = link::MakeFailure(link::FailureKind::DeviceError, notice);
  failure.number = link_.ReplyBuff[3];
  if (address) failure.address = static_cast<std::uint32_t>(*address);
  return Report(failure);
}

link::Result FrameProtocol::OnLineTest() {
  reporter_.SetOperationLine(text::Tr(kOnLineStartText));
  if (link::Result exchanged = Exchange(OnLineTestFrame(), kShortReplyLength); !exchanged) {
    return exchanged;
  }
  if (ReplyIsError()) return ReportError(link::Notice::OnLineError);
  reporter_.SetOperationLine(link_.ReplyFrameToHex());
  return link_.ConfirmQuiet();
}

link::Result FrameProtocol::SelectDevice() {
  const auto frame =
      SelectDeviceFrame(device_.CurDeviceTypeID, device_.CurManufactureID, device_.CurDeviceNumber);
  if (link::Result exchanged = Exchange(frame, kShortReplyLength); !exchanged) return exchanged;
  if (ReplyIsError()) return ReportError(link::Notice::SelectError);
  if (link_.ReplyBuff[2] != device_.DeviceCode) {
    link::Failure failure =
        link::MakeFailure(link::FailureKind::WrongDeviceCode, link::Notice::SelectMismatch);
    failure.expected = device_.DeviceCode;
    failure.found = link_.ReplyBuff[2];
    return Report(failure);
  }
  device_.DeviceSelected = true;
  return {};
}

link::Result FrameProtocol::ReadDeviceSignature(std::string& signature) {
  // The programmer must know the device before it can read it; a failed select has been
  // reported and the read below will fail on its own if the programmer refuses.
  if (!device_.DeviceSelected) SelectDevice();
  if (link::Result exchanged = Exchange(ReadSignatureFrame(), kSignatureReplyLength); !exchanged) {
    return exchanged;
  }
  if (ReplyIsError()) return ReportError(link::Notice::SignatureError);
  std::string text;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) text.push_back(' ');
    data::AppendByteHex(text, link_.ReplyBuff[link::kReplyDataOffset + i]);
  }
  signature = std::move(text);
  return link_.ConfirmQuiet();
}

link::Result FrameProtocol::EraseChip() {
  if (link::Result exchanged = Exchange(EraseFrame(), kShortReplyLength); !exchanged) {
    return exchanged;
  }
  if (ReplyIsError()) return ReportError(link::Notice::EraseError);
  return link_.ConfirmQuiet();
}

link::Result FrameProtocol::BlankCheckExchange(std::int32_t start, std::int32_t count) {
  if (link::Result exchanged = Exchange(BlankCheckFrame(start, count), kShortReplyLength);
      !exchanged) {
    return exchanged;
  }
  if (ReplyIsError()) return ReportError(link::Notice::BlankCheckError);
  if (link_.ReplyBuff[3] != 0) return {};
  link::Failure failure = link::MakeFailure(link::FailureKind::NotBlank);
  failure.address = static_cast<std::uint32_t>(start);
  failure.last = static_cast<std::uint32_t>(start + count - 1);
  return failure;
}

link::Result FrameProtocol::RangeBlank(const AddressRange& run) {
  return BlankCheckExchange(run.start, run.count);
}

link::Result FrameProtocol::CheckBlank(std::int32_t start, std::int32_t count) {
  link::Result blank = BlankCheckExchange(start, count);
  // The programmer names no byte: the failure concerns the whole device.
  if (blank.kind() == link::FailureKind::NotBlank) {
    return Report(link::MakeFailure(link::FailureKind::NotBlank, link::Notice::NotBlank));
  }
  if (!blank) return blank;
  return link_.ConfirmQuiet();
}

link::Result FrameProtocol::WriteLockBits(std::uint8_t level) {
  if (link::Result exchanged = Exchange(LockBitsFrame(level), kShortReplyLength); !exchanged) {
    return exchanged;
  }
  if (ReplyIsError()) return ReportError(link::Notice::LockError);
  return link_.ConfirmQuiet();
}

TransferPlan FrameProtocol::WholeCapacity(std::int32_t count) const {
  // Capacities come from the catalogue; never let a larger count run past the buffer.
  return FullPlan(count, kBlockSize, buffer_.size());
}

namespace {

// The progress display of one transfer: shown at start, hidden again on every way out.
class TransferProgress {
 public:
  TransferProgress(link::Reporter& view, std::int32_t count)
      : view_(view), step_(data::ProgressStep(count)) {
    view_.ProgressStart(count);
  }
  ~TransferProgress() { view_.ProgressFinish(true); }
  TransferProgress(const TransferProgress&) = delete;
  TransferProgress& operator=(const TransferProgress&) = delete;

  void Update(std::int32_t done) { view_.ProgressStep(done, done / step_); }

 private:
  link::Reporter& view_;
  int step_;
};

}  // namespace

link::Result FrameProtocol::ReadBlock(std::int32_t address) {
  if (link::Result exchanged = Exchange(ReadBlockFrame(address), kReadBlockReplyLength);
      !exchanged) {
    return exchanged;
  }
  if (ReplyIsError()) return ReportError(link::Notice::ReadError);
  return {};
}

link::Result FrameProtocol::ReadProgramCode(std::int32_t count) {
  TransferProgress progress(reporter_, count);
  const std::int32_t blocks = WholeCapacity(count).SentBlocks();
  std::int32_t i = 0;
  transferEnd_ = 0;
  for (std::int32_t j = 0; j < blocks; ++j) {
    if (link::Result read = ReadBlock(i); !read) return read;
    std::copy_n(link_.ReplyBuff.begin() + link::kReplyDataOffset, kBlockSize, buffer_.data() + i);
    i += kBlockSize;
    transferEnd_ = i;
    progress.Update(i);
  }
  return link_.ConfirmQuiet();
}

link::Result FrameProtocol::WriteProgramCode(std::int32_t count) {
  return WriteProgramCode(WholeCapacity(count));
}

link::Result FrameProtocol::WriteProgramCode(const TransferPlan& plan) {
  // A plan cut for the boot loader's 16-byte records never reaches the programmer.
  if (plan.blockSize != kBlockSize) return link::FailureKind::Other;
  TransferProgress progress(reporter_, plan.progressTotal);
  std::int32_t i = 0;  // bytes sent so far
  transferEnd_ = 0;
  for (const std::int32_t address : plan.BlockAddresses()) {
    const std::span<const std::uint8_t, kBlockSize> block(buffer_.data() + address, kBlockSize);
    i += kBlockSize;
    if (link::Result exchanged = Exchange(ProgramBlockFrame(address, block), kShortReplyLength);
        !exchanged) {
      return exchanged;
    }
    if (ReplyIsError()) return ReportError(link::Notice::WriteError, address);
    transferEnd_ = address + kBlockSize;
    progress.Update(i);
  }
  return link_.ConfirmQuiet();
}

link::Result FrameProtocol::VerifyProgramCode(std::int32_t count) {
  return VerifyProgramCode(WholeCapacity(count));
}

link::Result FrameProtocol::VerifyProgramCode(const TransferPlan& plan) {
  if (plan.blockSize != kBlockSize) return link::FailureKind::Other;
  TransferProgress progress(reporter_, plan.progressTotal);
  std::int32_t done = 0;  // bytes read back so far
  transferEnd_ = 0;
  mismatchedBlock_.reset();
  for (const std::int32_t address : plan.BlockAddresses()) {
    if (link::Result read = ReadBlock(address); !read) return read;
    for (std::int32_t k = 0, i = address; k < kBlockSize; ++k, ++i) {
      const std::uint8_t chip = link_.ReplyBuff[link::kReplyDataOffset + k];
      if (chip != buffer_[i]) {
        const auto data = link_.ReplyBuff.begin() + link::kReplyDataOffset;
        mismatchedBlock_ = BlockReadBack{address, {data, data + kBlockSize}};
        link::Failure failure =
            link::MakeFailure(link::FailureKind::VerifyMismatch, link::Notice::VerifyMismatch);
        failure.address = static_cast<std::uint32_t>(i);
        failure.expected = buffer_[i];
        failure.found = chip;
        return Report(failure);
      }
    }
    done += kBlockSize;
    transferEnd_ = address + kBlockSize;
    progress.Update(done);
  }
  // What was never sent must still be erased, or the chip is not what the buffer says.
  for (const AddressRange& run : plan.blank) {
    link::Result blank = BlankCheckExchange(run.start, run.count);
    if (blank.kind() == link::FailureKind::NotBlank) {
      return Report(link::Told(blank.failure(), link::Notice::SkippedRunNotBlank));
    }
    if (!blank) return blank;
    transferEnd_ = run.start + run.count;
  }
  return link_.ConfirmQuiet();
}

}  // namespace corvane::protocol
