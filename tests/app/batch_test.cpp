/*
 * Tests whole batch runs end to end and the command-line parser and help text on their own.
 * BatchRun's Run parses the arguments for the current edition and runs them against the in-process
 * programmer, with the fixture's streams emptied first, so each test sees only the last run's
 * output. The programmer and the settings last for the whole test, so knobs set before one run
 * still hold in the next. Tests check the printed lines, the frames the programmer received, its
 * memory, the last run's parse error and the files on disk. The CommandLine tests call the parser
 * and help builders directly, with no run.
 */
#include "app/batch/batch.h"
#include "batch_run_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <csignal>
#include <regex>

#include "../data/small_filesystem.h"
#include "../data/temp_dir.h"
#include "../platform/english_translator.h"
#include "data/hex_file.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

using Lines = std::vector<std::string>;

// Splits on '\n' only, so "a\nb\n" gives {"a", "b"} with no empty last entry, empty text gives an
// empty list, and a '\r' before a newline stays on its line.
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole batch run against the in-process programmer on virtual time.
class BatchRun : public BatchRunFixture {
 protected:
  // Streams() clears out and err before each run, so OutLines() and err hold only this run's
  // output and not the runs before it.
  int Run(const std::vector<std::string>& args) { return RunLine(args, *edition, Streams()); }
  Lines OutLines() const { return SplitLines(out.str()); }
  // The directory is named after the process id, so test processes running side by side do not
  // share files; it is created on each call and not removed here.
  std::filesystem::path TempFile(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("corvane_batch_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
  }

  // Tests may point this at another edition before calling Run; the choice holds for every later
  // run in the same test.
  const Edition* edition = &ProgrammerEdition();
};

// The device has 2048 bytes, and a 0x5A fill with auto must leave every one of them at 0x5A and
// the lock at level 3; the first printed line reports the fill and the last one reports the lock.
TEST_F(BatchRun, AutomaticSequenceProgramsTheDevice) {
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "&H5A", "auto"}), kBatchSucceeded)
      << out.str() << err.str();
  const Lines lines = OutLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "完成填充缓冲区操作,缓冲区前6个单元为:5A 5A 5A 5A 5A 5A");
  EXPECT_EQ(lines.back(), "3 级加密操作成功。");
  const auto& memory = programmer.Memory(0);
  EXPECT_EQ(std::count(memory.begin(), memory.end(), 0x5A), 2048);
  EXPECT_EQ(programmer.LockLevel(0), 3);
}

TEST_F(BatchRun, FailingEraseStopsWithItsErrorNumberAndExitsOne) {
  // The knobs make the programmer answer the erase frame with error number 7 instead of success.
  programmer.knobs.faultCommand = protocol::kEraseCommand;
  programmer.knobs.errorNumber = 7;
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "program"}), kBatchFailed);
  const Lines lines = OutLines();
  ASSERT_GE(lines.size(), 2u);
  // rfind(text, 0) == 0 is a starts-with test, so the line may carry more text after the expected
  // prefix.
  EXPECT_EQ(lines[lines.size() - 2].rfind("[请检查] 擦除操作发生错误，错误号为：", 0), 0u)
      << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), "擦除操作失败!");
  // Byte 2 of each received frame is its command, the same byte the other tests read from
  // ReceivedFrames().back().
  for (const auto& frame : programmer.ReceivedFrames()) {
    EXPECT_NE(frame.at(2), protocol::kProgramBlockCommand) << "nothing is sent after a failure";
  }
}

TEST_F(BatchRun, SignatureMismatchStopsUnlessToldToGoOn) {
  // The knob stays set for all three runs below, because the programmer lasts through the test; so
  // the bare signature command at the end still meets the mismatch.
  programmer.knobs.signature = std::array<std::uint8_t, 3>{0x1E, 0x51, 0x06};
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase"}), kBatchFailed);
  EXPECT_EQ(OutLines().back(),
            "[请选择] 读取到的设备特征字与编程器件不符，是否退出？ "
            "所选器件的特征字：1E 21 FF，读到：1E 51 06");
  // --continue lets the run go on past the mismatch, so the erase is done and reported.
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--continue", "erase"}), kBatchSucceeded);
  EXPECT_EQ(OutLines().back(), "擦除操作成功。");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "signature"}), kBatchFailed);
}

TEST_F(BatchRun, SaveRoundTripsThroughLoad) {
  // The extension picks the file format; each pass saves a buffer filled with decimal 90, loads it
  // back, programs it and verifies it.
  for (const char* name : {"image.hex", "image.bin"}) {
    const auto path = TempFile(name).string();
    ASSERT_EQ(Run({"--simulate", "--device", "ST27C512", "--fill", "90", "--save", path}),
              kBatchSucceeded)
        << out.str();
    ASSERT_EQ(Run({"--simulate", "--device", "ST27C512", "--load", path, "program", "verify"}),
              kBatchSucceeded)
        << out.str();
    const auto& memory = programmer.Memory(5);
    // ST27C512 has 65536 bytes, and all of them must hold 90 after the round trip.
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 90), 65536) << name;
  }
}

TEST_F(BatchRun, NeverWritesTheSavedSettings) {
  // Values are stored with a leading space; the whole settings map is compared below, so any write
  // at all, even of the same values, would be caught.
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "DeviceID", " 13");
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "ComPortSetting", " 1");
  const auto before = settings.values;
  EXPECT_EQ(Run({"online"}), kBatchSucceeded) << out.str() << err.str();
  // The second run overrides the saved device and port on the command line, which must still leave
  // the stored values alone.
  EXPECT_EQ(Run({"--device", "W29C040", "--port", "2", "online"}), kBatchSucceeded);
  EXPECT_EQ(settings.values, before);
}

TEST_F(BatchRun, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The expected errors are prefixes; reset and verify-times are commands of the other editions,
  // which this edition refuses as unknown.
  const Case cases[] = {
      {{"--device", "at89c51"}, "unknown device at89c51"},
      {{"--fill", "256"}, "--fill 256: not a value from 0 to 255"},
      {{"--lock-level", "0"}, "--lock-level 0: the level is 1 to 3"},
      {{"--lock-level"}, "--lock-level needs a level"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"burn"}, "unknown command burn"},
      {{"reset"}, "unknown command reset"},
      {{"verify-times", "3"}, "unknown command verify-times"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kBatchUsageError);
    EXPECT_EQ(parse.error.rfind(c.error, 0), 0u) << parse.error;
  }
}

TEST_F(BatchRun, NothingSavedAndNoPortGivenIsAUsageError) {
  // With no saved port, and neither --port nor --simulate given, the run has no port to use; the
  // message goes to err and names --port.
  EXPECT_EQ(Run({"--device", "AT89C2051", "online"}), kBatchUsageError);
  EXPECT_NE(err.str().find("--port"), std::string::npos);
}

TEST_F(BatchRun, EditionCommands) {
  edition = &At29c256Edition();
  // An erased chip verifies against a buffer of 0xFF, three passes for "2".
  EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "--fill", "&HFF", "verify-times", "2"}),
            kBatchSucceeded)
      << out.str();
  const Lines lines = OutLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "校验通过。"), 3);
  // The count 300 is refused while parsing, and this line has no --device and no --simulate.
  EXPECT_EQ(Run({"verify-times", "300"}), kBatchUsageError);
}

// --- options a program cannot honour ----------------------------------------------------------

TEST_F(BatchRun, OptionsAProgramCannotHonourAreUsageErrorsAndSendNothing) {
  struct Case {
    const Edition* edition;
    std::vector<std::string> args;
    const char* error;
  };
  const Edition* at29 = &At29c256Edition();
  const char* fixed =
      " is not an option of corvane_prog_at29c256 (the automatic sequence of "
      "corvane_prog_at29c256 is fixed)";
  const Case cases[] = {
      {at29, {"--no-signature", "auto"}, "--no-signature"},
      {at29, {"--no-erase", "auto"}, "--no-erase"},
      {at29, {"--no-blank", "auto"}, "--no-blank"},
      {at29, {"--no-program", "auto"}, "--no-program"},
      {at29, {"--no-verify", "auto"}, "--no-verify"},
      {at29, {"--no-lock", "auto"}, "--no-lock"},
      {at29, {"--lock-level", "2", "auto"}, "--lock-level"},
      {&ProgrammerEdition(),
       {"--lock-level", "2", "lock"},
       "--lock-level is the level of auto; lock writes all three levels"},
      {&P89c61x2Edition(),
       {"--lock-level", "0", "lock"},
       "--lock-level is the level of auto; lock writes all three levels"},
      {at29, {"--port", "3", "--simulate", "online"}, "--port and --simulate exclude each other"},
      {at29, {"--simulate", "--port", "/dev/ttyS0"}, "--port and --simulate exclude each other"},
      {at29, {"--load", "", "program"}, "--load needs a file"},
      {at29, {"--save", ""}, "--save needs a file"},
      {at29, {"read", "--save"}, "--save needs a file"},
      {at29, {"--port", ""}, "--port needs a port number or a device path"},
      {at29, {"--port", "--simulate", "online"}, "--port needs a port number or a device path"},
      {at29, {"--load", "--fill", "0"}, "--load needs a file"},
  };
  for (const Case& c : cases) {
    edition = c.edition;
    // For example "--no-erase" becomes "--no-erase" followed by `fixed`, while "--lock-level is
    // the level of auto; ..." matches neither test and is expected exactly as written.
    const std::string wanted = c.error + std::string(std::string(c.error).starts_with("--no-") ||
                                                             std::string(c.error) == "--lock-level"
                                                         ? fixed
                                                         : "");
    EXPECT_EQ(Run(c.args), kBatchUsageError) << wanted;
    EXPECT_EQ(parse.error, wanted);
    // The programmer lasts across the cases, so an empty list after each case shows that none of
    // them sent a single frame.
    EXPECT_TRUE(programmer.ReceivedFrames().empty());
  }
}

TEST_F(BatchRun, TheAt29c256ProgramRunsItsFixedSequenceWithoutThoseOptions) {
  edition = &At29c256Edition();
  EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "--fill", "&H11", "auto"}), kBatchSucceeded)
      << out.str();
  // The fixed sequence ends with the write of lock bit 3, so that is the last line printed.
  EXPECT_EQ(OutLines().back(), "写加密位3操作成功。");
}

// --- the fill is the background of the file -------------------------------------------------

TEST_F(BatchRun, FillIsTheBackgroundTheFileIsLoadedOverInEitherOrder) {
  testing::TempDir dir;
  // Per the case table, the HEX record puts the four bytes at 0x10, while the binary file puts
  // them at address 0.
  const std::string hex = dir.Write("fw.hex", ":040010001122334442\n:00000001FF\n");
  const std::string bin = dir.Write("fw.bin", std::string("\x11\x22\x33\x44", 4));
  struct Case {
    std::vector<std::string> args;
    std::size_t at;  // where the file's four bytes land
  };
  const Case cases[] = {
      {{"--fill", "0", "--load", hex}, 0x10},
      {{"--load", hex, "--fill", "0"}, 0x10},
      {{"--fill", "0", "--load", bin}, 0},
      {{"--load", bin, "--fill", "0"}, 0},
  };
  // Each case zero-fills the 2048-byte buffer and loads the file over it; the order of --fill and
  // --load on the line must not matter.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--simulate", "--device", "AT89C2051"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"erase", "program", "verify"});
    ASSERT_EQ(Run(args), kBatchSucceeded) << out.str();
    std::vector<std::uint8_t> wanted(2048, 0x00);
    std::copy_n(std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x44}.begin(), 4,
                wanted.begin() + static_cast<std::ptrdiff_t>(c.at));
    const auto& memory = programmer.Memory(0);
    // c.args[1] is the fill value or the file path, which tells apart the case that failed.
    EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), memory.begin())) << c.args[1];
    const Lines lines = OutLines();
    ASSERT_GE(lines.size(), 2u);
    // The fill message comes first even when --load appears before --fill on the line, so the fill
    // is applied before the file whatever the order.
    EXPECT_EQ(lines[0], "完成填充缓冲区操作,缓冲区前6个单元为:00 00 00 00 00 00");
    const auto opened = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("打开编程数据文件操作成功");
    });
    EXPECT_NE(opened, lines.end()) << out.str();
  }
}

// --- files that are not what they seem ------------------------------------------------------

TEST_F(BatchRun, FilesThatAreNotWhatTheySeemAreRefusedAndNothingIsSent) {
  testing::TempDir dir;
  const std::string noData = "[请注意] HEX文件中没有数据记录，文件未装入，请检查HEX文件";
  const std::string noEnd = "[请注意] HEX文件没有结束记录，文件可能不完整，未装入，请检查HEX文件";
  std::string utf16 = "\xFF\xFE";
  // Builds UTF-16 text: the two-byte mark, then each character followed by a zero byte; the reader
  // finds no data record in it.
  for (char c : std::string(":040010001122334442\r\n:00000001FF\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  // A FIFO has no writer here, so it must be refused by its type before anything tries to read it.
  ASSERT_EQ(::mkfifo(dir.PathOf("pipe.hex").c_str(), 0600), 0);
  // The links point at a device, and they must be refused as not regular files, so the check looks
  // through the link to what it names.
  std::filesystem::create_symlink("/dev/zero", dir.PathOf("zero.hex"));
  std::filesystem::create_symlink("/dev/zero", dir.PathOf("zero.bin"));
  struct Case {
    std::string path;
    std::string box;
  };
  const Case cases[] = {
      {dir.Write("empty.hex", ""), noData},
      {dir.Write("comments.hex", "; built 2026-12-17\n\n"), noData},
      {dir.Write("utf16.hex", utf16), noData},
      {dir.Write("cut.hex", ":040010001122334442\n:04001400"),
       "[请注意] HEX文件第2行的记录有错（记录不完整），文件未装入，请检查HEX文件"},
      {dir.Write("cut_at_a_line.hex", ":040010001122334442\n"), noEnd},
      {dir.PathOf("pipe.hex"), "[请注意] 所选的不是普通文件，未装入：" + dir.PathOf("pipe.hex")},
      {dir.PathOf("zero.hex"), "[请注意] 所选的不是普通文件，未装入：" + dir.PathOf("zero.hex")},
      {dir.PathOf("zero.bin"), "[请注意] 所选的不是普通文件，未装入：" + dir.PathOf("zero.bin")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", c.path, "program"}),
              kBatchFailed)
        << c.path;
    const Lines lines = OutLines();
    // Exactly one line, the message for that case, with nothing on err and no frame sent: the bad
    // file stops the run before the device is touched.
    EXPECT_EQ(lines, Lines({c.box})) << c.path << "\n" << out.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    EXPECT_TRUE(programmer.ReceivedFrames().empty()) << c.path;
  }
}

TEST_F(BatchRun, AByteOrderMarkBeforeTheFirstRecordIsSkipped) {
  testing::TempDir dir;
  const std::string path = dir.Write("bom.hex", "\xEF\xBB\xBF:040000001122334452\n:00000001FF\n");
  // Without --fill, the bytes after the four loaded ones read FF in the reported buffer.
  ASSERT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", path}), kBatchSucceeded)
      << out.str();
  EXPECT_EQ(OutLines().back(),
            "打开编程数据文件操作成功,编程数据缓冲区前6单元为:11 22 33 44 FF FF");
}

TEST_F(BatchRun, ASegmentRecordWrapsWithinItsSegment) {
  testing::TempDir dir;
  // Segment 0000, four bytes from FFFE: two at the top of the segment, two at its start.
  const std::string path =
      dir.Write("wrap.hex", ":020000020000FC\n:04FFFE00A1A2A3A475\n:00000001FF\n");
  // The zero fill means only the four wrapped bytes are non-zero, so a write that missed the wrap
  // would show up.
  ASSERT_EQ(Run({"--simulate", "--device", "ST27C512", "--fill", "0", "--load", path, "program"}),
            kBatchSucceeded)
      << out.str();
  const auto& memory = programmer.Memory(5);
  EXPECT_EQ(memory[0xFFFE], 0xA1);
  EXPECT_EQ(memory[0xFFFF], 0xA2);
  EXPECT_EQ(memory[0x0000], 0xA3);
  EXPECT_EQ(memory[0x0001], 0xA4);
}

// --- saving -----------------------------------------------------------------------------------

TEST_F(BatchRun, ASaveTargetThatCannotBeIsAUsageErrorBeforeAnythingIsSent) {
  testing::TempDir dir;
  struct Case {
    std::string path;
    std::string error;
  };
  // The third path is the temporary directory itself; having no accepted extension, it gets the
  // same error as image.txt.
  const Case cases[] = {
      {dir.PathOf("image.txt"),
       "--save " + dir.PathOf("image.txt") +
           ": the name must end in one of .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin"},
      {dir.PathOf("no/such/image.hex"),
       "--save " + dir.PathOf("no/such/image.hex") + ": no such folder"},
      {dir.PathOf(""),
       "--save " + dir.PathOf("") +
           ": the name must end in one of .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin"},
  };
  for (const Case& c : cases) {
    // The save target is checked while parsing, so the erase before it is never sent.
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "--save", c.path}),
              kBatchUsageError);
    EXPECT_EQ(parse.error, c.error);
    EXPECT_TRUE(programmer.ReceivedFrames().empty());
  }
}

TEST_F(BatchRun, SaveOnAFullDiskLeavesNoFileAndKeepsTheInput) {
  testing::SmallFilesystem disk(8 * 1024);
  // Mounting the small filesystem may not be possible where the test runs; then the test is
  // skipped rather than failed.
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  // A 2048-byte image as HEX takes about 6 KiB: the disk has no room for a second copy.
  const auto image = testing::PatternBytes(2048, 9);
  const std::string input = disk.PathOf("fw.hex");
  ASSERT_TRUE(data::WriteHexFile(input, image));
  std::ifstream before(input, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(before)),
                         std::istreambuf_iterator<char>());

  // Loading a file and saving over it on a disk too full for a second copy must fail and leave the
  // input byte for byte as it was.
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", input, "--save", input}),
            kBatchFailed);
  EXPECT_EQ(OutLines().back(), "[请注意] 写入文件失败（磁盘可能已满），原文件未改动：" + input +
                                   " No space left on device");
  std::ifstream after(input, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
            text);
  // A single file, the input, means the failed save left no partial or temporary file behind.
  EXPECT_EQ(disk.FileCount(), 1u);

  // The 65536-byte image of ST27C512 cannot fit on an 8 KiB disk even as a binary file, so this
  // save fails as well and must leave nothing.
  EXPECT_EQ(Run({"--simulate", "--device", "ST27C512", "--fill", "1", "--save",
                 disk.PathOf("image.bin")}),
            kBatchFailed);
  EXPECT_FALSE(std::filesystem::exists(disk.PathOf("image.bin")));
  EXPECT_EQ(disk.FileCount(), 1u);
}

// --- small points -----------------------------------------------------------------------------

TEST_F(BatchRun, ASavedDeviceThatIsNoneOfTheProgramsIsShownAsStored) {
  // A stored id that no device of this program has is echoed digit for digit in the message, even
  // past the range of an int, and the run stops asking for --device.
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "DeviceID", "99999999999999999999");
  EXPECT_EQ(Run({"--simulate", "online"}), kBatchUsageError);
  EXPECT_EQ(err.str(),
            "corvane_prog: the saved device (99999999999999999999) is not one of this program's; "
            "give --device NAME\n");
}

// --- the table of options ---------------------------------------------------------------------

TEST(CommandLine, HelpListsTheWindowsOptionsAndBatchModesOfEachProgram) {
  struct Case {
    const Edition* edition;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Each edition's help must contain every text in its present list and none in its absent list,
  // as plain substring matches.
  const Case cases[] = {
      {&ProgrammerEdition(),
       {"usage: corvane_prog [--simulate]", "--version", "--port N|PATH", "--no-lock",
        "--lock-level N", "  auto", "129, 130, 143"},
       {"verify-times", "  reset"}},
      {&At29c256Edition(),
       {"--batch", "verify-times N", "--save FILE"},
       {"--no-lock", "--lock-level"}},
      {&P89c61x2Edition(), {"--simulate", "  reset", "--no-erase"}, {"verify-times"}},
  };
  for (const Case& c : cases) {
    const std::string help = CommandLineHelp(*c.edition);
    for (const auto& text : c.present) EXPECT_NE(help.find(text), std::string::npos) << text;
    for (const auto& text : c.absent) EXPECT_EQ(help.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(VersionText(ProgrammerEdition()),
            std::string("corvane_prog ") + CORVANE_VERSION + "\n");
}

// Every option's help starts in the column; a name too long for it has its help on the next line
// (--export-results FILE.csv ran into its text).
TEST(CommandLine, EveryOptionsHelpStartsInTheColumn) {
  // For example "  --port N|PATH" is 15 characters, so its help text must begin at index 22; a
  // head of 22 characters or more must be the whole line, with its help on the next one.
  constexpr std::size_t kColumn = 22;
  const Lines help = SplitLines(CommandLineHelp(ProgrammerEdition()));
  for (const OptionRow& option : CommandLineOptions()) {
    std::string head = "  " + std::string(option.name);
    if (!option.argument.empty()) head += " " + std::string(option.argument);
    // Requiring a space or the end of the line after the head stops "--no-lock" from matching a
    // longer name that starts with it.
    const auto line = std::find_if(help.begin(), help.end(), [&](const std::string& text) {
      return text.starts_with(head + " ") || text == head;
    });
    // CommandLineOptions holds the options of all editions; those not in this edition's help are
    // skipped.
    if (line == help.end()) continue;  // another program's option
    if (head.size() >= kColumn) {
      EXPECT_EQ(*line, head) << "its help goes on the next line";
    } else {
      EXPECT_EQ(line->find_first_not_of(' ', head.size()), kColumn) << *line;
    }
  }
}

// --help in either language names every option the parser takes and every status the programs
// end with (the station's fault, 3, was missing); in English no line is left in Chinese (the
// results store's options were) and none runs past the column's width.
TEST(CommandLine, HelpNamesEveryOptionAndExitStatusInEitherLanguage) {
  // 128 plus the signal number is the shell's exit status for a process ended by that signal; the
  // assert below pins the stopped status to 128 + SIGINT, which is 130.
  const int statuses[] = {kBatchSucceeded, kBatchFailed,  kBatchUsageError, kBatchStationFailed,
                          128 + SIGHUP,    kBatchStopped, 128 + SIGTERM};
  ASSERT_EQ(kBatchStopped, 128 + SIGINT);
  const std::regex han("[\xE3-\xE9]");  // the UTF-8 lead bytes of U+3000 to U+9FFF
  for (const bool english : {false, true}) {
    // The translation lives only for the English pass of the loop, so the Chinese pass runs
    // without it.
    std::optional<translations::EnglishForThisTest> translated;
    if (english) translated.emplace();
    for (const Edition* edition : {&ProgrammerEdition(), &At29c256Edition(), &P89c61x2Edition()}) {
      const std::string help = CommandLineHelp(*edition);
      SCOPED_TRACE(edition->programName + (english ? " in English" : " in Chinese"));
      // The statuses are searched only in the text after the last blank line of the help.
      const std::string statusPart = help.substr(help.rfind("\n\n") + 2);
      for (const int status : statuses) {
        // The \b boundaries keep a short status such as 1 from being found inside a longer number
        // like 130.
        EXPECT_TRUE(
            std::regex_search(statusPart, std::regex("\\b" + std::to_string(status) + "\\b")))
            << status << " in\n"
            << statusPart;
      }
      for (const OptionRow& option : CommandLineOptions()) {
        if (!Offered(option, *edition)) continue;
        // The help lists -h together with --help, so that is the text searched for.
        const std::string name = option.name == "-h" ? "--help, -h" : std::string(option.name);
        EXPECT_NE(help.find("\n  " + name), std::string::npos) << name;
      }
      if (!english) continue;
      for (const std::string& line : SplitLines(help)) {
        EXPECT_FALSE(std::regex_search(line, han)) << line;
        // No help line in English may be longer than 94 bytes.
        EXPECT_LE(line.size(), 94u) << line;
      }
    }
  }
}

TEST(CommandLine, EveryNameTheProgramListsIsOneItParses) {
  for (const Edition* edition : {&ProgrammerEdition(), &At29c256Edition(), &P89c61x2Edition()}) {
    std::ostringstream names;
    PrintOptionNames(names, *edition);
    const Lines lines = SplitLines(names.str());
    // --no-lock is offered by every edition except AT29C256, and verify-times only by AT29C256.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "--no-lock"),
              edition == &At29c256Edition() ? 0 : 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "verify-times"),
              edition == &At29c256Edition() ? 1 : 0);
    for (const std::string& name : lines) {
      // The port list is a run of its own: nothing else goes with it.
      std::vector<std::string> args = {name};
      // Every other name is parsed with --batch in front, since without it only the Windows
      // options are taken.
      if (name != "--list-ports") args.insert(args.begin(), "--batch");
      // Each name that needs a value gets the smallest one the parser accepts; --insert and
      // --operator also need a --job.
      if (name == "--lock-level") args.push_back("1");
      if (name == "--fill" || name == "verify-times") args.push_back("2");
      if (name == "--port" || name == "--load") args.push_back("x.hex");
      if (name == "--save") args.push_back("x.hex");
      if (name == "--diff") args.insert(args.end(), {"x.csv", "compare"});
      if (name == "--job" || name == "--export-results") args.push_back("x.json");
      if (name == "--results") args.push_back("sqlite:x.sqlite");
      if (name == "--chips") args.push_back("3");
      if (name == "--insert") args.insert(args.end(), {"stdin", "--job", "x.json"});
      if (name == "--operator") args.insert(args.end(), {"ann", "--job", "x.json"});
      if (name == "--gang") args.push_back("5-8");
      if (name == "--language") args.push_back("en");
      // The first entry of the edition's own device table is always a name that edition knows.
      if (name == "--device") args.push_back(edition->buildDeviceTable().front().DeviceName);
      const BatchParse parse = ParseCommandLine(args, *edition);
      EXPECT_TRUE(parse.options) << edition->programName << " " << name << ": " << parse.error;
    }
  }
}

TEST(CommandLine, WithoutBatchOnlyTheWindowsOptionsAreTaken) {
  const Edition& edition = ProgrammerEdition();
  EXPECT_TRUE(ParseCommandLine({"--simulate"}, edition).options->simulate);
  EXPECT_TRUE(ParseCommandLine({"--version"}, edition).options->version);
  EXPECT_TRUE(ParseCommandLine({"-h"}, edition).options->help);
  // Batch-only options and commands are refused without --batch, each with its own message rather
  // than the unknown-option one.
  EXPECT_EQ(ParseCommandLine({"--load", "x.hex"}, edition).error, "--load works only with --batch");
  EXPECT_EQ(ParseCommandLine({"erase"}, edition).error, "commands are for --batch: erase");
  EXPECT_EQ(ParseCommandLine({"--frob"}, edition).error, "unknown option --frob");
  const BatchParse batch = ParseCommandLine({"--simulate", "--batch", "erase"}, edition);
  ASSERT_TRUE(batch.options);
  EXPECT_TRUE(batch.options->batch);
  EXPECT_EQ(batch.options->commands.size(), 1u);
}

TEST_F(BatchRun, LoadAndSaveTakeAnAddressAfterAnAt) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: parses
  };
  const Case cases[] = {
      {{"--load", "a.bin@0x8000"}, ""},
      {{"--load", "me@host.hex"}, ""},
      {{"--load", "a.bin@80x0"},
       "--load a.bin@80x0: the address is decimal, or hexadecimal after 0x or &H"},
      {{"--save", "a.s19@0x100:16"}, ""},
      {{"--save", "a.s19@0x100"},
       "--save a.s19@0x100: give @START:LENGTH, each decimal, or hexadecimal after 0x or &H"},
      {{"--save", "a.s19@0:0"},
       "--save a.s19@0:0: give @START:LENGTH, each decimal, or hexadecimal after 0x or &H"},
  };
  for (const Case& c : cases) {
    const BatchParse parse = ParseBatchArguments(c.args, *edition);
    EXPECT_EQ(parse.error, c.error) << c.args[1];
  }
  // The address after @ becomes the load offset and is removed from the file name.
  EXPECT_EQ(ParseBatchArguments({"--load", "a.bin@0x8000"}, *edition).options->loadOffset, 0x8000u);
  EXPECT_EQ(*ParseBatchArguments({"--load", "me@host.hex"}, *edition).options->load, "me@host.hex");
}

TEST_F(BatchRun, ARangeBeyondTheDeviceSavesNothingAndFails) {
  const auto path = TempFile("range.s19").string();
  std::filesystem::remove(path);
  // 0x700 + 0x200 ends at 0x900, past the 2048 (0x800) bytes of the device, so nothing is written;
  // 0x700 + 0x100 ends at exactly 0x800 and fits.
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--save", path + "@0x700:0x200"}),
            kBatchFailed);
  EXPECT_EQ(OutLines().back(), "[请注意] 保存的地址范围超出器件的最大地址范围，文件未写入");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--save", path + "@0x700:0x100"}),
            kBatchSucceeded);
  std::ifstream in(path);
  std::string first;
  // getline keeps the '\r' of a CRLF line, so the expected first record ends with it.
  std::getline(in, first);
  EXPECT_EQ(first, "S0190000636F7276616E655F70726F6720415438394332303531B0\r")
      << "the header names the program and the device";
}

}  // namespace
}  // namespace corvane::app
