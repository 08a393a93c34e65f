#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace corvane::data {

// Two figures an engineer compares with the ones a compiler or another programmer printed.
struct BufferChecksum {
  std::uint16_t sum = 0;    // the bytes added, modulo 65536
  std::uint32_t crc32 = 0;  // CRC-32 as zip and Ethernet use it (reflected, 0xEDB88320)
};

BufferChecksum ChecksumOf(std::span<const std::uint8_t> bytes);

// The CRC-32 of a file's bytes (as crc32 and zip compute it); none when it cannot be read.
std::optional<std::uint32_t> FileCrc32(const std::filesystem::path& path);

}  // namespace corvane::data
