#pragma once

#include <cstdint>
#include <span>

namespace corvane::data {

// Two figures an engineer compares with the ones a compiler or another programmer printed.
struct BufferChecksum {
  std::uint16_t sum = 0;    // the bytes added, modulo 65536
  std::uint32_t crc32 = 0;  // CRC-32 as zip and Ethernet use it (reflected, 0xEDB88320)
};

BufferChecksum ChecksumOf(std::span<const std::uint8_t> bytes);

}  // namespace corvane::data
