/*
 * Reads and writes Intel HEX text. Scan walks the lines once and parses each record with
 * ParseHexRecord. It turns offsets into addresses using the base set by extended segment or linear
 * records, and notes in RecordLines which line last wrote each address. It stops at the first bad
 * record, the end record or an address beyond the device, and stores bytes only when given a
 * buffer. WriteHex emits data records of at most sixteen bytes within 64 KiB pages, with an
 * extended linear record at each page change, and WriteRecord adds each checksum.
 */
#include "data/hex_file.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "data/hex_text.h"
#include "data/line_reader.h"
#include "data/program_file.h"
#include "data/save_file.h"

namespace corvane::data {

namespace {

// ':' plus two digits each for count, offset high, offset low and type puts the first data digit
// at index 9.
constexpr std::size_t kDataStart = 9;
constexpr std::size_t kBytesPerRecord = 16;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

HexRecordError ReadByteAt(std::string_view line, std::size_t position, std::uint8_t& value) {
  // A line that ends before both digits is TooShort, and this is checked before the digits
  // themselves.
  if (position + 2 > line.size()) return HexRecordError::TooShort;
  const int high = HexDigitValue(line[position]);
  const int low = HexDigitValue(line[position + 1]);
  if (high < 0 || low < 0) return HexRecordError::NotHexDigit;
  value = static_cast<std::uint8_t>(high * 16 + low);
  return HexRecordError::None;
}

// Data records take any count, even zero; end records take none; extended address records take two
// bytes; start address records take four.
bool CountFitsType(std::uint8_t count, std::uint8_t type) {
  switch (static_cast<HexRecordType>(type)) {
    case HexRecordType::Data:
      return true;
    case HexRecordType::EndOfFile:
      return count == 0;
    case HexRecordType::ExtendedSegmentAddress:
    case HexRecordType::ExtendedLinearAddress:
      return count == 2;
    case HexRecordType::StartSegmentAddress:
    case HexRecordType::StartLinearAddress:
      return count == 4;
  }
  return false;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool EndsReading(const HexRecord& record) {
  // Any record with count zero ends the reading, whatever its type, so an empty data record acts
  // as an end record.
  return record.count == 0 || record.type == static_cast<std::uint8_t>(HexRecordType::EndOfFile);
}

// Counts the records the text still holds after the end record at `endLine`.
void CountRecordsAfterEnd(LineReader& reader, std::size_t endLine, HexSkipped& skipped) {
  HexRecord record;
  while (reader.Next()) {
    const std::string_view line = reader.line();
    // After the end record, lines that are not records are ignored rather than counted.
    if (line.empty() || line.front() != ':') continue;
    // A second end record says nothing more; anything else is data that was not loaded.
    if (ParseHexRecord(line, record) == HexRecordError::None && EndsReading(record)) continue;
    // Only the first such record's line number is kept.
    if (skipped.recordsAfterEnd++ == 0) skipped.firstAfterEndLine = reader.number();
  }
  // endLine is set only when something followed the end record.
  if (skipped.recordsAfterEnd != 0) skipped.endLine = endLine;
}

HexReadResult Unreadable() {
  HexReadResult result;
  result.outcome = HexReadOutcome::Unreadable;
  return result;
}

// One reading of the text; stores into `buffer` only when it is given.
HexReadResult Scan(std::istream& in, std::uint64_t capacity, DataBuff* buffer) {
  LineReader reader(in);
  HexRecord record;
  HexSkipped skipped;
  RecordLines written(capacity);
  std::uint64_t base = 0;
  bool segmented = false;  // offsets wrap within the segment an extended segment record set
  bool anyData = false;
  while (reader.Next()) {
    std::string_view line = reader.line();
    // Editors on Windows put a byte-order mark in front of the first record.
    if (reader.number() == 1 && line.starts_with(kUtf8ByteOrderMark)) {
      line.remove_prefix(kUtf8ByteOrderMark.size());
    }
    if (IsBlank(line)) continue;
    if (line.front() != ':') {
      // Text lines are counted and passed over, but only the first one's line number and text are
      // kept.
      if (skipped.lines++ == 0) {
        skipped.firstLine = reader.number();
        // Cut before a character, never inside one.
        std::size_t cut = std::min(line.size(), kHexShownBytes);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it
        // sits on a lead byte or at the line's end.
        while (cut > 0 && cut < line.size() &&
               (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
          --cut;
        }
        skipped.firstText = line.substr(0, cut);
      }
      continue;
    }
    HexReadResult result;
    result.lineNumber = reader.number();
    // Each record's result carries what has been skipped so far, so every early return reports it.
    result.skipped = skipped;
    result.error = ParseHexRecord(line, record);
    // A record that parses cleanly but that the reader marks as overlong counts as having trailing
    // text.
    if (result.error == HexRecordError::None && reader.overlong()) {
      result.error = HexRecordError::TrailingText;
    }
    if (result.error != HexRecordError::None) {
      result.outcome = HexReadOutcome::BadRecord;
      return result;
    }
    if (EndsReading(record)) {
      // An end record before any data is NoDataRecord; either way, the rest of the text is only
      // counted.
      result.outcome = anyData ? HexReadOutcome::EndRecord : HexReadOutcome::NoDataRecord;
      CountRecordsAfterEnd(reader, result.lineNumber, result.skipped);
      return result;
    }
    // The first two data bytes, high byte first, form an extended address record's value; such
    // records are checked to carry exactly two bytes.
    const std::uint64_t value = record.data[0] * 256u + record.data[1];
    switch (static_cast<HexRecordType>(record.type)) {
      case HexRecordType::Data:
        anyData = true;
        for (std::size_t k = 0; k < record.count; ++k) {
          const std::uint64_t offset = record.offset + k;
          // A segment base wraps the offset within 64 KiB: with base 0x10000 and offset 0xFFFF,
          // the second byte lands at 0x10000, while after a linear base it goes on to 0x20000.
          const std::uint64_t address = base + (segmented ? offset & 0xFFFF : offset);
          // The first byte at or beyond the capacity ends the reading; the bytes of the same
          // record before it are already stored.
          if (address >= capacity) {
            result.outcome = HexReadOutcome::AddressBeyondDevice;
            result.address = address;
            return result;
          }
          // The address is noted before the store, so a byte that another record already wrote
          // counts as an overlap.
          written.Wrote(address, reader.number(), skipped);
          if (buffer != nullptr) (*buffer)[address] = record.data[k];
        }
        break;
      case HexRecordType::ExtendedSegmentAddress:
        // A segment value counts in sixteens (0x1000 gives 0x10000); a linear value counts in 64
        // KiB pages (0x0001 gives 0x10000).
        base = value << 4;
        segmented = true;
        break;
      case HexRecordType::ExtendedLinearAddress:
        base = value << 16;
        segmented = false;
        break;
      default:
        break;  // start addresses say where to run, not what to load
    }
  }
  HexReadResult result;
  result.skipped = skipped;
  // If the text runs out without an end record, a reader failure gives Unreadable; otherwise the
  // outcome says whether any data was seen.
  if (reader.failed()) {
    result.outcome = HexReadOutcome::Unreadable;
  } else {
    result.outcome = anyData ? HexReadOutcome::MissingEndRecord : HexReadOutcome::NoDataRecord;
  }
  return result;
}

// The checksum is the two's complement of the byte sum of count, offset, type and data. An end
// record sums to 01 and gets FF, giving ":00000001FF"; a sum of zero gives 0x100, which the cast
// makes 00.
void WriteRecord(std::ostream& out, std::uint8_t type, std::uint16_t offset,
                 std::span<const std::uint8_t> data) {
  std::string line;
  line.reserve(kDataStart + 2 * data.size() + 4);
  line.push_back(':');
  std::uint8_t sum = 0;
  auto append = [&](std::uint8_t value) {
    AppendByteHex(line, value);
    sum = static_cast<std::uint8_t>(sum + value);
  };
  append(static_cast<std::uint8_t>(data.size()));
  append(static_cast<std::uint8_t>(offset >> 8));
  append(static_cast<std::uint8_t>(offset & 0xFF));
  append(type);
  for (std::uint8_t value : data) append(value);
  AppendByteHex(line, static_cast<std::uint8_t>(0x100 - sum));
  line.append("\r\n");
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

// Holds one line number per device address, with 0 meaning not yet written, since line numbers
// start at 1.
RecordLines::RecordLines(std::uint64_t capacity) : lines_(static_cast<std::size_t>(capacity), 0) {}

void RecordLines::Wrote(std::uint64_t address, std::size_t line, HexSkipped& skipped) {
  std::size_t& owner = lines_[static_cast<std::size_t>(address)];
  // A record that wraps within its segment onto its own bytes is one record's affair.
  if (owner != 0 && owner != line && skipped.overlaps++ == 0) {
    // Every overlap is counted, but only the first one's lines and address are kept.
    skipped.overlapLine = line;
    skipped.overlappedLine = owner;
    skipped.overlapAddress = address;
  }
  owner = line;
}

// Checks run in a fixed order: header, data digits, checksum digits, trailing text, checksum sum,
// type, then count for the type. The first failure is returned, so a short line with a bad
// checksum reports TooShort.
HexRecordError ParseHexRecord(std::string_view line, HexRecord& record) {
  if (line.empty() || line.front() != ':') return HexRecordError::NotHexDigit;
  std::uint8_t header[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const HexRecordError error = ReadByteAt(line, 1 + 2 * i, header[i]);
    if (error != HexRecordError::None) return error;
  }
  record.count = header[0];
  record.offset = static_cast<std::uint16_t>(header[1] * 256 + header[2]);
  record.type = header[3];
  std::uint8_t sum = static_cast<std::uint8_t>(header[0] + header[1] + header[2] + header[3]);
  for (std::size_t k = 0; k < record.count; ++k) {
    const HexRecordError error = ReadByteAt(line, kDataStart + 2 * k, record.data[k]);
    if (error != HexRecordError::None) return error;
    sum = static_cast<std::uint8_t>(sum + record.data[k]);
  }
  const std::size_t checksumAt = kDataStart + 2 * record.count;
  std::uint8_t checksum = 0;
  const HexRecordError error = ReadByteAt(line, checksumAt, checksum);
  if (error != HexRecordError::None) return error;
  const std::string_view rest = line.substr(checksumAt + 2);
  // Blanks and tabs after the checksum are allowed.
  if (rest.find_first_not_of(" \t") != std::string_view::npos) return HexRecordError::TrailingText;
  // All bytes, checksum included, must add up to zero modulo 256.
  if (static_cast<std::uint8_t>(sum + checksum) != 0) return HexRecordError::BadChecksum;
  if (record.type > static_cast<std::uint8_t>(HexRecordType::StartLinearAddress)) {
    return HexRecordError::UnknownType;
  }
  if (!CountFitsType(record.count, record.type)) return HexRecordError::CountDoesNotFit;
  return HexRecordError::None;
}

HexReadResult ReadHex(std::istream& in, DataBuff& buffer, std::int32_t capacity,
                      std::uint8_t background) {
  // The clamp to 0 to kCells keeps RecordLines and the buffer indexed below their size; a negative
  // capacity puts every data byte beyond the device.
  const std::uint64_t cells =
      static_cast<std::uint64_t>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  // A file that ran past the device is loaded too: the caller says what was left out.
  const auto loadable = [](const HexReadResult& result) {
    return result.outcome == HexReadOutcome::EndRecord ||
           result.outcome == HexReadOutcome::AddressBeyondDevice;
  };
  return ReadInTwoPasses(in, buffer, cells, background, Scan, loadable, Unreadable());
}

HexReadResult ReadHexFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                          std::uint8_t background) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  // A file that cannot be opened gives Unreadable, with no line or address.
  if (!in.is_open()) return Unreadable();
  return ReadHex(in, buffer, capacity, background);
}

void WriteHex(std::ostream& out, std::span<const std::uint8_t> bytes, std::uint32_t start) {
  // page starts at 0, so data below 0x10000 needs no extended address record.
  std::size_t page = 0;
  for (std::size_t offset = 0, count = 0; offset < bytes.size(); offset += count) {
    const std::size_t address = start + offset;
    if (address >> 16 != page) {
      page = address >> 16;
      const std::uint8_t value[2] = {static_cast<std::uint8_t>(page >> 8),
                                     static_cast<std::uint8_t>(page & 0xFF)};
      WriteRecord(out, static_cast<std::uint8_t>(HexRecordType::ExtendedLinearAddress), 0, value);
    }
    // A record stays within its page, so that no offset wraps.
    count = std::min({kBytesPerRecord, bytes.size() - offset, 0x10000 - (address & 0xFFFF)});
    WriteRecord(out, static_cast<std::uint8_t>(HexRecordType::Data),
                static_cast<std::uint16_t>(address & 0xFFFF), bytes.subspan(offset, count));
  }
  // The end record is written even when there are no bytes.
  WriteRecord(out, static_cast<std::uint8_t>(HexRecordType::EndOfFile), 0, {});
}

bool WriteHexFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  return WriteFileAtomically(path,
                             [&](std::ostream& out) {
                               WriteHex(out, bytes);
                               // Only the ok flag of WriteFileAtomically's result is returned, and
                               // any reason that comes with it is dropped.
                               return out.good();
                             })
      .ok;
}

}  // namespace corvane::data
