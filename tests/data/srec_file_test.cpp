/*
 * Tests the S-record support: parsing single records of each type, reading whole files into a
 * device buffer, and writing images with a record style chosen from the largest address. It also
 * covers saving by file name and exchanging files with srec_cat where that tool is installed.
 * Further tests cover DetectFormat and the format table, the address parser, and LoadImage, which
 * places a file of any format at an offset over a background fill. Whole-file reads go through
 * Read, which prefills the buffer with 0x11 so each test can tell which bytes the reader stored,
 * set to background or left alone.
 */
#include "data/srec_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "data/file_formats.h"
#include "data/save_file.h"
#include "temp_dir.h"

namespace corvane::data {
namespace {

using testing::TempDir;

// --- one record --------------------------------------------------------------------------------

struct RecordCase {
  // One table row holds the record text and the error ParseSrecRecord must return; the type,
  // address and data matter only for rows without an error.
  const char* name;
  const char* line;
  SrecRecordError error;
  std::uint8_t type;
  std::uint32_t address;
  std::vector<std::uint8_t> data;
};

// A row's checksum is the ones' complement of the low byte of count, address and data summed. For
// the S1 row, 07+12+34+01+02+03+04 = 0x57, which gives A8; the BadChecksum row changes it to A9.
class SrecRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SrecRecords, ParseEveryTypeAndNameEachFault) {
  const RecordCase& c = GetParam();
  SrecRecord record;
  // The parser fills the caller's record; only the first dataCount bytes of record.data are
  // meaningful.
  EXPECT_EQ(ParseSrecRecord(c.line, record), c.error) << c.line;
  if (c.error != SrecRecordError::None) return;
  EXPECT_EQ(record.type, c.type);
  EXPECT_EQ(record.address, c.address);
  EXPECT_EQ(std::vector<std::uint8_t>(record.data.begin(), record.data.begin() + record.dataCount),
            c.data);
}

// The count covers every byte after it: address, data and checksum. S1 with count 02 cannot hold
// its two address bytes plus a checksum. S9 with count 04 would carry a data byte, which an end
// record may not; both rows are CountDoesNotFit. A count longer than the line is TooShort.
// Trailing blanks are accepted, while any other trailing character is TrailingText. S5 and S6
// carry a record count in the address field.
INSTANTIATE_TEST_SUITE_P(
    Types, SrecRecords,
    ::testing::Values(
        RecordCase{"S0Header", "S00600004844521B", SrecRecordError::None, 0, 0, {'H', 'D', 'R'}},
        RecordCase{"S1", "S107123401020304A8", SrecRecordError::None, 1, 0x1234, {1, 2, 3, 4}},
        RecordCase{
            "S1LowerCase", "S107123401020304a8", SrecRecordError::None, 1, 0x1234, {1, 2, 3, 4}},
        RecordCase{"S2", "S20601234501028D", SrecRecordError::None, 2, 0x012345, {1, 2}},
        RecordCase{"S3", "S30701234567010225", SrecRecordError::None, 3, 0x01234567, {1, 2}},
        RecordCase{"S5", "S5030003F9", SrecRecordError::None, 5, 3, {}},
        RecordCase{"S6", "S604010000FA", SrecRecordError::None, 6, 0x010000, {}},
        RecordCase{"S7", "S70500000000FA", SrecRecordError::None, 7, 0, {}},
        RecordCase{"S8", "S804000000FB", SrecRecordError::None, 8, 0, {}},
        RecordCase{"S9", "S9031234B6", SrecRecordError::None, 9, 0x1234, {}},
        RecordCase{"TrailingBlanks", "S9030000FC \t", SrecRecordError::None, 9, 0, {}},
        RecordCase{"BadChecksum", "S107123401020304A9", SrecRecordError::BadChecksum, 0, 0, {}},
        RecordCase{"S4", "S4030000FC", SrecRecordError::UnknownType, 0, 0, {}},
        RecordCase{"LetterType", "SX030000FC", SrecRecordError::UnknownType, 0, 0, {}},
        RecordCase{"NotHex", "S107123401020G04A8", SrecRecordError::NotHexDigit, 0, 0, {}},
        RecordCase{"CutShort", "S10712340102", SrecRecordError::TooShort, 0, 0, {}},
        RecordCase{"TextAfter", "S9030000FCX", SrecRecordError::TrailingText, 0, 0, {}},
        RecordCase{"CountBelowAddress", "S102FFFE", SrecRecordError::CountDoesNotFit, 0, 0, {}},
        RecordCase{
            "DataOnAnEndRecord", "S904000001FA", SrecRecordError::CountDoesNotFit, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- whole files ---------------------------------------------------------------------------------

struct Loaded {
  // Holds the buffer through a unique_ptr, so returning a Loaded moves a pointer rather than the
  // buffer.
  SrecReadResult result;
  std::unique_ptr<DataBuff> buffer = std::make_unique<DataBuff>();
};

// The capacity is the device size the reader may fill. The 0x11 prefill lets a test see which
// bytes the reader stored, set to the 0xFF background, or never reached.
Loaded Read(const std::string& text, std::int32_t capacity = 0x40000) {
  Loaded loaded;
  std::istringstream in(text);
  std::fill(loaded.buffer->data(), loaded.buffer->data() + loaded.buffer->size(), 0x11);
  loaded.result = ReadSrec(in, *loaded.buffer, capacity);
  return loaded;
}

// The non-record line is skipped, the S0 data becomes the header text, and S5's count 3 matches
// the three data records before it. Record addresses index the buffer directly.
TEST(SrecRead, StoresS1S2S3AtTheirAddressesAndKeepsTheHeader) {
  const Loaded loaded = Read(
      "S00600004844521B\r\n"
      "a comment line\r\n"
      "S107123401020304A8\r\n"
      "S20601234501028D\r\n"
      "S30700023456AABB07\r\n"
      "S5030003F9\r\n"
      "S9030000FC\r\n");
  EXPECT_EQ(loaded.result.outcome, SrecReadOutcome::EndRecord);
  EXPECT_EQ(loaded.result.header, "HDR");
  const DataBuff& b = *loaded.buffer;
  EXPECT_EQ(b[0x1234], 1);
  EXPECT_EQ(b[0x1237], 4);
  EXPECT_EQ(b[0x012345], 1);
  EXPECT_EQ(b[0x012346], 2);
  EXPECT_EQ(b[0x023456], 0xAA);
  EXPECT_EQ(b[0x023457], 0xBB);
  EXPECT_EQ(b[0], 0xFF) << "the rest of the device is the background";
  EXPECT_EQ(b[0x40000], 0x11) << "nothing beyond the device";
}

struct FileCase {
  const char* name;
  const char* text;
  SrecReadOutcome outcome;
  std::size_t line;
  SrecRecordError error;
};

class SrecFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(SrecFiles, RefuseWithTheLineAndLeaveTheBufferAlone) {
  const FileCase& c = GetParam();
  // With a capacity of 0x2000, any byte at 0x2000 or above lies outside the device.
  const Loaded loaded = Read(c.text, 0x2000);
  EXPECT_EQ(loaded.result.outcome, c.outcome);
  EXPECT_EQ(loaded.result.lineNumber, c.line);
  EXPECT_EQ(loaded.result.error, c.error);
  // For refused files, byte 0 still holding 0x11 shows the reader neither filled the background
  // nor stored data. The two exempted outcomes have already changed the buffer.
  if (c.outcome != SrecReadOutcome::EndRecord &&
      c.outcome != SrecReadOutcome::AddressBeyondDevice) {
    EXPECT_EQ((*loaded.buffer)[0], 0x11) << "untouched";
  }
}

// Line numbers start at 1 and count blank lines; 0 means no single line is at fault. An S5 whose
// count matches closes the file like an end record, but a data record after it leaves the file
// without an end. A record beyond the device stops reading at once, so the bad checksum on the
// next line is never reported.
INSTANTIATE_TEST_SUITE_P(
    Faults, SrecFiles,
    ::testing::Values(FileCase{"CountClosesAFileWithoutEnd", "S1050000AABB95\nS5030001FB\n",
                               SrecReadOutcome::EndRecord, 0, SrecRecordError::None},
                      FileCase{"WrongCount", "S1050000AABB95\nS5030002FA\nS9030000FC\n",
                               SrecReadOutcome::BadRecord, 2, SrecRecordError::CountMismatch},
                      FileCase{"BadChecksumOnLineThree",
                               "S0030000FC\n\nS1050000AABB96\nS9030000FC\n",
                               SrecReadOutcome::BadRecord, 3, SrecRecordError::BadChecksum},
                      FileCase{"BeyondEndsTheReadingBeforeABadRecord",
                               "S1052000AABB75\nS1050000AABB96\nS9030000FC\n",
                               SrecReadOutcome::AddressBeyondDevice, 1, SrecRecordError::None},
                      FileCase{"CutShort", "S1050000AABB95\n", SrecReadOutcome::MissingEndRecord, 0,
                               SrecRecordError::None},
                      FileCase{"DataAfterTheCount", "S1050000AABB95\nS5030001FB\nS1050002AABB93\n",
                               SrecReadOutcome::MissingEndRecord, 0, SrecRecordError::None},
                      FileCase{"HeaderOnly", "S00600004844521B\nS9030000FC\n",
                               SrecReadOutcome::NoDataRecord, 2, SrecRecordError::None},
                      FileCase{"Beyond", "S1051FFFAABB77\nS9030000FC\n",
                               SrecReadOutcome::AddressBeyondDevice, 1, SrecRecordError::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SrecRead, BytesBeforeTheOneBeyondTheDeviceStay) {
  // The record stores 0xAA at 0x1FFF, inside the device, then fails on 0xBB at 0x2000. The result
  // names that first outside address, and the stored byte stays.
  const Loaded loaded = Read("S1051FFFAABB77\nS9030000FC\n", 0x2000);
  EXPECT_EQ(loaded.result.address, 0x2000u);
  EXPECT_EQ((*loaded.buffer)[0x1FFF], 0xAA);
}

// --- writing -----------------------------------------------------------------------------------

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Byte i is i × 7 plus i / 256, cut to 8 bits, so neighbouring 256-byte blocks differ: i = 0x101
  // gives 0x707 + 1, which is 0x08.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  return bytes;
}

struct StyleCase {
  std::size_t size;
  std::uint32_t start;
  char dataType;
  char endType;
};

class SrecStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(SrecStyles, TheLargestAddressChoosesTheRecordsAndTheReaderLoadsThemBack) {
  const StyleCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = Pattern(c.size);
  // Held in 64 bits, so start 0xFFFFF0 plus 100 bytes gives 0x1000053 without wrapping.
  const std::uint64_t last = c.start + c.size - 1;
  std::ostringstream out;
  // SrecStyleFor picks by the last address. Up to 0xFFFF it gives S1 with S9, up to 0xFFFFFF it
  // gives S2 with S8, and above that S3 with S7.
  WriteSrec(out, bytes, c.start, SrecStyleFor(last), "corvane_prog AT89C52");
  const std::string text = out.str();
  EXPECT_TRUE(text.starts_with("S0")) << text.substr(0, 40);
  // Records follow CR LF, so finding "\r\nS1" proves both the line ending and a record of that
  // type.
  EXPECT_NE(text.find(std::string("\r\nS") + c.dataType), std::string::npos);
  EXPECT_NE(text.find(std::string("\r\nS") + c.endType), std::string::npos);

  if (last >= 0x100000) return;  // beyond any device: the records were the point
  const Loaded loaded = Read(text, 0x100000);
  ASSERT_EQ(loaded.result.outcome, SrecReadOutcome::EndRecord);
  EXPECT_EQ(loaded.result.header, "corvane_prog AT89C52");
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), loaded.buffer->data() + c.start));
}

// 0x10000 bytes from 0 end at 0xFFFF, the last S1 address; one more byte ends at 0x10000 and needs
// S2. 0xFFFFF0 + 100 ends at 0x1000053, beyond three address bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, SrecStyles,
                         ::testing::Values(StyleCase{0x10000, 0, '1', '9'},
                                           StyleCase{0x10001, 0, '2', '8'},
                                           StyleCase{0x80000, 0, '2', '8'},
                                           StyleCase{100, 0xFFFFF0, '3', '7'},
                                           StyleCase{5, 0x8000, '1', '9'}));

TEST(SrecWrite, ManyRecordsAreCountedByS6) {
  std::ostringstream out;
  // 0x100010 bytes at 16 per record make 0x10001 = 65537 data records, too many for S5's two-byte
  // count. An S6 with count 04 and value 010001 is written instead.
  WriteSrec(out, Pattern(0x100010), 0, SrecStyle::S28, "");
  EXPECT_NE(out.str().find("\r\nS604010001"), std::string::npos) << "65537 data records";
}

// The .s19, .s28 and .s37 names fix the style whatever the addresses, while .srec and .mot leave
// it to the largest address. A fixed style too small for the image is refused, and no file is
// created.
TEST(SrecSave, TheNameChoosesTheRecordsAndRefusesAddressesItCannotHold) {
  TempDir dir;
  const std::vector<std::uint8_t> small = Pattern(0x100);
  const std::vector<std::uint8_t> large = Pattern(0x20000);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    const char* dataRecord;  // nullptr: refused
  };
  for (const Case& c :
       {Case{"a.s19", small, "S1"}, Case{"a.s28", small, "S2"}, Case{"a.S37", small, "S3"},
        Case{"a.srec", small, "S1"}, Case{"a.mot", large, "S2"}, Case{"b.s19", large, nullptr}}) {
    const std::string path = dir.PathOf(c.name);
    const SaveResult saved =
        SaveProgramFile(path, c.bytes, ImageWriteOptions{0, "corvane_prog AT89C52", std::nullopt});
    if (c.dataRecord == nullptr) {
      EXPECT_FALSE(saved.ok) << c.name;
      EXPECT_EQ(saved.errorText, "地址超出该S记录格式的范围，请改用.s28、.s37或.srec：" + path);
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    ASSERT_TRUE(saved.ok) << c.name << saved.errorText;
    std::ifstream in(path, std::ios::binary);
    std::string header, first;
    // The first line is the S0 header, so the second line shows the data record type.
    std::getline(in, header);
    std::getline(in, first);
    EXPECT_TRUE(first.starts_with(c.dataRecord)) << c.name << ": " << first;
    auto buffer = std::make_unique<DataBuff>();
    ASSERT_EQ(ReadSrecFile(path, *buffer, 0x20000).outcome, SrecReadOutcome::EndRecord);
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), buffer->data())) << c.name;
  }
}

// --- against srec_cat, where installed ----------------------------------------------------------

bool HaveSrecCat() {
  // command -v exits with 0 only when the shell finds srec_cat.
  return std::system("command -v srec_cat >/dev/null 2>&1") == 0;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SrecCat, ReadsWhatWeWriteAndWeReadWhatItWritesByteForByte) {
  if (!HaveSrecCat()) GTEST_SKIP() << "srec_cat is not installed";
  TempDir dir;
  const std::vector<std::uint8_t> bytes = Pattern(0x12345);
  const std::string image = dir.Write("image.bin", bytes);
  // Ours, read back by srec_cat.
  std::ofstream(dir.PathOf("ours.srec"), std::ios::binary) << [&] {
    std::ostringstream out;
    WriteSrec(out, bytes, 0x1000, SrecStyleFor(0x1000 + bytes.size() - 1), "corvane_prog test");
    return out.str();
  }();
  ASSERT_EQ(std::system(("srec_cat " + dir.PathOf("ours.srec") + " -motorola -offset -0x1000 -o " +
                         dir.PathOf("back.bin") + " -binary")
                            .c_str()),
            0);
  EXPECT_EQ(FileBytes(dir.PathOf("back.bin")), bytes);

  // srec_cat's, S2 and S3 (the image is beyond S1's reach), with and without an end record.
  for (const char* form : {"-address-length=3", "-address-length=4"}) {
    for (const bool start : {false, true}) {
      const std::string made = dir.PathOf("made.s");
      const std::string command = "srec_cat " + image + " -binary " +
                                  (start ? "-execution-start-address=0 " : "") + "-o " + made +
                                  " -motorola " + form;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      auto buffer = std::make_unique<DataBuff>();
      const SrecReadResult result = ReadSrecFile(made, *buffer, 0x20000);
      ASSERT_EQ(result.outcome, SrecReadOutcome::EndRecord) << command;
      EXPECT_EQ(result.header, "http://srecord.sourceforge.net/") << command;
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer->data())) << command;
    }
  }
}

// --- the formats' table
// ---------------------------------------------------------------------------

TEST(FileFormatTable, TheFirstRecordDecidesElseTheName) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* content;
    const char* format;  // nullptr: none
  };
  // DetectFormat skips a UTF-8 byte order mark and lines that are not records, and a first HEX or
  // S record outweighs the name. A .bin name, or one ending in 'bin' without a dot, means binary
  // even with record content. Without a record the extension decides, and with neither nothing is
  // detected.
  const Case cases[] = {
      {"a.hex", ":00000001FF\n", "Intel HEX"},
      {"a.hex", "S9030000FC\n", "Motorola S-record"},
      {"a.s19", ":00000001FF\n", "Intel HEX"},
      {"a.txt", "title\n\nS9030000FC\n", "Motorola S-record"},
      {"a.txt", "\xEF\xBB\xBF:00000001FF\n", "Intel HEX"},
      {"a.mot", "no records here\n", "Motorola S-record"},
      {"a.SREC", "", "Motorola S-record"},
      {"a.ihx", "", "Intel HEX"},
      {"a.bin", ":00000001FF\n", "binary"},
      {"xxbin", "S9030000FC\n", "binary"},
      {"a.txt", "Some text\n", nullptr},
      {"a", "", nullptr},
  };
  for (const Case& c : cases) {
    const FileFormat* format = DetectFormat(dir.Write(c.name, std::string_view(c.content)));
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr) << c.name << " " << c.content;
    } else {
      ASSERT_NE(format, nullptr) << c.name;
      EXPECT_EQ(format->name, c.format) << c.name << " " << c.content;
    }
  }
}

TEST(FileFormatTable, FiltersAndExtensionsComeFromTheRows) {
  EXPECT_EQ(OpenDialogFilter(),
            "Hex文件(*.Hex *.ihx);;S记录文件(*.s19 *.s28 *.s37 *.srec "
            "*.mot);;Bin文件(*.bin);;所有文件(*.*)");
  EXPECT_EQ(ExtensionList(), ".hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin");
  // A name that is only an extension has no format. Extensions match in any case, and '.srec'
  // fixes no S-record style.
  EXPECT_EQ(FormatByExtension("/a/.hex"), nullptr);
  EXPECT_EQ(FormatByExtension("/a/b.S28")->id, FileFormatId::Srec);
  EXPECT_EQ(SrecStyleOfName("x.S37"), SrecStyle::S37);
  EXPECT_EQ(SrecStyleOfName("x.srec"), std::nullopt);
}

TEST(ParseAddress, DecimalOr0xOrAmpersandH) {
  EXPECT_EQ(ParseAddress("32768"), 32768u);
  EXPECT_EQ(ParseAddress(" 0x8000 "), 0x8000u);
  EXPECT_EQ(ParseAddress("&h7ffff"), 0x7FFFFu);
  EXPECT_EQ(ParseAddress("0XFFFFFFFF"), 0xFFFFFFFFu);
  // Accepted forms are decimal, 0x or 0X, and &h, with surrounding blanks trimmed, up to
  // 0xFFFFFFFF. Refused are empty text, a prefix without digits, an h suffix, a sign, a non-hex
  // digit, and 4294967296, which is 2^32 and does not fit 32 bits.
  for (const char* bad : {"", "0x", "8000h", "-1", "0x1G", "4294967296"}) {
    EXPECT_EQ(ParseAddress(bad), std::nullopt) << bad;
  }
}

// --- placing a file ------------------------------------------------------------------------------

TEST(LoadImageAt, EveryFormatMovesUpByTheOffsetOverTheBackground) {
  // Each file holds bytes 1, 2, 3: the binary at file position 0, the HEX and S1 records at
  // address 0x0010. The HEX checksum is 0x100 − (03+10+01+02+03) = E7.
  TempDir dir;
  const std::string bin = dir.Write("a.bin", std::vector<std::uint8_t>{1, 2, 3});
  const std::string hex = dir.Write("a.hex", std::string_view(":03001000010203E7\n:00000001FF\n"));
  const std::string srec = dir.Write("a.s19", std::string_view("S1060010010203E3\nS9030000FC\n"));
  struct Case {
    FileFormatId format;
    const std::string& path;
    std::uint32_t first;  // where byte 1 lands
  };
  for (const Case& c :
       {Case{FileFormatId::Binary, bin, 0x8000}, Case{FileFormatId::IntelHex, hex, 0x8010},
        Case{FileFormatId::Srec, srec, 0x8010}}) {
    auto buffer = std::make_unique<DataBuff>();
    std::fill(buffer->data(), buffer->data() + buffer->size(), 0x11);
    // After the buffer come the capacity 0x10000, the 0xFF background, and the offset 0x8000 added
    // to every file address.
    const ImageLoadResult result =
        LoadImage(FormatOf(c.format), c.path, *buffer, 0x10000, 0xFF, 0x8000);
    ASSERT_EQ(result.outcome, ImageLoadOutcome::Loaded) << c.path;
    EXPECT_EQ((*buffer)[c.first], 1) << c.path;
    EXPECT_EQ((*buffer)[c.first + 2], 3) << c.path;
    EXPECT_EQ((*buffer)[0], 0xFF) << "below the offset is background: " << c.path;
    EXPECT_EQ((*buffer)[0xFFFF], 0xFF) << c.path;
    EXPECT_EQ((*buffer)[0x10000], 0x11) << c.path;
  }
}

TEST(LoadImageAt, DataPushedBeyondTheDeviceIsRefusedAsWithoutAnOffset) {
  TempDir dir;
  const std::string hex = dir.Write("a.hex", std::string_view(":03001000010203E7\n:00000001FF\n"));
  auto buffer = std::make_unique<DataBuff>();
  // With capacity 0x8012, bytes land at 0x8010 and 0x8011 and the third, at 0x8012, falls outside.
  // The result names 0x8012, an address after the offset.
  ImageLoadResult result =
      LoadImage(FormatOf(FileFormatId::IntelHex), hex, *buffer, 0x8012, 0xFF, 0x8000);
  EXPECT_EQ(result.outcome, ImageLoadOutcome::AddressBeyondDevice);
  EXPECT_EQ(result.address, 0x8012u) << "named as a device address";
  EXPECT_EQ((*buffer)[0x8011], 2) << "what came before stays, as without an offset";
  std::fill(buffer->data(), buffer->data() + buffer->size(), 0x11);
  // An offset equal to the capacity leaves room for no byte, so the load is refused before the
  // buffer is touched.
  result = LoadImage(FormatOf(FileFormatId::IntelHex), hex, *buffer, 0x8000, 0xFF, 0x8000);
  EXPECT_EQ(result.outcome, ImageLoadOutcome::OffsetBeyondDevice);
  EXPECT_EQ((*buffer)[0], 0x11) << "untouched";
}

}  // namespace
}  // namespace corvane::data
