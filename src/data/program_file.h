#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace corvane::data {

enum class ProgramFileKind { Binary, Hex, Unknown };

// Told apart by the path's last three characters in any letter case, not by the text after the
// last dot: "x.BIN" and "xxbin" are binary, "a.xhex" is HEX.
ProgramFileKind ProgramFileKindOf(std::string_view path);

// Characters, not bytes, of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// What is at a path a program file is to be read from. Opening a FIFO or a device would wait
// for a writer or read for ever.
enum class InputFileState { Regular, Missing, Folder, Special };
InputFileState InputFileStateOf(std::string_view utf8Path);

// Paths travel through the core as UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace corvane::data
