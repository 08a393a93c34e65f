// The BIN loader on arbitrary file contents and capacities.
//
// Input: byte 0, low four bits, picks the capacity from kCapacities; the rest is the file.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/bin_file.h"
#include "data/data_buff.h"
#include "fuzz_check.h"

namespace corvane::fuzz {
namespace {

using data::DataBuff;

// One capacity per low nibble of byte 0. The list holds zero, tiny sizes, sizes at and just past
// powers of two, and -1. ReadBinFile gets the raw value; Check clamps it only to work out what to
// expect.
constexpr std::array<std::int32_t, 16> kCapacities = {
    0, 1, 2, 3, 4, 16, 2048, 4096, 8192, 8193, 32768, 65536, 100000, 1024 * 1024, 1048577, -1};

// Cells past the capacity are filled with kUntouched, so any write beyond the capacity shows up.
constexpr std::size_t kGuardCells = 64;
constexpr std::uint8_t kUntouched = 0x5A;

DataBuff& Buffer() {
  static DataBuff buffer;
  return buffer;
}

// One scratch file for the whole run, removed at exit.
const std::string& ScratchPath() {
  // mkstemp creates the file under a unique name. Its descriptor is closed at once because Check
  // reopens the file by path. The capture-less atexit lambda reaches the name through a
  // function-local static copy.
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string name =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/corvane_bin_fuzz_XXXXXX";
    const int fd = mkstemp(name.data());
    Require(fd >= 0, "cannot create the scratch file");
    close(fd);
    static std::string removed = name;
    std::atexit([] { std::remove(removed.c_str()); });
    return name;
  }();
  return path;
}

void Check(std::int32_t capacity, const std::uint8_t* bytes, std::size_t length) {
  const std::string& path = ScratchPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr, "cannot write the scratch file");
  Require(length == 0 || std::fwrite(bytes, 1, length, file) == length, "short scratch write");
  std::fclose(file);

  // -1 gives 0 cells, and capacities above DataBuff::kCells are cut down to it.
  const auto cells =
      static_cast<std::size_t>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  // The guard is capped at kCells so the watched range never runs past the buffer.
  const std::size_t watched = std::min(cells + kGuardCells, DataBuff::kCells);
  DataBuff& buffer = Buffer();
  std::fill_n(buffer.data(), watched, kUntouched);

  Require(data::ReadBinFile(path, buffer, capacity), "a readable file failed to load");
  // Ten file bytes at capacity 4 load 4 bytes. Two bytes at capacity 16 load 2, and the remaining
  // 14 cells must read 0xFF.
  const std::size_t loaded = std::min(length, cells);
  Require(std::equal(bytes, bytes + loaded, buffer.data()), "file bytes not loaded in order");
  Require(std::all_of(buffer.data() + loaded, buffer.data() + cells,
                      [](std::uint8_t cell) { return cell == 0xFF; }),
          "the device past the file is not 0xFF");
  Require(std::all_of(buffer.data() + cells, buffer.data() + watched,
                      [](std::uint8_t cell) { return cell == kUntouched; }),
          "cells past the capacity changed");

  // A file that cannot be opened leaves the buffer as it was.
  std::fill_n(buffer.data(), watched, kUntouched);
  // A name beside the scratch file, which must fail to load and leave every watched cell as
  // filled.
  Require(!data::ReadBinFile(path + ".missing", buffer, capacity), "a missing file loaded");
  Require(std::all_of(buffer.data(), buffer.data() + watched,
                      [](std::uint8_t cell) { return cell == kUntouched; }),
          "a missing file changed the buffer");
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Empty input has no capacity byte and is ignored. A one-byte input tests an empty file.
  if (size == 0) return 0;
  corvane::fuzz::Check(corvane::fuzz::kCapacities[data[0] & 0x0F], data + 1, size - 1);
  return 0;
}
