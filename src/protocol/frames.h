#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace corvane::protocol {

// Command codes and the length of the reply each announces.
inline constexpr std::uint8_t kOnLineTestCommand = 0x00;
inline constexpr std::uint8_t kSelectDeviceCommand = 0x02;
inline constexpr std::uint8_t kReadSignatureCommand = 0x03;
inline constexpr std::uint8_t kEraseCommand = 0x10;
inline constexpr std::uint8_t kBlankCheckCommand = 0x11;
inline constexpr std::uint8_t kProgramBlockCommand = 0x20;
inline constexpr std::uint8_t kReadBlockCommand = 0x30;
inline constexpr std::uint8_t kLockBitsCommand = 0x40;

inline constexpr std::uint8_t kShortReplyLength = 6;
inline constexpr std::uint8_t kSignatureReplyLength = 9;
inline constexpr std::uint8_t kReadBlockReplyLength = 134;

inline constexpr std::int32_t kBlockSize = 128;
inline constexpr std::size_t kProgramBlockFrameLength = 139;
inline constexpr std::size_t kReadBlockFrameLength = 11;

// The reply length a command announces: 9, 134 or 6. A resend request announces its own in its
// parameter byte.
std::uint8_t ReplyLengthOf(std::uint8_t command);

// Every frame below is 0x1B 0x10 code 0x00 L <data> checksum (layout in link/frame.h).

// On-line test, 6 bytes: no data.
std::vector<std::uint8_t> OnLineTestFrame();

// Select device, 10 bytes:
//   5  device class     6  maker     7  device number / 256     8  device number % 256
std::vector<std::uint8_t> SelectDeviceFrame(std::uint8_t deviceTypeId, std::uint8_t manufactureId,
                                            std::int16_t deviceNumber);

// Read signature, 6 bytes: no data. Reply of 9: signature bytes at 5, 6, 7.
std::vector<std::uint8_t> ReadSignatureFrame();

// Erase chip, 6 bytes: no data.
std::vector<std::uint8_t> EraseFrame();

// Blank check, 14 bytes:
//   5-8  start address, MSB first     9-12  byte count, MSB first
// Reply byte 3: 0 not blank, anything else blank.
std::vector<std::uint8_t> BlankCheckFrame(std::int32_t start, std::int32_t count);

// Program one block, 139 bytes:
//   5-8  block address, MSB first     9  block length 128     10-137  the block's data
std::vector<std::uint8_t> ProgramBlockFrame(std::int32_t address,
                                            std::span<const std::uint8_t, kBlockSize> data);

// Read one block, 11 bytes:
//   5-8  block address, MSB first     9  block length 128
// Reply of 134: the block's data at 5 to 132.
std::vector<std::uint8_t> ReadBlockFrame(std::int32_t address);

// Write lock bits, 7 bytes:
//   5  lock level (1 to 3)
std::vector<std::uint8_t> LockBitsFrame(std::uint8_t level);

}  // namespace corvane::protocol
