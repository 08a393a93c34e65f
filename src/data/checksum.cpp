/*
 * Computes both buffer figures in one pass over the bytes, using a CRC table built at compile
 * time; FileCrc32 reads the whole file into memory and reuses the same routine.
 */
#include "data/checksum.h"

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvane::data {

namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

}  // namespace

BufferChecksum ChecksumOf(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  // The sum runs in 32 bits and is cut to 16 only on return; the CRC starts at all ones and is
  // inverted at the end, so an empty span gives sum 0 and CRC 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    sum += byte;
    crc = kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
  }
  return {static_cast<std::uint16_t>(sum & 0xFFFFu), crc ^ 0xFFFFFFFFu};
}

std::optional<std::uint32_t> FileCrc32(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return ChecksumOf(bytes).crc32;
}

}  // namespace corvane::data
