/*
 * Computes the byte sum and CRC-32 over the device's part of the session buffer, and reports them
 * for comparison with a file's source. That part is the device capacity clamped to the buffer, as
 * elsewhere. BufferChecksumText formats the count, a four-digit sum and an eight-digit CRC.
 * ReportBufferChecksum logs the text and also sets it as the system information tip.
 * RefreshBufferChecksumTip only updates the tip.
 */
#include "app/reports/buffer_report.h"

#include <algorithm>

#include "app/session/session.h"
#include "app/texts/file_texts.h"
#include "data/checksum.h"
#include "data/hex_text.h"
#include "text/text.h"

namespace corvane::app {

namespace {

// Most significant byte first, two digits a byte.
std::string DigitsOf(std::uint32_t value, int bytes) {
  std::string text;
  // Bytes are taken from the top down: 0x7F80 with two bytes gives "7F80". Bits above the
  // requested bytes are dropped.
  for (int i = bytes - 1; i >= 0; --i) {
    text += data::ByteToHex(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  return text;
}

}  // namespace

std::size_t ChecksummedBytes(const Session& session) {
  // The same clamp as the open and fill commands, so the checksum covers exactly the cells they
  // load or fill.
  return static_cast<std::size_t>(std::clamp<std::int32_t>(
      session.device.DeviceCapacity, 0, static_cast<std::int32_t>(data::DataBuff::kCells - 1)));
}

data::BufferChecksum DeviceChecksum(const Session& session) {
  return data::ChecksumOf(session.buffer.Head(ChecksummedBytes(session)));
}

std::string BufferChecksumText(const Session& session) {
  const std::size_t capacity = ChecksummedBytes(session);
  const data::BufferChecksum checksum = DeviceChecksum(session);
  // The sum is printed as two bytes and the CRC-32 as four.
  return text::Format(kBufferChecksumText, {std::to_string(capacity), DigitsOf(checksum.sum, 2),
                                            DigitsOf(checksum.crc32, 4)});
}

void ReportBufferChecksum(Session& session) {
  const std::string text = BufferChecksumText(session);
  session.view().AddLogNote(text);
  session.view().SetSysInformationTip(text);
}

void RefreshBufferChecksumTip(Session& session) {
  session.view().SetSysInformationTip(BufferChecksumText(session));
}

}  // namespace corvane::app
