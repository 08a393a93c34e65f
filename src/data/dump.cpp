/*
 * Turns the first cells of the device image into hex-dump text in one of three layouts and reports
 * progress to the view as it goes. Each layout calls ProgressStart with its total, then
 * ProgressStep after every line with the divisor that ProgressStep gives, then
 * ProgressFinish(true). DisplayDataBuff clamps the capacity and picks the layout. AppendFullLine
 * and AppendWordLine each write one sixteen-byte line, and the layouts share them.
 */
#include "data/dump.h"

#include <algorithm>

#include "data/hex_text.h"

namespace corvane::data {

namespace {

constexpr int kBytesPerLine = 16;
constexpr std::int32_t kHeadBytes = 8192;
constexpr std::int32_t kTailBytes = 1024;
constexpr int kHeadAndTailProgressMaximum = 640;
// The full line is 8 address digits, a blank, sixteen pairs of digits each with a blank, four
// blanks, sixteen characters and CR LF: 8 + 1 + 48 + 4 + 16 + 2 = 79. The word line is 4 + 1 + 48
// + 2 = 55.
constexpr int kFullLineLength = 79;
constexpr int kWordLineLength = 55;
constexpr const char* kMarkerRow = "........ -- -- -- -- -- --\r\n";

// Address, sixteen bytes, four blanks, the character column, CR LF.
void AppendFullLine(std::string& out, const DataBuff& buffer, std::int32_t address) {
  // Shifts of 24, 16, 8 and 0 give the address bytes high first, eight digits in all: 0x1230
  // becomes 00001230.
  for (int shift = 24; shift >= 0; shift -= 8) {
    AppendByteHex(out, static_cast<std::uint8_t>(static_cast<std::uint32_t>(address) >> shift));
  }
  out.push_back(' ');
  for (int i = 0; i < kBytesPerLine; ++i) {
    AppendByteHex(out, buffer[address + i]);
    out.push_back(' ');
  }
  out.append(4, ' ');
  for (int i = 0; i < kBytesPerLine; ++i) {
    const std::uint8_t cell = buffer[address + i];
    // Only codes 33 to 126 show as themselves; the blank, control codes and bytes above 126 show
    // as '.', so there is one character per cell.
    out.push_back(cell >= 33 && cell <= 126 ? static_cast<char>(cell) : '.');
  }
  out.append("\r\n");
}

// Four-digit address, sixteen bytes, CR LF.
void AppendWordLine(std::string& out, const DataBuff& buffer, std::int32_t address) {
  // Addresses in this layout stay below 8192, so four digits always suffice.
  AppendByteHex(out, static_cast<std::uint8_t>(address / 256));
  AppendByteHex(out, static_cast<std::uint8_t>(address % 256));
  out.push_back(' ');
  for (int i = 0; i < kBytesPerLine; ++i) {
    AppendByteHex(out, buffer[address + i]);
    out.push_back(' ');
  }
  out.append("\r\n");
}

std::string HeadAndTailDump(const DataBuff& buffer, std::int32_t capacity,
                            platform::MainView& view) {
  const bool shortened = capacity > kHeadBytes;
  const int maximum = shortened ? kHeadAndTailProgressMaximum : capacity / kBytesPerLine;
  const int step = ProgressStep(maximum);
  view.ProgressStart(maximum);

  // Unshortened, the head runs to the capacity rounded down to whole lines: capacity 1000 shows 62
  // lines, up to 992, and the last 8 bytes are left out.
  const std::int32_t headEnd = shortened ? kHeadBytes : capacity / kBytesPerLine * kBytesPerLine;
  // The tail never overlaps the head. Capacity 8704 leaves only 512 bytes past 8192, so the tail
  // starts at 8192, while capacity 65536 starts it at 64512. Unshortened, tailStart is the
  // capacity and no tail is written.
  const std::int32_t tailStart =
      !shortened ? capacity
                 : (capacity - kHeadBytes < kTailBytes ? kHeadBytes : capacity - kTailBytes);

  std::string text;
  // The three marker rows are counted as full lines although they are shorter, so this reservation
  // is an upper bound.
  text.reserve(static_cast<std::size_t>(headEnd / kBytesPerLine + 3 +
                                        (capacity - tailStart) / kBytesPerLine) *
               kFullLineLength);
  int lines = 0;
  auto emit = [&](std::int32_t address) {
    AppendFullLine(text, buffer, address);
    ++lines;
    view.ProgressStep(lines, lines / step);
  };
  for (std::int32_t address = 0; address < headEnd; address += kBytesPerLine) emit(address);
  if (shortened) {
    for (int i = 0; i < 3; ++i) text.append(kMarkerRow);
    for (std::int32_t address = tailStart; address + kBytesPerLine <= capacity;
         address += kBytesPerLine) {
      emit(address);
    }
  }
  view.ProgressFinish(true);
  return text;
}

std::string WordAddressDump(const DataBuff& buffer, std::int32_t capacity,
                            platform::MainView& view) {
  const int lines = capacity < kHeadBytes ? capacity / kBytesPerLine : kHeadBytes / kBytesPerLine;
  const int step = ProgressStep(lines);
  view.ProgressStart(lines);
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * kWordLineLength);
  for (int j = 0; j < lines; ++j) {
    AppendWordLine(text, buffer, j * kBytesPerLine);
    view.ProgressStep(j, j / step);  // this layout reports the line's index, not the count
  }
  view.ProgressFinish(true);
  return text;
}

std::string FullDump(const DataBuff& buffer, std::int32_t capacity, platform::MainView& view) {
  // A zero capacity returns at once, without starting or finishing the progress display.
  if (capacity <= 0) return {};
  const int lines = capacity / kBytesPerLine;
  const int step = ProgressStep(lines);
  view.ProgressStart(lines);
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * kFullLineLength);
  // Counting from 1 lets each step report the number of lines done.
  for (int line = 1; line <= lines; ++line) {
    AppendFullLine(text, buffer, (line - 1) * kBytesPerLine);
    view.ProgressStep(line, line / step);
  }
  view.ProgressFinish(true);
  return text;
}

}  // namespace

// Works on count + 100 in hundreds: count 150 gives 2 rest 50, and 2 is even, so 2; count 50 gives
// 1 rest 50, odd, so 2; count 640 gives 7 rest 40, so 7. The result is at least 1 for any count
// from 0 up, so the layouts can divide by it.
int ProgressStep(int count) {
  // (count + 100) / 100 exactly, rounded half to even, without floating point.
  const int whole = (count + 100) / 100;
  const int rest = (count + 100) % 100;
  if (rest > 50 || (rest == 50 && whole % 2 == 1)) return whole + 1;
  return whole;
}

std::string BufferHeadBytes(const DataBuff& buffer) {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) text.push_back(' ');
    AppendByteHex(text, buffer[i]);
  }
  return text;
}

std::string DisplayDataBuff(const DataBuff& buffer, std::int32_t capacity, DumpLayout layout,
                            platform::MainView& view) {
  // Capacities come from the catalogue; clamp anyway so that no layout reads past the buffer.
  capacity = std::clamp<std::int32_t>(capacity, 0, static_cast<std::int32_t>(DataBuff::kCells - 1));
  switch (layout) {
    case DumpLayout::HeadAndTail:
      return HeadAndTailDump(buffer, capacity, view);
    case DumpLayout::WordAddressHead:
      return WordAddressDump(buffer, capacity, view);
    case DumpLayout::Full:
      return FullDump(buffer, capacity, view);
  }
  return {};
}

}  // namespace corvane::data
