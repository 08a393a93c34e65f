/*
 * Checks that program images are saved as HEX or binary according to the target's extension, and
 * that the saved file holds the image exactly. HEX output is read back through the project's HEX
 * reader and, where installed, through srec_cat. Failed saves must name the offending path and
 * leave no file behind. Each test works in its own TempDir and calls SaveProgramFile, then
 * inspects either the folder listing or the file's raw text with the helpers below. A last test
 * pins the 16-bit sum and the CRC-32 of a buffer against known values.
 */
#include "data/save_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/checksum.h"
#include "data/hex_file.h"
#include "temp_dir.h"

namespace corvane::data {
namespace {

using corvane::testing::PatternBytes;
using corvane::testing::TempDir;

// Reads in binary mode so CR LF line ends reach the caller unchanged, which the CR LF check
// further down relies on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits on '\n' and drops one trailing '\r' per line, so record text compares without its CR LF
// ending; a last line without a newline is still kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Only the saved file in the folder: no temporary file left behind.
std::vector<std::string> FolderNames(const TempDir& dir) {
  std::vector<std::string> names;
  // PathOf("") names the folder itself; every direct entry is listed, so a test expecting exactly
  // one name also proves that no temporary or stray file remains.
  for (const auto& entry : std::filesystem::directory_iterator(dir.PathOf(""))) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The extension comes from the last dot of the final path component, in any case. The folder
// 'dir.hex' does not decide for the file inside it, and 'image.hex.txt' fails on 'txt'. '.txt'
// counts as a bad extension, whereas an accepted extension with nothing before it counts as a
// missing name.
TEST(SaveTarget, TakesHexOrBinByTheTextAfterTheLastDotInEitherCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.PathOf("dir.hex"));
  for (const std::string name : {"a.hex", "A.HEX", "b.Bin", "dir.hex/image.BIN"}) {
    EXPECT_EQ(SaveTargetProblemOf(dir.PathOf(name)), SaveTargetProblem::None) << name;
  }
  for (const std::string name : {"image.txt", "imagehex", "image.hex.txt", ".txt"}) {
    EXPECT_EQ(SaveTargetProblemOf(dir.PathOf(name)), SaveTargetProblem::BadExtension) << name;
  }
  // Only the extension: the name is what is missing.
  for (const std::string name : {".hex", ".BIN"}) {
    EXPECT_EQ(SaveTargetProblemOf(dir.PathOf(name)), SaveTargetProblem::EmptyName) << name;
  }
}

class SaveHex : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SaveHex, TheProjectsReaderLoadsBackEveryByte) {
  TempDir dir;
  const std::vector<std::uint8_t> image = PatternBytes(GetParam(), 7);
  const std::string path = dir.PathOf("image.hex");
  const SaveResult result = SaveProgramFile(path, image);
  ASSERT_TRUE(result.ok) << result.errorText;

  DataBuff buffer;
  const auto capacity = static_cast<std::int32_t>(image.size());
  // EndRecord is required, so the saved file must close with the HEX end record and keep every
  // byte within the image-sized capacity.
  const HexReadResult read = ReadHexFile(path, buffer, capacity);
  EXPECT_EQ(read.outcome, HexReadOutcome::EndRecord);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.data()));
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"image.hex"});
}

// 1 and 10 bytes make one short record. 2048 fills whole 16-byte records. 65536 ends exactly at
// the first 64 KiB page, 65536 + 40 spills 40 bytes into the second page, and 524288 spans eight
// pages.
INSTANTIATE_TEST_SUITE_P(Sizes, SaveHex,
                         ::testing::Values(std::size_t{1}, std::size_t{10}, std::size_t{2048},
                                           std::size_t{65536}, std::size_t{65536 + 40},
                                           std::size_t{524288}));

TEST(SaveHexRecords, SixteenBytesARecordPagesAbove64KiBAndAnEndRecord) {
  TempDir dir;
  const std::string path = dir.PathOf("image.hex");
  // 0x20010 bytes of 0xFF make 0x2001 records of 16 bytes each, the last one at address 0x20000.
  ASSERT_TRUE(SaveProgramFile(path, std::vector<std::uint8_t>(0x20010, 0xFF)).ok);
  const std::vector<std::string> lines = Lines(ReadAll(path));
  // 0x2001 data records, two page records, the end record.
  ASSERT_EQ(lines.size(), 0x2001u + 2 + 1);
  // A full 0xFF record sums to 0x10 + 16 × 0xFF = 0x1000, whose low byte 00 makes the checksum 00.
  // No page record precedes address 0.
  EXPECT_EQ(lines.front(), ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00");
  // After 0x1000 records (0x10000 bytes) a type 04 record names page 0001; its checksum is 0x100
  // minus 02+04+01, which is F9.
  EXPECT_EQ(lines[0x1000], ":020000040001F9");
  EXPECT_EQ(lines[0x1001], ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00");
  EXPECT_EQ(lines[0x2001], ":020000040002F8");
  EXPECT_EQ(lines[0x2002], ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00");
  EXPECT_EQ(lines.back(), ":00000001FF");
  // Checked on the raw text, because Lines has already stripped the CR.
  EXPECT_NE(ReadAll(path).find("\r\n"), std::string::npos) << "CR LF line ends";
}

// srecord's srec_cat is an independent reader: what it makes of our HEX must be our bytes.
TEST(SaveHexRecords, SrecCatReadsTheSameBytes) {
  if (std::system("command -v srec_cat >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
  }
  TempDir dir;
  // 0x18000 + 24 bytes cross the page boundary at 0x10000, so srec_cat must also honour the page
  // record.
  const std::vector<std::uint8_t> image = PatternBytes(0x18000 + 24, 3);
  const std::string hex = dir.PathOf("image.hex");
  ASSERT_TRUE(SaveProgramFile(hex, image).ok);
  const std::string bin = dir.PathOf("srec.bin");
  // Binary output is laid out by address, so its length matches the image only if the HEX starts
  // at 0 and has no gaps.
  const std::string command =
      "srec_cat '" + hex + "' -intel -o '" + bin + "' -binary >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string bytes = ReadAll(bin);
  ASSERT_EQ(bytes.size(), image.size());
  EXPECT_TRUE(
      std::equal(image.begin(), image.end(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

TEST(SaveBin, ByteExactAndReplacesAnOlderFile) {
  TempDir dir;
  // The old file (100000 bytes) is longer than the new image (32768 bytes), so the exact
  // comparison also proves the old tail is gone.
  const std::string path = dir.Write("image.BIN", std::string(100000, 'x'));
  const std::vector<std::uint8_t> image = PatternBytes(32768, 5);
  ASSERT_TRUE(SaveProgramFile(path, image).ok);
  const std::string bytes = ReadAll(path);
  EXPECT_EQ(bytes, std::string(image.begin(), image.end()));
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"image.BIN"});
}

TEST(SaveFailures, NameTheProblemAndLeaveNothingBehind) {
  TempDir dir;
  const std::vector<std::uint8_t> image = PatternBytes(64);

  // Missing parent folders are not created, and the error text carries the path.
  const SaveResult noFolder = SaveProgramFile(dir.PathOf("no/such/image.hex"), image);
  EXPECT_FALSE(noFolder.ok);
  EXPECT_NE(noFolder.errorText.find("no/such"), std::string::npos) << noFolder.errorText;

  // A folder of that name cannot be replaced by a file.
  std::filesystem::create_directories(dir.PathOf("taken.bin/inside"));
  const SaveResult taken = SaveProgramFile(dir.PathOf("taken.bin"), image);
  EXPECT_FALSE(taken.ok);
  EXPECT_NE(taken.errorText.find("taken.bin"), std::string::npos) << taken.errorText;
  EXPECT_TRUE(std::filesystem::is_directory(dir.PathOf("taken.bin/inside")));

  const SaveResult badName = SaveProgramFile(dir.PathOf("image.txt"), image);
  EXPECT_FALSE(badName.ok);
  EXPECT_EQ(badName.errorText, "无效的文件扩展名");

  // Only the folder made above remains: neither 'no', 'image.txt' nor any temporary file was left.
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"taken.bin"}) << "no temporary file stays";
}

TEST(BufferChecksum, SumAndCrc32OfKnownBytes) {
  struct Case {
    std::string bytes;
    std::uint16_t sum;
    std::uint32_t crc;
  };
  // The sum is the plain byte sum kept to 16 bits: '1' to '9' add to 477 = 0x1DD, and 300 × 0xFF =
  // 76500 = 0x12AD4 keeps 0x2AD4. Empty input gives 0 for both values.
  const Case cases[] = {
      {"", 0x0000, 0x00000000},
      {"123456789", 0x01DD, 0xCBF43926},  // the CRC-32 check value
      {std::string(300, '\xFF'), 0x2AD4, 0x1C0A1881},
  };
  for (const Case& c : cases) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const BufferChecksum checksum = ChecksumOf({first, c.bytes.size()});
    EXPECT_EQ(checksum.sum, c.sum) << c.bytes.size();
    EXPECT_EQ(checksum.crc32, c.crc) << c.bytes.size();
  }
}

}  // namespace
}  // namespace corvane::data
