/*
 * Tests the save path. SaveProgramFile picks Intel HEX or raw binary by the extension.
 * SaveTargetProblemOf and ProbeSaveTarget refuse a target before anything is written.
 * WriteFileAtomically writes to a temporary beside the target and replaces the target only once
 * the writer succeeds. Temporaries left by killed saves are cleared by name or by age, and
 * symbolic links are followed to the file they name. The tests rely on POSIX calls such as mkfifo,
 * getppid and geteuid.
 */
#include "data/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "data/bin_file.h"
#include "data/hex_file.h"
#include "small_filesystem.h"
#include "temp_dir.h"

namespace corvane::data {
namespace {

using testing::PatternBytes;
using testing::TempDir;

// Reads a whole file as raw bytes; a missing file gives an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts every entry in the folder, directories included; std::filesystem throws if the folder is
// missing.
std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(SaveProgramFile, ChoosesTheFormatByTheExtensionInEitherCase) {
  TempDir dir;
  // 0x10020 bytes go past 64 KiB, so the hex form must hold the extended linear address record for
  // page 1 as well as data from offset 0.
  const std::vector<std::uint8_t> bytes = PatternBytes(0x10020, 3);
  for (const char* name : {"image.hex", "IMAGE.HEX", "image.Hex"}) {
    ASSERT_TRUE(SaveProgramFile(dir.PathOf(name), bytes).ok) << name;
    const std::string text = Contents(dir.PathOf(name));
    EXPECT_TRUE(text.starts_with(":10000000")) << name;
    EXPECT_NE(text.find(":020000040001F9\r\n"), std::string::npos) << name;
    EXPECT_TRUE(text.ends_with(":00000001FF\r\n")) << name;
    auto buffer = std::make_unique<DataBuff>();
    EXPECT_EQ(ReadHexFile(dir.PathOf(name), *buffer, 0x10020).outcome, HexReadOutcome::EndRecord);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer->data())) << name;
  }
  for (const char* name : {"image.bin", "IMAGE.BIN"}) {
    // The binary output is the bytes themselves, with nothing added.
    ASSERT_TRUE(SaveProgramFile(dir.PathOf(name), bytes).ok) << name;
    EXPECT_EQ(Contents(dir.PathOf(name)), std::string(bytes.begin(), bytes.end())) << name;
  }
}

TEST(SaveProgramFile, RefusesATargetItCannotTakeBeforeWritingAnything) {
  TempDir dir;
  std::filesystem::create_directory(dir.PathOf("folder.hex"));
  const std::string readOnly = dir.Write("kept.bin", "kept");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  struct Case {
    std::string path;
    SaveTargetProblem problem;
    std::string text;
  };
  // A name with no dot, such as "imagehex", is a bad extension, while ".bin" has an extension but
  // no name. For NoFolder, the text names the missing folder rather than the file.
  const Case cases[] = {
      {dir.PathOf("image.txt"), SaveTargetProblem::BadExtension, "无效的文件扩展名"},
      {dir.PathOf("imagehex"), SaveTargetProblem::BadExtension, "无效的文件扩展名"},
      {dir.PathOf(".bin"), SaveTargetProblem::EmptyName,
       "文件名为空，只有扩展名：" + dir.PathOf(".bin")},
      {dir.PathOf("no/such/image.hex"), SaveTargetProblem::NoFolder,
       "文件夹不存在：" + dir.PathOf("no/such")},
      {dir.PathOf("folder.hex"), SaveTargetProblem::NotAFile,
       "不是普通文件，无法写入：" + dir.PathOf("folder.hex")},
      {readOnly, SaveTargetProblem::ReadOnly, "文件是只读的，无法写入：" + readOnly},
      {dir.PathOf("new.hex"), SaveTargetProblem::None, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveTargetProblemOf(c.path), c.problem) << c.path;
    // The good target is only checked, never saved, so the folder count below covers just the
    // directory and the read-only file.
    if (c.problem == SaveTargetProblem::None) continue;
    const SaveResult result = SaveProgramFile(c.path, PatternBytes(16));
    EXPECT_FALSE(result.ok) << c.path;
    EXPECT_EQ(result.errorText, c.text);
  }
  EXPECT_EQ(FilesIn(dir.PathOf("")), 2u) << "only the folder and the read-only file";
  EXPECT_EQ(Contents(readOnly), "kept");
  // WriteBinFile must also refuse the owner-read-only file and leave its contents as they were.
  EXPECT_FALSE(WriteBinFile(readOnly, PatternBytes(4)));
  EXPECT_EQ(Contents(readOnly), "kept");
}

// A writer that stops half-way, as a disk that fills up or a cable to a network drive that is
// pulled: the old file stays whole and nothing else is left in the folder.
TEST(WriteFileAtomically, AWriterThatFailsLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const std::string old = "the old image";
  const std::string path = dir.Write("image.hex", old);
  // The writer puts out half a record and then reports failure. The save must fail, keep the old
  // contents and remove its temporary, leaving one file in the folder.
  const SaveResult result = WriteFileAtomically(path, [](std::ostream& out) {
    out << ":10000000 half a record";
    return false;
  });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.errorText, "写入文件失败（磁盘可能已满），原文件未改动：" + path);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(FilesIn(dir.PathOf("")), 1u);
}

// A save killed between writing and renaming leaves its temporary; the next save in the folder
// clears ours, and only ours: a live process's, and any other program's files, stay.
TEST(WriteFileAtomically, ASaveClearsTheTemporariesOfKilledSavesByTheirName) {
  TempDir dir;
  // A process number no process has: beyond the kernel's highest.
  const std::string gone = ".image.hex.corvane-999999999-3.tmp";
  // The test's parent process is alive while the test runs, so a temporary carrying its number
  // belongs to a live save and must stay.
  const std::string live = ".image.hex.corvane-" + std::to_string(::getppid()) + "-0.tmp";
  // Each of these differs from the temporary name pattern in one part: another shape, a
  // non-numeric process, an empty counter, no corvane tag, or no file name.
  const std::string others[] = {"image.hex.tmp123-4", ".image.hex.corvane-abc-1.tmp",
                                ".other.corvane-12-.tmp", "notes.tmp", ".corvane-1-1.tmp"};
  dir.Write(gone, "half");
  dir.Write(live, "being written");
  for (const std::string& name : others) dir.Write(name, "x");

  ASSERT_TRUE(WriteFileAtomically(dir.PathOf("image.hex"), [](std::ostream& out) {
                out << "new";
                return true;
              }).ok);
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf(gone)));
  EXPECT_TRUE(std::filesystem::exists(dir.PathOf(live)));
  for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(dir.PathOf(name)));
  // What remains is the new image.hex, the live temporary and all of the others.
  EXPECT_EQ(FilesIn(dir.PathOf("")), 2u + std::size(others));
}

TEST(WriteFileAtomically, ATemporaryOlderThanAnySaveGoesWhateverItsProcess) {
  TempDir dir;
  // The process number is live, but a modification time an hour old makes the file stale anyway.
  const std::string stale = ".image.bin.corvane-" + std::to_string(::getppid()) + "-7.tmp";
  const std::string path = dir.Write(stale, "old");
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  // Returns how many files were removed; a missing folder gives 0 rather than an error.
  EXPECT_EQ(RemoveStaleTemporaries(dir.PathOf("")), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(RemoveStaleTemporaries(dir.PathOf("no such folder")), 0);
}

// A FIFO (or, for root, /dev/null) named as the target was replaced by a regular file.
TEST(WriteFileAtomically, ANameThatIsNoRegularFileIsLeftAsItIs) {
  TempDir dir;
  const std::string fifo = dir.PathOf("diff.csv");
  // Opening a FIFO for writing blocks until a reader appears. The save must refuse it, and
  // afterwards the FIFO stays and no temporary is left.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const SaveResult result = WriteFileAtomically(fifo, [](std::ostream& out) {
    out << "address,expected,found\n";
    return true;
  });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.errorText, "不是普通文件，无法写入：" + fifo);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(FilesIn(dir.PathOf("")), 1u);
}

TEST(WriteFileAtomically, ReplacesTheOldFileOnlyWhenComplete) {
  TempDir dir;
  const std::string path = dir.Write("image.bin", std::string(100, 'x'));
  // The replacement file must end up with this 0640 mode.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  ASSERT_TRUE(WriteFileAtomically(path, [](std::ostream& out) {
                out << "new";
                return true;
              }).ok);
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read)
      << "the old file's permissions are kept";
  EXPECT_EQ(FilesIn(dir.PathOf("")), 1u);
}

TEST(WriteFileAtomically, WritesThroughASymbolicLinkToItsFile) {
  TempDir dir;
  const std::string target = dir.Write("real.hex", "old");
  std::filesystem::create_symlink(target, dir.PathOf("link.hex"));
  // The link itself stays a link, and the new content lands in the file it points to.
  ASSERT_TRUE(WriteHexFile(dir.PathOf("link.hex"), PatternBytes(4)));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("link.hex")));
  EXPECT_TRUE(Contents(target).ends_with(":00000001FF\r\n"));
}

TEST(WriteFileAtomically, WritesThroughADanglingLinkChainToTheFileItNames) {
  TempDir dir;
  std::filesystem::create_directory(dir.PathOf("out"));
  // first.bin points at out/second.bin, whose relative target image.bin is resolved inside out,
  // where it does not exist yet. SaveDestinationOf follows the whole chain, and the write creates
  // out/image.bin while leaving both links in place.
  std::filesystem::create_symlink("out/second.bin", dir.PathOf("first.bin"));
  std::filesystem::create_symlink("image.bin", dir.PathOf("out/second.bin"));
  EXPECT_EQ(SaveDestinationOf(dir.PathOf("first.bin")), dir.PathOf("out/image.bin"));
  ASSERT_TRUE(WriteBinFile(dir.PathOf("first.bin"), PatternBytes(4)));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("first.bin")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("out/second.bin")));
  EXPECT_EQ(Contents(dir.PathOf("out/image.bin")).size(), 4u);

  // A link to itself has no destination, so SaveDestinationOf returns an empty path and the write
  // fails without touching the link.
  std::filesystem::create_symlink("loop.bin", dir.PathOf("loop.bin"));
  EXPECT_TRUE(SaveDestinationOf(dir.PathOf("loop.bin")).empty());
  EXPECT_FALSE(WriteBinFile(dir.PathOf("loop.bin"), PatternBytes(4)));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("loop.bin")));
}

TEST(ProbeSaveTarget, TriesTheFolderAndLeavesNothingBehind) {
  TempDir dir;
  // An empty error_code means the target can be written. The probe leaves no file in the empty
  // folder and does not change an existing file.
  EXPECT_FALSE(ProbeSaveTarget(dir.PathOf("image.hex")));
  EXPECT_EQ(FilesIn(dir.PathOf("")), 0u);
  const std::string kept = dir.Write("kept.bin", "kept");
  EXPECT_FALSE(ProbeSaveTarget(kept));
  EXPECT_EQ(Contents(kept), "kept");
  EXPECT_EQ(FilesIn(dir.PathOf("")), 1u);
  // The save's own temporary name must fit beside it, not only the name given.
  EXPECT_EQ(ProbeSaveTarget(dir.PathOf(std::string(250, 'n') + ".bin")),
            std::make_error_code(std::errc::filename_too_long));
  EXPECT_EQ(ProbeSaveTarget(dir.PathOf("no/such/image.bin")),
            std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST(WriteFileAtomically, AReadOnlyFolderLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const std::string path = dir.Write("image.bin", "old");
  std::filesystem::permissions(
      dir.PathOf(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool written = WriteBinFile(path, PatternBytes(16));
  // Write permission is restored before any check, so the temporary folder can be removed even
  // when a check fails.
  std::filesystem::permissions(dir.PathOf(""), std::filesystem::perms::owner_all);
  EXPECT_FALSE(written);
  EXPECT_EQ(Contents(path), "old");
}

TEST(WriteFileAtomically, AFullDiskLeavesNoFileBehind) {
  testing::SmallFilesystem disk(16 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const std::string old = disk.PathOf("old.bin");
  ASSERT_TRUE(WriteBinFile(old, PatternBytes(4096)));
  // The hex text for 65536 bytes is larger than the 16 KiB disk, so the save fails and only
  // old.bin remains, with neither a new file nor a temporary.
  const SaveResult result = SaveProgramFile(disk.PathOf("image.hex"), PatternBytes(65536));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(disk.FileCount(), 1u) << "neither the new file nor a temporary";
  // Overwriting old.bin with more than fits also fails, and the old 4096 bytes stay whole.
  EXPECT_FALSE(WriteBinFile(old, PatternBytes(65536)));
  EXPECT_EQ(Contents(old),
            std::string(reinterpret_cast<const char*>(PatternBytes(4096).data()), 4096));
}

}  // namespace
}  // namespace corvane::data
