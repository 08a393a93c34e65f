#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <system_error>

#include "data/data_texts.h"
#include "data/file_formats.h"

namespace corvane::data {

struct SaveResult {
  bool ok = false;
  std::string errorText;  // one line for the user, when not ok
};

// Why `path` cannot take a program image, told before anything is written.
enum class SaveTargetProblem {
  None,
  BadExtension,  // none of the formats' extensions, in any letter case
  EmptyName,     // nothing before the extension: ".bin"
  NoFolder,      // the folder it names does not exist
  NotAFile,      // something other than a file is there (a folder, a device)
  ReadOnly,      // a file nobody may write: replacing it would undo that
};
SaveTargetProblem SaveTargetProblemOf(const std::string& path);

// Where a save to `path` writes: the file a symbolic link (or a chain of them) leads to, even
// when that file does not exist yet, so that a save never replaces the link itself; `path`
// itself when it is no link. Empty when the links go round in a loop or run too deep.
std::filesystem::path SaveDestinationOf(const std::string& path);

// Tries the folder a save to `path` will write in, by creating and removing a temporary file
// there the way the save does: a read-only folder or file system, a folder the user may not
// write, a name too long for the file system are found before any work is done. Nothing is left
// behind; `path` itself is not touched. The system's error when no file could be made there.
std::error_code ProbeSaveTarget(const std::string& path);

// Writes a file through `write` into a new file beside `path`, flushes it to the disk, then
// renames it over `path` and flushes the folder; a failure (full disk, `write` returning false)
// leaves `path` as it was and no new file behind. Temporaries a killed save left in the folder
// go first.
SaveResult WriteFileAtomically(const std::string& path,
                               const std::function<bool(std::ostream&)>& write);

// Why an image of `length` bytes from `start` cannot be saved under `path`'s name (an .s19 for
// addresses above 0xFFFF, an .s28 above 0xFFFFFF); empty when it can.
std::string SaveRangeProblemOf(const std::string& path, std::uint64_t start, std::uint64_t length);

// Saves `bytes` as an image chosen by the extension (the formats' table): .hex as Intel HEX,
// .s19/.s28/.s37/.srec/.mot as S-records, .bin as raw bytes; `options` says where the bytes
// start and what an S-record header says.
SaveResult SaveProgramFile(const std::string& path, std::span<const std::uint8_t> bytes,
                           const ImageWriteOptions& options = {});

// Removes our own temporaries in `folder` whose process is gone or that are older than any save
// takes; returns how many. Another program's files never match their name.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace corvane::data
