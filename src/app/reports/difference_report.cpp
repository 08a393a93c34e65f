/*
 * Logs where the chip's content differed from the buffer, for the block the protocol last reported
 * as mismatched. ReportMismatchedBlock compares that block's bytes with the buffer from the
 * block's address. It logs one heading with the address and the number of differences, then one
 * line per differing byte, each line made by DifferenceLine.
 */
#include "app/reports/difference_report.h"

#include <algorithm>
#include <cstdint>

#include "app/session/session.h"
#include "app/texts/file_texts.h"
#include "data/hex_text.h"
#include "text/text.h"

namespace corvane::app {

// Address, expected byte and found byte, formatted into kDifferenceLineText in hex.
std::string DifferenceLine(const data::ByteDifference& difference) {
  return text::Format(kDifferenceLineText,
                      {data::LongToHex(static_cast<std::int32_t>(difference.address)),
                       data::ByteToHex(difference.expected), data::ByteToHex(difference.found)});
}

// The device capacity clamped to the buffer, as in the other reports.
std::size_t UsedCells(const Session& session) {
  return static_cast<std::size_t>(std::clamp<std::int32_t>(
      session.device.DeviceCapacity, 0, static_cast<std::int32_t>(data::DataBuff::kCells - 1)));
}

void ReportMismatchedBlock(Session& session) {
  const auto& block = session.protocol->MismatchedBlock();
  // Nothing is logged when the protocol holds no mismatched block.
  if (!block) return;
  const auto start = static_cast<std::size_t>(block->address);
  // The compared length is cut at the device's end. For example, a 256-byte block at 0x7F80 with
  // 32768 used cells compares only 128 bytes.
  const std::size_t size = std::min(block->bytes.size(), UsedCells(session) - start);
  const data::CompareReport report =
      data::CompareImages({session.buffer.data() + start, size}, {block->bytes.data(), size},
                          static_cast<std::uint32_t>(start));
  session.view().AddLogNote(
      text::Format(kMismatchedBlockText,
                   {data::LongToHex(block->address), std::to_string(report.differences.size())}));
  // Differences are logged in the order the comparison reports them.
  for (const data::ByteDifference& difference : report.differences) {
    session.view().AddLogNote(DifferenceLine(difference));
  }
}

}  // namespace corvane::app
