#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/data_buff.h"

namespace corvane::data {

// Loads a raw image: file byte k goes to cell k for k below the capacity; a longer file is cut
// there without a word, a shorter one leaves the rest of the device at `background`. Only what
// fits is read. False when the file cannot be opened or read; the buffer is then untouched,
// unless the disk failed part-way through the read.
bool ReadBinFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                 std::uint8_t background = 0xFF);

// The size of the file at `path`; nothing when it cannot be told.
std::optional<std::uintmax_t> BinFileSize(const std::string& path);

// False when the file cannot be created or written; the old file then stays as it was.
bool WriteBinFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace corvane::data
