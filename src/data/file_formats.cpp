/*
 * Holds one table row per program file format and answers every format question from it: what a
 * name or a file's first record means, the dialogs' filter strings and the help list of
 * extensions. Each row carries a read adapter, which turns its reader's result into one
 * ImageLoadResult, and a write adapter. DetectFormat combines the name test with a look at up to
 * 64 lines. LoadImage reads a file at an offset through a scratch image, so a failed read leaves
 * the caller's buffer as it was.
 */
#include "data/file_formats.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>

#include "data/bin_file.h"
#include "data/data_texts.h"
#include "data/hex_text.h"
#include "data/line_reader.h"
#include "data/program_file.h"

namespace corvane::data {

namespace {

constexpr std::string_view kHexExtensions[] = {"hex", "ihx"};
constexpr std::string_view kSrecExtensions[] = {"s19", "s28", "s37", "srec", "mot"};
constexpr std::string_view kBinExtensions[] = {"bin"};
// Lines looked at for the first record before the name decides.
constexpr std::size_t kDetectLines = 64;

// Lowers ASCII letters only and passes other bytes unchanged, so "FILE.HEX" matches "hex".
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Only ':' and one hex digit are checked here; the reader judges the rest of the record.
bool IsHexRecord(std::string_view line) {
  return line.size() > 1 && line[0] == ':' && HexDigitValue(line[1]) >= 0;
}

// Accepts "S" or "s", any decimal digit, then a hex digit, as in "S113...".
bool IsSrecRecord(std::string_view line) {
  return line.size() > 2 && (line[0] == 'S' || line[0] == 's') && line[1] >= '0' &&
         line[1] <= '9' && HexDigitValue(line[2]) >= 0;
}

// Each HEX outcome maps to the outcome of the same name, with EndRecord meaning Loaded; line,
// error, address and skipped records carry over.
ImageLoadResult ReadHexImage(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                             std::uint8_t background) {
  const HexReadResult read = ReadHexFile(path, buffer, capacity, background);
  ImageLoadResult result;
  result.lineNumber = read.lineNumber;
  result.hexError = read.error;
  result.skipped = read.skipped;
  result.address = read.address;
  switch (read.outcome) {
    case HexReadOutcome::EndRecord:
      result.outcome = ImageLoadOutcome::Loaded;
      break;
    case HexReadOutcome::AddressBeyondDevice:
      result.outcome = ImageLoadOutcome::AddressBeyondDevice;
      break;
    case HexReadOutcome::BadRecord:
      result.outcome = ImageLoadOutcome::BadRecord;
      break;
    case HexReadOutcome::NoDataRecord:
      result.outcome = ImageLoadOutcome::NoDataRecord;
      break;
    case HexReadOutcome::MissingEndRecord:
      result.outcome = ImageLoadOutcome::MissingEndRecord;
      break;
    case HexReadOutcome::Unreadable:
      result.outcome = ImageLoadOutcome::Unreadable;
      break;
  }
  return result;
}

ImageLoadResult ReadSrecImage(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                              std::uint8_t background) {
  // Works like the HEX mapping, and also carries the S0 header text; the HEX error field stays
  // None.
  const SrecReadResult read = ReadSrecFile(path, buffer, capacity, background);
  ImageLoadResult result;
  result.lineNumber = read.lineNumber;
  result.srecError = read.error;
  result.address = read.address;
  result.header = read.header;
  result.skipped = read.skipped;
  switch (read.outcome) {
    case SrecReadOutcome::EndRecord:
      result.outcome = ImageLoadOutcome::Loaded;
      break;
    case SrecReadOutcome::AddressBeyondDevice:
      result.outcome = ImageLoadOutcome::AddressBeyondDevice;
      break;
    case SrecReadOutcome::BadRecord:
      result.outcome = ImageLoadOutcome::BadRecord;
      break;
    case SrecReadOutcome::NoDataRecord:
      result.outcome = ImageLoadOutcome::NoDataRecord;
      break;
    case SrecReadOutcome::MissingEndRecord:
      result.outcome = ImageLoadOutcome::MissingEndRecord;
      break;
    case SrecReadOutcome::Unreadable:
      result.outcome = ImageLoadOutcome::Unreadable;
      break;
  }
  return result;
}

ImageLoadResult ReadBinImage(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                             std::uint8_t background) {
  ImageLoadResult result;
  // A binary read can fail only as Unreadable; it reports no line, address or skipped records.
  if (!ReadBinFile(path, buffer, capacity, background)) {
    result.outcome = ImageLoadOutcome::Unreadable;
  }
  return result;
}

bool WriteHexImage(std::ostream& out, std::span<const std::uint8_t> bytes,
                   const ImageWriteOptions& options) {
  // HEX ignores the header and the S-record style, and this adapter always returns true.
  WriteHex(out, bytes, options.start);
  return true;
}

bool WriteSrecImage(std::ostream& out, std::span<const std::uint8_t> bytes,
                    const ImageWriteOptions& options) {
  // The sum is taken in 64 bits so that a start near 2^32 plus the length cannot wrap; an empty
  // span counts as ending at the start.
  const std::uint64_t last = options.start + (bytes.empty() ? 0 : bytes.size() - 1);
  const SrecStyle needed = SrecStyleFor(last);
  const SrecStyle style = options.srecStyle.value_or(needed);
  // Styles compare by address reach. A style fixed by the name that is narrower than the last
  // address needs, such as .s19 with data above FFFF, writes nothing and returns false.
  if (style < needed) return false;
  WriteSrec(out, bytes, options.start, style, options.header);
  return true;
}

bool WriteBinImage(std::ostream& out, std::span<const std::uint8_t> bytes,
                   const ImageWriteOptions&) {
  // Writes the raw bytes only; a binary file keeps no record of the start address.
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return true;
}

// Row order matters: FormatByFirstRecord and FormatByExtension return the first matching row,
// FormatOf falls back to the first row, and the filters and extension list follow this order.
// Binary has no recogniser, so its name alone decides.
const FileFormat kFormats[] = {
    {FileFormatId::IntelHex, "Intel HEX", kHexFormatName, "*.Hex *.ihx", kHexExtensions,
     &IsHexRecord, &ReadHexImage, &WriteHexImage},
    {FileFormatId::Srec, "Motorola S-record", kSrecFormatName, "*.s19 *.s28 *.s37 *.srec *.mot",
     kSrecExtensions, &IsSrecRecord, &ReadSrecImage, &WriteSrecImage},
    {FileFormatId::Binary, "binary", kBinFormatName, "*.bin", kBinExtensions, nullptr,
     &ReadBinImage, &WriteBinImage},
};

}  // namespace

std::span<const FileFormat> FileFormats() {
  return kFormats;
}

const FileFormat& FormatOf(FileFormatId id) {
  for (const FileFormat& format : kFormats) {
    if (format.id == id) return format;
  }
  // An id with no row gets the Intel HEX row.
  return kFormats[0];
}

const FileFormat* FormatByName(std::string_view path) {
  // The open command has always told these two apart by the last three characters alone.
  switch (ProgramFileKindOf(path)) {
    case ProgramFileKind::Binary:
      return &FormatOf(FileFormatId::Binary);
    case ProgramFileKind::Hex:
      return &FormatOf(FileFormatId::IntelHex);
    case ProgramFileKind::Unknown:
      break;
  }
  // A name that this test does not class as binary or HEX goes on to the extension lookup.
  return FormatByExtension(path);
}

const FileFormat* FormatByExtension(std::string_view path) {
  // Searches for the last dot and the last separator together, so a dot in a folder name
  // ("dir.s19/file") is never taken as the extension.
  const std::size_t dot = path.find_last_of("./\\");
  // A name that is all extension (".hex") is a hidden file with none.
  if (dot == std::string_view::npos || path[dot] != '.' || dot == 0 || path[dot - 1] == '/' ||
      path[dot - 1] == '\\') {
    return nullptr;
  }
  const std::string extension = Lower(path.substr(dot + 1));
  for (const FileFormat& format : kFormats) {
    if (std::find(format.extensions.begin(), format.extensions.end(), extension) !=
        format.extensions.end()) {
      return &format;
    }
  }
  return nullptr;
}

const FileFormat* FormatByFirstRecord(std::string_view line) {
  for (const FileFormat& format : kFormats) {
    // Rows with no recogniser are skipped, so a record line never selects binary.
    if (format.recognises != nullptr && format.recognises(line)) return &format;
  }
  return nullptr;
}

const FileFormat* DetectFormat(const std::string& path) {
  const FileFormat* byName = FormatByName(path);
  // A binary name returns before the file is opened, because an image may begin with bytes that
  // look like a record.
  if (byName != nullptr && byName->recognises == nullptr) return byName;
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (in.is_open()) {
    LineReader reader(in);
    // The first of up to 64 lines that opens a record decides, whatever the name says: "data.hex"
    // whose first record is "S1..." opens as an S-record. If the file cannot be opened, or no line
    // is recognised, the name decides, and that may be null.
    for (std::size_t lines = 0; lines < kDetectLines && reader.Next(); ++lines) {
      std::string_view line = reader.line();
      // Only the first line can carry the UTF-8 byte-order mark.
      if (lines == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
      if (const FileFormat* format = FormatByFirstRecord(line)) return format;
    }
  }
  return byName;
}

// Only .s19, .s28 and .s37 fix the style; .srec, .mot and other names give nullopt, which leaves
// the choice to the last address.
std::optional<SrecStyle> SrecStyleOfName(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string extension = Lower(path.substr(dot + 1));
  if (extension == "s19") return SrecStyle::S19;
  if (extension == "s28") return SrecStyle::S28;
  if (extension == "s37") return SrecStyle::S37;
  return std::nullopt;
}

std::string OpenDialogFilter() {
  std::string filter;
  for (const FileFormat& format : kFormats) {
    // Each row adds its dialog name and its open patterns followed by ";;", and the all-files
    // entry closes the string.
    filter += text::Tr(format.dialogName) + "(" + std::string(format.openPatterns) + ");;";
  }
  return filter + text::Tr(kAllFilesName) + "(*.*)";
}

std::string SaveDialogFilter() {
  std::string filter;
  for (const FileFormat& format : kFormats) {
    if (!filter.empty()) filter += ";;";
    filter += text::Tr(format.dialogName) + "(";
    for (std::size_t i = 0; i < format.extensions.size(); ++i) {
      // These patterns come from the lower-case extension lists, not from openPatterns, and the
      // string has no all-files entry.
      filter += (i > 0 ? " *." : "*.") + std::string(format.extensions[i]);
    }
    filter += ")";
  }
  return filter;
}

std::string ExtensionList() {
  std::string list;
  for (const FileFormat& format : kFormats) {
    for (std::string_view extension : format.extensions) {
      // Gives ".hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin" in table order.
      list += (list.empty() ? "." : ", .") + std::string(extension);
    }
  }
  return list;
}

// The text is read as decimal unless a two-character prefix comes before at least one more
// character. "0x1F" gives 31 and "&H10000" gives 65536, while a bare "0x" is read as decimal,
// stops at 'x' and is refused. from_chars refuses a sign and values beyond 32 bits, and leftover
// characters give nullopt.
std::optional<std::uint32_t> ParseAddress(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  int base = 10;
  if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X") ||
                          text.starts_with("&H") || text.starts_with("&h"))) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ImageLoadResult LoadImage(const FileFormat& format, const std::string& path, DataBuff& buffer,
                          std::int32_t capacity, std::uint8_t background, std::uint32_t offset) {
  if (offset == 0) return format.read(path, buffer, capacity, background);
  // The 64-bit comparison makes a negative capacity refuse every non-zero offset, instead of
  // turning into a large unsigned number.
  if (static_cast<std::int64_t>(offset) >= capacity) {
    ImageLoadResult refused;
    refused.outcome = ImageLoadOutcome::OffsetBeyondDevice;
    refused.address = offset;
    return refused;
  }
  // Read as if the device began at the offset, then laid in place: every reader keeps its
  // checks, and the buffer is touched only when the file loads.
  auto scratch = std::make_unique<DataBuff>();
  // room is the space between the offset and the capacity: capacity 0x10000 with offset 0x8000
  // leaves 0x8000 cells for the file.
  const std::int32_t room = capacity - static_cast<std::int32_t>(offset);
  ImageLoadResult result = format.read(path, *scratch, room, background);
  // The reader reports scratch addresses, and adding the offset makes them device addresses: in
  // that example, a file byte at 0x8000 is reported at 0x10000.
  if (result.outcome == ImageLoadOutcome::AddressBeyondDevice) result.address += offset;
  // An overrun still loads what came before it, as with no offset; every other failure returns
  // before the buffer is touched.
  if (result.outcome != ImageLoadOutcome::Loaded &&
      result.outcome != ImageLoadOutcome::AddressBeyondDevice) {
    return result;
  }
  // Cells below the offset become background. The scratch image's first room cells, which are
  // background wherever the file had no data, land above them, and cells from the capacity up are
  // left as they were.
  std::fill(buffer.data(), buffer.data() + offset, background);
  std::copy_n(scratch->data(), room, buffer.data() + offset);
  return result;
}

}  // namespace corvane::data
