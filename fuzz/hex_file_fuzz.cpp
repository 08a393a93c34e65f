// The HEX loader on arbitrary text, checked against a plain line-by-line reading of the same
// text, and the writer's output read back.
//
// Input:
//   byte 0, bit 7 clear: the low four bits pick the capacity from kCapacities; the rest of the
//                        input is the HEX text.
//   byte 0, bit 7 set:   the rest of the input is an image; written as HEX and read back, it must
//                        come back unchanged.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_buff.h"
#include "data/hex_file.h"
#include "fuzz_check.h"

namespace corvane::fuzz {
namespace {

using data::DataBuff;
using data::HexReadOutcome;
using data::HexReadResult;
using data::HexRecord;
using data::HexRecordError;
using data::HexRecordType;

constexpr std::array<std::int32_t, 16> kCapacities = {
    0,     1,     16,         100,         2048,    4096,      8192, 32768,
    65536, 65791, 128 * 1024, 1024 * 1024, 1048577, 2'000'000, -1,   255};

// Cells past the capacity that must keep their contents.
constexpr std::size_t kGuardCells = 64;
constexpr std::uint8_t kUntouched = 0x5A;
// The reader keeps this much of a line; records are shorter, so only the named error may differ.
constexpr std::size_t kKeptLineChars = 1024;

DataBuff& Buffer() {
  static DataBuff buffer;
  return buffer;
}

std::vector<std::uint8_t>& Expected() {
  static std::vector<std::uint8_t> expected(DataBuff::kCells);
  return expected;
}

// Lines ended by LF, CR LF or CR; a last line without an end counts when it is not empty.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

struct ModelResult {
  HexReadResult result;
  bool longLine = false;  // the deciding line was longer than the reader keeps
};

// What ReadHex must do, record by record; stores into `cells` only when it is given.
ModelResult Model(const std::vector<std::string_view>& lines, std::uint64_t capacity,
                  std::uint8_t* cells) {
  ModelResult model;
  HexRecord record;
  std::uint64_t base = 0;
  bool segmented = false;
  bool anyData = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    if (n == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.empty() || line.front() != ':') continue;
    HexReadResult& result = model.result;
    result.lineNumber = n + 1;
    model.longLine = line.size() > kKeptLineChars;
    result.error = data::ParseHexRecord(line, record);
    if (result.error != HexRecordError::None) {
      result.outcome = HexReadOutcome::BadRecord;
      return model;
    }
    if (record.count == 0 || record.type == static_cast<std::uint8_t>(HexRecordType::EndOfFile)) {
      result.outcome = anyData ? HexReadOutcome::EndRecord : HexReadOutcome::NoDataRecord;
      return model;
    }
    const std::uint64_t value = record.data[0] * 256u + record.data[1];
    if (record.type == static_cast<std::uint8_t>(HexRecordType::ExtendedSegmentAddress)) {
      base = value * 16;
      segmented = true;
    } else if (record.type == static_cast<std::uint8_t>(HexRecordType::ExtendedLinearAddress)) {
      base = value * 65536;
      segmented = false;
    } else if (record.type == static_cast<std::uint8_t>(HexRecordType::Data)) {
      anyData = true;
      for (std::size_t k = 0; k < record.count; ++k) {
        const std::uint64_t offset = record.offset + k;
        const std::uint64_t address = base + (segmented ? offset % 65536 : offset);
        if (address >= capacity) {
          result.outcome = HexReadOutcome::AddressBeyondDevice;
          result.address = address;
          return model;
        }
        if (cells != nullptr) cells[address] = record.data[k];
      }
    }
  }
  model.result = HexReadResult{};
  model.result.outcome = anyData ? HexReadOutcome::MissingEndRecord : HexReadOutcome::NoDataRecord;
  return model;
}

void CheckLoad(std::int32_t capacity, std::string_view text) {
  const auto cells =
      static_cast<std::size_t>(std::clamp<std::int64_t>(capacity, 0, DataBuff::kCells));
  const std::size_t watched = std::min(cells + kGuardCells, DataBuff::kCells);
  DataBuff& buffer = Buffer();
  std::vector<std::uint8_t>& expected = Expected();
  std::fill_n(buffer.data(), watched, kUntouched);
  std::fill_n(expected.data(), watched, kUntouched);

  std::istringstream in{std::string(text)};
  const HexReadResult got = data::ReadHex(in, buffer, capacity);

  const std::vector<std::string_view> lines = SplitLines(text);
  ModelResult model = Model(lines, cells, nullptr);
  if (model.result.outcome == HexReadOutcome::EndRecord ||
      model.result.outcome == HexReadOutcome::AddressBeyondDevice) {
    std::fill_n(expected.data(), cells, std::uint8_t{0xFF});
    model = Model(lines, cells, expected.data());
  }

  Require(got.outcome == model.result.outcome, "outcome differs from the line-by-line reading");
  if (got.outcome != HexReadOutcome::NoDataRecord &&
      got.outcome != HexReadOutcome::MissingEndRecord) {
    Require(got.lineNumber == model.result.lineNumber, "line number differs");
  }
  if (got.outcome == HexReadOutcome::AddressBeyondDevice) {
    Require(got.address == model.result.address, "address beyond the device differs");
    Require(got.address >= cells, "reported address lies inside the device");
  }
  if (got.outcome == HexReadOutcome::BadRecord && !model.longLine) {
    Require(got.error == model.result.error, "record error differs");
  }
  Require(std::memcmp(buffer.data(), expected.data(), watched) == 0,
          "buffer differs from the line-by-line reading");
}

void CheckRoundTrip(std::span<const std::uint8_t> image) {
  std::ostringstream out;
  data::WriteHex(out, image);
  const std::string text = out.str();
  Require(text.ends_with(":00000001FF\r\n"), "written HEX lacks its end record");

  DataBuff& buffer = Buffer();
  const std::size_t watched = std::min(image.size() + kGuardCells, DataBuff::kCells);
  std::fill_n(buffer.data(), watched, kUntouched);
  std::istringstream in(text);
  const HexReadResult got = data::ReadHex(in, buffer, static_cast<std::int32_t>(image.size()));
  // An empty image is an end record alone, which no loader may take for a program.
  const HexReadOutcome wanted =
      image.empty() ? HexReadOutcome::NoDataRecord : HexReadOutcome::EndRecord;
  Require(got.outcome == wanted, "written HEX does not read to its end");
  Require(std::equal(image.begin(), image.end(), buffer.data()), "image changed on the way");
  Require(std::all_of(buffer.data() + image.size(), buffer.data() + watched,
                      [](std::uint8_t cell) { return cell == kUntouched; }),
          "reading the image touched cells past it");
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if ((selector & 0x80) != 0) {
    corvane::fuzz::CheckRoundTrip(
        rest.first(std::min(rest.size(), corvane::data::DataBuff::kCells)));
  } else {
    const std::int32_t capacity = corvane::fuzz::kCapacities[selector & 0x0F];
    corvane::fuzz::CheckLoad(
        capacity, std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  }
  return 0;
}
