#include "isp/isp_protocol.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "data/dump.h"
#include "isp/isp_records.h"

namespace corvane::isp {

namespace {

// Transfers never reach past the buffer, whatever count a caller passes.
std::int32_t ClampedCount(std::int32_t count) {
  return std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(data::DataBuff::kCells));
}

protocol::TransferPlan WholeCapacity(std::int32_t count) {
  return protocol::FullPlan(ClampedCount(count), kBlockBytes, data::DataBuff::kCells);
}

}  // namespace

IspProtocol::IspProtocol(link::CommPort& commPort, platform::Timing timing,
                         platform::MainView& view, data::DataBuff& buffer, std::string programTitle,
                         const platform::StopRequest& stop)
    : link_(commPort, timing, view, programTitle),
      timing_(timing),
      view_(view),
      buffer_(buffer),
      programTitle_(std::move(programTitle)),
      stop_(stop) {
  link_.SetStopRequest(stop_);
}

void IspProtocol::ShowError(const char* text) {
  view_.ShowMessage({text, kCheckTitle, platform::MessageIcon::Error});
}

void IspProtocol::ShowPlain(const std::string& text) {
  view_.ShowMessage({text, programTitle_});
}

void IspProtocol::Send(const std::string& record, bool goOn) {
  link_.SetCommandText(record);
  link_.SendCommand();
  if (!goOn) return;
  platform::DelayMs(timing_, kGoOnDelayMs);
  link_.SetCommandText(kGoOn);
  link_.SendCommand();
}

bool IspProtocol::OnLineTest() {
  return link_.OnLineTest();
}

bool IspProtocol::ClearForRecord() {
  if (stop_.Requested()) return false;
  link_.ClearReceiveBuffer();
  // The clear may wait for a late reply, long enough for a stop to come meanwhile.
  return !stop_.Requested();
}

bool IspProtocol::PauseForReply(int pauseMs, int replyLength) {
  const std::int64_t start = timing_.clock.NowMs();
  if (platform::DelayMs(timing_, pauseMs, stop_)) return true;
  // The chip answers when it is done, stopped or not: the next command must not take that.
  const std::int64_t left = std::max<std::int64_t>(start + pauseMs - timing_.clock.NowMs(), 0);
  link_.OweReply(replyLength, static_cast<int>(left) + kReplyWaitMs);
  return false;
}

bool IspProtocol::EraseChip() {
  if (!ClearForRecord()) return false;
  Send(kEraseRecord, false);
  // The chip answers only once the erase is done; a stop does not sit out the pause.
  if (!PauseForReply(kErasePauseMs, kEraseReplyLength)) return false;
  if (link_.ReceiveReply(kEraseReplyLength) && Acknowledged(link_.ReplyText())) return true;
  if (!stop_.Requested()) ShowError(kEraseFailedText);
  return false;
}

bool IspProtocol::ReadDeviceSignature(std::string& signature) {
  signature.clear();
  // A failed handshake shows its own boxes; the reads below then time out and say so.
  if (stop_.Requested()) return false;
  if (!link_.BootLoaderSynced()) link_.ReconnectAndSync();
  for (std::size_t k = 0; k < kSignatureRecords.size(); ++k) {
    if (!ClearForRecord()) return false;
    Send(kSignatureRecords[k], false);
    if (!link_.ReceiveReply(kSignatureReplyLength)) {
      if (!stop_.Requested()) ShowError(kSignatureFailedText);
      return false;
    }
    if (k > 0) signature += ' ';
    signature += SignatureDigits(link_.ReplyText());
  }
  return true;
}

bool IspProtocol::WriteStatusByte() {
  if (!ClearForRecord()) return false;
  Send(kStatusByteRecord, false);
  if (!link_.ReceiveReply(kWriteFunctionReplyLength)) {
    if (!stop_.Requested()) ShowError(kStatusNoReplyText);
    return false;
  }
  if (Acknowledged(link_.ReplyText())) return true;
  ShowError(kStatusRefusedText);
  return false;
}

bool IspProtocol::WriteLockBits(std::uint8_t level) {
  if (level == 0) return true;
  if (stop_.Requested()) return false;
  if (level > kLockRecords.size()) {
    ShowError(kLockRefusedText);
    return false;
  }
  if (!ClearForRecord()) return false;
  link_.SetCommandText(kLockRecords[level - 1]);
  link_.SendCommand();
  if (!link_.ReceiveReply(kWriteFunctionReplyLength)) {
    if (!stop_.Requested()) ShowError(kLockNoReplyText);
    return false;
  }
  if (Acknowledged(link_.ReplyText())) return true;
  ShowError(kLockRefusedText);
  return false;
}

bool IspProtocol::CheckBlank(std::int32_t, std::int32_t) {
  if (!ClearForRecord()) return false;
  Send(kBlankCheckRecord, true);
  if (!PauseForReply(kBlankCheckPauseMs, kBlankCheckReplyLength)) return false;
  if (!link_.ReceiveReply(kBlankCheckReplyLength)) {
    if (!stop_.Requested()) ShowPlain(kBlankTimeoutText);
    return false;
  }
  if (Acknowledged(link_.ReplyText())) return true;
  ShowPlain(kNotBlankText);
  return false;
}

bool IspProtocol::TransferDisplayed(const protocol::TransferPlan& plan, Compare compare) {
  if (plan.blockSize != kBlockBytes) return false;
  const int step = data::ProgressStep(plan.progressTotal);
  view_.ProgressStart(plan.progressTotal);

  bool ok = true;
  bool mismatch = false;
  std::int32_t done = 0;  // bytes that travelled so far
  transferEnd_ = 0;
  mismatchedBlock_.reset();
  for (const std::int32_t address : plan.BlockAddresses()) {
    if (mismatch) break;
    if (!ClearForRecord()) {
      ok = false;
      break;
    }
    std::int32_t i = address;
    Send(DisplayRequest(i), true);
    if (!link_.ReceiveReply(kDisplayReplyLength)) {
      ok = false;
      break;
    }
    const auto bytes = DisplayedBytes(link_.ReplyText());
    if (!bytes) {
      // Stored as they stand the characters would corrupt the buffer or fake a mismatch.
      ShowError(kGarbledDataText);
      ok = false;
      break;
    }
    for (std::uint8_t value : *bytes) {
      if (compare == Compare::Store) {
        buffer_[static_cast<std::size_t>(i)] = value;
      } else if (buffer_[static_cast<std::size_t>(i)] != value) {
        mismatchedBlock_ = BlockReadBack{address, {bytes->begin(), bytes->end()}};
        ShowPlain(kVerifyMismatchText + std::to_string(i) + "\r\n" + kVerifyLockedHintText);
        mismatch = true;
        ok = false;
        break;
      }
      ++i;
    }
    if (mismatch) break;
    done += kBlockBytes;
    transferEnd_ = i;
    view_.ProgressStep(done, done / step);
  }
  // What was never sent must still be erased, or the chip is not what the buffer says.
  for (const protocol::AddressRange& run : plan.blank) {
    if (!ok || stop_.Requested()) {
      ok = false;
      break;
    }
    if (!SkippedRunBlank(run)) {
      ok = false;
      mismatch = true;
    }
  }
  view_.ProgressFinish(!mismatch);
  return ok;
}

std::optional<bool> IspProtocol::RangeBlank(const protocol::AddressRange& run) {
  if (!ClearForRecord()) return std::nullopt;
  Send(BlankCheckRecord(run.start, run.last()), true);
  // No reply: the link has shown its box. A refusal: the run holds programmed bytes.
  if (!link_.ReceiveReply(kBlankCheckReplyLength)) return std::nullopt;
  return Acknowledged(link_.ReplyText());
}

bool IspProtocol::SkippedRunBlank(const protocol::AddressRange& run) {
  const std::optional<bool> blank = RangeBlank(run);
  if (blank.value_or(true)) return blank.has_value();
  ShowPlain(protocol::SkippedRunNotBlankText(run));
  return false;
}

bool IspProtocol::ReadProgramCode(std::int32_t count) {
  return TransferDisplayed(WholeCapacity(count), Compare::Store);
}

bool IspProtocol::VerifyProgramCode(std::int32_t count) {
  return VerifyProgramCode(WholeCapacity(count));
}

bool IspProtocol::VerifyProgramCode(const protocol::TransferPlan& plan) {
  return TransferDisplayed(plan, Compare::Verify);
}

bool IspProtocol::WriteProgramCode(std::int32_t count) {
  return WriteProgramCode(WholeCapacity(count));
}

bool IspProtocol::WriteProgramCode(const protocol::TransferPlan& plan) {
  if (plan.blockSize != kBlockBytes) return false;
  const int step = data::ProgressStep(plan.progressTotal);
  view_.ProgressStart(plan.progressTotal);

  bool ok = true;
  std::int32_t i = 0;  // bytes sent so far
  transferEnd_ = 0;
  for (const std::int32_t address : plan.BlockAddresses()) {
    if (!ClearForRecord()) {
      ok = false;
      break;
    }
    const std::span<const std::uint8_t, kBlockBytes> bytes(
        buffer_.data() + static_cast<std::size_t>(address), kBlockBytes);
    const std::string record = DataRecord(address, bytes);
    i += kBlockBytes;
    Send(record, false);
    if (!link_.ReceiveReply(kDataRecordReplyLength)) {
      ok = false;
      break;
    }
    if (!Acknowledged(link_.ReplyText())) {
      ShowError(kProgramRefusedText);
      ok = false;
      break;
    }
    transferEnd_ = address + kBlockBytes;
    view_.ProgressStep(i, i / step);
  }
  view_.ProgressFinish(true);
  // A stopped transfer leaves the chip as it is: the status byte is not written either.
  WriteStatusByte();
  return ok;
}

}  // namespace corvane::isp
