/*
 * Compares the chip with the buffer. After the signature check it copies the used cells, reads the
 * chip into the buffer, takes what was read and puts the copy back. It then compares the two
 * images and logs at most kListedDifferences differing bytes and their pattern. If asked, it
 * writes the differences as CSV, and it records the first difference as the session's failure.
 * ReportMismatchedBlock runs the same comparison on the block a failed verify left with the
 * protocol and logs every differing byte.
 */
#include "app/compare_command.h"

#include <algorithm>
#include <vector>

#include "app/device_commands.h"
#include "app/session.h"
#include "data/hex_text.h"
#include "data/save_file.h"

namespace corvane::app {

namespace {

constexpr const char* kCompareStartText = "开始比较芯片与缓冲区的数据......";
constexpr const char* kCompareFailedText = "比较操作失败!";
constexpr const char* kIdenticalText = "比较完成：芯片与缓冲区的数据完全相同。";
constexpr const char* kDiffWriteFailedTitle = "请注意";

// One log line per differing byte: its address, the expected byte and the byte read, all in hex.
std::string DifferenceLine(const data::ByteDifference& difference) {
  return "地址 " + data::LongToHex(static_cast<std::int32_t>(difference.address)) + "：应为 " +
         data::ByteToHex(difference.expected) + "，读出 " + data::ByteToHex(difference.found);
}

// The same clamp as the save command: the device capacity kept within 0 to kCells-1.
std::size_t UsedCells(const Session& session) {
  return static_cast<std::size_t>(std::clamp<std::int32_t>(
      session.device.DeviceCapacity, 0, static_cast<std::int32_t>(data::DataBuff::kCells - 1)));
}

// The lambda returns the stream's state, so a failed write counts as a failed save. The box names
// the path and the writer's error text.
bool WriteDiffFile(Session& session, const std::string& path, const data::CompareReport& report) {
  const data::SaveResult saved = data::WriteFileAtomically(path, [&](std::ostream& out) {
    data::WriteDifferencesCsv(out, report);
    return out.good();
  });
  if (!saved.ok) {
    session.view().ShowMessage({"无法写入差异文件：" + path + "\r\n" + saved.errorText,
                                kDiffWriteFailedTitle, platform::MessageIcon::Error,
                                platform::MessageButtons::Ok});
  }
  return saved.ok;
}

}  // namespace

// None yields an empty string, so appending it to the status line adds nothing. OneValue names the
// single byte that was read at every differing address.
std::string PatternText(const data::CompareReport& report) {
  switch (report.pattern) {
    case data::DifferencePattern::None:
      return {};
    case data::DifferencePattern::NotProgrammed:
      return "只有应为0的位读出为1：这些单元没有编程进去。";
    case data::DifferencePattern::NotErased:
      return "只有应为1的位读出为0：芯片编程前没有擦除，留有旧数据。";
    case data::DifferencePattern::OneValue:
      return "读出的每个字节都是" + data::ByteToHex(report.oneValue) +
             "：没有芯片、器件选错或芯片已加密。";
    case data::DifferencePattern::Mixed:
      return "应为0和应为1的位都有读错：请检查芯片和连接。";
  }
  // Reached only for a value outside the enum's listed cases.
  return {};
}

namespace {

// The first byte that differs is the compare's failure, as a verify's mismatch is.
void RecordDifference(Session& session, const data::ByteDifference& difference) {
  // An earlier failure already in the session is kept; only a compare that starts clean records
  // its first difference.
  if (session.lastFailure) return;
  link::Failure failure = link::MakeFailure(link::FailureKind::VerifyMismatch);
  failure.address = static_cast<std::uint32_t>(difference.address);
  failure.expected = difference.expected;
  failure.found = difference.found;
  session.lastFailure = failure;
}

}  // namespace

bool CompareCommand(Session& session) {
  platform::MainView& view = session.view();
  view.SetOperationLine(kCompareStartText);
  // A refused signature check ends the command before any read, so the buffer is untouched.
  if (!SignatureCheck(session)) return false;
  const std::size_t cells = UsedCells(session);
  // The read lands in the buffer; what the user loaded goes back whatever the read did.
  const std::vector<std::uint8_t> expected(session.buffer.data(), session.buffer.data() + cells);
  const bool read = Succeeded(session.lastFailure,
                              session.protocol->ReadProgramCode(session.device.DeviceCapacity));
  const std::vector<std::uint8_t> found(session.buffer.data(), session.buffer.data() + cells);
  // The user's data goes back before the read's result is checked, so the buffer is restored on
  // the failed and stopped paths too.
  std::copy(expected.begin(), expected.end(), session.buffer.data());
  if (!read) {
    // When TransferStopped returns true, the command ends without the failed line.
    if (TransferStopped(session, TransferKind::Read)) return false;
    view.SetOperationLine(kCompareFailedText);
    return false;
  }
  const data::CompareReport report = data::CompareImages(expected, found);
  const std::size_t count = report.differences.size();
  const std::size_t listed = std::min(count, kListedDifferences);
  for (std::size_t i = 0; i < listed; ++i) view.AddLogNote(DifferenceLine(report.differences[i]));
  // With 250 differences and 100 listed, one more line says 150 are not listed.
  if (count > listed) {
    view.AddLogNote("另有" + std::to_string(count - listed) + "处不同未列出");
  }
  if (count > 0) view.AddLogNote(PatternText(report));
  // True when no difference file was requested. The file is written even when the images are
  // identical.
  const bool written =
      !session.compareDiffFile || WriteDiffFile(session, *session.compareDiffFile, report);
  if (count == 0) {
    view.SetOperationLine(kIdenticalText);
    // Identical images pass unless the requested difference file could not be written.
    return written;
  }
  RecordDifference(session, report.differences.front());
  view.SetOperationLine(
      "比较完成：" + std::to_string(count) + "字节不同，首地址 " +
      data::LongToHex(static_cast<std::int32_t>(report.differences.front().address)) + "，末地址 " +
      data::LongToHex(static_cast<std::int32_t>(report.differences.back().address)) + "。" +
      PatternText(report));
  // Any difference fails the compare, whatever happened to the difference file.
  return false;
}

void ReportMismatchedBlock(Session& session) {
  const auto& block = session.protocol->MismatchedBlock();
  if (!block) return;
  const auto start = static_cast<std::size_t>(block->address);
  const std::size_t size = std::min(block->bytes.size(), UsedCells(session) - start);
  // The base address `start` makes each difference carry its address in the chip, not its offset
  // within the block.
  const data::CompareReport report =
      data::CompareImages({session.buffer.data() + start, size}, {block->bytes.data(), size},
                          static_cast<std::uint32_t>(start));
  session.view().AddLogNote("校验出错的数据块 " + data::LongToHex(block->address) + " 中有" +
                            std::to_string(report.differences.size()) + "字节不同：");
  for (const data::ByteDifference& difference : report.differences) {
    session.view().AddLogNote(DifferenceLine(difference));
  }
}

}  // namespace corvane::app
