/*
 * Tests loading and saving raw binary images and telling program file kinds apart by name. Each
 * load starts from a buffer pre-filled with kEarlier, so the asserts can see which cells the
 * reader wrote. Cells below the capacity must hold the file's bytes and then 0xFF padding. Cells
 * at and past the capacity must keep kEarlier. Files are written through TempDir, and names with
 * Chinese characters check both character counting and opening such paths.
 */
#include "data/bin_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "data/program_file.h"
#include "temp_dir.h"

namespace corvane::data {
namespace {

using corvane::testing::PatternBytes;
using corvane::testing::TempDir;

// A marker that is neither 0xFF nor 0x00, so untouched cells can be told apart from padding and
// from zeros.
constexpr std::uint8_t kEarlier = 0x5A;

// Fills every one of DataBuff::kCells cells, not just those a test expects to check.
std::unique_ptr<DataBuff> EarlierBuffer() {
  auto buffer = std::make_unique<DataBuff>();
  std::fill(buffer->data(), buffer->data() + DataBuff::kCells, kEarlier);
  return buffer;
}

struct BinCase {
  const char* name;
  std::size_t fileBytes;
  std::int32_t capacity;
};

class BinLoads : public ::testing::TestWithParam<BinCase> {};

// The file's bytes up to the capacity, 0xFF after them up to the capacity, nothing beyond.
TEST_P(BinLoads, FillTheDeviceAndNothingElse) {
  const BinCase& c = GetParam();
  TempDir dir;
  const std::vector<std::uint8_t> bytes = PatternBytes(c.fileBytes, 3);
  const std::string path = dir.Write("image.bin", bytes);
  auto buffer = EarlierBuffer();
  ASSERT_TRUE(ReadBinFile(path, *buffer, c.capacity));
  // For example, LongerThanTheDevice loads min(40000, 32768) = 32768 bytes with no 0xFF left over.
  // Empty loads 0 bytes, so all 2048 cells must read 0xFF.
  const std::size_t loaded = std::min<std::size_t>(c.fileBytes, c.capacity);
  for (std::size_t i = 0; i < static_cast<std::size_t>(c.capacity); ++i) {
    ASSERT_EQ((*buffer)[i], i < loaded ? bytes[i] : 0xFF) << "cell " << i;
  }
  // Checks 64 cells past the capacity, so the ExactlyTheDevice row needs DataBuff to hold at least
  // 524288 + 64 cells.
  for (std::size_t i = c.capacity; i < c.capacity + 64u; ++i) {
    ASSERT_EQ((*buffer)[i], kEarlier) << "cell " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BinLoads,
                         ::testing::Values(BinCase{"FourBytes", 4, 2048},
                                           BinCase{"LongerThanTheDevice", 40000, 32768},
                                           BinCase{"Empty", 0, 2048},
                                           BinCase{"ExactlyTheDevice", 524288, 524288}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BinLoads, TheFourBytesOfTheExampleLandInCellsZeroToThree) {
  TempDir dir;
  const std::string path = dir.Write("four.bin", std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78});
  auto buffer = EarlierBuffer();
  ASSERT_TRUE(ReadBinFile(path, *buffer, 2048));
  EXPECT_EQ((*buffer)[0], 0x12);
  EXPECT_EQ((*buffer)[3], 0x78);
  EXPECT_EQ((*buffer)[4], 0xFF);
  EXPECT_EQ((*buffer)[2047], 0xFF);
  EXPECT_EQ((*buffer)[2048], kEarlier);
}

// A missing file and a directory named like a binary file must both fail, and neither may write
// even part of the buffer.
TEST(BinLoads, ThatCannotBeReadLeaveTheBufferUntouched) {
  TempDir dir;
  std::filesystem::create_directory(dir.PathOf("folder.bin"));
  auto buffer = EarlierBuffer();
  EXPECT_FALSE(ReadBinFile(dir.PathOf("missing.bin"), *buffer, 2048));
  EXPECT_FALSE(ReadBinFile(dir.PathOf("folder.bin"), *buffer, 2048));
  for (std::size_t i = 0; i < 4096; ++i) ASSERT_EQ((*buffer)[i], kEarlier) << "cell " << i;
}

// The written file is exactly as long as the bytes given, and they read back unchanged. Writing
// into a folder that does not exist fails rather than creating the folder.
TEST(BinWriter, RoundTripsTheUsedPart) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = PatternBytes(32768, 9);
  const std::string path = dir.PathOf("image.bin");
  ASSERT_TRUE(WriteBinFile(path, bytes));
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
  auto buffer = EarlierBuffer();
  ASSERT_TRUE(ReadBinFile(path, *buffer, 32768));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer->data()));
  EXPECT_FALSE(WriteBinFile(dir.PathOf("no/such/folder/image.bin"), bytes));
}

// --- telling the kinds apart ------------------------------------------------------------------

struct KindCase {
  const char* path;
  ProgramFileKind kind;
};

class ProgramFileKinds : public ::testing::TestWithParam<KindCase> {};

// The comparison ignores case and needs no dot: "xxbin" is Binary and "a.xhex" is Hex. "a.hex.txt"
// is Unknown, and so are names shorter than three characters. For "程序.bi", the last three
// characters are "序.b", not the last three bytes.
TEST_P(ProgramFileKinds, GoByTheLastThreeCharacters) {
  EXPECT_EQ(ProgramFileKindOf(GetParam().path), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Names, ProgramFileKinds,
                         ::testing::Values(KindCase{"/tmp/x.BIN", ProgramFileKind::Binary},
                                           KindCase{"/tmp/xxbin", ProgramFileKind::Binary},
                                           KindCase{"/tmp/a.Bin", ProgramFileKind::Binary},
                                           KindCase{"/tmp/a.xhex", ProgramFileKind::Hex},
                                           KindCase{"/tmp/a.HEX", ProgramFileKind::Hex},
                                           KindCase{"/tmp/a.hex.txt", ProgramFileKind::Unknown},
                                           KindCase{"/tmp/a.he", ProgramFileKind::Unknown},
                                           KindCase{"/tmp/程序.bi", ProgramFileKind::Unknown},
                                           KindCase{"ex", ProgramFileKind::Unknown},
                                           KindCase{"", ProgramFileKind::Unknown}));

// Counts UTF-8 characters: "程序.hex" is 10 bytes but 6 characters.
TEST(ProgramFileNames, CountCharactersNotBytes) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("a.hex"), 5u);
  EXPECT_EQ(CharacterCount("程序.hex"), 6u);
}

// PathFromUtf8 turns the UTF-8 string into a filesystem path. ReadBinFile must also open the file
// under that name.
TEST(ProgramFileNames, ReachFilesWithChineseNames) {
  TempDir dir;
  const std::string path = dir.Write("程序.bin", std::vector<std::uint8_t>{0x01});
  EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(path)));
  auto buffer = EarlierBuffer();
  ASSERT_TRUE(ReadBinFile(path, *buffer, 128));
  EXPECT_EQ((*buffer)[0], 0x01);
}

}  // namespace
}  // namespace corvane::data
