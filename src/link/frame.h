#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::link {

// Command frame (host to programmer), L + 1 bytes:
//   index  bytes  content
//   0      1      0x1B
//   1      1      0x10
//   2      1      command code
//   3      1      parameter: 0, except the awaited reply length in a resend request
//   4      1      L, the index of the checksum byte (frame length - 1)
//   5      L-5    command data; numbers of more than one byte most significant first
//   L      1      sum of bytes 0 to L-1, modulo 256
//
// Reply frame (programmer to host), n bytes as the command announces:
//   index  bytes  content
//   0      2      'O','K' done; 'E','R' error; 'W','T' busy (a busy frame is six bytes)
//   2      1      device code of the device the programmer has selected
//   3      1      error number after 'E','R'; blank-check verdict; else unused
//   4      1      unused
//   5      n-6    reply data
//   n-1    1      sum of bytes 0 to n-2, modulo 256
inline constexpr std::uint8_t kFrameStart0 = 0x1B;
inline constexpr std::uint8_t kFrameStart1 = 0x10;
inline constexpr std::size_t kFrameHeadLength = 5;  // bytes before the command data
inline constexpr std::uint8_t kResendCommand = 0x50;

inline constexpr std::size_t kReplyHeaderLength = 6;
inline constexpr std::size_t kReplyDataOffset = 5;

// Sum of the bytes modulo 256.
std::uint8_t FrameSum(std::span<const std::uint8_t> bytes);

// A whole command frame, checksum included.
std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t command, std::uint8_t parameter,
                                            std::span<const std::uint8_t> data = {});

// Asks the programmer to send the awaited reply of `replyLength` bytes again.
std::vector<std::uint8_t> ResendRequestFrame(std::uint8_t replyLength);

// Appends `value` as four bytes, most significant first.
void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);
std::uint32_t ReadBigEndian32(std::span<const std::uint8_t, 4> bytes);

bool IsOk(std::uint8_t first, std::uint8_t second);
bool IsError(std::uint8_t first, std::uint8_t second);
bool IsBusy(std::uint8_t first, std::uint8_t second);

}  // namespace corvane::link
