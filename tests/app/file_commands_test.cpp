/*
 * Tests the open, fill, edit, find and save commands against a session fixture whose recording
 * view both scripts the user's answers and records what the window shows. Each test first calls
 * SetUpDevice, which sets a capacity, fills the whole buffer with 0x5A and sets an earlier file
 * name. It then queues the answers in the view (file dialog, input box, offset field), runs one
 * command and checks the view's messages, operation lines, dump and system information, along with
 * the buffer's cells. ExpectNothingLoaded is the shared check that a refused or failed load
 * changed nothing but the start line. Parameterized suites cover file names, editions, fill
 * answers, save kinds and S-record faults.
 */
#include "app/commands/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "data/dump.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

// The box for a name whose kind cannot be decided. Open shows it for a .txt file holding binary
// bytes, and save shows it for a .txt path.
constexpr const char* kBadExtensionBox =
    "无效的文件扩展名\r\n只接受 .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin 文件";

using corvane::testing::PatternBytes;
using corvane::testing::TempDir;
using platform::MessageButtons;
using platform::MessageIcon;

constexpr const char* kOpenStart = "开始执行打开文件操作...";
constexpr const char* kOpenDone = "打开编程数据文件操作成功,编程数据缓冲区前6单元为:";
constexpr const char* kHexDone = "完成转换HEX文件的操作";
constexpr const char* kFillDone = "完成填充缓冲区操作,缓冲区前6个单元为:";
// Marks every cell the earlier load left. It differs from the 0xFF background and from each byte
// of kFourBytes, so a stray write or a missing reset shows up.
constexpr std::uint8_t kEarlier = 0x5A;
constexpr const char* kEarlierFile = "/earlier/image.hex";

// A session whose device holds `capacity` bytes and whose buffer and file name show what an
// earlier load left.
struct FileCommands : ::testing::Test {
  // OpenAddressBeyondDevice passes its parameter's edition here; every other test uses the
  // programmer edition.
  explicit FileCommands(const Edition& edition = ProgrammerEdition()) : fixture(edition) {}

  // Fills all kCells and not just the device's range, so ExpectCells can prove that cells past the
  // capacity are left alone.
  void SetUpDevice(std::int32_t capacity) {
    session().device.DeviceCapacity = capacity;
    std::fill(session().buffer.data(), session().buffer.data() + data::DataBuff::kCells, kEarlier);
    session().sysInfo.SysInfoFileName = kEarlierFile;
  }

  Session& session() { return fixture.session; }
  platform::fakes::RecordingView& view() { return fixture.view; }

  // The answer is queued before the command runs; nullopt plays a cancelled dialog. addressText is
  // the message open shows for a HEX record beyond the device, and it defaults to the programmer
  // edition's text.
  void Open(std::optional<std::string> answer,
            const std::string& addressText = text::Tr(kHexBeyondDeviceText)) {
    view().fileAnswers.push_back(std::move(answer));
    OpenFileCommand(session(), addressText);
  }

  // Cells 0 to capacity - 1 against `image` (0xFF after it), the next cells untouched.
  void ExpectCells(const std::vector<std::uint8_t>& image) {
    // Example: with capacity 2048 and kFourBytes, cells 0–3 must read 12 34 56 78, cells 4–2047 FF
    // and cells 2048–2111 0x5A. So a load resets only the device's range to the background.
    const auto capacity = static_cast<std::size_t>(session().device.DeviceCapacity);
    for (std::size_t i = 0; i < capacity; ++i) {
      ASSERT_EQ(session().buffer[i], i < image.size() ? image[i] : 0xFF) << "cell " << i;
    }
    for (std::size_t i = capacity; i < capacity + 64; ++i) {
      ASSERT_EQ(session().buffer[i], kEarlier) << "cell " << i;
    }
  }

  void ExpectBufferUntouched() {
    for (std::size_t i = 0; i < data::DataBuff::kCells; ++i) {
      ASSERT_EQ(session().buffer[i], kEarlier) << "cell " << i;
    }
  }

  // Nothing but the start text: no dump, no system information, the earlier file name.
  void ExpectNothingLoaded() {
    EXPECT_EQ(view().operationLines, std::vector<std::string>{kOpenStart});
    EXPECT_EQ(view().dumpSets, 0);
    EXPECT_TRUE(view().CallsStartingWith("sysinfo").empty());
    EXPECT_EQ(session().sysInfo.SysInfoFileName, kEarlierFile);
    ExpectBufferUntouched();
  }

  // Renders into a throwaway view so that building the expected dump adds no calls to the view
  // under test.
  std::string ExpectedDump() {
    platform::fakes::RecordingView other;
    return data::DisplayDataBuff(session().buffer, session().device.DeviceCapacity,
                                 session().edition.dumpLayout, other);
  }

  // Members are built in declaration order, so the temporary directory exists before the fixture
  // and is destroyed after it.
  TempDir dir;
  testing::SessionFixture fixture;
};

// --- the open command -------------------------------------------------------------------------

const std::vector<std::uint8_t> kFourBytes = {0x12, 0x34, 0x56, 0x78};
// The checksum 0xE8 is the two's complement of 0x04 + 0x12 + 0x34 + 0x56 + 0x78 = 0x118, low byte
// 0x18. It is followed by the end record.
const std::string kFourBytesHex = ":0400000012345678E8\r\n:00000001FF\r\n";

struct NameCase {
  const char* name;
  const char* file;  // in the temporary directory; nullptr for a cancelled dialog
  bool hex;          // the file holds kFourBytesHex, else kFourBytes
  const char* box;   // the message expected, nullptr for a load
  const char* boxTitle;
};

class OpenNames : public FileCommands, public ::testing::WithParamInterface<NameCase> {};

// The expectations show the kind is decided by content, not by name: "xxbin" (no dot) loads as
// binary, and "a.s19" or "a.hex.txt" holding HEX load as HEX. A HEX load adds the conversion line
// between the start line and the done line.
TEST_P(OpenNames, DecideTheKindByTheFirstRecordElseTheName) {
  const NameCase& c = GetParam();
  SetUpDevice(2048);
  std::optional<std::string> path;
  if (c.file != nullptr) {
    path = c.hex ? dir.Write(c.file, kFourBytesHex) : dir.Write(c.file, kFourBytes);
  }
  Open(path);

  // Whatever the outcome, exactly one open dialog is asked for.
  EXPECT_EQ(view().CallsStartingWith("open: ").size(), 1u);
  if (c.box != nullptr) {
    ASSERT_EQ(view().messages.size(), 1u);
    EXPECT_EQ(view().messages[0].text, c.box);
    EXPECT_EQ(view().messages[0].title, c.boxTitle);
    EXPECT_EQ(view().messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(view().messages[0].buttons, MessageButtons::Ok);
    ExpectNothingLoaded();
    return;
  }
  EXPECT_TRUE(view().messages.empty());
  std::vector<std::string> lines = {kOpenStart};
  if (c.hex) lines.push_back(kHexDone);
  // The six head cells are the four loaded bytes followed by two background 0xFF cells.
  lines.push_back(std::string(kOpenDone) + "12 34 56 78 FF FF");
  EXPECT_EQ(view().operationLines, lines);
  ExpectCells(kFourBytes);
  EXPECT_EQ(view().dumpText, ExpectedDump());
  EXPECT_EQ(session().sysInfo.SysInfoFileName, *path);
  // The system information begins with the loaded path and a CRLF.
  EXPECT_TRUE(view().sysInformation.starts_with(*path + "\r\n")) << view().sysInformation;
}

// Each case's own name is used as its test name.
INSTANTIATE_TEST_SUITE_P(
    Names, OpenNames,
    ::testing::Values(NameCase{"UpperCaseBin", "x.BIN", false, nullptr, nullptr},
                      NameCase{"BinWithoutDot", "xxbin", false, nullptr, nullptr},
                      NameCase{"MixedCaseBin", "a.Bin", false, nullptr, nullptr},
                      NameCase{"HexAfterAnotherLetter", "a.xhex", true, nullptr, nullptr},
                      NameCase{"UpperCaseHex", "a.HEX", true, nullptr, nullptr},
                      NameCase{"ChineseName", "程序.hex", true, nullptr, nullptr},
                      NameCase{"Text", "a.txt", false, kBadExtensionBox, "请注意 "},
                      // A text whose first record is HEX loads whatever its name.
                      NameCase{"HexThenText", "a.hex.txt", true, nullptr, nullptr},
                      NameCase{"HexInS19", "a.s19", true, nullptr, nullptr},
                      NameCase{"Cancelled", nullptr, false, "文件名或文件名格式错误，请重新选择",
                               "请注意"}),
    [](const auto& info) { return std::string(info.param.name); });

// The length counts characters, not bytes: "程序.h" is four characters though its UTF-8 takes eight
// bytes, and "abin" is exactly four. All three are refused.
TEST_F(FileCommands, OpenRefusesPathsOfFourCharactersOrFewer) {
  SetUpDevice(2048);
  for (const char* path : {"", "abin", "程序.h"}) {
    view().Clear();
    Open(std::string(path));
    ASSERT_EQ(view().messages.size(), 1u) << path;
    EXPECT_EQ(view().messages[0].text, "文件名或文件名格式错误，请重新选择");
    ExpectNothingLoaded();
  }
}

TEST_F(FileCommands, OpenEndsQuietlyWhenTheFileCannotBeRead) {
  SetUpDevice(2048);
  // A directory named like a binary file, so it cannot be read as one.
  std::filesystem::create_directory(dir.PathOf("folder.bin"));
  // Missing files and a directory end the command with no box, leaving only the start line.
  for (const char* name : {"missing.hex", "missing.bin", "folder.bin"}) {
    view().Clear();
    Open(dir.PathOf(name));
    EXPECT_TRUE(view().messages.empty()) << name;
    ExpectNothingLoaded();
  }
}

// What would load as an image of nothing, or of half a download, or never finish reading, is
// refused with a box; the window keeps the buffer and the file it showed.
TEST_F(FileCommands, OpenRefusesFilesThatAreNotWhatTheySeem) {
  SetUpDevice(2048);
  // A named pipe with no writer would block a read. The test expects it refused by kind before any
  // read happens.
  ASSERT_EQ(::mkfifo(dir.PathOf("pipe.hex").c_str(), 0600), 0);
  // A link to an endless device: the refusal shows that the link's target is judged, while the box
  // names the path as given.
  std::filesystem::create_symlink("/dev/zero", dir.PathOf("zero.bin"));
  const std::string noData = "HEX文件中没有数据记录，文件未装入，请检查HEX文件";
  struct Case {
    std::string path;
    std::string text;
  };
  // The cut record's checksum 0x52 is correct (0x04 + 0x11 + 0x22 + 0x33 + 0x44 = 0xAE), so only
  // the missing end record is at fault.
  const Case cases[] = {
      {dir.Write("empty.hex", ""), noData},
      {dir.Write("comments.hex", "; nothing here\r\n"), noData},
      {dir.Write("end_only.hex", ":00000001FF\r\n"), noData},
      {dir.Write("cut.hex", ":040000001122334452\r\n"),
       "HEX文件没有结束记录，文件可能不完整，未装入，请检查HEX文件"},
      {dir.PathOf("pipe.hex"), "所选的不是普通文件，未装入：" + dir.PathOf("pipe.hex")},
      {dir.PathOf("zero.bin"), "所选的不是普通文件，未装入：" + dir.PathOf("zero.bin")},
  };
  for (const Case& c : cases) {
    view().Clear();
    Open(c.path);
    ASSERT_EQ(view().messages.size(), 1u) << c.path;
    EXPECT_EQ(view().messages[0].text, c.text);
    EXPECT_EQ(view().messages[0].title, "请注意");
    EXPECT_EQ(view().messages[0].icon, MessageIcon::Error);
    ExpectNothingLoaded();
  }
}

TEST_F(FileCommands, OpenSkipsAByteOrderMark) {
  SetUpDevice(2048);
  // The three bytes EF BB BF are a UTF-8 byte order mark placed before the first record.
  Open(dir.Write("bom.hex", "\xEF\xBB\xBF:040000001122334452\r\n:00000001FF\r\n"));
  EXPECT_TRUE(view().messages.empty());
  ExpectCells({0x11, 0x22, 0x33, 0x44});
}

// A cut or blank image would be programmed in place of the file: both sizes are named instead.
TEST_F(FileCommands, OpenRefusesABinaryThatIsEmptyOrLargerThanTheDevice) {
  struct Case {
    std::size_t bytes;
    std::string box;
  };
  // Both sizes appear in each box. 40000 exceeds 32768, and an empty file is refused too; the
  // 32768-byte file after the loop shows that an exact fit loads.
  const Case cases[] = {
      {40000, "BIN文件有40000字节，大于器件容量32768字节，文件未装入，请检查BIN文件"},
      {0, "BIN文件是空的（0字节），器件容量为32768字节，文件未装入，请检查BIN文件"},
  };
  for (const Case& c : cases) {
    view().Clear();
    SetUpDevice(32768);
    Open(dir.Write("image.bin", PatternBytes(c.bytes)));
    ASSERT_EQ(view().messages.size(), 1u) << c.bytes;
    EXPECT_EQ(view().messages[0].text, c.box);
    EXPECT_EQ(view().messages[0].icon, MessageIcon::Error);
    ExpectNothingLoaded();
  }
  view().Clear();
  SetUpDevice(32768);
  const std::vector<std::uint8_t> exact = PatternBytes(32768);
  Open(dir.Write("exact.bin", exact));
  EXPECT_TRUE(view().messages.empty());
  ExpectCells(exact);
}

// The window loads past a line that is no record as it always has, and says what it skipped.
TEST_F(FileCommands, OpenLoadsPastALineThatIsNoRecordAndNamesIt) {
  SetUpDevice(2048);
  Open(dir.Write("titled.hex", "Made by hand\r\n" + kFourBytesHex));
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text, "HEX文件第1行不是记录，已跳过：Made by hand\r\n请检查HEX文件");
  EXPECT_EQ(view().messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(view().operationLine, std::string(kOpenDone) + "12 34 56 78 FF FF");
  ExpectCells({0x12, 0x34, 0x56, 0x78});
}

// An edition, and the text that edition shows when a HEX record reaches beyond the device.
struct AddressCase {
  const Edition& (*edition)();
  text::Text message;
};

class OpenAddressBeyondDevice : public FileCommands,
                                public ::testing::WithParamInterface<AddressCase> {
 protected:
  // The parameter is read in the constructor so the fixture's session is built with that edition.
  OpenAddressBeyondDevice() : FileCommands(GetParam().edition()) {}
};

TEST_P(OpenAddressBeyondDevice, ShowsTheEditionsMessageThenWhatWasLoaded) {
  const AddressCase& c = GetParam();
  SetUpDevice(2048);
  // Sixteen bytes at 0x7F8 (2040): bytes 00–07 land in cells 2040–2047 and the other eight fall
  // past the 2048-byte device. ExpectCells confirms those eight are never written. No HEX
  // conversion line follows in this case.
  Open(dir.Write("late.hex", ":1007F800000102030405060708090A0B0C0D0E0F79\n:00000001FF\n"),
       text::Tr(c.message));

  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text, text::Tr(c.message));
  EXPECT_EQ(view().messages[0].title, text::Tr(session().edition.title));
  // The address box has no icon and takes its title from the edition, unlike the error boxes,
  // which carry the 请注意 title.
  EXPECT_EQ(view().messages[0].icon, MessageIcon::None);
  EXPECT_EQ(view().messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(view().operationLines,
            (std::vector<std::string>{kOpenStart, std::string(kOpenDone) + "FF FF FF FF FF FF"}));
  std::vector<std::uint8_t> image(0x7F8, 0xFF);
  for (std::uint8_t b = 0; b < 8; ++b) image.push_back(b);
  ExpectCells(image);
  EXPECT_EQ(view().dumpText, ExpectedDump());
  EXPECT_EQ(session().sysInfo.SysInfoFileName, dir.PathOf("late.hex"));
}

INSTANTIATE_TEST_SUITE_P(Editions, OpenAddressBeyondDevice,
                         ::testing::Values(AddressCase{ProgrammerEdition, kHexBeyondDeviceText},
                                           AddressCase{At29c256Edition, kHexCounterFaultText}));

TEST_F(FileCommands, OpenRefusesAHexFileWithABadRecordAndKeepsEverything) {
  SetUpDevice(2048);
  const std::string path =
      dir.Write("bad.hex", ":0400000001020304F2\r\n:0400040005060708DE\r\n:04000800090A0B0CCB\r\n");
  Open(path);
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text,
            "HEX文件第3行的记录有错（校验和错误），文件未装入，请检查HEX文件");
  EXPECT_EQ(view().messages[0].title, "请注意");
  EXPECT_EQ(view().messages[0].icon, MessageIcon::Error);
  ExpectNothingLoaded();
}

TEST_F(FileCommands, OpenLoadsExtendedAddressesOfALargeDevice) {
  // 524288 bytes is 0x80000, so the checks at 0x10000 and 0x7FFFF reach addresses that only
  // extended address records can set.
  SetUpDevice(524288);
  Open(std::string(CORVANE_SOURCE_DIR) + "/tests/data/fixtures/extended_linear.hex");
  EXPECT_TRUE(view().messages.empty());
  EXPECT_EQ(session().buffer[0x10000], 0x55);
  EXPECT_EQ(session().buffer[0x7FFFF], 0xFF);
  EXPECT_EQ(session().buffer[0x7FFF0], 0xF0);
  EXPECT_EQ(view().dumpText, ExpectedDump());
}

// --- fill -------------------------------------------------------------------------------------

struct FillCase {
  std::optional<std::string> answer;
  std::optional<std::uint8_t> value;  // nullopt: nothing is filled
  const char* box;                    // the message expected, nullptr for none
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << (c.answer ? '"' + *c.answer + '"' : std::string("cancelled"));
}

class FillAnswers : public FileCommands, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillAnswers, FillTheDeviceOrSayWhyNot) {
  const FillCase& c = GetParam();
  SetUpDevice(2048);
  view().textAnswers.push_back(c.answer);
  // The command's return value says whether the buffer was filled.
  EXPECT_EQ(FillBufferCommand(session()), c.value.has_value());

  EXPECT_EQ(view().calls.front(), "ask[请输入数字]: 请输入准备填充到缓冲区的值，16进制以&H开头");
  if (c.box != nullptr) {
    ASSERT_EQ(view().messages.size(), 1u);
    EXPECT_EQ(view().messages[0].text, c.box);
    EXPECT_EQ(view().messages[0].title, "请检查 ");
    EXPECT_EQ(view().messages[0].icon, MessageIcon::Error);
  } else {
    EXPECT_TRUE(view().messages.empty());
  }
  if (!c.value) {
    // Two calls when a box was shown (the ask and the box), one when the answer was empty or
    // cancelled.
    EXPECT_EQ(view().calls.size(), c.box != nullptr ? 2u : 1u);
    ExpectBufferUntouched();
    return;
  }
  ExpectCells(std::vector<std::uint8_t>(2048, *c.value));
  const std::string hex = data::BufferHeadBytes(session().buffer);
  EXPECT_EQ(view().operationLines, std::vector<std::string>{kFillDone + hex});
  EXPECT_EQ(view().dumpText, ExpectedDump());
  EXPECT_EQ(session().sysInfo.SysInfoFileName, kEarlierFile);
}

constexpr const char* kNotNumber = "输入的数据不是有效数字,十六进行请用&H";
constexpr const char* kOutOfRange = "输入的数值超出范围，填充值应在0到255（&H00到&HFF）之间";

// Decimal and &H hex are both accepted, so "90" is 0x5A. Halves round to even: 12.5 gives 0x0C and
// 13.5 gives 0x0E. An empty answer or a cancel fills nothing and shows no box, while 256, -1 and
// &H100 are out of range.
INSTANTIATE_TEST_SUITE_P(
    Answers, FillAnswers,
    ::testing::Values(
        FillCase{"&HFF", 0xFF, nullptr}, FillCase{"&h5a", 0x5A, nullptr},
        FillCase{"&H5A", 0x5A, nullptr}, FillCase{"90", 0x5A, nullptr},
        FillCase{"0", 0x00, nullptr}, FillCase{"12.5", 0x0C, nullptr},
        FillCase{"13.5", 0x0E, nullptr}, FillCase{"abc", std::nullopt, kNotNumber},
        FillCase{"5x", std::nullopt, kNotNumber}, FillCase{"  ", std::nullopt, kNotNumber},
        FillCase{"256", std::nullopt, kOutOfRange}, FillCase{"-1", std::nullopt, kOutOfRange},
        FillCase{"&H100", std::nullopt, kOutOfRange}, FillCase{"", std::nullopt, nullptr},
        FillCase{std::nullopt, std::nullopt, nullptr}));

TEST_F(FileCommands, FillOffersFFAsThePresetAnswer) {
  SetUpDevice(128);
  // 128 cells are filled with the preset 0xFF.
  EXPECT_TRUE(FillBufferCommand(session()));  // an unscripted input box answers with its preset
  EXPECT_EQ(view().operationLine, std::string(kFillDone) + "FF FF FF FF FF FF");
  ExpectCells(std::vector<std::uint8_t>(128, 0xFF));
}

// --- edit, find, save -------------------------------------------------------------------------

TEST_F(FileCommands, EditOnlyAnnouncesItself) {
  SetUpDevice(2048);
  EditCommand(session());
  // Edit only writes its start line and changes no cell.
  EXPECT_EQ(view().calls, std::vector<std::string>{"op: 开始执行编辑数据缓冲区操作"});
  ExpectBufferUntouched();
}

TEST_F(FileCommands, FindDoesNothing) {
  SetUpDevice(2048);
  FindCommand(session());
  EXPECT_TRUE(view().calls.empty());
  ExpectBufferUntouched();
}

class SaveRoundTrips : public FileCommands, public ::testing::WithParamInterface<const char*> {};

// A 512 KiB image goes out and back through each kind. The buffer is zeroed in between, so a
// successful match can only come from the file.
TEST_P(SaveRoundTrips, LoadBackTheSameBytes) {
  SetUpDevice(524288);
  const std::vector<std::uint8_t> image = PatternBytes(524288, 11);
  std::copy(image.begin(), image.end(), session().buffer.data());
  const std::string path = dir.PathOf(GetParam());
  ASSERT_TRUE(SaveProgramFile(session(), path));
  EXPECT_TRUE(view().messages.empty());

  std::fill(session().buffer.data(), session().buffer.data() + 524288, std::uint8_t{0});
  EXPECT_EQ(LoadProgramFile(session(), path, text::Tr(kHexBeyondDeviceText)), LoadOutcome::Loaded);
  ExpectCells(image);
}

// The upper-case .BIN shows that save also matches extensions regardless of case.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveRoundTrips, ::testing::Values("image.hex", "image.BIN"));

TEST_F(FileCommands, SaveReportsWhatItCannotWrite) {
  SetUpDevice(2048);
  // The bad extension creates no file, and the missing folder's box names the folder, not the
  // file.
  EXPECT_FALSE(SaveProgramFile(session(), dir.PathOf("image.txt")));
  EXPECT_FALSE(SaveProgramFile(session(), dir.PathOf("no/such/folder/image.hex")));
  ASSERT_EQ(view().messages.size(), 2u);
  EXPECT_EQ(view().messages[0].text, kBadExtensionBox);
  EXPECT_EQ(view().messages[1].text, "文件夹不存在：" + dir.PathOf("no/such/folder"));
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("image.txt")));
}

// --- S-records and the 偏移地址 field ---------------------------------------------------------

TEST_F(FileCommands, AnSRecordFileLoadsAndItsHeaderGoesToTheLog) {
  SetUpDevice(2048);
  // The S1 checksum 0xE4 is the ones' complement of 0x07 + 0x12 + 0x34 + 0x56 + 0x78 = 0x11B, low
  // byte 0x1B. The S0 header's text goes to the log instead of a box.
  const std::string path = dir.Write(
      "a.srec", std::string_view("S00600004844521B\r\nS107000012345678E4\r\nS9030000FC\r\n"));
  Open(path);
  EXPECT_TRUE(view().messages.empty());
  EXPECT_EQ(view().logNotes, std::vector<std::string>{"S记录文件说明：HDR"});
  EXPECT_EQ(view().operationLines,
            (std::vector<std::string>{kOpenStart, std::string(kOpenDone) + "12 34 56 78 FF FF"}));
  ExpectCells(kFourBytes);
}

struct SrecFaultCase {
  const char* name;
  const char* text;
  const char* box;
};

class SrecFaults : public FileCommands, public ::testing::WithParamInterface<SrecFaultCase> {};

TEST_P(SrecFaults, AreNamedAndLoadNothing) {
  const SrecFaultCase& c = GetParam();
  SetUpDevice(2048);
  Open(dir.Write("a.s19", std::string_view(c.text)));
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text, c.box);
  EXPECT_EQ(view().messages[0].title, "请注意");
  ExpectNothingLoaded();
}

// Line numbers count from 1. WrongCount's S5 record claims two data records where one came before
// it, and CutShort lacks its S9 end record.
INSTANTIATE_TEST_SUITE_P(
    Files, SrecFaults,
    ::testing::Values(
        SrecFaultCase{"BadChecksum", "S0030000FC\nS107000012345678E5\nS9030000FC\n",
                      "S记录文件第2行的记录有错（校验和错误），文件未装入，请检查S记录文件"},
        SrecFaultCase{
            "WrongCount", "S107000012345678E4\nS5030002FA\nS9030000FC\n",
            "S记录文件第2行的记录有错（记录计数与数据记录数不符），文件未装入，请检查S记录文件"},
        SrecFaultCase{"NoData", "S0030000FC\nS9030000FC\n",
                      "S记录文件中没有数据记录，文件未装入，请检查S记录文件"},
        SrecFaultCase{"CutShort", "S107000012345678E4\n",
                      "S记录文件没有结束记录，文件可能不完整，未装入，请检查S记录文件"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, TheOffsetFieldPlacesABinaryAndMovesAHexFile) {
  SetUpDevice(0x10000);
  const std::string bin = dir.Write("a.bin", kFourBytes);
  // The offset accepts a 0x prefix; the binary lands at 0x8000, with the cells on either side left
  // at the background.
  view().offsetAnswers.push_back("0x8000");
  Open(bin);
  EXPECT_TRUE(view().messages.empty());
  EXPECT_EQ(session().buffer[0x7FFF], 0xFF);
  EXPECT_EQ(session().buffer[0x8000], 0x12);
  EXPECT_EQ(session().buffer[0x8003], 0x78);
  EXPECT_EQ(session().buffer[0x8004], 0xFF);

  view().Clear();
  // An &H offset moves the HEX record from address 0 to 0x100.
  view().offsetAnswers.push_back("&H100");
  Open(dir.Write("a.hex", kFourBytesHex));
  EXPECT_EQ(session().buffer[0], 0xFF) << "a new load starts from the background";
  EXPECT_EQ(session().buffer[0x100], 0x12);
  EXPECT_EQ(session().buffer[0x103], 0x78);
}

TEST_F(FileCommands, AnOffsetThatIsNotAnAddressOrBeyondTheDeviceLoadsNothing) {
  struct Case {
    const char* offset;
    const char* box;
  };
  // An offset equal to the capacity is refused, since the last address is 2047.
  for (const Case& c :
       {Case{"0x80G0", "偏移地址无效（可写十进制数，或以0x、&H开头的十六进制数）：0x80G0"},
        Case{"2048", "偏移地址超出器件的最大地址范围，文件未装入"}}) {
    SetUpDevice(2048);
    view().Clear();
    view().offsetAnswers.push_back(c.offset);
    Open(dir.Write("a.bin", kFourBytes));
    ASSERT_EQ(view().messages.size(), 1u) << c.offset;
    EXPECT_EQ(view().messages[0].text, c.box);
    ExpectBufferUntouched();
  }
}

TEST_F(FileCommands, AHexFileMovedPastTheEndStopsWithTheAddressMessage) {
  SetUpDevice(2048);
  // Offset 2046 puts the first two bytes in the device's last two cells and the last two past its
  // end. The address box is shown, and the bytes that fit stay loaded.
  view().offsetAnswers.push_back("2046");
  Open(dir.Write("a.hex", kFourBytesHex));
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text, text::Tr(kHexBeyondDeviceText));
  EXPECT_EQ(session().buffer[2046], 0x12);
  EXPECT_EQ(session().buffer[2047], 0x34);
}

}  // namespace
}  // namespace corvane::app
