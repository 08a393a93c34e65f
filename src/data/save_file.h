#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

namespace corvane::data {

// A name that is neither .hex nor .bin, for loading and saving alike.
inline constexpr const char* kBadExtensionText = "无效的文件扩展名";

struct SaveResult {
  bool ok = false;
  std::string errorText;  // one line for the user, when not ok
};

// Why `path` cannot take a program image, told before anything is written.
enum class SaveTargetProblem {
  None,
  BadExtension,  // neither .hex nor .bin, in either case
  NoFolder,      // the folder it names does not exist
  NotAFile,      // something other than a file is there (a folder, a device)
  ReadOnly,      // a file nobody may write: replacing it would undo that
};
SaveTargetProblem SaveTargetProblemOf(const std::string& path);

// Writes a file through `write` into a new file beside `path`, flushes it to the disk, then
// renames it over `path` and flushes the folder; a failure (full disk, `write` returning false)
// leaves `path` as it was and no new file behind. Temporaries a killed save left in the folder
// go first.
SaveResult WriteFileAtomically(const std::string& path,
                               const std::function<bool(std::ostream&)>& write);

// Saves `bytes` from address 0 as an image chosen by the extension: .hex as Intel HEX (16-byte
// records, extended linear address records above 64 KiB, the end record), .bin as raw bytes.
// Removes our own temporaries in `folder` whose process is gone or that are older than any save
// takes; returns how many. Another program's files never match their name.
int RemoveStaleTemporaries(const std::string& folder);

SaveResult SaveProgramFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace corvane::data
