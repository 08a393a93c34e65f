/*
 * Exercises the Intel HEX reader and writer at four levels: ParseHexRecord on single lines,
 * ReadHex on texts held in memory, ReadHexFile on fixture files and unreadable paths, and WriteHex
 * and WriteHexFile both alone and in round trips through the reader. Every load starts from a
 * buffer whose cells all hold kEarlier, so any cell the load should not touch stays visible.
 * ExpectImage requires the stored runs over 0xFF below the capacity and kEarlier just past it.
 * ExpectUntouched requires kEarlier everywhere, which is what a failed load, or one that finds no
 * data, must leave.
 */
#include "data/hex_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace corvane::data {
namespace {

using corvane::testing::PatternBytes;
using corvane::testing::TempDir;

// What every cell holds before a load, so that untouched cells show.
constexpr std::uint8_t kEarlier = 0x5A;

// One run of bytes expected from a device address; where runs in a list overlap, the later run
// wins.
struct Stored {
  std::uint32_t address;
  std::vector<std::uint8_t> bytes;
};

// Gives each test its own buffer with all DataBuff::kCells cells set to kEarlier.
std::unique_ptr<DataBuff> EarlierBuffer() {
  auto buffer = std::make_unique<DataBuff>();
  std::fill(buffer->data(), buffer->data() + DataBuff::kCells, kEarlier);
  return buffer;
}

// Cells below the capacity hold `stored` and 0xFF elsewhere; the cells after it are untouched.
void ExpectImage(const DataBuff& buffer, std::int32_t capacity, const std::vector<Stored>& stored) {
  // Below the capacity, a load leaves 0xFF in every cell that no record names, so the expected
  // image starts as all 0xFF. Each run must lie below the capacity, or the copy runs past the end
  // of the vector.
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(capacity), 0xFF);
  for (const Stored& run : stored) {
    std::copy(run.bytes.begin(), run.bytes.end(), expected.begin() + run.address);
  }
  // Only the first capacity cells are compared, and the failure message names the first cell that
  // differs, with both values.
  const auto head = buffer.Head(expected.size());
  const auto mismatch = std::mismatch(head.begin(), head.end(), expected.begin());
  EXPECT_EQ(mismatch.first, head.end())
      << "first difference at cell " << (mismatch.first - head.begin()) << ": "
      << int(*mismatch.first) << " instead of " << int(*mismatch.second);
  // Up to 32 cells past the capacity must still hold kEarlier. The range is capped at kCells, so a
  // capacity equal to the buffer size checks none. ASSERT stops at the first bad cell instead of
  // reporting every one.
  for (std::size_t i = capacity; i < std::min<std::size_t>(capacity + 32, DataBuff::kCells); ++i) {
    ASSERT_EQ(buffer[i], kEarlier) << "cell " << i << " beyond the device";
  }
}

// ASSERT ends the check at the first changed cell, so a wholesale overwrite gives one failure
// rather than kCells of them.
void ExpectUntouched(const DataBuff& buffer) {
  for (std::size_t i = 0; i < DataBuff::kCells; ++i) {
    ASSERT_EQ(buffer[i], kEarlier) << "cell " << i;
  }
}

// Feeds a string to ReadHex through an istringstream, so the text cases need no file.
HexReadResult ReadText(const std::string& text, DataBuff& buffer, std::int32_t capacity) {
  std::istringstream in(text);
  return ReadHex(in, buffer, capacity);
}

// --- one record -------------------------------------------------------------------------------

struct RecordCase {
  const char* line;
  HexRecordError error;
  // count, offset and type are compared only when error is None, so failing cases leave them at
  // zero.
  int count = 0;
  int offset = 0;
  int type = 0;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class HexRecordLines : public ::testing::TestWithParam<RecordCase> {};

TEST_P(HexRecordLines, ParseOrReportWhatIsWrong) {
  const RecordCase& c = GetParam();
  HexRecord record;
  EXPECT_EQ(ParseHexRecord(c.line, record), c.error);
  if (c.error == HexRecordError::None) {
    EXPECT_EQ(record.count, c.count);
    EXPECT_EQ(record.offset, c.offset);
    EXPECT_EQ(record.type, c.type);
  }
}

// Checksum example: in ":0400000001020304F2" the bytes 04 00 00 00 01 02 03 04 sum to 0x0E, and
// 0x100 - 0x0E is 0xF2, so F3 is BadChecksum. Lowercase digits and trailing blanks pass, but
// trailing digits are TrailingText and an odd digit count is TooShort. Type 06 is UnknownType. A
// type-04 record or a type-01 end record with a count of 1 is CountDoesNotFit.
INSTANTIATE_TEST_SUITE_P(
    Records, HexRecordLines,
    ::testing::Values(RecordCase{":0400000001020304F2", HexRecordError::None, 4, 0, 0},
                      RecordCase{":1007f800000102030405060708090a0b0c0d0e0f79",
                                 HexRecordError::None, 16, 0x07F8, 0},
                      RecordCase{":0400000001020304F2 \t ", HexRecordError::None, 4, 0, 0},
                      RecordCase{":020000040008F2", HexRecordError::None, 2, 0, 4},
                      RecordCase{":020000021000EC", HexRecordError::None, 2, 0, 2},
                      RecordCase{":0400000300000100F8", HexRecordError::None, 4, 0, 3},
                      RecordCase{":00000001FF", HexRecordError::None, 0, 0, 1},
                      RecordCase{":0400000001020304F3", HexRecordError::BadChecksum},
                      RecordCase{":04000000010203G4F2", HexRecordError::NotHexDigit},
                      RecordCase{":0G00000001020304F2", HexRecordError::NotHexDigit},
                      RecordCase{":0400000001020304 2", HexRecordError::NotHexDigit},
                      RecordCase{":04000000010203", HexRecordError::TooShort},
                      RecordCase{":04000000010203040", HexRecordError::TooShort},
                      RecordCase{":", HexRecordError::TooShort},
                      RecordCase{":0400000001020304F2 X", HexRecordError::TrailingText},
                      RecordCase{":0400000001020304F200", HexRecordError::TrailingText},
                      RecordCase{":00000006FA", HexRecordError::UnknownType},
                      RecordCase{":0100000401FA", HexRecordError::CountDoesNotFit},
                      RecordCase{":0100000101FD", HexRecordError::CountDoesNotFit}));

// A count of 0xFF with 255 zero bytes sums to 0xFF, so the checksum is 01. Cutting off those two
// checksum digits must give TooShort.
TEST(HexRecordLines, TakeTheLargestCount) {
  const std::string line = ":FF000000" + std::string(2 * 255, '0') + "01";
  HexRecord record;
  ASSERT_EQ(ParseHexRecord(line, record), HexRecordError::None);
  EXPECT_EQ(record.count, 255);
  EXPECT_EQ(ParseHexRecord(line.substr(0, line.size() - 2), record), HexRecordError::TooShort);
}

// --- whole texts ------------------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string text;
  std::int32_t capacity;
  HexReadOutcome outcome;
  // The line number expected with the outcome; zero means the test does not check it.
  std::size_t line;
  std::vector<Stored> stored;
  HexRecordError error = HexRecordError::None;
};

std::vector<TextCase> TextCases() {
  // Checksum 0x52: 04 + 0x11 + 0x22 + 0x33 + 0x44 is 0xAE, and 0x100 - 0xAE is 0x52.
  const std::string first = ":040000001122334452";   // 11 22 33 44 at 0
  const std::string second = ":040010005566778832";  // 55 66 77 88 at 0x10
  // This is the second record with its checksum one too high, so it is always BadChecksum.
  const std::string secondBadSum = ":040010005566778833";
  const std::string end = ":00000001FF\n";
  // Segment value 0x1000 times 16 and linear value 0x0001 shifted up 16 bits both give the base
  // 0x10000. The FFFE record then puts A1 A2 at 0x1FFFE, and A3 A4 go either to 0x10000 (segment)
  // or to 0x20000 (linear).
  const std::string segment1000 = ":020000021000EC\n";     // base 0x10000, offsets wrap
  const std::string linear0001 = ":020000040001F9\n";      // base 0x10000, offsets run on
  const std::string acrossFFFF = ":04FFFE00A1A2A3A475\n";  // A1 A2 at FFFE, A3 A4 past FFFF
  std::string utf16;  // first and end as UTF-16 text with its byte-order mark, as Notepad saves
  utf16 += "\xFF\xFE";
  // Following each character with a zero byte spells the text in little-endian UTF-16. The reader
  // must treat this as holding no record, not as bad records.
  for (char c : first + "\r\n" + end) {
    utf16 += c;
    utf16 += '\0';
  }
  return {
      {"ByteOrderMarkBeforeTheFirstRecordIsSkipped",
       "\xEF\xBB\xBF" + first + "\n" + end,
       2048,
       HexReadOutcome::EndRecord,
       2,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"EmptyTextLoadsNothing", "", 2048, HexReadOutcome::NoDataRecord, 0, {}},
      {"CommentsOnlyLoadNothing", "; firmware 1.2\n\n", 2048, HexReadOutcome::NoDataRecord, 0, {}},
      {"EndRecordAloneLoadsNothing", end, 2048, HexReadOutcome::NoDataRecord, 1, {}},
      {"AddressRecordsWithoutDataLoadNothing",
       linear0001 + end,
       2048,
       HexReadOutcome::NoDataRecord,
       2,
       {}},
      {"Utf16TextLoadsNothing", utf16, 2048, HexReadOutcome::NoDataRecord, 0, {}},
      {"TextCutShortLoadsNothing",
       first + "\n" + second + "\n",
       2048,
       HexReadOutcome::MissingEndRecord,
       0,
       {}},
      {"SegmentRecordWrapsWithinItsSegment",
       segment1000 + acrossFFFF + end,
       524288,
       HexReadOutcome::EndRecord,
       3,
       {{0x10000, {0xA3, 0xA4}}, {0x1FFFE, {0xA1, 0xA2}}}},
      {"LinearRecordRunsOnIntoTheNextPage",
       linear0001 + acrossFFFF + end,
       524288,
       HexReadOutcome::EndRecord,
       3,
       {{0x1FFFE, {0xA1, 0xA2, 0xA3, 0xA4}}}},
      {"RecordAt07F8CrossesTheEndOfA2048ByteDevice",
       ":1007F800000102030405060708090A0B0C0D0E0F79\n:00000001FF\n",
       2048,
       HexReadOutcome::AddressBeyondDevice,
       1,
       {{0x07F8, {0, 1, 2, 3, 4, 5, 6, 7}}}},
      {"RecordAtTheCapacityStoresNothing",
       ":0408000001020304EA\n" + first + "\n",
       2048,
       HexReadOutcome::AddressBeyondDevice,
       1,
       {}},
      {"CountZeroInTheMiddleEndsReading",
       first + "\n:0000000000\n" + second + "\n",
       2048,
       HexReadOutcome::EndRecord,
       2,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"LinesNotStartingWithAColonAreSkipped",
       "Title line\n\n  " + second + "\n" + first + "\n; comment\n:00000001FF\n",
       2048,
       HexReadOutcome::EndRecord,
       6,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"LaterRecordsOverwriteEarlierOnes",
       first + "\n:01000100FFFF\n" + end,
       2048,
       HexReadOutcome::EndRecord,
       0,
       {{0, {0x11, 0xFF, 0x33, 0x44}}}},
      {"NothingAfterTheEndRecordIsRead",
       first + "\n:00000001FF\n:zz\n",
       2048,
       HexReadOutcome::EndRecord,
       2,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"NothingAfterAnAddressBeyondTheDeviceIsRead",
       ":0408000001020304EA\n:zz\n",
       2048,
       HexReadOutcome::AddressBeyondDevice,
       1,
       {}},
      {"ExtendedLinearAddressBeyondTheDevice",
       ":020000040008F2\n" + first + "\n",
       524288,
       HexReadOutcome::AddressBeyondDevice,
       2,
       {}},
      {"OffsetFFFFWithoutExtendedAddress",
       ":01FFFF009968\n" + end,
       524288,
       HexReadOutcome::EndRecord,
       0,
       {{0xFFFF, {0x99}}}},
      {"TrailingBlanksAfterALongRecord",
       first + std::string(3000, ' ') + "\n" + end,
       2048,
       HexReadOutcome::EndRecord,
       0,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"LongCommentLinesAreSkipped",
       std::string(5000, 'x') + "\n" + first + "\n" + end,
       2048,
       HexReadOutcome::EndRecord,
       0,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"RecordAcrossTwoReads",
       std::string(65530, 'x') + "\n" + first + "\n" + end,
       2048,
       HexReadOutcome::EndRecord,
       0,
       {{0, {0x11, 0x22, 0x33, 0x44}}}},
      {"CarriageReturnAndLineFeedInTwoReads",
       std::string(65535, 'x') + "\r\n" + secondBadSum,
       2048,
       HexReadOutcome::BadRecord,
       2,
       {},
       HexRecordError::BadChecksum},
      {"BadChecksumLoadsNothing",
       first + "\n" + secondBadSum + "\n",
       2048,
       HexReadOutcome::BadRecord,
       2,
       {},
       HexRecordError::BadChecksum},
      {"TextFarAfterARecordLoadsNothing",
       first + std::string(2000, ' ') + "X\n",
       2048,
       HexReadOutcome::BadRecord,
       1,
       {},
       HexRecordError::TrailingText},
      {"LoneCarriageReturnsEndLines",
       first + "\r\r" + secondBadSum + "\r",
       2048,
       HexReadOutcome::BadRecord,
       3,
       {},
       HexRecordError::BadChecksum},
      {"CarriageReturnLineFeedIsOneLineEnd",
       "x\r\n\r\n" + secondBadSum + "\r\n",
       2048,
       HexReadOutcome::BadRecord,
       3,
       {},
       HexRecordError::BadChecksum},
      {"UnknownRecordTypeLoadsNothing",
       first + "\n:00000006FA\n",
       2048,
       HexReadOutcome::BadRecord,
       2,
       {},
       HexRecordError::UnknownType},
      {"BadRecordBeforeAnAddressBeyondTheDeviceLoadsNothing",
       secondBadSum + "\n:0408000001020304EA\n",
       2048,
       HexReadOutcome::BadRecord,
       1,
       {},
       HexRecordError::BadChecksum},
  };
}

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class HexTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(HexTexts, LoadAsFarAsTheyMay) {
  const TextCase& c = GetParam();
  auto buffer = EarlierBuffer();
  const HexReadResult result = ReadText(c.text, *buffer, c.capacity);
  EXPECT_EQ(result.outcome, c.outcome);
  // lineNumber is checked only for cases that name a line; zero leaves it unchecked.
  if (c.line != 0) {
    EXPECT_EQ(result.lineNumber, c.line);
  }
  EXPECT_EQ(result.error, c.error);
  // These three outcomes must leave every cell as it was, without even the 0xFF fill. EndRecord
  // and AddressBeyondDevice must show the loaded image.
  if (c.outcome == HexReadOutcome::BadRecord || c.outcome == HexReadOutcome::NoDataRecord ||
      c.outcome == HexReadOutcome::MissingEndRecord) {
    ExpectUntouched(*buffer);
  } else {
    ExpectImage(*buffer, c.capacity, c.stored);
  }
}

// Each case's name becomes its test name, so the names must be unique and valid as gtest names.
INSTANTIATE_TEST_SUITE_P(Texts, HexTexts, ::testing::ValuesIn(TextCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What a load passes over is told, so that a line that lost its colon is not lost quietly.
TEST(HexTexts, NameTheLinesTheyPassOver) {
  const std::string first = ":040000001122334452";
  const std::string second = ":040010005566778832";
  const std::string end = ":00000001FF";
  struct Case {
    const char* name;
    std::string text;
    HexSkipped skipped;
  };
  const Case cases[] = {
      {"BlankLinesAreNothing", "\n \t\n" + first + "\n\n" + end + "\n\n", {}},
      {"ALineThatLostItsColon",
       first + "\n" + second.substr(1) + "\n" + end,
       {.lines = 1, .firstLine = 2, .firstText = second.substr(1)}},
      {"JunkBeforeTheColonAndAComment",
       first + "\nx" + second + "\n; note\n" + end,
       {.lines = 2, .firstLine = 2, .firstText = "x" + second}},
      {"ALongLineIsCutBeforeACharacter",
       std::string(39, 'x') + "注释\n" + first + "\n" + end,
       {.lines = 1, .firstLine = 1, .firstText = std::string(39, 'x')}},
      {"RecordsAfterAZeroLengthDataRecord",
       first + "\n:0000000000\n" + second + "\nnot a record\n" + second + "\n" + end,
       {.endLine = 2, .recordsAfterEnd = 2, .firstAfterEndLine = 3}},
      {"ASecondEndRecordIsNothing", first + "\n" + end + "\n" + end + "\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto buffer = EarlierBuffer();
    // Every case loads at capacity 2048 and must still end with EndRecord: a passed-over line is
    // reported, but it is never an error.
    const HexReadResult result = ReadText(c.text, *buffer, 2048);
    EXPECT_EQ(result.outcome, HexReadOutcome::EndRecord);
    EXPECT_EQ(result.skipped.lines, c.skipped.lines);
    EXPECT_EQ(result.skipped.firstLine, c.skipped.firstLine);
    EXPECT_EQ(result.skipped.firstText, c.skipped.firstText);
    EXPECT_EQ(result.skipped.endLine, c.skipped.endLine);
    EXPECT_EQ(result.skipped.recordsAfterEnd, c.skipped.recordsAfterEnd);
    EXPECT_EQ(result.skipped.firstAfterEndLine, c.skipped.firstAfterEndLine);
    // Still loaded as ever: the records before the end, the rest blank.
    ExpectImage(*buffer, 2048, {{0, {0x11, 0x22, 0x33, 0x44}}});
  }
}

// The address is the first cell not stored: 0x07F8 plus the 8 cells that fit gives 0x0800. The
// linear record 0008 sets the base 0x80000, which equals a 524288-cell capacity, so the record at
// offset 0 already lies beyond it. The buffer is reused because only the address is checked.
TEST(HexTexts, ReportTheFirstAddressBeyondTheDevice) {
  auto buffer = EarlierBuffer();
  EXPECT_EQ(ReadText(":1007F800000102030405060708090A0B0C0D0E0F79\n", *buffer, 2048).address,
            0x0800u);
  EXPECT_EQ(ReadText(":020000040008F2\n:040000001122334452\n", *buffer, 524288).address, 0x80000u);
}

// --- fixture files ----------------------------------------------------------------------------

struct FixtureCase {
  const char* file;
  std::int32_t capacity;
  HexReadOutcome outcome;
  std::size_t line;
  std::vector<Stored> stored;
  HexRecordError error = HexRecordError::None;
};

std::string FixturePath(const char* file) {
  return std::string(CORVANE_SOURCE_DIR) + "/tests/data/fixtures/" + file;
}

std::vector<FixtureCase> FixtureCases() {
  const std::vector<std::uint8_t> program = {0x02, 0x00, 0x30, 0x75, 0x81, 0x5F};
  const std::vector<std::uint8_t> loop = {0x74, 0x55, 0xF5, 0x90, 0x80, 0xFE};
  std::vector<std::uint8_t> lastSixteen;
  for (int b = 0xF0; b <= 0xFF; ++b) lastSixteen.push_back(static_cast<std::uint8_t>(b));
  std::vector<std::uint8_t> firstSixteen;
  for (int b = 0x00; b <= 0x0F; ++b) firstSixteen.push_back(static_cast<std::uint8_t>(b));
  const std::string holes = "HOLES-IN-IMAGE!!";
  return {
      {"holes.hex",
       2048,
       HexReadOutcome::EndRecord,
       4,
       {{0x0000, firstSixteen},
        {0x0040, std::vector<std::uint8_t>(holes.begin(), holes.end())},
        {0x0100, {0x02, 0x00, 0x30, 0x75}}}},
      {"out_of_order.hex",
       2048,
       HexReadOutcome::EndRecord,
       5,
       {{0x00, {0xA0, 0xA1, 0xA2, 0xA3}},
        {0x10, {0xB0, 0xB1, 0xB2, 0xB3}},
        {0x20, {0xC0, 0xC1, 0xEE, 0xEF}}}},
      {"extended_linear.hex",
       524288,
       HexReadOutcome::EndRecord,
       8,
       {{0x00000, {0x11, 0x22, 0x33, 0x44}}, {0x10000, {0x55, 0x66}}, {0x7FFF0, lastSixteen}}},
      {"extended_linear.hex",
       65536,
       HexReadOutcome::AddressBeyondDevice,
       4,
       {{0x00000, {0x11, 0x22, 0x33, 0x44}}}},
      {"extended_segment.hex",
       524288,
       HexReadOutcome::EndRecord,
       7,
       {{0x00004, {0x01, 0x02}}, {0x10008, {0x0A, 0x0B, 0x0C}}, {0x7FFF0, {0x5E, 0x6F}}}},
      {"program_crlf.hex", 2048, HexReadOutcome::EndRecord, 5, {{0x00, program}, {0x30, loop}}},
      {"program_lf.hex", 2048, HexReadOutcome::EndRecord, 5, {{0x00, program}, {0x30, loop}}},
      {"bad_checksum.hex", 2048, HexReadOutcome::BadRecord, 3, {}, HexRecordError::BadChecksum},
      {"non_hex.hex", 2048, HexReadOutcome::BadRecord, 2, {}, HexRecordError::NotHexDigit},
  };
}

void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.file << " for " << c.capacity;
}

class HexFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(HexFixtures, Load) {
  const FixtureCase& c = GetParam();
  auto buffer = EarlierBuffer();
  const HexReadResult result = ReadHexFile(FixturePath(c.file), *buffer, c.capacity);
  EXPECT_EQ(result.outcome, c.outcome);
  // Unlike the text cases, the line number is compared in every case here, zero included.
  EXPECT_EQ(result.lineNumber, c.line);
  EXPECT_EQ(result.error, c.error);
  // Among these outcomes, only BadRecord must leave the buffer unchanged; the others show the
  // image.
  if (c.outcome == HexReadOutcome::BadRecord) {
    ExpectUntouched(*buffer);
  } else {
    ExpectImage(*buffer, c.capacity, c.stored);
  }
}

// Each name joins the file's stem and the capacity, so the two extended_linear cases stay
// distinct.
INSTANTIATE_TEST_SUITE_P(Files, HexFixtures, ::testing::ValuesIn(FixtureCases()),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           return name + "_" + std::to_string(info.param.capacity);
                         });

// A missing path and a directory both give Unreadable, and the buffer stays as it was after both
// attempts.
TEST(HexFiles, ThatCannotBeReadLeaveTheBufferUntouched) {
  TempDir dir;
  std::filesystem::create_directory(dir.PathOf("folder.hex"));
  auto buffer = EarlierBuffer();
  EXPECT_EQ(ReadHexFile(dir.PathOf("missing.hex"), *buffer, 2048).outcome,
            HexReadOutcome::Unreadable);
  EXPECT_EQ(ReadHexFile(dir.PathOf("folder.hex"), *buffer, 2048).outcome,
            HexReadOutcome::Unreadable);
  ExpectUntouched(*buffer);
}

// --- writing ----------------------------------------------------------------------------------

TEST(HexWriter, WritesDataRecordsAndTheEndRecord) {
  std::ostringstream out;
  const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03};
  WriteHex(out, bytes);
  // Checksum 0xF7: 03 + 01 + 02 + 03 is 0x09, and 0x100 - 0x09 is 0xF7. Each line ends in CR LF,
  // and the end record follows the data.
  EXPECT_EQ(out.str(), ":03000000010203F7\r\n:00000001FF\r\n");
}

// 0x20010 bytes make 0x2001 data records of sixteen bytes each. Pages 1 and 2 each open with a
// type-04 record (0001 and 0002), and page 0 has none, which gives 0x2001 + 2 + 1 lines counting
// the end record. The last data record holds 16 AB bytes at offset 0 of page 2, with checksum
// 0x40, since 0x10 + 16 x 0xAB is 0xAC0.
TEST(HexWriter, StartsEveryPageAbove64KiBWithAnExtendedLinearAddress) {
  std::ostringstream out;
  WriteHex(out, std::vector<std::uint8_t>(0x20010, 0xAB));
  const std::string text = out.str();
  EXPECT_EQ(text.find(":02000004"), text.find(":020000040001F9\r\n:10000000"));
  EXPECT_NE(text.find(":020000040002F8\r\n:10000000"), std::string::npos);
  EXPECT_EQ(text.find(":020000040000"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 0x2001 + 2 + 1);
  EXPECT_TRUE(text.ends_with(":10000000ABABABABABABABABABABABABABABABAB40\r\n:00000001FF\r\n"));
}

class HexRoundTrips : public ::testing::TestWithParam<std::int32_t> {};

// Writes PatternBytes to a file and reads them back with a capacity equal to their size. The image
// must equal the bytes exactly, and the cells past them must stay untouched.
TEST_P(HexRoundTrips, GiveBackTheSameBytes) {
  const std::int32_t size = GetParam();
  TempDir dir;
  const std::vector<std::uint8_t> bytes = PatternBytes(static_cast<std::size_t>(size), 7);
  const std::string path = dir.PathOf("image.hex");
  ASSERT_TRUE(WriteHexFile(path, bytes));
  auto buffer = EarlierBuffer();
  const HexReadResult result = ReadHexFile(path, *buffer, size);
  EXPECT_EQ(result.outcome, HexReadOutcome::EndRecord);
  ExpectImage(*buffer, size, {{0, bytes}});
}

// The sizes run from one byte through exactly 64 KiB, then to 65552 (sixteen bytes past it, where
// an extended linear address is first needed), and up to 524288.
INSTANTIATE_TEST_SUITE_P(Sizes, HexRoundTrips,
                         ::testing::Values(1, 100, 2048, 65536, 65552, 524288));

// The folders on the path do not exist, so the file cannot be created and the writer returns
// false.
TEST(HexWriter, ReportsAFileThatCannotBeCreated) {
  TempDir dir;
  EXPECT_FALSE(WriteHexFile(dir.PathOf("no/such/folder/image.hex"), PatternBytes(16)));
}

}  // namespace
}  // namespace corvane::data
