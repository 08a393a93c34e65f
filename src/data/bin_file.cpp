/*
 * Moves raw images between disk and the buffer: ReadBinFile copies a file's leading bytes straight
 * into the buffer's cells, BinFileSize asks the filesystem for a length, and WriteBinFile hands
 * the image to WriteFileAtomically.
 */
#include "data/bin_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/program_file.h"
#include "data/save_file.h"

namespace corvane::data {

bool ReadBinFile(const std::string& path, DataBuff& buffer, std::int32_t capacity,
                 std::uint8_t background) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in.is_open()) return false;
  // Clamping keeps the read inside the buffer; a negative capacity reads nothing yet still returns
  // true.
  const auto cells =
      static_cast<std::streamsize>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  auto* cellsStart = reinterpret_cast<char*>(buffer.data());
  in.read(cellsStart, cells);
  // Hitting end of file sets only failbit, so a short file is no error; gcount then tells how far
  // it reached, e.g. 1000 bytes into 32768 cells leaves cells 1000 to 32767 at background.
  if (in.bad()) return false;
  const std::streamsize loaded = in.gcount();
  std::fill(buffer.data() + loaded, buffer.data() + cells, background);
  return true;
}

std::optional<std::uintmax_t> BinFileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), error);
  if (error) return std::nullopt;
  return size;
}

bool WriteBinFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  return WriteFileAtomically(path,
                             [&](std::ostream& out) {
                               out.write(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<std::streamsize>(bytes.size()));
                               return out.good();
                             })
      .ok;
}

}  // namespace corvane::data
