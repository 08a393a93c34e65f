#include "app/commands/sparse_transfer.h"

#include <span>
#include <string>

#include "app/reports/difference_report.h"
#include "app/session/session.h"
#include "app/texts/device_command_texts.h"
#include "text/text.h"

namespace corvane::app {

protocol::TransferPlan CapacityPlan(const Session& session) {
  const std::int32_t blockSize = session.protocol->TransferBlockSize();
  const std::int32_t capacity = session.device.DeviceCapacity;
  const std::span<const std::uint8_t> buffer(session.buffer.data(), session.buffer.size());
  if (!session.sparseTransfer) return protocol::FullPlan(capacity, blockSize, buffer.size());
  return protocol::SparsePlan(buffer, capacity, blockSize);
}

namespace {

// The runs a sparse plan skips hold whatever the chip held: unless this run erased it and found
// it blank, each is checked blank (one cheap blank-check exchange per run) before anything is
// programmed.
link::Result SkippedRunsBlank(Session& session, const protocol::TransferPlan& plan) {
  for (const protocol::AddressRange& run : plan.blank) {
    if (session.stop.Requested()) return link::FailureKind::Stopped;
    const link::Result blank = session.protocol->RangeBlank(run);
    if (blank.kind() == link::FailureKind::NotBlank) {
      const link::Failure failure = link::Told(blank.failure(), link::Notice::SkippedRunNotErased);
      session.reporter.Found(failure);
      return failure;
    }
    if (!blank) return blank;
  }
  return {};
}

}  // namespace

bool ProgramCapacity(Session& session) {
  const bool provenBlank = session.chipBlankness == Session::ChipBlankness::ProvenBlank;
  session.programmedOntoProvenBlank = provenBlank;
  // From here on the chip holds the buffer's data, or part of it.
  session.chipBlankness = Session::ChipBlankness::Unknown;
  if (!session.sparseTransfer) {
    return session.lastFailure.Passed(
        session.protocol->WriteProgramCode(session.device.DeviceCapacity));
  }
  const protocol::TransferPlan plan = CapacityPlan(session);
  if (!provenBlank && !session.lastFailure.Passed(SkippedRunsBlank(session, plan))) return false;
  return session.lastFailure.Passed(session.protocol->WriteProgramCode(plan));
}

void NoteErase(Session& session, bool erased) {
  session.chipBlankness = erased ? Session::ChipBlankness::Erased : Session::ChipBlankness::Unknown;
}

void NoteBlankCheck(Session& session, bool blank) {
  const bool erased = session.chipBlankness != Session::ChipBlankness::Unknown;
  session.chipBlankness =
      blank && erased ? Session::ChipBlankness::ProvenBlank : Session::ChipBlankness::Unknown;
}

bool VerifyCapacity(Session& session) {
  const bool verified = session.lastFailure.Passed(
      session.sparseTransfer ? session.protocol->VerifyProgramCode(CapacityPlan(session))
                             : session.protocol->VerifyProgramCode(session.device.DeviceCapacity));
  // The failing block's bytes are on this side already: the log says which ones differ.
  if (!verified) ReportMismatchedBlock(session);
  return verified;
}

std::string ProgramSuccessText(const Session& session, const text::Text& success,
                               bool verifyFollows) {
  if (verifyFollows || !CapacityPlan(session).sparse()) return text::Tr(success);
  return text::Format(kSkippedNotCheckedText, {text::Tr(success)});
}

}  // namespace corvane::app
