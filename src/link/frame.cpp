/*
 * Builds and reads the byte frames exchanged with the programmer. A command frame is two start
 * bytes, the command, the parameter, a length byte and the data, closed by an 8-bit additive
 * checksum taken over every byte before it. Helpers pack and unpack 32-bit numbers most
 * significant first, and test a reply's two leading bytes for done, error and busy.
 */
#include "link/frame.h"

namespace corvane::link {

std::uint8_t FrameSum(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  // The cast wraps the sum modulo 256, so 0xFF plus 0x02 gives 0x01; an empty span gives 0.
  for (std::uint8_t byte : bytes) sum = static_cast<std::uint8_t>(sum + byte);
  return sum;
}

std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t command, std::uint8_t parameter,
                                            std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> frame;
  frame.reserve(kFrameHeadLength + data.size() + 1);
  frame.push_back(kFrameStart0);
  frame.push_back(kFrameStart1);
  frame.push_back(command);
  frame.push_back(parameter);
  // The length byte is the checksum's index: three data bytes give 5 + 3 = 8, in a nine-byte
  // frame.
  frame.push_back(static_cast<std::uint8_t>(kFrameHeadLength + data.size()));
  for (std::uint8_t byte : data) frame.push_back(byte);
  // Summed before the checksum is pushed, so it covers bytes 0 to L-1.
  frame.push_back(FrameSum(frame));
  return frame;
}

std::vector<std::uint8_t> ResendRequestFrame(std::uint8_t replyLength) {
  // No data, so this is a six-byte frame whose length byte is 5.
  return BuildCommandFrame(kResendCommand, replyLength);
}

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t ReadBigEndian32(std::span<const std::uint8_t, 4> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

bool IsOk(std::uint8_t first, std::uint8_t second) {
  return first == 'O' && second == 'K';
}
bool IsError(std::uint8_t first, std::uint8_t second) {
  return first == 'E' && second == 'R';
}
bool IsBusy(std::uint8_t first, std::uint8_t second) {
  return first == 'W' && second == 'T';
}

}  // namespace corvane::link
