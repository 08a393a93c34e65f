#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include "data/file_formats.h"

namespace corvane::data {

// A name that is none of the program file formats', for loading and saving alike.
inline constexpr const char* kBadExtensionText = "无效的文件扩展名";

struct SaveResult {
  bool ok = false;
  std::string errorText;  // one line for the user, when not ok
};

// Why `path` cannot take a program image, told before anything is written.
enum class SaveTargetProblem {
  None,
  BadExtension,  // none of the formats' extensions, in any letter case
  NoFolder,      // the folder it names does not exist
  NotAFile,      // something other than a file is there (a folder, a device)
  ReadOnly,      // a file nobody may write: replacing it would undo that
};
SaveTargetProblem SaveTargetProblemOf(const std::string& path);

// Writes a file through `write` into a new file beside `path`, then renames it over `path` only
// when every byte reached the disk; a failure (full disk, `write` returning false) leaves `path`
// as it was and no new file behind.
SaveResult WriteFileAtomically(const std::string& path,
                               const std::function<bool(std::ostream&)>& write);

// Saves `bytes` as an image chosen by the extension (the formats' table): .hex as Intel HEX,
// .s19/.s28/.s37/.srec/.mot as S-records, .bin as raw bytes; `options` says where the bytes
// start and what an S-record header says.
SaveResult SaveProgramFile(const std::string& path, std::span<const std::uint8_t> bytes,
                           const ImageWriteOptions& options = {});

}  // namespace corvane::data
