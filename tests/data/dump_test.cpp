/*
 * Tests the hex formatting helpers and DisplayDataBuff. DisplayDataBuff turns a DataBuff into CR
 * LF-ended text lines of 16 bytes, each with an address column, and reports its progress to a
 * view. RecordingView records each view call as a string, and the helpers here split the text and
 * pick out those calls. HeadAndTail shows the first 8192 bytes, then three marker rows and the
 * last 1024 bytes when more follow. WordAddressHead uses four-digit addresses, has no character
 * column and showed at most 512 lines in these runs. Full shows every line.
 */
#include "data/dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hex_text.h"
#include "platform/fakes/recording_view.h"

namespace corvane::data {
namespace {

using platform::fakes::RecordingView;

// Every line must end in CR LF. A trailing piece without one fails the test and is dropped, and
// empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Keeps the first `width` characters of each line, which is its address column.
std::vector<std::string> Addresses(const std::vector<std::string>& lines, std::size_t width) {
  std::vector<std::string> addresses;
  for (const auto& line : lines) addresses.push_back(line.substr(0, width));
  return addresses;
}

// The last percentage shown before the final 100%.
std::string LastPercentBeforeFinish(const RecordingView& view) {
  // Returns the text after the last space, for example "73%" from "progress.step 513 73%". It
  // returns an empty string when there were no steps.
  const auto steps = view.CallsStartingWith("progress.step ");
  if (steps.empty()) return "";
  const std::string& last = steps.back();
  return last.substr(last.rfind(' ') + 1);
}

// Hex digits are uppercase and zero-padded to 2, 8 and 4 digits.
TEST(HexText, FormatsBytesLongsAndWords) {
  EXPECT_EQ(ByteToHex(0x0A), "0A");
  EXPECT_EQ(ByteToHex(0xFF), "FF");
  EXPECT_EQ(ByteToHex(0x00), "00");
  EXPECT_EQ(LongToHex(0x4C00), "00004C00");
  EXPECT_EQ(LongToHex(0x7FFFFFFF), "7FFFFFFF");
  EXPECT_EQ(WordToHex(0x1FF0), "1FF0");
  EXPECT_EQ(WordToHex(0x0070), "0070");
  EXPECT_EQ(WordToHex(32767), "7FFF");
}

// The expected steps follow count / 100 + 1 rounded half to even. For example, 250 gives 3.5 → 4,
// 512 gives 6.12 → 6, and 0 gives 1.
TEST(ProgressStepRule, RoundsHalvesToEven) {
  struct Case {
    int count;
    int step;
  };
  for (const Case& c : std::vector<Case>{{0, 1},
                                         {8, 1},
                                         {49, 1},
                                         {50, 2},   // 1.5 -> 2
                                         {150, 2},  // 2.5 -> 2
                                         {250, 4},  // 3.5 -> 4
                                         {512, 6},
                                         {640, 7},
                                         {4096, 42},
                                         {65536, 656}}) {
    EXPECT_EQ(ProgressStep(c.count), c.step) << c.count;
  }
}

TEST(BufferHeadBytesTest, QuotesTheFirstSixCells) {
  DataBuff buffer;
  const std::vector<std::uint8_t> head{0x02, 0x00, 0x30, 0x75, 0x81, 0x5F, 0x99};
  for (std::size_t i = 0; i < head.size(); ++i) buffer[i] = head[i];
  // Only the first six cells are quoted, so the seventh byte, 0x99, does not appear.
  EXPECT_EQ(BufferHeadBytes(buffer), "02 00 30 75 81 5F");
  EXPECT_EQ(BufferHeadBytes(DataBuff{}), "00 00 00 00 00 00");
}

struct LayoutCase {
  const char* name;
  DumpLayout layout;
  std::int32_t capacity;
  std::size_t lines;       // every line of text, markers included
  std::size_t lineLength;  // without CR LF
  int progressMaximum;
  std::string firstAddress;
  std::string lastAddress;
  std::string lastPercent;  // shown just before 100%
};

class DumpLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(DumpLayouts, HaveTheirLinesAddressesAndProgress) {
  const LayoutCase& c = GetParam();
  DataBuff buffer;
  RecordingView view;
  const std::string text = DisplayDataBuff(buffer, c.capacity, c.layout, view);
  const auto lines = SplitLines(text);
  ASSERT_EQ(lines.size(), c.lines);
  // The word layout has a four-digit address, and the other layouts have eight.
  const std::size_t width = c.layout == DumpLayout::WordAddressHead ? 4 : 8;
  EXPECT_EQ(lines.front().substr(0, width), c.firstAddress);
  EXPECT_EQ(lines.back().substr(0, width), c.lastAddress);
  for (const auto& line : lines) {
    // Marker rows start with '.' and skip the length check. A data line has 8 address digits, a
    // space, 16 × 3 for the bytes, 4 spaces and 16 characters: 77 in all. The word layout has 4 +
    // 1 + 48 = 53.
    if (line[0] != '.') {
      EXPECT_EQ(line.size(), c.lineLength) << line;
    }
  }
  // Progress must open with its maximum, close with "progress.finish full", end hidden and show
  // 100%.
  EXPECT_EQ(view.calls.front(), "progress.start " + std::to_string(c.progressMaximum));
  EXPECT_EQ(view.calls.back(), "progress.finish full");
  EXPECT_EQ(LastPercentBeforeFinish(view), c.lastPercent);
  EXPECT_FALSE(view.progressVisible);
  EXPECT_EQ(view.progressRatio, "100%");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DumpLayouts,
    testing::Values(
        LayoutCase{"AT93C46", DumpLayout::HeadAndTail, 128, 8, 77, 8, "00000000", "00000070", "8%"},
        LayoutCase{"AT89C52", DumpLayout::HeadAndTail, 8192, 512, 77, 512, "00000000", "00001FF0",
                   "85%"},
        LayoutCase{"AT89C55WD", DumpLayout::HeadAndTail, 20480, 512 + 3 + 64, 77, 640, "00000000",
                   "00004FF0", "82%"},
        LayoutCase{"ST27C4001", DumpLayout::HeadAndTail, 524288, 512 + 3 + 64, 77, 640, "00000000",
                   "0007FFF0", "82%"},
        LayoutCase{"AT89C52Word", DumpLayout::WordAddressHead, 8192, 512, 53, 512, "0000", "1FF0",
                   "85%"},
        LayoutCase{"AT29C256Word", DumpLayout::WordAddressHead, 32768, 512, 53, 512, "0000", "1FF0",
                   "85%"},
        LayoutCase{"AT93C46Word", DumpLayout::WordAddressHead, 128, 8, 53, 8, "0000", "0070", "7%"},
        LayoutCase{"P89C61X2Full", DumpLayout::Full, 65536, 4096, 77, 4096, "00000000", "0000FFF0",
                   "97%"},
        LayoutCase{"AT89C2051Full", DumpLayout::Full, 2048, 128, 77, 128, "00000000", "000007F0",
                   "64%"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(HeadAndTailDump, TailStartsAfterTheHeadWhenLessThan1024BytesFollow) {
  DataBuff buffer;
  RecordingView view;
  // 8192 + 512 bytes: the tail is everything after the head.
  const auto lines = SplitLines(DisplayDataBuff(buffer, 8192 + 512, DumpLayout::HeadAndTail, view));
  // 8704 bytes give 512 head lines, 3 marker rows and 32 tail lines. The tail starts at 0x2000,
  // right after the head.
  ASSERT_EQ(lines.size(), 512u + 3 + 32);
  EXPECT_EQ(lines[512], "........ -- -- -- -- -- --");
  EXPECT_EQ(lines[514], "........ -- -- -- -- -- --");
  EXPECT_EQ(lines[515].substr(0, 8), "00002000");
  EXPECT_EQ(lines.back().substr(0, 8), "000021F0");
}

TEST(HeadAndTailDump, TailIsTheLast1024BytesOfALargeDevice) {
  DataBuff buffer;
  RecordingView view;
  const auto lines = SplitLines(DisplayDataBuff(buffer, 20480, DumpLayout::HeadAndTail, view));
  EXPECT_EQ(Addresses({lines[511]}, 8)[0], "00001FF0");
  // The tail starts at 20480 − 1024 = 19456, which is 0x4C00.
  EXPECT_EQ(Addresses({lines[515]}, 8)[0], "00004C00");
  // The line counter runs on across the marker rows: 512 head lines then 64 tail lines.
  const auto steps = view.CallsStartingWith("progress.step ");
  ASSERT_EQ(steps.size(), 576u);
  // Step 512 is the first tail line, and it is numbered 513 because the marker rows are not
  // counted.
  EXPECT_EQ(steps[512], "progress.step 513 73%");
}

TEST(DumpLines, ShowBytesAndPrintableCharacters) {
  struct Case {
    std::uint8_t byte;
    const char* hex;
    char shown;
  };
  const std::vector<Case> cases{{0x20, "20", '.'}, {0x21, "21", '!'}, {0x41, "41", 'A'},
                                {0x7E, "7E", '~'}, {0x7F, "7F", '.'}, {0x80, "80", '.'},
                                {0x00, "00", '.'}, {0xFF, "FF", '.'}};
  DataBuff buffer;
  for (std::size_t i = 0; i < cases.size(); ++i) buffer[i] = cases[i].byte;
  RecordingView view;
  const auto lines = SplitLines(DisplayDataBuff(buffer, 128, DumpLayout::HeadAndTail, view));
  const std::string& line = lines[0];
  const std::string characters = line.substr(line.size() - 16);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Byte i sits at column 9 + 3i as two digits and a space. The character column is the last 16
    // characters of the line, and it shows only 0x21 to 0x7E as themselves.
    EXPECT_EQ(line.substr(9 + 3 * i, 2), cases[i].hex) << i;
    EXPECT_EQ(line[9 + 3 * i + 2], ' ');
    EXPECT_EQ(characters[i], cases[i].shown) << cases[i].hex;
  }
  // After the 16 byte groups, four spaces separate the bytes from the character column.
  EXPECT_EQ(line.substr(9 + 3 * 16, 4), "    ");
}

TEST(DumpLines, FreshBufferShowsZerosAndDots) {
  DataBuff buffer;
  RecordingView view;
  const auto lines = SplitLines(DisplayDataBuff(buffer, 128, DumpLayout::HeadAndTail, view));
  std::string zeros;
  for (int i = 0; i < 16; ++i) zeros += "00 ";
  EXPECT_EQ(lines[0], "00000000 " + zeros + "    " + std::string(16, '.'));
}

TEST(WordAddressDump, HasNoCharacterColumnAndReportsLineIndices) {
  DataBuff buffer;
  buffer[16] = 0x41;
  RecordingView view;
  const auto lines = SplitLines(DisplayDataBuff(buffer, 128, DumpLayout::WordAddressHead, view));
  EXPECT_EQ(lines[1], "0010 41 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
  const auto steps = view.CallsStartingWith("progress.step ");
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps.front(), "progress.step 0 0%");
  // Here steps count from 0, so 8 lines report 0 to 7.
  EXPECT_EQ(steps.back(), "progress.step 7 7%");
}

TEST(FullDump, ZeroCapacityIsEmptyWithoutProgress) {
  DataBuff buffer;
  RecordingView view;
  EXPECT_EQ(DisplayDataBuff(buffer, 0, DumpLayout::Full, view), "");
  // With zero capacity there is no progress at all, not even a start.
  EXPECT_TRUE(view.calls.empty());
}

TEST(FullDump, SixtyFourKilobytesMake323584Characters) {
  DataBuff buffer;
  RecordingView view;
  // 4096 lines × (77 + 2 for CR LF) = 323584.
  EXPECT_EQ(DisplayDataBuff(buffer, 65536, DumpLayout::Full, view).size(), 323584u);
}

TEST(Dump, CellsBeyondTheCapacityAreKeptAndComeBack) {
  DataBuff buffer;
  buffer[4096] = 0x5A;
  RecordingView view;
  // The same view is reused for both calls. At capacity 128, cell 4096 lies outside the dump.
  const auto small = DisplayDataBuff(buffer, 128, DumpLayout::HeadAndTail, view);
  EXPECT_EQ(small.find("5A"), std::string::npos);
  const auto large = SplitLines(DisplayDataBuff(buffer, 8192, DumpLayout::HeadAndTail, view));
  EXPECT_EQ(large[256].substr(0, 12), "00001000 5A ");
}

}  // namespace
}  // namespace corvane::data
