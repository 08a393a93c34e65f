#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "data/data_buff.h"
#include "data/hex_file.h"
#include "data/srec_file.h"
#include "text/text.h"

namespace corvane::data {

// The program file formats, one row each: the open and save dialogs' filters, what a dropped
// or named file is read as, the names batch mode takes, --help and the completion all come from
// this table.
enum class FileFormatId { IntelHex, Srec, Binary };

enum class ImageLoadOutcome {
  Loaded,
  AddressBeyondDevice,  // data addressed at or beyond the capacity: what came before it is loaded
  OffsetBeyondDevice,   // the offset itself is at or beyond the capacity: nothing was loaded
  BadRecord,            // nothing was loaded
  NoDataRecord,         // nothing was loaded
  MissingEndRecord,     // nothing was loaded
  Unreadable,           // nothing was loaded
};

struct ImageLoadResult {
  ImageLoadOutcome outcome = ImageLoadOutcome::Loaded;
  std::size_t lineNumber = 0;  // of the bad record or of the record that went beyond the device
  HexRecordError hexError = HexRecordError::None;
  SrecRecordError srecError = SrecRecordError::None;
  std::uint64_t address = 0;  // the first device address at or beyond the capacity
  std::string header;         // an S-record file's S0 text
  HexSkipped skipped;         // what a HEX load passed over
};

// Where a written image starts and what its header says.
struct ImageWriteOptions {
  std::uint32_t start = 0;  // the device address of the first byte
  std::string header;       // an S-record file's S0 text
  // An S-record file's data records, when its name fixes them (.s19, .s28, .s37).
  std::optional<SrecStyle> srecStyle;
};

struct FileFormat {
  FileFormatId id;
  std::string_view name;          // for --help: "Intel HEX"
  text::Text dialogName;          // the filters' description: kHexFormatName
  std::string_view openPatterns;  // the open filter's patterns: "*.Hex"
  // Lower case, without the dot; the first is what the save dialog adds to a bare name.
  std::span<const std::string_view> extensions;
  // True when the first record of a text is one of this format's; nullptr: by the name alone.
  bool (*recognises)(std::string_view line);
  // Loads the file into cells 0 to capacity - 1 over `background`.
  ImageLoadResult (*read)(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                          std::uint8_t background);
  // Writes the bytes; false when the options cannot be met (S19 above FFFF).
  bool (*write)(std::ostream& out, std::span<const std::uint8_t> bytes,
                const ImageWriteOptions& options);
};

std::span<const FileFormat> FileFormats();
const FileFormat& FormatOf(FileFormatId id);

// The format a name asks for: the text after its last dot, in any letter case, except that a
// name whose last three characters are "bin" or "hex" is binary or HEX as the open command has
// always read it. Null for any other name.
const FileFormat* FormatByName(std::string_view path);
// The format the text after the name's last dot names, in any letter case; what a file is saved
// as. Null for any other name.
const FileFormat* FormatByExtension(std::string_view path);
// The format a record line opens: ":" HEX, "S" and a digit an S-record. Null for anything else.
const FileFormat* FormatByFirstRecord(std::string_view line);
// The format to open a file as: a binary name is binary (an image may begin with any byte);
// otherwise the first record of its text decides, and the name when there is none. Null when
// neither tells.
const FileFormat* DetectFormat(const std::string& path);

// An S-record file's style by its name: .s19, .s28 and .s37 fix it; others choose by address.
std::optional<SrecStyle> SrecStyleOfName(std::string_view path);

// "Hex文件(*.Hex *.ihx);;S记录文件(...);;Bin文件(*.bin);;所有文件(*.*)"
std::string OpenDialogFilter();
// "Hex文件(*.hex);;S记录文件(*.s19 ...);;Bin文件(*.bin)"
std::string SaveDialogFilter();
// ".hex, .s19, .s28, ..., .bin" for help texts.
std::string ExtensionList();

// An address as typed: decimal, or hexadecimal after 0x or &H (either case); blanks around it
// are dropped. Nullopt for anything else or beyond 32 bits.
std::optional<std::uint32_t> ParseAddress(std::string_view text);

// Loads `path` as `format` with every address moved up by `offset`: all cells below the capacity
// become `background` and the file lands at offset and above, what does not fit refused as data
// beyond the device.
ImageLoadResult LoadImage(const FileFormat& format, const std::string& path, DataBuff& buffer,
                          std::int32_t capacity, std::uint8_t background, std::uint32_t offset);

}  // namespace corvane::data
