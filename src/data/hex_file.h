#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_buff.h"

namespace corvane::data {

// One Intel HEX record: a text line that starts with ':'. Positions count characters of the
// line, its line end removed; every field is hexadecimal digits in either letter case.
//
//   index    chars  content
//   0        1      ':'
//   1        2      byte count N
//   3        4      address offset, high byte first
//   7        2      record type (HexRecordType)
//   9        2N     data bytes
//   9 + 2N   2      checksum: all bytes before it plus the checksum sum to 0 modulo 256
//   11 + 2N         blanks or tabs only, up to the line end
//
// A data byte k lands at base + offset + k, where base is 0 until an extended address record
// sets it (segment: value × 16; linear: value × 65536). Under a segment record the offset
// wraps within its 64 KiB segment, as other HEX tools read it; otherwise it runs on.
enum class HexRecordType : std::uint8_t {
  Data = 0x00,
  EndOfFile = 0x01,
  ExtendedSegmentAddress = 0x02,  // N = 2
  StartSegmentAddress = 0x03,     // N = 4, an execution address: nothing to load
  ExtendedLinearAddress = 0x04,   // N = 2
  StartLinearAddress = 0x05,      // N = 4, an execution address: nothing to load
};

enum class HexRecordError {
  None,
  NotHexDigit,     // a field holds a character other than 0-9, A-F, a-f
  TooShort,        // the line ends before the checksum
  TrailingText,    // characters other than blanks after the checksum
  BadChecksum,     // the bytes do not sum to 0
  UnknownType,     // a record type above 05
  CountDoesNotFit  // a count the record type does not allow
};

struct HexRecord {
  std::uint8_t count = 0;
  std::uint16_t offset = 0;
  std::uint8_t type = 0;
  std::array<std::uint8_t, 255> data{};  // the first `count` bytes are the record's
};

// Reads one record line (starting with ':', without its line end) into `record`.
HexRecordError ParseHexRecord(std::string_view line, HexRecord& record);

enum class HexReadOutcome {
  EndRecord,            // a record of count 0 or type 01 ended the reading
  AddressBeyondDevice,  // a data byte addressed at or beyond the capacity stopped the reading
  BadRecord,            // a malformed record: nothing was loaded
  NoDataRecord,         // no data record before the end (empty, comments only): nothing loaded
  MissingEndRecord,     // the text ended without an end record (cut short): nothing was loaded
  Unreadable,           // the file could not be opened or read: nothing was loaded
};

// What a reading passed over without loading it: lines that are not blank yet no record (a
// record that lost its colon, junk or NUL bytes before it, a comment), and records after an end
// record that came before the text's end (a zero-length data record in the middle, say).
struct HexSkipped {
  std::size_t lines = 0;      // non-blank lines without ':' at their start, before the end
  std::size_t firstLine = 0;  // the number of the first of them
  std::string firstText{};    // its first bytes as they are, up to kHexShownBytes whole characters
  std::size_t endLine = 0;    // the record that ended the reading, when records follow it
  std::size_t recordsAfterEnd = 0;
  std::size_t firstAfterEndLine = 0;
  // Data bytes a later record wrote over an earlier one's: the later bytes are what was loaded.
  std::size_t overlaps = 0;
  std::size_t overlapLine = 0;     // the first record that wrote over another
  std::size_t overlappedLine = 0;  // the record it wrote over
  std::uint64_t overlapAddress = 0;

  bool any() const { return lines != 0 || recordsAfterEnd != 0 || overlaps != 0; }
};

// Which record line wrote each address, so that records that overlap are told.
class RecordLines {
 public:
  explicit RecordLines(std::uint64_t capacity);
  // Notes that the record on `line` wrote `address` (below the capacity).
  void Wrote(std::uint64_t address, std::size_t line, HexSkipped& skipped);

 private:
  std::vector<std::size_t> lines_;
};
inline constexpr std::size_t kHexShownBytes = 40;

struct HexReadResult {
  HexReadOutcome outcome = HexReadOutcome::EndRecord;
  std::size_t lineNumber = 0;  // of the bad record or of the record that went beyond the device
  HexRecordError error = HexRecordError::None;
  std::uint64_t address = 0;  // the first address at or beyond the device
  HexSkipped skipped;         // what was passed over before reading stopped, and after the end
};

// Loads HEX text into cells 0 to capacity - 1: all of them become `background`, then the records
// are stored in file order until the end record or the first byte beyond the capacity (bytes
// stored before it stay). Lines not starting with ':' are skipped, and those that are not blank
// noted in `skipped` with the records after the end record; lines end in LF, CR LF or CR;
// a UTF-8 byte-order mark before the first line is skipped. The text is read twice, so a
// malformed record anywhere before the point where reading stops, a text without data records
// or one without its end record leaves the buffer untouched; `in` must be seekable.
HexReadResult ReadHex(std::istream& in, DataBuff& buffer, std::int32_t capacity,
                      std::uint8_t background = 0xFF);
HexReadResult ReadHexFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                          std::uint8_t background = 0xFF);

// Writes `bytes` from address `start` as data records of 16 bytes, an extended linear address
// record before the first record of every 64 KiB page other than the first page 0, and the end
// record; CR LF.
void WriteHex(std::ostream& out, std::span<const std::uint8_t> bytes, std::uint32_t start = 0);
// False when the file cannot be created or written; the old file then stays as it was.
bool WriteHexFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace corvane::data
