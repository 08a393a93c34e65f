// The S-record loader on arbitrary text, and the writer's output read back.
//
// Input:
//   byte 0, bit 7 clear: the low four bits pick the capacity from kCapacities; the rest of the
//                        input is the S-record text.
//   byte 0, bit 7 set:   the rest of the input is an image at an address taken from bits 0-1;
//                        written as S-records and read back, it must come back unchanged.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "data/data_buff.h"
#include "data/srec_file.h"
#include "fuzz_check.h"

namespace corvane::fuzz {
namespace {

using data::DataBuff;
using data::SrecReadOutcome;

constexpr std::array<std::int32_t, 16> kCapacities = {
    0,     1,     16,         100,         2048,    4096,      8192, 32768,
    65536, 65791, 128 * 1024, 1024 * 1024, 1048577, 2'000'000, -1,   255};
constexpr std::array<std::uint32_t, 4> kStarts = {0, 0xFFF0, 0x12345, 0xFFFFF};
constexpr std::uint8_t kEarlier = 0xA5;

void ReadText(std::int32_t capacity, const std::uint8_t* data, std::size_t size) {
  auto buffer = std::make_unique<DataBuff>();
  std::fill(buffer->data(), buffer->data() + buffer->size(), kEarlier);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const data::SrecReadResult result = data::ReadSrec(in, *buffer, capacity);
  const bool loaded = result.outcome == SrecReadOutcome::EndRecord ||
                      result.outcome == SrecReadOutcome::AddressBeyondDevice;
  if (!loaded) {
    Require(std::all_of(buffer->data(), buffer->data() + buffer->size(),
                        [](std::uint8_t cell) { return cell == kEarlier; }),
            "a refused file leaves the buffer untouched");
  }
  const auto cells =
      static_cast<std::size_t>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  Require(std::all_of(buffer->data() + cells, buffer->data() + buffer->size(),
                      [](std::uint8_t cell) { return cell == kEarlier; }),
          "nothing is stored at or beyond the capacity");
}

void RoundTrip(std::uint32_t start, const std::uint8_t* data, std::size_t size) {
  const std::size_t room = DataBuff::kCells - 1 - start;
  const std::span<const std::uint8_t> image(data, std::min(size, room));
  std::ostringstream out;
  data::WriteSrec(out, image, start, data::SrecStyleFor(start + image.size()), "fuzz");
  auto buffer = std::make_unique<DataBuff>();
  std::istringstream in(out.str());
  const data::SrecReadResult result =
      data::ReadSrec(in, *buffer, static_cast<std::int32_t>(DataBuff::kCells - 1));
  if (image.empty()) {
    Require(result.outcome == SrecReadOutcome::NoDataRecord, "an empty image has no data");
    return;
  }
  Require(result.outcome == SrecReadOutcome::EndRecord, "a written file reads back whole");
  Require(result.header == "fuzz", "the header reads back");
  Require(std::equal(image.begin(), image.end(), buffer->data() + start),
          "every byte reads back at its address");
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 0x80) != 0) {
    corvane::fuzz::RoundTrip(corvane::fuzz::kStarts[data[0] & 0x03], data + 1, size - 1);
  } else {
    corvane::fuzz::ReadText(corvane::fuzz::kCapacities[data[0] & 0x0F], data + 1, size - 1);
  }
  return 0;
}
