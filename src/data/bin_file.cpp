#include "data/bin_file.h"

#include <algorithm>
#include <fstream>

#include "data/program_file.h"

namespace corvane::data {

bool ReadBinFile(const std::string& path, DataBuff& buffer, std::int32_t capacity) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in.is_open()) return false;
  const auto cells =
      static_cast<std::streamsize>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  auto* cellsStart = reinterpret_cast<char*>(buffer.data());
  in.read(cellsStart, cells);
  if (in.bad()) return false;
  const std::streamsize loaded = in.gcount();
  std::fill(buffer.data() + loaded, buffer.data() + cells, std::uint8_t{0xFF});
  return true;
}

bool WriteBinFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace corvane::data
