#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "data/data_buff.h"
#include "data/hex_file.h"

namespace corvane::data {

// One Motorola S-record: a text line "S" + type digit + byte count + address + data + checksum,
// every byte as two hexadecimal digits. The count covers the address, the data and the checksum;
// the checksum is the ones' complement of the low byte of the sum of the count, address and data
// bytes.
//
//   type  address  content
//   0     2 bytes  header: free text (the module name, a description)
//   1     2 bytes  data
//   2     3 bytes  data
//   3     4 bytes  data
//   5     2 bytes  the number of S1/S2/S3 records before it, in the address field
//   6     3 bytes  the same, for more than 65535 records
//   7     4 bytes  end, with the start address
//   8     3 bytes  end, with the start address
//   9     2 bytes  end, with the start address
enum class SrecRecordError {
  None,
  NotHexDigit,      // a field holds a character other than 0-9, A-F, a-f
  TooShort,         // the line ends before the checksum
  TrailingText,     // characters other than blanks after the checksum
  BadChecksum,      // the checksum does not match the bytes
  UnknownType,      // S4, or a character other than a digit after the S
  CountDoesNotFit,  // a count smaller than the address and checksum, or data on a count record
  CountMismatch,    // an S5/S6 count that differs from the data records before it
};

struct SrecRecord {
  std::uint8_t type = 0;      // 0 to 9
  std::uint32_t address = 0;  // the address field, whatever its width
  std::uint8_t dataCount = 0;
  std::array<std::uint8_t, 255> data{};  // the first `dataCount` bytes are the record's
};

// The address field's width in bytes for a record type, 0 for S4 and anything else.
std::size_t SrecAddressBytes(std::uint8_t type);

// Reads one record line (starting with 'S', without its line end) into `record`.
SrecRecordError ParseSrecRecord(std::string_view line, SrecRecord& record);

enum class SrecReadOutcome {
  EndRecord,            // an S7, S8 or S9 ended the reading
  AddressBeyondDevice,  // a data byte addressed at or beyond the capacity stopped the reading
  BadRecord,            // a malformed record or a wrong count: nothing was loaded
  NoDataRecord,         // no data record before the end: nothing was loaded
  MissingEndRecord,     // the text ended without an end record (cut short): nothing was loaded
  Unreadable,           // the file could not be opened or read: nothing was loaded
};

struct SrecReadResult {
  SrecReadOutcome outcome = SrecReadOutcome::EndRecord;
  std::size_t lineNumber = 0;  // of the bad record or of the record that went beyond the device
  SrecRecordError error = SrecRecordError::None;
  std::uint64_t address = 0;  // the first address at or beyond the device
  std::string header;         // the S0 record's text, unprintable bytes as '.'
  HexSkipped skipped;         // lines that were no record, and records after the end, as for HEX
};

// Loads S-record text into cells 0 to capacity - 1 as ReadHex does: all of them become
// `background`, then the data records are stored in file order until the end record or the
// first byte beyond the capacity. Lines not starting with 'S' are skipped, and those that are
// not blank noted in `skipped` with the records after the end record. A file without an end
// record is whole when a count record follows its last data record. The text is read
// twice, so a malformed record or a wrong count before the point where reading stops leaves the
// buffer untouched; `in` must be seekable.
SrecReadResult ReadSrec(std::istream& in, DataBuff& buffer, std::int32_t capacity,
                        std::uint8_t background = 0xFF);
SrecReadResult ReadSrecFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                            std::uint8_t background = 0xFF);

// Which data records a file is written with, and so its end record: S1 + S9, S2 + S8, S3 + S7.
enum class SrecStyle : std::uint8_t { S19 = 1, S28 = 2, S37 = 3 };

// The narrowest style whose addresses reach `lastAddress`.
SrecStyle SrecStyleFor(std::uint64_t lastAddress);

// Writes `bytes` for the addresses from `start` on: the S0 header with `header` (cut at 60
// characters), data records of 16 bytes, the S5 (or S6) count and the end record with start
// address 0; CR LF. The style must reach start + bytes.size() - 1.
void WriteSrec(std::ostream& out, std::span<const std::uint8_t> bytes, std::uint32_t start,
               SrecStyle style, std::string_view header);

}  // namespace corvane::data
