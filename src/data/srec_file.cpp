/*
 * Reads and writes Motorola S-record text. ParseSrecRecord decodes and checks one line. Scan walks
 * every line through LineReader, keeps the header, the data-record count and the skipped lines,
 * and stores data bytes only when it is given a buffer. ReadSrec hands Scan and the outcomes that
 * may be loaded to ReadInTwoPasses. WriteSrec builds the header, data, count and end records with
 * WriteRecord in a string, and writes that string out in pieces of about 64 KiB.
 */
#include "data/srec_file.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "data/hex_text.h"
#include "data/line_reader.h"
#include "data/program_file.h"

namespace corvane::data {

namespace {

// Some tools write the whole file in lower case, the record letter included.
bool IsRecordStart(char c) {
  return c == 'S' || c == 's';
}

// With 16 data bytes an S1 record's count byte is 2 + 16 + 1 = 19 (0x13).
constexpr std::size_t kBytesPerRecord = 16;
// At 60 header bytes the S0 count is 2 + 60 + 1 = 63, well inside one byte.
constexpr std::size_t kMaxHeaderChars = 60;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Data types 1 to 3 carry 2-, 3- and 4-byte addresses. Type 0 is the header, and type 4 belongs to
// none of these groups.
bool IsData(std::uint8_t type) {
  return type >= 1 && type <= 3;
}
bool IsCount(std::uint8_t type) {
  return type == 5 || type == 6;
}
bool IsEnd(std::uint8_t type) {
  return type >= 7 && type <= 9;
}

// Reads the two hexadecimal digits at `position`, so "1F" gives 1 * 16 + 15 = 31. On an error
// `value` is left as it was.
SrecRecordError ReadByteAt(std::string_view line, std::size_t position, std::uint8_t& value) {
  if (position + 2 > line.size()) return SrecRecordError::TooShort;
  const int high = HexDigitValue(line[position]);
  const int low = HexDigitValue(line[position + 1]);
  if (high < 0 || low < 0) return SrecRecordError::NotHexDigit;
  value = static_cast<std::uint8_t>(high * 16 + low);
  return SrecRecordError::None;
}

// A zero is dropped only as the very last byte, and any other unprintable byte becomes '.'. The
// bytes 'A', 0x01, 'B', 0 give "A.B".
std::string HeaderText(const SrecRecord& record) {
  std::string text;
  for (std::size_t k = 0; k < record.dataCount; ++k) {
    const std::uint8_t c = record.data[k];
    if (c == 0 && k + 1 == record.dataCount) break;  // a C string's terminator
    text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
  }
  return text;
}

// An empty line is blank as well, because find_first_not_of then returns npos.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Notes a line that is not blank yet no record: its number and first characters, whole.
void NoteSkippedLine(std::string_view line, std::size_t number, HexSkipped& skipped) {
  // `lines` counts every skipped line, but only the first one's number and text are kept.
  if (skipped.lines++ != 0) return;
  skipped.firstLine = number;
  std::size_t cut = std::min(line.size(), kHexShownBytes);
  // Continuation bytes look like 10xxxxxx. Stepping back to a lead byte keeps a multi-byte
  // character from being split. When the whole line fits, `cut` equals the size and nothing is
  // trimmed.
  while (cut > 0 && cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  skipped.firstText = line.substr(0, cut);
}

// Counts the records the text still holds after the end record at `endLine`; a second end record
// or a count record says nothing more.
void CountRecordsAfterEnd(LineReader& reader, std::size_t endLine, HexSkipped& skipped) {
  SrecRecord record;
  while (reader.Next()) {
    const std::string_view line = reader.line();
    if (IsBlank(line)) continue;
    if (!IsRecordStart(line.front())) {
      NoteSkippedLine(line, reader.number(), skipped);
      continue;
    }
    // A record that starts with S but fails to parse still counts as a record after the end.
    if (ParseSrecRecord(line, record) == SrecRecordError::None &&
        (IsEnd(record.type) || IsCount(record.type))) {
      continue;
    }
    if (skipped.recordsAfterEnd++ == 0) skipped.firstAfterEndLine = reader.number();
  }
  // `endLine` is set only when at least one record followed the end.
  if (skipped.recordsAfterEnd != 0) skipped.endLine = endLine;
}

SrecReadResult Unreadable() {
  SrecReadResult result;
  result.outcome = SrecReadOutcome::Unreadable;
  return result;
}

// One reading of the text; stores into `buffer` only when it is given.
SrecReadResult Scan(std::istream& in, std::uint64_t capacity, DataBuff* buffer) {
  LineReader reader(in);
  SrecRecord record;
  std::uint64_t dataRecords = 0;
  // This holds the data-record count seen at the last S5/S6. A data record after it leaves it
  // smaller than the final count, and the file is then not whole.
  std::optional<std::uint64_t> counted;  // the data records an S5/S6 record vouched for
  std::string header;
  HexSkipped skipped;
  RecordLines written(capacity);
  // Every result Scan returns carries the header and skipped lines gathered so far, whatever its
  // outcome.
  const auto finish = [&](SrecReadResult result) {
    result.header = header;
    result.skipped = skipped;
    return result;
  };
  while (reader.Next()) {
    std::string_view line = reader.line();
    // Only the first line may begin with the byte-order mark.
    if (reader.number() == 1 && line.starts_with(kUtf8ByteOrderMark)) {
      line.remove_prefix(kUtf8ByteOrderMark.size());
    }
    if (IsBlank(line)) continue;
    if (!IsRecordStart(line.front())) {
      NoteSkippedLine(line, reader.number(), skipped);
      continue;
    }
    SrecReadResult result;
    result.lineNumber = reader.number();
    result.error = ParseSrecRecord(line, record);
    // A line the reader reported as overlong is rejected even when the part that was read parses.
    if (result.error == SrecRecordError::None && reader.overlong()) {
      result.error = SrecRecordError::TrailingText;
    }
    if (result.error == SrecRecordError::None && IsCount(record.type) &&
        record.address != (dataRecords & (record.type == 5 ? 0xFFFFu : 0xFFFFFFu))) {
      result.error = SrecRecordError::CountMismatch;
    }
    if (result.error != SrecRecordError::None) {
      result.outcome = SrecReadOutcome::BadRecord;
      return finish(result);
    }
    if (record.type == 0) {
      // A later S0 replaces the text of an earlier one.
      header = HeaderText(record);
    } else if (IsCount(record.type)) {
      counted = dataRecords;
    } else if (IsEnd(record.type)) {
      // An end record with no data before it gives NoDataRecord. In either case the rest of the
      // text is only counted, never stored.
      result.outcome = dataRecords > 0 ? SrecReadOutcome::EndRecord : SrecReadOutcome::NoDataRecord;
      CountRecordsAfterEnd(reader, result.lineNumber, skipped);
      return finish(result);
    } else if (IsData(record.type)) {
      ++dataRecords;
      for (std::size_t k = 0; k < record.dataCount; ++k) {
        // The address is computed in 64 bits, so an S3 record at 0xFFFFFFFF plus k cannot wrap.
        // For example, with capacity 0x2000 and an S1 at 0x1FF8 holding 16 bytes, the bytes up to
        // 0x1FFF are handled and then address 0x2000 stops the scan.
        const std::uint64_t address = std::uint64_t{record.address} + k;
        if (address >= capacity) {
          result.outcome = SrecReadOutcome::AddressBeyondDevice;
          result.address = address;
          return finish(result);
        }
        written.Wrote(address, reader.number(), skipped);
        if (buffer != nullptr) (*buffer)[address] = record.data[k];
      }
    }
  }
  SrecReadResult result;
  if (reader.failed()) {
    // A read failure gives Unreadable whatever data was seen.
    result = Unreadable();
  } else {
    // Tools write no end record when they know no start address; a count record then closes
    // the file, and proves it whole.
    const bool whole = counted == dataRecords;
    // With no count record the optional compares unequal. So three data records followed by S5
    // 0003 and then the end of the text give EndRecord, while the same records with no S5 give
    // MissingEndRecord.
    result.outcome = dataRecords == 0 ? SrecReadOutcome::NoDataRecord
                     : whole          ? SrecReadOutcome::EndRecord
                                      : SrecReadOutcome::MissingEndRecord;
  }
  return finish(result);
}

// The count byte covers the address, the data and one checksum byte, so `data` must stay within
// 255 - addressBytes - 1 bytes. An S9 at address 0 comes out as "S9030000FC": the sum is 3 and its
// complement is 0xFC.
void WriteRecord(std::string& out, std::uint8_t type, std::uint32_t address,
                 std::span<const std::uint8_t> data) {
  const std::size_t addressBytes = SrecAddressBytes(type);
  out.push_back('S');
  out.push_back(static_cast<char>('0' + type));
  std::uint8_t sum = 0;
  auto append = [&](std::uint8_t value) {
    AppendByteHex(out, value);
    sum = static_cast<std::uint8_t>(sum + value);
  };
  append(static_cast<std::uint8_t>(addressBytes + data.size() + 1));
  // The address is written most significant byte first, with i running from addressBytes - 1 down
  // to 0.
  for (std::size_t i = addressBytes; i-- > 0;) append(static_cast<std::uint8_t>(address >> 8 * i));
  for (std::uint8_t value : data) append(value);
  AppendByteHex(out, static_cast<std::uint8_t>(~sum));
  out.append("\r\n");
}

}  // namespace

// 0 marks every type without an address width: S4 and any value above 9.
std::size_t SrecAddressBytes(std::uint8_t type) {
  switch (type) {
    case 0:
    case 1:
    case 5:
    case 9:
      return 2;
    case 2:
    case 6:
    case 8:
      return 3;
    case 3:
    case 7:
      return 4;
    default:
      return 0;
  }
}

// Errors are checked in this order: type, count byte, address, data, checksum digits, trailing
// text, checksum value, data on a count or end record. Fields of `record` already filled stay
// filled when a later step fails.
SrecRecordError ParseSrecRecord(std::string_view line, SrecRecord& record) {
  if (line.size() < 2 || !IsRecordStart(line.front())) return SrecRecordError::UnknownType;
  const char typeDigit = line[1];
  if (typeDigit < '0' || typeDigit > '9') return SrecRecordError::UnknownType;
  record.type = static_cast<std::uint8_t>(typeDigit - '0');
  const std::size_t addressBytes = SrecAddressBytes(record.type);
  if (addressBytes == 0) return SrecRecordError::UnknownType;
  std::uint8_t count = 0;
  if (SrecRecordError error = ReadByteAt(line, 2, count); error != SrecRecordError::None) {
    return error;
  }
  // An S1 with count 02 has no room for its checksum.
  if (count < addressBytes + 1) return SrecRecordError::CountDoesNotFit;
  std::uint8_t sum = count;
  record.address = 0;
  std::size_t position = 4;
  for (std::size_t i = 0; i < addressBytes; ++i, position += 2) {
    std::uint8_t value = 0;
    if (SrecRecordError error = ReadByteAt(line, position, value); error != SrecRecordError::None) {
      return error;
    }
    record.address = record.address << 8 | value;
    sum = static_cast<std::uint8_t>(sum + value);
  }
  // A count of at most 255 leaves at most 254 data bytes, which fits `data`. An S1 with count 0x13
  // holds 19 - 2 - 1 = 16 data bytes.
  record.dataCount = static_cast<std::uint8_t>(count - addressBytes - 1);
  for (std::size_t k = 0; k < record.dataCount; ++k, position += 2) {
    if (SrecRecordError error = ReadByteAt(line, position, record.data[k]);
        error != SrecRecordError::None) {
      return error;
    }
    sum = static_cast<std::uint8_t>(sum + record.data[k]);
  }
  std::uint8_t checksum = 0;
  if (SrecRecordError error = ReadByteAt(line, position, checksum);
      error != SrecRecordError::None) {
    return error;
  }
  // This check comes before the checksum check, so trailing junk is reported even when the
  // checksum is also wrong.
  if (line.substr(position + 2).find_first_not_of(" \t") != std::string_view::npos) {
    return SrecRecordError::TrailingText;
  }
  if (static_cast<std::uint8_t>(~sum) != checksum) return SrecRecordError::BadChecksum;
  // Count and end records carry their number or start address in the address field alone.
  if ((IsCount(record.type) || IsEnd(record.type)) && record.dataCount != 0) {
    return SrecRecordError::CountDoesNotFit;
  }
  return SrecRecordError::None;
}

SrecReadResult ReadSrec(std::istream& in, DataBuff& buffer, std::int32_t capacity,
                        std::uint8_t background) {
  // A negative capacity gives 0 cells, so any data byte then lies beyond the device.
  const std::uint64_t cells =
      static_cast<std::uint64_t>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  // A file that ran past the device is loaded too: the caller says what was left out.
  const auto loadable = [](const SrecReadResult& result) {
    return result.outcome == SrecReadOutcome::EndRecord ||
           result.outcome == SrecReadOutcome::AddressBeyondDevice;
  };
  return ReadInTwoPasses(in, buffer, cells, background, Scan, loadable, Unreadable());
}

SrecReadResult ReadSrecFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                            std::uint8_t background) {
  // The path is opened in binary mode, so line ends reach LineReader exactly as the file holds
  // them.
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in.is_open()) return Unreadable();
  return ReadSrec(in, buffer, capacity, background);
}

SrecStyle SrecStyleFor(std::uint64_t lastAddress) {
  // A last address of 0x10000 already needs S28.
  if (lastAddress <= 0xFFFF) return SrecStyle::S19;
  if (lastAddress <= 0xFFFFFF) return SrecStyle::S28;
  return SrecStyle::S37;
}

void WriteSrec(std::ostream& out, std::span<const std::uint8_t> bytes, std::uint32_t start,
               SrecStyle style, std::string_view header) {
  // Each style's value is its data-record digit, from 1 to 3.
  const auto dataType = static_cast<std::uint8_t>(style);
  std::string text;
  // The text is written out once it reaches 64 KiB. The extra 128 bytes hold the one record that
  // can push it past that size.
  text.reserve(64 * 1024 + 128);
  const std::string_view title = header.substr(0, kMaxHeaderChars);
  WriteRecord(text, 0, 0, {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
  std::uint64_t records = 0;
  for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerRecord) {
    const std::size_t count = std::min(kBytesPerRecord, bytes.size() - offset);
    // The address is narrowed to 32 bits, which is why the style must reach the last address.
    WriteRecord(text, dataType, static_cast<std::uint32_t>(start + offset),
                bytes.subspan(offset, count));
    ++records;
    if (text.size() >= 64 * 1024) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  // S5 holds up to 65535 records and S6 up to 16777215; a larger file would go without.
  if (records <= 0xFFFF) {
    WriteRecord(text, 5, static_cast<std::uint32_t>(records), {});
  } else if (records <= 0xFFFFFF) {
    WriteRecord(text, 6, static_cast<std::uint32_t>(records), {});
  }
  // 10 - 1 = 9, 10 - 2 = 8 and 10 - 3 = 7 pair S1 with S9, S2 with S8 and S3 with S7. Empty
  // `bytes` still give S0, an S5 of 0000 and the end record.
  WriteRecord(text, static_cast<std::uint8_t>(10 - dataType), 0, {});
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace corvane::data
