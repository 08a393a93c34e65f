#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/program_file.h"

namespace corvane::data {

// Why a name was refused before anything was written.
inline constexpr const char* kSaveExtensionText = "文件扩展名应为 .hex 或 .bin";

struct SaveResult {
  bool ok = false;
  std::string error;  // the system's reason when the file could not be written
};

// By the text after the last dot, either case: ".hex" writes Intel HEX, ".bin" the raw bytes.
ProgramFileKind SaveFileKindOf(std::string_view path);

// Writes `bytes` from address 0 as the path's kind says: HEX in records of 16 bytes with
// extended linear address records above 64 KiB and an end record, or binary. The file appears
// whole or not at all: the bytes go to a temporary file in the same folder, which is then
// renamed over the path. An older file of that name keeps its contents when anything fails.
SaveResult SaveProgramFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace corvane::data
