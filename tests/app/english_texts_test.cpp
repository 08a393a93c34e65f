/*
 * Checks the English translations of messages built from several values: the load refusals of
 * OpenFileCommand and LoadProgramFile, the skipped-line notes of a HEX load, the system
 * information after InitSysForNewDevice, the message log line, and the failure texts of
 * TellFailure. The fixture holds an EnglishForThisTest, a SessionFixture whose device capacity it
 * sets to 32768, and a TempDir the test files are written into. The last pair of tests checks
 * hexadecimal addresses and the wording of questions under English, and that without the
 * translator the same failure keeps its decimal address.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "../data/temp_dir.h"
#include "../platform/english_translator.h"
#include "app/commands/file_commands.h"
#include "app/failure/failure_report.h"
#include "app/reports/operation_log.h"
#include "app/session/device_setup.h"
#include "app/texts/common_texts.h"
#include "app/texts/device_command_texts.h"
#include "app/texts/file_texts.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using corvane::testing::PatternBytes;
using corvane::testing::TempDir;
using corvane::translations::EnglishForThisTest;

// True when any byte sequence of the class below appears; the system information test uses it to
// show that no untranslated Chinese is left.
bool HasCjk(const std::string& text) {
  // Any character of three UTF-8 bytes from U+2E80 on: CJK and the full-width forms.
  return std::regex_search(text, std::regex("[\xE2][\xBA-\xBF]|[\xE3-\xEF]"));
}

// The sentences put together from several values: in English each value lands where the
// translation puts it, and nothing of the Chinese is left.
struct EnglishTexts : ::testing::Test {
  // 32768 is the capacity every refusal below is measured against: the 40000-byte file exceeds it,
  // and from 0x7FF0 (32752) the room left is 32768 − 32752 = 16 bytes.
  EnglishTexts() { session().device.DeviceCapacity = 32768; }

  Session& session() { return fixture.session; }
  platform::fakes::RecordingView& view() { return fixture.view; }

  // Clears the view, queues `path` as the file dialog's answer, runs the open command and returns
  // the first box's text, or an empty string when no box was shown; the clear keeps an earlier
  // call's box out of messages[0].
  std::string OpenBoxText(const std::string& path) {
    view().Clear();
    view().fileAnswers.push_back(path);
    OpenFileCommand(session(), text::Tr(session().edition.hexAddressText));
    return view().messages.empty() ? std::string() : view().messages[0].text;
  }

  // Declared first, so it is constructed before the fixture and the temporary folder and destroyed
  // after them.
  EnglishForThisTest english;
  testing::SessionFixture fixture;
  TempDir dir;
};

TEST_F(EnglishTexts, ALoadRefusedSaysItsNumbersAndNamesInTheirPlaces) {
  EXPECT_EQ(OpenBoxText(dir.Write("big.bin", PatternBytes(40000))),
            "The BIN file has 40000 bytes, more than the device's 32768 bytes; file not loaded, "
            "check the BIN file");
  // The file's word twice, the record's fault inside.
  EXPECT_EQ(OpenBoxText(dir.Write("bad.hex",
                                  ":0400000001020304F2\r\n:0400040005060708DE\r\n"
                                  ":04000800090A0B0CCB\r\n")),
            "Bad record in HEX file line 3 (bad checksum); file not loaded, check the HEX file");
  // messages[0] is the box of the HEX load, since each OpenBoxText call clears the view first.
  EXPECT_EQ(view().messages[0].title, "Note");
  EXPECT_EQ(OpenBoxText(dir.Write("a.txt", "x")),
            "Invalid file extension\r\nOnly .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin files "
            "are accepted");
}

// At an offset the room is what is left from there, the offset in hexadecimal with 0x; no
// count reads "1 bytes".
TEST_F(EnglishTexts, ABinaryAtAnOffsetIsMeasuredAgainstTheRoomLeft) {
  // Cleared so the count below holds only this load's boxes.
  view().Clear();
  // 17 bytes at 0x7FF0 need one more than the 16 left before the 32768-byte end, so nothing is
  // loaded.
  EXPECT_EQ(LoadProgramFile(session(), dir.Write("b.bin", PatternBytes(17)),
                            text::Tr(session().edition.hexAddressText), 0xFF, 0x7FF0),
            LoadOutcome::NotLoaded);
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text,
            "The BIN file has 17 bytes; from 0x7FF0 to the device's end there is room for 16; "
            "file not loaded, check the BIN file");
  view().Clear();
  // Two bytes at 0x7FFF leave room for 1, and the text must say "room for 1", never "1 bytes".
  EXPECT_EQ(LoadProgramFile(session(), dir.Write("c.bin", PatternBytes(2)),
                            text::Tr(session().edition.hexAddressText), 0xFF, 0x7FFF),
            LoadOutcome::NotLoaded);
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text,
            "The BIN file has 2 bytes; from 0x7FFF to the device's end there is room for 1; "
            "file not loaded, check the BIN file");
}

TEST_F(EnglishTexts, ALoadThatSkippedLinesCountsThemInEnglish) {
  const std::string box = OpenBoxText(
      dir.Write("notes.hex",
                ":0400000001020304F2\r\nnote\r\nmore\r\n:00000001FF\r\n:0400040005060708DE\r\n"));
  EXPECT_EQ(box,
            "HEX file line 2 is not a record, skipped: note (2 lines are not records)\r\n"
            "The end record on HEX file line 4 ended the load; records after it, from line 5, not "
            "loaded: 1\r\nCheck the HEX file");
  EXPECT_EQ(view().operationLines.back(),
            "Program data file opened, first 6 bytes of the buffer: 01 02 03 04 FF FF");
}

TEST_F(EnglishTexts, TheSystemInformationLinesUpTheTranslatedClass) {
  session().device.SelectedDeviceIndex = 13;  // AT89S51, a microcontroller
  InitSysForNewDevice(session());
  // InitSysForNewDevice writes the system information into the view; the device line is searched
  // for whole, with a CRLF on each side.
  const std::string& info = view().sysInformation;
  // Padded to the widest class, "Programmable logic", and one blank.
  EXPECT_NE(info.find("\r\nDevice class: Microcontroller     Maker: Atmel  Device: AT89S51\r\n"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("Serial port: Com"), std::string::npos) << info;
  EXPECT_FALSE(HasCjk(info)) << info;
}

TEST_F(EnglishTexts, TheLogNamesTheAnswerToAQuestion) {
  // The log line gives the title in brackets, the text, and the answer the box got.
  EXPECT_EQ(MessageLogText({"Go on?", "Question", platform::MessageIcon::Question,
                            platform::MessageButtons::YesNo},
                           platform::MessageAnswer::No),
            "[Question] Go on? (answer: No)");
}

}  // namespace
}  // namespace corvane::app

namespace corvane::app {
namespace {

// The English read as an English engineer expects: addresses in hexadecimal with 0x (the
// Chinese keep their decimal), Yes stops the command, no six-dot ellipses.
TEST(EnglishFailureTexts, AddressesAreHexadecimalAndQuestionsSayWhatYesDoes) {
  // This test's own translator: the texts below come out in English only while it lives.
  const EnglishForThisTest english;
  link::Failure mismatch =
      link::MakeFailure(link::FailureKind::VerifyMismatch, link::Notice::VerifyMismatch);
  // 300 is 0x012C, written with four hexadecimal digits.
  mismatch.address = 300;
  EXPECT_EQ(TellFailure(mismatch, "t").message.text,
            "Verify error at address 0x012C\r\nCheck whether the device is locked.");
  link::Failure written =
      link::MakeFailure(link::FailureKind::DeviceError, link::Notice::WriteError);
  // 256 comes out as 0x0100.
  written.address = 256;
  written.number = 5;
  EXPECT_EQ(TellFailure(written, "t").message.text,
            "Writing the program data failed, error number: 5\r\nAt address: 0x0100");
  // Formatted with "1" as its first value, kDifferentText must not contain "1 bytes".
  EXPECT_EQ(text::Format(kDifferentText, {"1", "00000010", "00000010", ""}).find("1 bytes"),
            std::string::npos);
  EXPECT_NE(text::Tr(kAutoSignatureQuestionText).find("Stop this command?"), std::string::npos);
  EXPECT_EQ(text::Tr(kAutoEraseStartText).find("......"), std::string::npos);
  EXPECT_EQ(text::Tr(kAttentionTitle), "Note");
}

// No translator here, so the same failure keeps the decimal 300 of the Chinese text.
TEST(EnglishFailureTexts, TheChineseKeepTheirDecimalAddresses) {
  link::Failure mismatch =
      link::MakeFailure(link::FailureKind::VerifyMismatch, link::Notice::VerifyMismatch);
  mismatch.address = 300;
  EXPECT_EQ(TellFailure(mismatch, "t").message.text,
            "校验出错,Addr is 300\r\n请检查器件是否已加密。");
}

}  // namespace
}  // namespace corvane::app
