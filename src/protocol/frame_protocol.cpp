#include "protocol/frame_protocol.h"

#include <algorithm>
#include <utility>

#include "data/dump.h"
#include "data/hex_text.h"
#include "link/frame.h"
#include "protocol/frames.h"

namespace corvane::protocol {

FrameProtocol::FrameProtocol(link::CommPort& commPort, platform::Timing timing,
                             platform::MainView& view, devices::CurrentDevice& device,
                             data::DataBuff& buffer, std::string programTitle, int headerWaitMs,
                             const platform::StopRequest& stop)
    : link_(commPort, timing, view, device, headerWaitMs),
      view_(view),
      device_(device),
      buffer_(buffer),
      programTitle_(std::move(programTitle)),
      stop_(stop) {
  link_.SetStopRequest(stop_);
}

bool FrameProtocol::Exchange(const std::vector<std::uint8_t>& frame, std::uint8_t replyLength) {
  // The command that asked for a stop reports it; nothing more goes on the wire.
  if (stop_.Requested()) return false;
  // The clear has told the user what was wrong (the port, bytes nobody asked for); once is
  // enough. It may have waited for late replies, long enough for a stop to come meanwhile.
  if (!link_.ClearReceiveBuffer() || stop_.Requested()) return false;
  const bool fresh = link_.FreshOpening();
  link_.LoadSendFrame(frame);
  link_.SendCommand();
  if (!link_.ReceiveReply(replyLength)) return false;
  // A run stopped while the programmer was busy leaves its reply owed to whoever opens the port
  // next: that reply came first, this request's behind it. Asked again, the answer is ours.
  if (!fresh || !link_.TookAnEarlierRunsReply()) return true;
  if (stop_.Requested()) return false;
  link_.LoadSendFrame(frame);
  link_.SendCommand();
  return link_.ReceiveReply(replyLength);
}

bool FrameProtocol::ReplyIsError() const {
  return link::IsError(link_.ReplyBuff[0], link_.ReplyBuff[1]);
}

std::string FrameProtocol::ErrorNumber() const {
  return std::to_string(link_.ReplyBuff[3]);
}

void FrameProtocol::ShowError(const std::string& text, const char* title) {
  view_.ShowMessage({text, title, platform::MessageIcon::Error});
}

void FrameProtocol::ShowOutcome(const std::string& text) {
  view_.ShowMessage({text, programTitle_});
}

bool FrameProtocol::OnLineTest() {
  view_.SetOperationLine(kOnLineStartText);
  if (!Exchange(OnLineTestFrame(), kShortReplyLength)) return false;
  if (ReplyIsError()) {
    ShowError(kOnLineErrorText + ErrorNumber(), link::kAttentionTitle);
    return false;
  }
  view_.SetOperationLine(link_.ReplyFrameToHex());
  return link_.ConfirmQuiet();
}

bool FrameProtocol::SelectDevice() {
  const auto frame =
      SelectDeviceFrame(device_.CurDeviceTypeID, device_.CurManufactureID, device_.CurDeviceNumber);
  if (!Exchange(frame, kShortReplyLength)) return false;
  if (ReplyIsError()) {
    ShowError(kSelectErrorText + ErrorNumber(), link::kCheckTitle);
    return false;
  }
  if (link_.ReplyBuff[2] != device_.DeviceCode) {
    ShowOutcome(kSelectMismatchText);
    return false;
  }
  device_.DeviceSelected = true;
  return true;
}

bool FrameProtocol::ReadDeviceSignature(std::string& signature) {
  // The programmer must know the device before it can read it; a failed select has been
  // reported and the read below will fail on its own if the programmer refuses.
  if (!device_.DeviceSelected) SelectDevice();
  if (!Exchange(ReadSignatureFrame(), kSignatureReplyLength)) return false;
  if (ReplyIsError()) {
    ShowError(kSignatureErrorText + ErrorNumber(), link::kCheckTitle);
    return false;
  }
  std::string text;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) text.push_back(' ');
    data::AppendByteHex(text, link_.ReplyBuff[link::kReplyDataOffset + i]);
  }
  signature = std::move(text);
  return link_.ConfirmQuiet();
}

bool FrameProtocol::EraseChip() {
  if (!Exchange(EraseFrame(), kShortReplyLength)) return false;
  if (ReplyIsError()) {
    ShowError(kEraseErrorText + ErrorNumber(), link::kCheckTitle);
    return false;
  }
  return link_.ConfirmQuiet();
}

std::optional<bool> FrameProtocol::BlankCheckExchange(std::int32_t start, std::int32_t count) {
  if (!Exchange(BlankCheckFrame(start, count), kShortReplyLength)) return std::nullopt;
  if (ReplyIsError()) {
    ShowError(kBlankCheckErrorText + ErrorNumber(), link::kCheckTitle);
    return std::nullopt;
  }
  return link_.ReplyBuff[3] != 0;
}

bool FrameProtocol::CheckBlank(std::int32_t start, std::int32_t count) {
  const std::optional<bool> blank = BlankCheckExchange(start, count);
  if (!blank) return false;
  if (!*blank) {
    ShowOutcome(kNotBlankText);
    return false;
  }
  return link_.ConfirmQuiet();
}

bool FrameProtocol::WriteLockBits(std::uint8_t level) {
  if (!Exchange(LockBitsFrame(level), kShortReplyLength)) return false;
  if (ReplyIsError()) {
    ShowError(kLockErrorText + ErrorNumber(), link::kCheckTitle);
    return false;
  }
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
  TransferProgress(platform::MainView& view, std::int32_t count)
      : view_(view), step_(data::ProgressStep(count)) {
    view_.ProgressStart(count);
  }
  ~TransferProgress() { view_.ProgressFinish(true); }
  TransferProgress(const TransferProgress&) = delete;
  TransferProgress& operator=(const TransferProgress&) = delete;

  void Update(std::int32_t done) { view_.ProgressStep(done, done / step_); }

 private:
  platform::MainView& view_;
  int step_;
};

}  // namespace

bool FrameProtocol::ReadBlock(std::int32_t address) {
  if (!Exchange(ReadBlockFrame(address), kReadBlockReplyLength)) return false;
  if (ReplyIsError()) {
    ShowError(kReadErrorText + ErrorNumber(), link::kCheckTitle);
    return false;
  }
  return true;
}

bool FrameProtocol::ReadProgramCode(std::int32_t count) {
  TransferProgress progress(view_, count);
  const std::int32_t blocks = WholeCapacity(count).SentBlocks();
  std::int32_t i = 0;
  transferEnd_ = 0;
  for (std::int32_t j = 0; j < blocks; ++j) {
    if (!ReadBlock(i)) return false;
    std::copy_n(link_.ReplyBuff.begin() + link::kReplyDataOffset, kBlockSize, buffer_.data() + i);
    i += kBlockSize;
    transferEnd_ = i;
    progress.Update(i);
  }
  return link_.ConfirmQuiet();
}

bool FrameProtocol::WriteProgramCode(std::int32_t count) {
  return WriteProgramCode(WholeCapacity(count));
}

bool FrameProtocol::WriteProgramCode(const TransferPlan& plan) {
  // A plan cut for the boot loader's 16-byte records never reaches the programmer.
  if (plan.blockSize != kBlockSize) return false;
  TransferProgress progress(view_, plan.progressTotal);
  std::int32_t i = 0;  // bytes sent so far
  transferEnd_ = 0;
  for (const std::int32_t address : plan.BlockAddresses()) {
    const std::span<const std::uint8_t, kBlockSize> block(buffer_.data() + address, kBlockSize);
    i += kBlockSize;
    if (!Exchange(ProgramBlockFrame(address, block), kShortReplyLength)) return false;
    if (ReplyIsError()) {
      ShowError(kWriteErrorText + ErrorNumber() + "\r\n" + kWriteErrorAddressText +
                    std::to_string(address),
                link::kCheckTitle);
      return false;
    }
    transferEnd_ = address + kBlockSize;
    progress.Update(i);
  }
  return link_.ConfirmQuiet();
}

bool FrameProtocol::VerifyProgramCode(std::int32_t count) {
  return VerifyProgramCode(WholeCapacity(count));
}

bool FrameProtocol::VerifyProgramCode(const TransferPlan& plan) {
  if (plan.blockSize != kBlockSize) return false;
  TransferProgress progress(view_, plan.progressTotal);
  std::int32_t done = 0;  // bytes read back so far
  transferEnd_ = 0;
  mismatchedBlock_.reset();
  for (const std::int32_t address : plan.BlockAddresses()) {
    if (!ReadBlock(address)) return false;
    for (std::int32_t k = 0, i = address; k < kBlockSize; ++k, ++i) {
      if (link_.ReplyBuff[link::kReplyDataOffset + k] != buffer_[i]) {
        const auto data = link_.ReplyBuff.begin() + link::kReplyDataOffset;
        mismatchedBlock_ = BlockReadBack{address, {data, data + kBlockSize}};
        ShowOutcome(kVerifyMismatchText + std::to_string(i) + "\r\n" + kVerifyLockedHintText);
        return false;
      }
    }
    done += kBlockSize;
    transferEnd_ = address + kBlockSize;
    progress.Update(done);
  }
  // What was never sent must still be erased, or the chip is not what the buffer says.
  for (const AddressRange& run : plan.blank) {
    const std::optional<bool> blank = BlankCheckExchange(run.start, run.count);
    if (!blank) return false;
    if (!*blank) {
      ShowOutcome(SkippedRunNotBlankText(run));
      return false;
    }
    transferEnd_ = run.start + run.count;
  }
  return link_.ConfirmQuiet();
}

}  // namespace corvane::protocol
