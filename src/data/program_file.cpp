/*
 * Holds path helpers: it tells a file's kind from its name's last three characters, counts UTF-8
 * characters and checks what a path names.
 */
#include "data/program_file.h"

#include <string>
#include <system_error>

namespace corvane::data {

ProgramFileKind ProgramFileKindOf(std::string_view path) {
  if (path.size() < 3) return ProgramFileKind::Unknown;
  std::string last(path.substr(path.size() - 3));
  for (char& c : last) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (last == "bin") return ProgramFileKind::Binary;
  if (last == "hex") return ProgramFileKind::Hex;
  return ProgramFileKind::Unknown;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) {
    // Continuation bytes 10xxxxxx belong to the character before them.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

InputFileState InputFileStateOf(std::string_view utf8Path) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(PathFromUtf8(utf8Path), error);
  // On a status error the status is unknown, not existing, so an unreachable path also reports
  // Missing.
  if (!std::filesystem::exists(status)) return InputFileState::Missing;
  if (std::filesystem::is_regular_file(status)) return InputFileState::Regular;
  return std::filesystem::is_directory(status) ? InputFileState::Folder : InputFileState::Special;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // Copies the bytes one to one as char8_t so the path reads them as UTF-8 rather than in the
  // local code page.
  std::u8string text(utf8.size(), u8'\0');
  for (std::size_t i = 0; i < utf8.size(); ++i) text[i] = static_cast<char8_t>(utf8[i]);
  return std::filesystem::path(text);
}

}  // namespace corvane::data
