/*
 * Compares the chip's program memory with the buffer and reports every differing byte instead of
 * stopping at the first. CompareCommand checks the signature, copies the loaded image aside, lets
 * the protocol read the chip into that same buffer, copies the read bytes out, and puts the loaded
 * image back. It does this before it looks at whether the read succeeded. The report built from
 * the two copies feeds the log lines, the optional CSV file, the pattern text and the session's
 * last failure, which keeps the first differing byte.
 */
#include "app/commands/compare_command.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/commands/device_commands.h"
#include "app/reports/difference_report.h"
#include "app/session/session.h"
#include "app/texts/common_texts.h"
#include "app/texts/file_texts.h"
#include "data/hex_text.h"
#include "data/program_file.h"
#include "data/save_file.h"
#include "text/text.h"

namespace corvane::app {

namespace {

// The lambda returns the stream's state after writing, so a failed write counts as a failed save.
// On failure a box names the path and the save's own error text.
bool WriteDiffFile(Session& session, const std::string& path, const data::CompareReport& report) {
  const data::SaveResult saved = data::WriteFileAtomically(path, [&](std::ostream& out) {
    data::WriteDifferencesCsv(out, report);
    return out.good();
  });
  if (!saved.ok) {
    session.view().ShowMessage(
        {text::Format(kDiffWriteFailedText, {path}) + "\r\n" + saved.errorText,
         text::Tr(kAttentionTitle), platform::MessageIcon::Error, platform::MessageButtons::Ok});
  }
  return saved.ok;
}

}  // namespace

// Pattern None gives an empty string, and the return after the switch covers a value outside the
// enumerators. The flag only changes the wording of NotErased, from kNotErasedText to
// kWrittenWrongText.
std::string PatternText(const data::CompareReport& report, bool programmedOntoProvenBlank) {
  switch (report.pattern) {
    case data::DifferencePattern::None:
      return {};
    case data::DifferencePattern::NotProgrammed:
      return text::Tr(kNotProgrammedText);
    case data::DifferencePattern::NotErased:
      return text::Tr(programmedOntoProvenBlank ? kWrittenWrongText : kNotErasedText);
    case data::DifferencePattern::OneValue:
      return text::Format(kOneValueText, {data::ByteToHex(report.oneValue)});
    case data::DifferencePattern::Mixed:
      return text::Tr(kMixedText);
  }
  return {};
}

namespace {

// The first byte that differs is the compare's failure, as a verify's mismatch is.
void RecordDifference(Session& session, const data::ByteDifference& difference) {
  link::Failure failure = link::MakeFailure(link::FailureKind::VerifyMismatch);
  failure.address = static_cast<std::uint32_t>(difference.address);
  failure.expected = difference.expected;
  failure.found = difference.found;
  session.lastFailure.Keep(failure);
}

}  // namespace

bool CompareCommand(Session& session, const std::optional<std::string>& diffFile) {
  platform::MainView& view = session.view();
  view.SetOperationLine(text::Tr(kCompareStartText));
  // A compare that ends before it writes must not leave an earlier chip's differences behind.
  if (diffFile) {
    // Errors are ignored: a file that is not there is not a failure.
    std::error_code ignored;
    std::filesystem::remove(data::PathFromUtf8(*diffFile), ignored);
  }
  // A refused signature ends the compare after the old diff file is already gone.
  if (!SignatureCheck(session)) return false;
  const std::size_t cells = UsedCells(session);
  // The read lands in the buffer; what the user loaded goes back whatever the read did.
  const std::vector<std::uint8_t> expected(session.buffer.data(), session.buffer.data() + cells);
  const bool read =
      session.lastFailure.Passed(session.protocol->ReadProgramCode(session.device.DeviceCapacity));
  const std::vector<std::uint8_t> found(session.buffer.data(), session.buffer.data() + cells);
  // The restore runs before the read result is checked, so a failed or stopped read still leaves
  // the user's image in the buffer.
  std::copy(expected.begin(), expected.end(), session.buffer.data());
  if (!read) {
    if (TransferStopped(session, TransferKind::Read)) return false;
    view.SetOperationLine(text::Tr(kCompareFailedText));
    return false;
  }
  const data::CompareReport report = data::CompareImages(expected, found);
  const std::size_t count = report.differences.size();
  // With 1500 differences, 1000 are listed and the note gives the other 500.
  const std::size_t listed = std::min(count, kListedDifferences);
  for (std::size_t i = 0; i < listed; ++i) view.AddLogNote(DifferenceLine(report.differences[i]));
  if (count > listed) {
    view.AddLogNote(text::Format(kUnlistedText, {std::to_string(count - listed)}));
  }
  if (count > 0) view.AddLogNote(PatternText(report, session.programmedOntoProvenBlank));
  // The file is written even when nothing differs.
  const bool written = !diffFile || WriteDiffFile(session, *diffFile, report);
  if (count == 0) {
    view.SetOperationLine(text::Tr(kIdenticalText));
    // An identical chip passes only if the requested diff file was also written.
    return written;
  }
  RecordDifference(session, report.differences.front());
  view.SetOperationLine(
      text::Format(kDifferentText,
                   {std::to_string(count),
                    data::LongToHex(static_cast<std::int32_t>(report.differences.front().address)),
                    data::LongToHex(static_cast<std::int32_t>(report.differences.back().address)),
                    PatternText(report, session.programmedOntoProvenBlank)}));
  // Any difference makes the compare fail, whatever the file write did.
  return false;
}

}  // namespace corvane::app
