#include "data/hex_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "data/hex_text.h"
#include "data/program_file.h"
#include "data/save_file.h"

namespace corvane::data {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// The longest record is 1 + 2 + 4 + 2 + 2 × 255 + 2 = 521 characters; room for trailing blanks.
constexpr std::size_t kMaxLineChars = 1024;
constexpr std::size_t kDataStart = 9;
constexpr std::size_t kBytesPerRecord = 16;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Digit values by character code, -1 for anything that is not a hexadecimal digit.
constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::int8_t>(c - 'a' + 10);
  return values;
}();

int HexDigitValue(char c) {
  return kHexDigitValues[static_cast<unsigned char>(c)];
}

HexRecordError ReadByteAt(std::string_view line, std::size_t position, std::uint8_t& value) {
  if (position + 2 > line.size()) return HexRecordError::TooShort;
  const int high = HexDigitValue(line[position]);
  const int low = HexDigitValue(line[position + 1]);
  if (high < 0 || low < 0) return HexRecordError::NotHexDigit;
  value = static_cast<std::uint8_t>(high * 16 + low);
  return HexRecordError::None;
}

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

// Splits a stream into lines ended by LF, CR LF or CR, in fixed memory whatever the line
// lengths: a line keeps its first kMaxLineChars characters and notes whether anything but
// blanks followed.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in), chunk_(kChunkBytes) {
    line_.reserve(kMaxLineChars);
  }

  // False at the end of the stream.
  bool Next() {
    line_.clear();
    overlong_ = false;
    bool any = false;
    while (true) {
      if (position_ == end_ && !Fill()) {
        if (!any) return false;
        ++number_;
        return true;
      }
      if (afterCr_) {
        afterCr_ = false;
        if (chunk_[position_] == '\n') {
          ++position_;
          continue;
        }
      }
      const char* begin = chunk_.data() + position_;
      const char* stop = chunk_.data() + end_;
      const char* lineEnd = FindLineEnd(begin, stop);
      Keep(begin, lineEnd);
      any = any || lineEnd != begin;
      position_ = static_cast<std::size_t>(lineEnd - chunk_.data());
      if (lineEnd != stop) {
        afterCr_ = *lineEnd == '\r';
        ++position_;
        ++number_;
        return true;
      }
    }
  }

  std::string_view line() const { return line_; }
  bool overlong() const { return overlong_; }
  std::size_t number() const { return number_; }
  bool failed() const { return in_.bad(); }

 private:
  static const char* FindLineEnd(const char* begin, const char* stop) {
    const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin));
    const char* end = lf != nullptr ? static_cast<const char*>(lf) : stop;
    const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
    return cr != nullptr ? static_cast<const char*>(cr) : end;
  }

  void Keep(const char* begin, const char* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    const std::size_t kept = std::min(length, kMaxLineChars - line_.size());
    line_.append(begin, kept);
    if (std::any_of(begin + kept, end, [](char c) { return c != ' ' && c != '\t'; })) {
      overlong_ = true;
    }
  }

  bool Fill() {
    if (!in_.good()) return false;
    in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    position_ = 0;
    end_ = static_cast<std::size_t>(in_.gcount());
    return end_ > 0;
  }

  std::istream& in_;
  std::vector<char> chunk_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::string line_;
  bool overlong_ = false;
  bool afterCr_ = false;
  std::size_t number_ = 0;
};

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool EndsReading(const HexRecord& record) {
  return record.count == 0 || record.type == static_cast<std::uint8_t>(HexRecordType::EndOfFile);
}

// Counts the records the text still holds after the end record at `endLine`.
void CountRecordsAfterEnd(LineReader& reader, std::size_t endLine, HexSkipped& skipped) {
  HexRecord record;
  while (reader.Next()) {
    const std::string_view line = reader.line();
    if (line.empty() || line.front() != ':') continue;
    // A second end record says nothing more; anything else is data that was not loaded.
    if (ParseHexRecord(line, record) == HexRecordError::None && EndsReading(record)) continue;
    if (skipped.recordsAfterEnd++ == 0) skipped.firstAfterEndLine = reader.number();
  }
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
      if (skipped.lines++ == 0) {
        skipped.firstLine = reader.number();
        // Cut before a character, never inside one.
        std::size_t cut = std::min(line.size(), kHexShownBytes);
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
    result.skipped = skipped;
    result.error = ParseHexRecord(line, record);
    if (result.error == HexRecordError::None && reader.overlong()) {
      result.error = HexRecordError::TrailingText;
    }
    if (result.error != HexRecordError::None) {
      result.outcome = HexReadOutcome::BadRecord;
      return result;
    }
    if (EndsReading(record)) {
      result.outcome = anyData ? HexReadOutcome::EndRecord : HexReadOutcome::NoDataRecord;
      CountRecordsAfterEnd(reader, result.lineNumber, result.skipped);
      return result;
    }
    const std::uint64_t value = record.data[0] * 256u + record.data[1];
    switch (static_cast<HexRecordType>(record.type)) {
      case HexRecordType::Data:
        anyData = true;
        for (std::size_t k = 0; k < record.count; ++k) {
          const std::uint64_t offset = record.offset + k;
          const std::uint64_t address = base + (segmented ? offset & 0xFFFF : offset);
          if (address >= capacity) {
            result.outcome = HexReadOutcome::AddressBeyondDevice;
            result.address = address;
            return result;
          }
          if (buffer != nullptr) (*buffer)[address] = record.data[k];
        }
        break;
      case HexRecordType::ExtendedSegmentAddress:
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
  if (reader.failed()) {
    result.outcome = HexReadOutcome::Unreadable;
  } else {
    result.outcome = anyData ? HexReadOutcome::MissingEndRecord : HexReadOutcome::NoDataRecord;
  }
  return result;
}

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
  if (rest.find_first_not_of(" \t") != std::string_view::npos) return HexRecordError::TrailingText;
  if (static_cast<std::uint8_t>(sum + checksum) != 0) return HexRecordError::BadChecksum;
  if (record.type > static_cast<std::uint8_t>(HexRecordType::StartLinearAddress)) {
    return HexRecordError::UnknownType;
  }
  if (!CountFitsType(record.count, record.type)) return HexRecordError::CountDoesNotFit;
  return HexRecordError::None;
}

HexReadResult ReadHex(std::istream& in, DataBuff& buffer, std::int32_t capacity,
                      std::uint8_t background) {
  const std::uint64_t cells =
      static_cast<std::uint64_t>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  const std::istream::pos_type start = in.tellg();
  HexReadResult result = Scan(in, cells, nullptr);
  if (result.outcome != HexReadOutcome::EndRecord &&
      result.outcome != HexReadOutcome::AddressBeyondDevice) {
    return result;
  }
  in.clear();
  in.seekg(start);
  if (start == std::istream::pos_type(-1) || !in) {
    return Unreadable();
  }
  std::fill(buffer.data(), buffer.data() + cells, background);
  return Scan(in, cells, &buffer);
}

HexReadResult ReadHexFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                          std::uint8_t background) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in.is_open()) return Unreadable();
  return ReadHex(in, buffer, capacity, background);
}

void WriteHex(std::ostream& out, std::span<const std::uint8_t> bytes) {
  std::size_t page = 0;
  for (std::size_t address = 0; address < bytes.size(); address += kBytesPerRecord) {
    if (address >> 16 != page) {
      page = address >> 16;
      const std::uint8_t value[2] = {static_cast<std::uint8_t>(page >> 8),
                                     static_cast<std::uint8_t>(page & 0xFF)};
      WriteRecord(out, static_cast<std::uint8_t>(HexRecordType::ExtendedLinearAddress), 0, value);
    }
    const std::size_t count = std::min(kBytesPerRecord, bytes.size() - address);
    WriteRecord(out, static_cast<std::uint8_t>(HexRecordType::Data),
                static_cast<std::uint16_t>(address & 0xFFFF), bytes.subspan(address, count));
  }
  WriteRecord(out, static_cast<std::uint8_t>(HexRecordType::EndOfFile), 0, {});
}

bool WriteHexFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  return WriteFileAtomically(path,
                             [&](std::ostream& out) {
                               WriteHex(out, bytes);
                               return out.good();
                             })
      .ok;
}

}  // namespace corvane::data
