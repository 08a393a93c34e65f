/*
 * Runs each device procedure as a sequence of boot-loader records over an IspLink. Every record is
 * preceded by ClearForRecord, which ends the sequence once a stop is requested and clears the line
 * of late replies. Send then writes the record, and ReceiveReply collects a fixed-length reply
 * that the record helpers judge. Read and verify share TransferDisplayed, which requests one
 * 16-byte display per plan block and either stores the bytes in the shared DataBuff or compares
 * them with it. Write builds data records from that same buffer. Transfers record in transferEnd_
 * how far they got and report progress through the Reporter.
 */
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
  // Negative counts become 0 and counts above the buffer become its cell count, so no count
  // addresses past DataBuff.
  return std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(data::DataBuff::kCells));
}

protocol::TransferPlan WholeCapacity(std::int32_t count) {
  return protocol::FullPlan(ClampedCount(count), kBlockBytes, data::DataBuff::kCells);
}

}  // namespace

IspProtocol::IspProtocol(link::CommPort& commPort, platform::Timing timing,
                         link::Reporter& reporter, data::DataBuff& buffer,
                         const platform::StopRequest& stop)
    : link_(commPort, timing, reporter),
      timing_(timing),
      reporter_(reporter),
      buffer_(buffer),
      stop_(stop) {
  // This runs in the body, once every member is set, and gives the link the same stop request the
  // procedures check, so the link's waits and clears end on the same stop.
  link_.SetStopRequest(stop_);
}

link::Result IspProtocol::Report(link::Failure failure) {
  reporter_.Found(failure);
  return failure;
}

link::Result IspProtocol::Failed(const link::Result& reply, link::Notice notice) {
  // A stop ends the step silently as Stopped. Otherwise a reply that did arrive (success) becomes
  // DeviceError, and a missing one keeps the link's failure; either way it is retold with the
  // step's notice and reported.
  if (stop_.Requested()) return link::FailureKind::Stopped;
  // A reply that came but was refused is the chip's own error.
  const link::Failure failure =
      reply ? link::MakeFailure(link::FailureKind::DeviceError) : reply.failure();
  return Report(link::Told(failure, notice));
}

void IspProtocol::Send(const std::string& record, bool releaseAnswer) {
  link_.SetCommandText(record);
  link_.SendCommand();
  if (!releaseAnswer) return;
  // The 1 ms pause separates the record from the "U" that releases its held answer.
  platform::DelayMs(timing_, kReleaseDelayMs);
  link_.SetCommandText(kUCharacter);
  link_.SendCommand();
}

link::Result IspProtocol::OnLineTest() {
  return link_.OnLineTest();
}

bool IspProtocol::ClearForRecord() {
  // Checked before the clear, so that no clear, and no wait for a late reply, starts once a stop
  // is in.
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

link::Result IspProtocol::EraseChip() {
  if (!ClearForRecord()) return link::FailureKind::Stopped;
  Send(kEraseRecord, false);
  // The chip answers only once the erase is done; a stop does not sit out the pause.
  if (!PauseForReply(erasePauseMs_, kEraseReplyLength)) return link::FailureKind::Stopped;
  // The normal 6000 ms reply wait begins only after the full pause.
  const link::Result reply = link_.ReceiveReply(kEraseReplyLength);
  if (reply && Acknowledged(link_.ReplyText())) return {};
  return Failed(reply, link::Notice::EraseFailed);
}

link::Result IspProtocol::ReadDeviceSignature(std::string& signature) {
  signature.clear();
  // A failed handshake shows its own boxes; the reads below then time out and say so.
  if (stop_.Requested()) return link::FailureKind::Stopped;
  if (!link_.BootLoaderSynced()) link_.ReconnectAndSync();
  for (std::size_t k = 0; k < kSignatureRecords.size(); ++k) {
    if (!ClearForRecord()) return link::FailureKind::Stopped;
    Send(kSignatureRecords[k], false);
    if (link::Result reply = link_.ReceiveReply(kSignatureReplyLength); !reply) {
      return Failed(reply, link::Notice::SignatureFailed);
    }
    // Refused: no digits came, and none may be taken from the echo for a signature.
    if (!Acknowledged(link_.ReplyText())) {
      return Report(
          link::MakeFailure(link::FailureKind::DeviceError, link::Notice::SignatureFailed));
    }
    // Each record gives two digits, joined by single spaces, so three full replies give eight
    // characters.
    if (k > 0) signature += ' ';
    signature += SignatureDigits(link_.ReplyText());
  }
  return {};
}

link::Result IspProtocol::WriteStatusByte() {
  if (!ClearForRecord()) return link::FailureKind::Stopped;
  Send(kStatusByteRecord, false);
  const link::Result reply = link_.ReceiveReply(kWriteFunctionReplyLength);
  if (!reply) return Failed(reply, link::Notice::StatusNoReply);
  if (Acknowledged(link_.ReplyText())) return {};
  return Report(link::MakeFailure(link::FailureKind::DeviceError, link::Notice::StatusRefused));
}

link::Result IspProtocol::WriteLockBits(std::uint8_t level) {
  // Level 0 returns success before the stop check, so it succeeds even after a stop.
  if (level == 0) return {};
  if (stop_.Requested()) return link::FailureKind::Stopped;
  // Levels 1 to 3 select kLockRecords[level - 1]. Anything higher is reported with the level
  // itself in failure.number, and nothing is sent.
  if (level > kLockRecords.size()) {
    link::Failure failure = link::MakeFailure(link::FailureKind::Other, link::Notice::LockRefused);
    failure.number = level;
    return Report(failure);
  }
  if (!ClearForRecord()) return link::FailureKind::Stopped;
  link_.SetCommandText(kLockRecords[level - 1]);
  link_.SendCommand();
  const link::Result reply = link_.ReceiveReply(kWriteFunctionReplyLength);
  if (!reply) return Failed(reply, link::Notice::LockNoReply);
  if (Acknowledged(link_.ReplyText())) return {};
  return Report(link::MakeFailure(link::FailureKind::DeviceError, link::Notice::LockRefused));
}

link::Result IspProtocol::CheckBlank(std::int32_t, std::int32_t) {
  if (!ClearForRecord()) return link::FailureKind::Stopped;
  // The blank check's answer is held until the "U", so releaseAnswer is set; then up to 1000 ms
  // pass before the reply wait.
  Send(kBlankCheckRecord, true);
  if (!PauseForReply(kBlankCheckPauseMs, kBlankCheckReplyLength)) {
    return link::FailureKind::Stopped;
  }
  const link::Result reply = link_.ReceiveReply(kBlankCheckReplyLength);
  if (!reply) return Failed(reply, link::Notice::BlankTimeout);
  if (Acknowledged(link_.ReplyText())) return {};
  return Report(link::MakeFailure(link::FailureKind::NotBlank, link::Notice::NotBlank));
}

link::Result IspProtocol::TransferDisplayed(const protocol::TransferPlan& plan, Compare compare) {
  // Only 16-byte plans are accepted, because DisplayRequest and DisplayedBytes always handle 16
  // bytes. Any other size fails with no report and no progress.
  if (plan.blockSize != kBlockBytes) return link::FailureKind::Other;
  const int step = data::ProgressStep(plan.progressTotal);
  reporter_.ProgressStart(plan.progressTotal);

  link::Result outcome;
  // Set only by a verify mismatch or by a skipped run that failed its check; it makes
  // ProgressFinish report false.
  bool mismatch = false;
  std::int32_t done = 0;  // bytes that travelled so far
  transferEnd_ = 0;
  mismatchedBlock_.reset();
  for (const std::int32_t address : plan.BlockAddresses()) {
    if (!ClearForRecord()) {
      outcome = link::FailureKind::Stopped;
      break;
    }
    // i walks the buffer index across the block's 16 bytes and, after a full block, equals address
    // + 16.
    std::int32_t i = address;
    Send(DisplayRequest(i), true);
    if (link::Result reply = link_.ReceiveReply(kDisplayReplyLength); !reply) {
      outcome = reply;
      break;
    }
    // A refusal is the boot loader's answer, not a reply spoilt on the line.
    if (EndsInRefusal(link_.ReplyText())) {
      link::Failure failure =
          link::MakeFailure(link::FailureKind::DeviceError, link::Notice::DisplayRefused);
      failure.address = static_cast<std::uint32_t>(address);
      failure.found = static_cast<std::uint8_t>(link_.ReplyText()[link_.ReplyText().size() - 3]);
      outcome = Report(failure);
      break;
    }
    const auto bytes = DisplayedBytes(link_.ReplyText());
    if (!bytes) {
      // Stored as they stand the characters would corrupt the buffer or fake a mismatch.
      link::Failure failure =
          link::MakeFailure(link::FailureKind::GarbledReply, link::Notice::GarbledData);
      failure.address = static_cast<std::uint32_t>(address);
      outcome = Report(failure);
      break;
    }
    for (std::uint8_t value : *bytes) {
      // In Store mode held is read but not used. In Verify mode the first differing byte ends the
      // transfer with its index, both values, and the whole block read back into mismatchedBlock_.
      const std::uint8_t held = buffer_[static_cast<std::size_t>(i)];
      if (compare == Compare::Store) {
        buffer_[static_cast<std::size_t>(i)] = value;
      } else if (held != value) {
        mismatchedBlock_ = BlockReadBack{address, {bytes->begin(), bytes->end()}};
        link::Failure failure =
            link::MakeFailure(link::FailureKind::VerifyMismatch, link::Notice::VerifyMismatch);
        failure.address = static_cast<std::uint32_t>(i);
        failure.expected = held;
        failure.found = value;
        outcome = Report(failure);
        mismatch = true;
        break;
      }
      ++i;
    }
    if (mismatch) break;
    done += kBlockBytes;
    transferEnd_ = i;
    // done counts whole blocks: after three blocks it is 48, and that value is passed with done /
    // step.
    reporter_.ProgressStep(done, done / step);
  }
  // What was never sent must still be erased, or the chip is not what the buffer says.
  for (const protocol::AddressRange& run : plan.blank) {
    // The skipped runs are checked only when every block succeeded. A failed run sets outcome, so
    // the next pass breaks and only the first failure is returned.
    if (!outcome) break;
    if (stop_.Requested()) {
      outcome = link::FailureKind::Stopped;
      break;
    }
    if (link::Result blank = SkippedRunBlank(run); !blank) {
      outcome = blank;
      mismatch = true;
    }
  }
  reporter_.ProgressFinish(!mismatch);
  return outcome;
}

link::Result IspProtocol::RangeBlank(const protocol::AddressRange& run) {
  if (!ClearForRecord()) return link::FailureKind::Stopped;
  Send(BlankCheckRecord(run.start, run.last()), true);
  // No reply: the link has reported it. A refusal: the run holds programmed bytes.
  if (link::Result reply = link_.ReceiveReply(kBlankCheckReplyLength); !reply) return reply;
  if (Acknowledged(link_.ReplyText())) return {};
  // NotBlank is returned unreported, carrying the run's first and last address; SkippedRunBlank
  // adds the report.
  link::Failure failure = link::MakeFailure(link::FailureKind::NotBlank);
  failure.address = static_cast<std::uint32_t>(run.start);
  failure.last = static_cast<std::uint32_t>(run.last());
  return failure;
}

link::Result IspProtocol::SkippedRunBlank(const protocol::AddressRange& run) {
  link::Result blank = RangeBlank(run);
  // Silence and stops pass through as RangeBlank returned them; only a refusal gets the
  // skipped-run notice and a report.
  if (blank.kind() != link::FailureKind::NotBlank) return blank;
  return Report(link::Told(blank.failure(), link::Notice::SkippedRunNotBlank));
}

link::Result IspProtocol::ReadProgramCode(std::int32_t count) {
  return TransferDisplayed(WholeCapacity(count), Compare::Store);
}

link::Result IspProtocol::VerifyProgramCode(std::int32_t count) {
  return VerifyProgramCode(WholeCapacity(count));
}

link::Result IspProtocol::VerifyProgramCode(const protocol::TransferPlan& plan) {
  return TransferDisplayed(plan, Compare::Verify);
}

link::Result IspProtocol::WriteProgramCode(std::int32_t count) {
  return WriteProgramCode(WholeCapacity(count));
}

link::Result IspProtocol::WriteProgramCode(const protocol::TransferPlan& plan) {
  if (plan.blockSize != kBlockBytes) return link::FailureKind::Other;
  const int step = data::ProgressStep(plan.progressTotal);
  reporter_.ProgressStart(plan.progressTotal);

  link::Result outcome;
  // Counted before the send, but passed to progress only after the block is acknowledged.
  std::int32_t i = 0;  // bytes sent so far
  transferEnd_ = 0;
  for (const std::int32_t address : plan.BlockAddresses()) {
    if (!ClearForRecord()) {
      outcome = link::FailureKind::Stopped;
      break;
    }
    // The span reads 16 cells of the buffer starting at address, so each plan address must be at
    // least 16 below the buffer's end.
    const std::span<const std::uint8_t, kBlockBytes> bytes(
        buffer_.data() + static_cast<std::size_t>(address), kBlockBytes);
    const std::string record = DataRecord(address, bytes);
    i += kBlockBytes;
    Send(record, false);
    if (link::Result reply = link_.ReceiveReply(kDataRecordReplyLength); !reply) {
      outcome = reply;
      break;
    }
    if (!Acknowledged(link_.ReplyText())) {
      link::Failure failure =
          link::MakeFailure(link::FailureKind::DeviceError, link::Notice::ProgramRefused);
      failure.address = static_cast<std::uint32_t>(address);
      outcome = Report(failure);
      break;
    }
    // transferEnd_ advances only past acknowledged blocks, so after a refusal it marks the end of
    // the last block the chip accepted.
    transferEnd_ = address + kBlockBytes;
    reporter_.ProgressStep(i, i / step);
  }
  // Finished as true whatever the outcome; the result carries any failure.
  reporter_.ProgressFinish(true);
  // A stopped transfer leaves the chip as it is: the status byte is not written either.
  WriteStatusByte();
  return outcome;
}

}  // namespace corvane::isp
