/*
 * Builds the boot loader's Intel HEX command records and reads its replies. The record builders
 * share AppendAddress and HexRecordChecksum, and the reply readers look at fixed positions counted
 * from the reply's start or end.
 */
#include "isp/isp_records.h"

#include "data/hex_text.h"

namespace corvane::isp {

namespace {

// The value of one hexadecimal digit, or -1.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte whose two digits start at `offset` (0-based), or -1.
int ByteAt(std::string_view text, std::size_t offset) {
  // An offset out of range or a non-digit gives -1, which callers treat as missing.
  if (offset + 2 > text.size()) return -1;
  const int high = DigitValue(text[offset]);
  const int low = DigitValue(text[offset + 1]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

void AppendAddress(std::string& out, std::int32_t index) {
  // Only the low 16 bits are kept: index 0x12345 is written as 2345.
  const auto address = static_cast<std::uint32_t>(index) & 0xFFFFu;
  data::AppendByteHex(out, static_cast<std::uint8_t>(address >> 8));
  data::AppendByteHex(out, static_cast<std::uint8_t>(address & 0xFFu));
}

}  // namespace

std::string HexRecordChecksum(std::string_view record) {
  const int count = ByteAt(record, 1);
  // Over kEraseRecord's bytes: 01 + 00 + 00 + 03 + 07 = 11, and (256 - 11) % 256 = 245, written
  // F5.
  unsigned sum = count < 0 ? 0 : static_cast<unsigned>(count);
  // The address (two bytes), the type and the data bytes follow LL.
  const int bytes = (count < 0 ? 0 : count) + 3;
  for (int k = 0; k < bytes; ++k) {
    const int value = ByteAt(record, 3 + 2 * static_cast<std::size_t>(k));
    if (value > 0) sum += static_cast<unsigned>(value);
  }
  std::string checksum;
  // The outer % 256 turns a sum that is a multiple of 256 into 00 rather than 256.
  data::AppendByteHex(checksum, static_cast<std::uint8_t>((256 - sum % 256) % 256));
  return checksum;
}

std::string DisplayRequest(std::int32_t index) {
  std::string record = ":05000004";
  AppendAddress(record, index);
  // The end address wraps along with the start: index 0xFFF8 gives start FFF8 and end 0007.
  AppendAddress(record, index + kBlockBytes - 1);
  record += "00";
  record += HexRecordChecksum(record);
  return record;
}

std::string BlankCheckRecord(std::int32_t first, std::int32_t last) {
  std::string record = ":05000004";
  AppendAddress(record, first);
  AppendAddress(record, last);
  record += "01";
  record += HexRecordChecksum(record);
  return record;
}

std::string DataRecord(std::int32_t index, std::span<const std::uint8_t, kBlockBytes> bytes) {
  std::string record = ":10";
  AppendAddress(record, index);
  record += "00";
  for (std::uint8_t value : bytes) data::AppendByteHex(record, value);
  record += HexRecordChecksum(record);
  return record;
}

bool Acknowledged(std::string_view reply) {
  // Only the third character from the end is tested; the last two are not checked.
  return reply.size() >= 3 && reply[reply.size() - 3] == '.';
}

bool EndsInRefusal(std::string_view reply) {
  if (reply.size() < 3 || !reply.ends_with("\r\n")) return false;
  const char c = reply[reply.size() - 3];
  const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  return !digit && c != '.' && c != '=' && c != ':' && c != '\r' && c != '\n';
}

std::string SignatureDigits(std::string_view reply) {
  if (reply.size() < 5) return {};
  // With a 20-character reply these are characters 16 and 17, counted from 1.
  return std::string(reply.substr(reply.size() - 5, 2));
}

std::optional<std::array<std::uint8_t, kBlockBytes>> DisplayedBytes(std::string_view reply) {
  constexpr std::size_t kFirstDataCharacter = 28;  // character 29, counted from 1
  std::array<std::uint8_t, kBlockBytes> bytes{};
  for (int k = 0; k < kBlockBytes; ++k) {
    const int value = ByteAt(reply, kFirstDataCharacter + 2 * static_cast<std::size_t>(k));
    // A reply shorter than 60 characters fails at the first byte it lacks.
    if (value < 0) return std::nullopt;
    bytes[k] = static_cast<std::uint8_t>(value);
  }
  return bytes;
}

}  // namespace corvane::isp
