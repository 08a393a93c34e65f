#include "data/save_file.h"

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "data/program_file.h"
#include "text/text.h"

namespace corvane::data {

namespace {

namespace fs = std::filesystem;

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Write permission for anyone: a renaming writer needs only the folder's, so the file's own is
// checked to keep a file that was made read-only on purpose.
bool IsWritable(const fs::file_status& status) {
  constexpr fs::perms kAnyWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & kAnyWrite) != fs::perms::none;
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Our temporaries are ".<name>.corvane-<process>-<n>.tmp": hidden, and named so that one left
// by a killed save is known for ours and its process for gone.
constexpr std::string_view kTemporaryMark = ".corvane-";
constexpr std::string_view kTemporaryEnd = ".tmp";
// A temporary this old is stale whatever its process: no save takes a minute.
constexpr auto kStaleAge = std::chrono::minutes(10);

long ProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

bool ProcessGone(long id) {
#ifdef _WIN32
  (void)id;
  return false;  // the age alone decides there
#else
  return id > 0 && ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
#endif
}

// The process number in one of our temporaries' names; nullopt for any other name.
std::optional<long> TemporaryOwner(const std::string& name) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kTemporaryEnd)) return std::nullopt;
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  const std::string tail = name.substr(
      mark + kTemporaryMark.size(),
      name.size() - mark - kTemporaryMark.size() - kTemporaryEnd.size());  // "<process>-<n>"
  const std::size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size()) return std::nullopt;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(std::string_view(tail).substr(0, dash)) ||
      !digits(std::string_view(tail).substr(dash + 1)) || dash > 9) {
    return std::nullopt;
  }
  return std::stol(tail.substr(0, dash));
}

// Flushes what the system holds of a file or folder to the disk.
bool SyncToDisk(const fs::path& path, bool folder) {
#ifdef _WIN32
  (void)path;
  (void)folder;
  return true;  // the rename there is followed by nothing we could flush by name
#else
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
#endif
}

// A new, empty file beside `target` that nobody else can have opened; empty when none could be
// made, with the system's error number in `failure`.
fs::path CreateTemporaryBeside(const fs::path& target, int& failure) {
  static std::atomic<unsigned> counter{0};
  failure = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path candidate = FolderOf(target) / fs::path("." + target.filename().string());
    candidate += std::string(kTemporaryMark) + std::to_string(ProcessId()) + "-" +
                 std::to_string(counter++) + std::string(kTemporaryEnd);
    // "x": created here or not at all, never an existing file opened.
    errno = 0;
    if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
      std::fclose(file);
      return candidate;
    }
    failure = errno;
    // Only a name that happened to be taken is worth another try.
    if (failure != EEXIST) break;
  }
  return {};
}

// The system's own words for an error number, on a line of their own after the message.
std::string Reason(int error) {
  if (error == 0) return {};
  return "\r\n" + std::generic_category().message(error);
}

}  // namespace

int RemoveStaleTemporaries(const std::string& folder) {
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  for (fs::directory_iterator entry(PathFromUtf8(folder), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::optional<long> owner = TemporaryOwner(entry->path().filename().string());
    if (!owner || *owner == ProcessId() || !entry->is_regular_file(error)) continue;
    const auto written = entry->last_write_time(error);
    const bool old = !error && now - written > kStaleAge;
    if ((ProcessGone(*owner) || old) && fs::remove(entry->path(), error)) ++removed;
  }
  return removed;
}

fs::path SaveDestinationOf(const std::string& path) {
  // As deep as the system follows links itself.
  constexpr int kMostLinks = 40;
  fs::path target = PathFromUtf8(path);
  std::error_code error;
  for (int depth = 0; depth < kMostLinks; ++depth) {
    if (!fs::is_symlink(target, error)) return target;
    const fs::path next = fs::read_symlink(target, error);
    if (error) return {};
    target = next.is_absolute() ? next : FolderOf(target) / next;
  }
  return {};
}

SaveTargetProblem SaveTargetProblemOf(const std::string& path) {
  const fs::path named = PathFromUtf8(path);
  if (FormatByExtension(path) == nullptr) {
    // ".bin" is a name with no extension to the file system, but an empty name to the user.
    const fs::path name = named.filename();
    const bool onlyExtension =
        name.has_stem() && !name.has_extension() && FormatByExtension("x" + Utf8(name)) != nullptr;
    return onlyExtension ? SaveTargetProblem::EmptyName : SaveTargetProblem::BadExtension;
  }
  std::error_code error;
  const fs::path target = SaveDestinationOf(path);
  if (target.empty()) return SaveTargetProblem::NotAFile;
  if (!fs::is_directory(FolderOf(target), error)) return SaveTargetProblem::NoFolder;
  const fs::file_status status = fs::status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) return SaveTargetProblem::NotAFile;
  if (fs::exists(status) && !IsWritable(status)) return SaveTargetProblem::ReadOnly;
  return SaveTargetProblem::None;
}

std::error_code ProbeSaveTarget(const std::string& path) {
  const fs::path target = SaveDestinationOf(path);
  if (target.empty()) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  int failure = 0;
  const fs::path temporary = CreateTemporaryBeside(target, failure);
  if (temporary.empty()) return {failure != 0 ? failure : EIO, std::generic_category()};
  std::error_code ignored;
  fs::remove(temporary, ignored);
  return {};
}

SaveResult WriteFileAtomically(const std::string& path,
                               const std::function<bool(std::ostream&)>& write) {
  std::error_code error;
  // Write through a symbolic link to its file, not over the link itself, even when that file is
  // still to be made.
  const fs::path target = SaveDestinationOf(path);
  if (target.empty()) return {false, text::Format(kNotAFileText, {path})};
  const fs::file_status status = fs::status(target, error);
  // A FIFO, a device or a folder is never renamed over.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return {false, text::Format(kNotAFileText, {path})};
  }
  if (fs::is_regular_file(status) && !IsWritable(status)) {
    return {false, text::Format(kReadOnlyText, {path})};
  }
  RemoveStaleTemporaries(Utf8(FolderOf(target)));
  int failure = 0;
  const fs::path temporary = CreateTemporaryBeside(target, failure);
  if (temporary.empty()) {
    return {false, text::Format(kNoTemporaryText, {Utf8(FolderOf(target))}) + Reason(failure)};
  }
  bool written = false;
  int writeError = 0;
  {
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    written = out.is_open() && write(out);
    out.close();
    written = written && !out.fail();
    // On the disk before it takes the name: a power cut then leaves the old file or the new.
    written = written && SyncToDisk(temporary, false);
    writeError = errno;
  }
  if (written && fs::exists(target, error)) {
    fs::permissions(temporary, fs::status(target, error).permissions(), error);
  }
  if (written) {
    fs::rename(temporary, target, error);
    // The rename itself lives in the folder.
    if (!error) {
      if (!SyncToDisk(FolderOf(target), true)) {
        return {false, text::Format(kNotSyncedText, {path}) + Reason(errno)};
      }
      return {true, {}};
    }
    const std::string reason = "\r\n" + error.message();
    fs::remove(temporary, error);
    return {false, text::Format(kNotReplacedText, {path}) + reason};
  }
  fs::remove(temporary, error);
  return {false, text::Format(kWriteFailedText, {path}) + Reason(writeError)};
}

std::string SaveRangeProblemOf(const std::string& path, std::uint64_t start, std::uint64_t length) {
  const FileFormat* format = FormatByExtension(path);
  if (format == nullptr || format->id != FileFormatId::Srec) return {};
  const std::optional<SrecStyle> style = SrecStyleOfName(path);
  const std::uint64_t last = start + (length == 0 ? 0 : length - 1);
  if (style && *style < SrecStyleFor(last)) {
    return text::Format(kSrecRangeText, {path});
  }
  return {};
}

SaveResult SaveProgramFile(const std::string& path, std::span<const std::uint8_t> bytes,
                           const ImageWriteOptions& options) {
  switch (SaveTargetProblemOf(path)) {
    case SaveTargetProblem::None:
      break;
    case SaveTargetProblem::BadExtension:
      return {false, text::Tr(kBadExtensionText)};
    case SaveTargetProblem::EmptyName:
      return {false, text::Format(kEmptyNameText, {path})};
    case SaveTargetProblem::NoFolder:
      return {false, text::Format(kNoFolderText, {Utf8(FolderOf(SaveDestinationOf(path)))})};
    case SaveTargetProblem::NotAFile:
      return {false, text::Format(kNotAFileText, {path})};
    case SaveTargetProblem::ReadOnly:
      return {false, text::Format(kReadOnlyText, {path})};
  }
  const FileFormat& format = *FormatByExtension(path);
  ImageWriteOptions chosen = options;
  if (std::string problem = SaveRangeProblemOf(path, options.start, bytes.size());
      !problem.empty()) {
    return {false, problem};
  }
  if (format.id == FileFormatId::Srec) chosen.srecStyle = SrecStyleOfName(path);
  return WriteFileAtomically(
      path, [&](std::ostream& out) { return format.write(out, bytes, chosen) && out.good(); });
}

}  // namespace corvane::data
