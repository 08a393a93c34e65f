#include "data/save_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "data/hex_file.h"

namespace corvane::data {

namespace {

namespace fs = std::filesystem;

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

std::string SystemReason(int error) {
  return error != 0 ? std::strerror(error) : "写入失败";
}

// A name beside the target that no other save of this or another run picks at the same time.
fs::path TemporaryPathFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  fs::path name = target.filename();
  name += ".~" + std::to_string(random()) + "-" + std::to_string(counter++) + ".tmp";
  return target.parent_path() / name;
}

}  // namespace

ProgramFileKind SaveFileKindOf(std::string_view path) {
  const std::string_view name = path.substr(path.find_last_of("/\\") + 1);
  if (EndsWithNoCase(name, ".hex") && name.size() > 4) return ProgramFileKind::Hex;
  if (EndsWithNoCase(name, ".bin") && name.size() > 4) return ProgramFileKind::Binary;
  return ProgramFileKind::Unknown;
}

SaveResult SaveProgramFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const ProgramFileKind kind = SaveFileKindOf(path);
  if (kind == ProgramFileKind::Unknown) return {false, kSaveExtensionText};
  const fs::path target = PathFromUtf8(path);
  const fs::path temporary = TemporaryPathFor(target);

  errno = 0;
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return {false, SystemReason(errno)};
  if (kind == ProgramFileKind::Hex) {
    WriteHex(out, bytes);
  } else {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  out.flush();
  const int writeError = errno;
  out.close();
  std::error_code ignored;
  if (out.fail()) {
    const int error = writeError != 0 ? writeError : errno;
    fs::remove(temporary, ignored);
    return {false, SystemReason(error)};
  }

  // A file replaced keeps its permissions.
  if (const fs::file_status old = fs::status(target, ignored); fs::exists(old)) {
    fs::permissions(temporary, old.permissions(), ignored);
  }
  std::error_code renameError;
  fs::rename(temporary, target, renameError);
  if (renameError) {
    fs::remove(temporary, ignored);
    return {false, renameError.message()};
  }
  return {true, {}};
}

}  // namespace corvane::data
