/*
 * Builds the programmer's command frames and gives the reply length each command is answered with.
 * Every builder passes its command code, a zero parameter byte and its data to
 * link::BuildCommandFrame; addresses and counts go in MSB first through AppendBigEndian32.
 */
#include "protocol/frames.h"

#include "link/frame.h"

namespace corvane::protocol {

std::uint8_t ReplyLengthOf(std::uint8_t command) {
  // Any code other than read signature and read block, an unknown one included, gets the short
  // length of 6.
  switch (command) {
    case kReadSignatureCommand:
      return kSignatureReplyLength;
    case kReadBlockCommand:
      return kReadBlockReplyLength;
    default:
      return kShortReplyLength;
  }
}

std::vector<std::uint8_t> OnLineTestFrame() {
  return link::BuildCommandFrame(kOnLineTestCommand, 0);
}

std::vector<std::uint8_t> SelectDeviceFrame(std::uint8_t deviceTypeId, std::uint8_t manufactureId,
                                            std::int16_t deviceNumber) {
  // The cast to unsigned keeps the division and remainder on 16 bits: 300 gives 1 and 44, and -1
  // becomes 65535, giving 255 and 255.
  const auto number = static_cast<std::uint16_t>(deviceNumber);
  const std::uint8_t data[] = {deviceTypeId, manufactureId, static_cast<std::uint8_t>(number / 256),
                               static_cast<std::uint8_t>(number % 256)};
  return link::BuildCommandFrame(kSelectDeviceCommand, 0, data);
}

std::vector<std::uint8_t> ReadSignatureFrame() {
  return link::BuildCommandFrame(kReadSignatureCommand, 0);
}

std::vector<std::uint8_t> EraseFrame() {
  return link::BuildCommandFrame(kEraseCommand, 0);
}

std::vector<std::uint8_t> BlankCheckFrame(std::int32_t start, std::int32_t count) {
  std::vector<std::uint8_t> data;
  link::AppendBigEndian32(data, static_cast<std::uint32_t>(start));
  link::AppendBigEndian32(data, static_cast<std::uint32_t>(count));
  return link::BuildCommandFrame(kBlankCheckCommand, 0, data);
}

std::vector<std::uint8_t> ProgramBlockFrame(std::int32_t address,
                                            std::span<const std::uint8_t, kBlockSize> block) {
  std::vector<std::uint8_t> data;
  // Four address bytes and one length byte go ahead of the 128 data bytes.
  data.reserve(5 + kBlockSize);
  link::AppendBigEndian32(data, static_cast<std::uint32_t>(address));
  data.push_back(static_cast<std::uint8_t>(kBlockSize));
  data.insert(data.end(), block.begin(), block.end());
  return link::BuildCommandFrame(kProgramBlockCommand, 0, data);
}

std::vector<std::uint8_t> ReadBlockFrame(std::int32_t address) {
  std::vector<std::uint8_t> data;
  link::AppendBigEndian32(data, static_cast<std::uint32_t>(address));
  data.push_back(static_cast<std::uint8_t>(kBlockSize));
  return link::BuildCommandFrame(kReadBlockCommand, 0, data);
}

std::vector<std::uint8_t> LockBitsFrame(std::uint8_t level) {
  // The level goes out as given; nothing here holds it to 1 to 3.
  const std::uint8_t data[] = {level};
  return link::BuildCommandFrame(kLockBitsCommand, 0, data);
}

}  // namespace corvane::protocol
