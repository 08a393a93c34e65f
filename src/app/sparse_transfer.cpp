/*
 * Sends program and verify through the protocol, either over the whole device capacity or along a
 * plan of the buffer's data-holding blocks, as session.sparseTransfer says. A program's success
 * text gets a note when skipped blocks go unchecked. The choice is stored in the own section,
 * keyed by the edition's title.
 */
#include "app/sparse_transfer.h"

#include <span>
#include <string>

#include "app/compare_command.h"
#include "app/session.h"
#include "app/startup.h"

namespace corvane::app {

protocol::TransferPlan CapacityPlan(const Session& session) {
  const std::int32_t blockSize = session.protocol->TransferBlockSize();
  const std::int32_t capacity = session.device.DeviceCapacity;
  const std::span<const std::uint8_t> buffer(session.buffer.data(), session.buffer.size());
  // With the option off a full plan is still built, so ProgramSuccessText can ask sparse() in
  // either case.
  if (!session.sparseTransfer) return protocol::FullPlan(capacity, blockSize, buffer.size());
  return protocol::SparsePlan(buffer, capacity, blockSize);
}

bool ProgramCapacity(Session& session) {
  if (!session.sparseTransfer) {
    // With the option off the protocol gets the plain capacity rather than any plan.
    return session.protocol->WriteProgramCode(session.device.DeviceCapacity);
  }
  return session.protocol->WriteProgramCode(CapacityPlan(session));
}

bool VerifyCapacity(Session& session) {
  const bool verified = session.sparseTransfer
                            ? session.protocol->VerifyProgramCode(CapacityPlan(session))
                            : session.protocol->VerifyProgramCode(session.device.DeviceCapacity);
  // The failing block's bytes are on this side already: the log says which ones differ.
  if (!verified) ReportMismatchedBlock(session);
  return verified;
}

std::string ProgramSuccessText(const Session& session, const char* success, bool verifyFollows) {
  // The note is added only when the plan skipped blocks and no verify follows, since a verify
  // proves the skipped blocks blank.
  if (verifyFollows || !CapacityPlan(session).sparse()) return success;
  return std::string(success) + kSkippedNotCheckedText;
}

void LoadSparseTransfer(Session& session) {
  const auto text =
      session.machine.settings.Get(session.edition.title, kOwnSettingsSection, kSparseTransferKey);
  session.sparseTransfer = text && ParseSettingNumber(*text) != 0;
}

void SetSparseTransfer(Session& session, bool on) {
  session.sparseTransfer = on;
  session.machine.settings.Set(session.edition.title, kOwnSettingsSection, kSparseTransferKey,
                               FormatSettingNumber(on ? 1 : 0));
}

}  // namespace corvane::app
