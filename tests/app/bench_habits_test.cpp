// The bench habits of the core: the operation log, saving the buffer, the recent files, loading
// a file given by path, the buffer checksum and the transfer times.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../data/temp_dir.h"
#include "app/commands/commands.h"
#include "app/commands/save_command.h"
#include "app/reports/buffer_report.h"
#include "app/reports/operation_log.h"
#include "app/reports/transfer_time.h"
#include "app/session/device_setup.h"
#include "app/session/file_history.h"
#include "data/bin_file.h"
#include "data/hex_file.h"
#include "data/hex_text.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "protocol/frames.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using corvane::testing::PatternBytes;
using corvane::testing::TempDir;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// Passed as the first key to the memory settings when reading back the recent-file entries, with
// "Corvane" or "SysInfo" as the section.
constexpr const char* kTitle = "Corvane仿真编程器KRT520";

// Keeps only the texts of the entries, in log order, so tests can compare what was said without
// the times.
std::vector<std::string> LogTexts(const OperationLog& log) {
  std::vector<std::string> texts;
  for (const LogEntry& entry : log.Entries()) texts.push_back(entry.text);
  return texts;
}

// Opens in binary mode so the bytes come back as written and can be compared with the source
// image; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- the operation log ------------------------------------------------------------------------

TEST(OperationLogModel, KeepsTheNewestTenThousandLinesInOrder) {
  OperationLog log;
  int added = 0;
  log.onAdded = [&](const LogEntry&) { ++added; };
  for (int i = 0; i < 10005; ++i) log.Add("00:00:00", "line " + std::to_string(i));
  ASSERT_EQ(log.Entries().size(), 10000u);
  EXPECT_EQ(log.Entries().front().text, "line 5");
  EXPECT_EQ(log.Entries().back().text, "line 10004");
  EXPECT_EQ(added, 10005);

  bool cleared = false;
  // The handler is set only after the adds, so only Clear can set the flag.
  log.onCleared = [&] { cleared = true; };
  log.Clear();
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_TRUE(cleared);
}

TEST(OperationLogModel, ABoxTextOverSeveralLinesIsOneLogLine) {
  OperationLog log;
  // A "\r\n" break becomes one space, and the blank line in "a\n\nb" also collapses to one space;
  // Text puts two spaces after the time and ends every entry with "\n".
  log.Add("12:00:00", "校验出错,Addr is 0\r\n请检查器件是否已加密。");
  log.Add("12:00:01", "a\n\nb");
  EXPECT_EQ(log.Text(),
            "12:00:00  校验出错,Addr is 0 请检查器件是否已加密。\n"
            "12:00:01  a b\n");
}

TEST(OperationLogModel, TimesOfDay) {
  EXPECT_EQ(TimeOfDayText(0), "00:00:00");
  // 47109999 ms is 13:05:09.999; the milliseconds are dropped, not rounded up to 13:05:10.
  EXPECT_EQ(TimeOfDayText(((13 * 60 + 5) * 60 + 9) * 1000LL + 999), "13:05:09");
  // 86461000 ms is one whole day plus 61 seconds, so only 00:01:01 is left.
  EXPECT_EQ(TimeOfDayText(24LL * 3600 * 1000 + 61000), "00:01:01") << "wraps at midnight";
  // This reads the real clock, so only the hh:mm:ss width of 8 characters can be checked.
  EXPECT_EQ(LocalTimeOfDay().size(), 8u);
}

TEST(OperationLogModel, ABoxShowsItsTitleAndTheAnswerToAQuestion) {
  // The title is put in 【】 exactly as given, trailing space included, and an OK answer adds
  // nothing.
  EXPECT_EQ(MessageLogText({"无效的文件扩展名", "请注意 ", MessageIcon::Error, MessageButtons::Ok},
                           MessageAnswer::Ok),
            "【请注意 】无效的文件扩展名");
  // A question box records the chosen answer after the text, here No as （选择：否）.
  EXPECT_EQ(MessageLogText({"读取到的设备特征字与编程器件不符，是否退出？", "请选择",
                            MessageIcon::Question, MessageButtons::YesNo},
                           MessageAnswer::No),
            "【请选择】读取到的设备特征字与编程器件不符，是否退出？（选择：否）");
}

// The log over a whole session: fake protocol, recording view underneath.
struct LoggedSession {
  // Members are built in declaration order, so fixture and log exist before logged wraps them and
  // logged exists before session is given it; reordering the fields would hand them unbuilt
  // objects. The clock lambda reads the fake clock, so log times are predictable.
  LoggedSession()
      : logged(fixture.view, log, [this] { return TimeOfDayText(fixture.timing.clock.NowMs()); }),
        session(ProgrammerEdition(), Machine{logged, fixture.port, fixture.timing.timing(),
                                             fixture.settings, fixture.beeper}) {}

  testing::SessionFixture fixture;
  OperationLog log;
  LoggingView logged;
  Session session;
};

// Every call must reach the recording view unchanged; the log keeps the operation line, the box
// with its answer and the note, but not the system-information tip.
TEST(LoggingViewPath, PassesEverythingOnAndKeepsLinesBoxesAndNotes) {
  LoggedSession s;
  s.fixture.view.answers = {MessageAnswer::Yes};
  s.logged.SetOperationLine("开始擦除芯片");
  EXPECT_EQ(s.logged.ShowMessage({"问题", "请选择", MessageIcon::Question, MessageButtons::YesNo}),
            MessageAnswer::Yes);
  s.logged.AddLogNote("备注");
  s.logged.SetSysInformationTip("提示");
  EXPECT_EQ(s.fixture.view.calls,
            (std::vector<std::string>{"op: 开始擦除芯片", "box[请选择|question|yesno]: 问题",
                                      "note: 备注", "sysinfo.tip: 提示"}));
  EXPECT_EQ(LogTexts(s.log),
            (std::vector<std::string>{"开始擦除芯片", "【请选择】问题（选择：是）", "备注"}));
}

// 自动 on the in-process programmer: afterwards the log shows each step and that it passed.
class LoggedAutoExec : public ::testing::Test {
 protected:
  void SetUp() override {
    session.device.SelectedDeviceIndex = 13;  // AT89S51
    InitSysForNewDevice(session);
    // Opens port 1 on the emulated port, so commands reach the in-process programmer.
    ASSERT_TRUE(session.commPort.InitCommPort(1));
    const std::vector<std::uint8_t> image = PatternBytes(4096, 9);
    // The 4096-byte pattern fills the whole AT89S51 capacity; clearing the log afterwards keeps
    // the setup's own lines out of the expected list.
    std::copy(image.begin(), image.end(), session.buffer.data());
    log.Clear();
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  // The port is declared after timing and programmer, which it refers to, so it is built after
  // them.
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  testing::RecordingDialogs dialogs;
  OperationLog log;
  // Declared after view and log and before session, which is built on it.
  LoggingView logged{view, log, [this] { return TimeOfDayText(timing.clock.NowMs()); }};
  Session session{ProgrammerEdition(), Machine{logged, port, timing.timing(), settings, beeper}};
};

TEST_F(LoggedAutoExec, EveryStepAndItsOutcomeInOrderWithTheirTimes) {
  // Execute returning true says only that the command was run; the log lines below say whether
  // each step passed.
  ASSERT_TRUE(Execute(session, dialogs, Command::AutoExec));
  // The programming line quotes the buffer's first six cells, so the expected text is taken from
  // the same buffer.
  const std::string head = data::BufferHeadBytes(session.buffer);
  EXPECT_EQ(LogTexts(log), (std::vector<std::string>{
                               "开始执行自动编程操作......",
                               "开始读取设备特征字......",
                               "读取到的设备特征字为:1E 51 06",
                               "开始进行芯片擦除操作......",
                               "芯片擦除操作成功。",
                               "开始查空操作",
                               "器件为空",
                               "开始进行编程操作...编程缓冲区的起始6单元为:" + head,
                               "编程操作成功.",
                               "开始进行编程数据的校验操作......",
                               "校验通过。",
                               "进行 3 级加密",
                               "3 级加密操作成功。",
                           }));
  // hh:mm:ss texts have a fixed width, so string order is time order; starting from 00:00:00 lets
  // the first entry pass, and any later entry earlier than the one before fails.
  std::string previous = "00:00:00";
  for (const LogEntry& entry : log.Entries()) {
    EXPECT_GE(entry.time, previous) << entry.text;
    previous = entry.time;
  }
}

TEST_F(LoggedAutoExec, AFailedStepIsTheLastLineWithTheBoxBeforeIt) {
  // The emulator answers the erase command with a program error, so the automatic run stops at its
  // first programming step after the signature.
  programmer.knobs.faultCommand = protocol::kEraseCommand;
  programmer.knobs.errorNumber = emulator::kErrProgram;
  // A failed step still counts as a command that ran, so Execute returns true.
  ASSERT_TRUE(Execute(session, dialogs, Command::AutoExec));
  const std::vector<std::string> texts = LogTexts(log);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.back(), "芯片擦除操作失败!");
  // rfind with position 0 tests only for a leading 【, the mark of a logged box.
  EXPECT_EQ(texts[texts.size() - 2].rfind("【", 0), 0u) << "the programmer's box is kept";
}

// --- saving -----------------------------------------------------------------------------------

class SaveCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    session().device.SelectedDeviceIndex = 13;  // AT89S51, 4096 bytes
    InitSysForNewDevice(session());
    image = PatternBytes(4096, 2);
    std::copy(image.begin(), image.end(), session().buffer.data());
    // Cell 4096 is just past the 4096-byte capacity, so finding 0xAB in a saved file would mean
    // too much was written.
    session().buffer[4096] = 0xAB;  // beyond the device: never saved
    view().Clear();
  }

  Session& session() { return fixture.session; }
  platform::fakes::RecordingView& view() { return fixture.view; }

  testing::SessionFixture fixture;
  testing::RecordingDialogs dialogs;
  TempDir dir;
  std::vector<std::uint8_t> image;
};

TEST_F(SaveCommand, WritesTheDeviceCapacityAsHexOrBinaryAndRemembersTheFolder) {
  // The upper-case extension still saves as Intel hex, as the read-back below shows.
  const std::string hex = dir.PathOf("out.HEX");
  const std::string bin = dir.PathOf("out.bin");
  dialogs.saveAnswers = {hex, bin};
  ASSERT_TRUE(Execute(session(), dialogs, Command::SaveFile));
  EXPECT_EQ(dialogs.saveRequests[0].title, "保存");
  EXPECT_EQ(dialogs.saveRequests[0].filter,
            "Hex文件(*.hex *.ihx);;S记录文件(*.s19 *.s28 *.s37 *.srec *.mot);;Bin文件(*.bin)");
  // With no folder yet, the dialog starts at the device name with the .hex extension.
  EXPECT_EQ(dialogs.saveRequests[0].startPath, "AT89S51.hex") << "no folder remembered yet";
  EXPECT_EQ(view().operationLines,
            (std::vector<std::string>{"开始执行保存文件操作...",
                                      "保存文件操作成功,4096字节已写入" + hex}));

  // The second dialog answer, the .bin path, is used by this call.
  ASSERT_TRUE(SaveFileCommand(session(), dialogs));
  EXPECT_EQ(dialogs.saveRequests[1].startPath, dir.PathOf("AT89S51.hex"))
      << "the dialog opens where the last file went";
  EXPECT_EQ(ReadAll(bin), std::string(image.begin(), image.end()));

  data::DataBuff back;
  // Reading allows up to 8192 bytes, so any data past the capacity would show at cell 4096, which
  // stays 0xFF.
  EXPECT_EQ(data::ReadHexFile(hex, back, 8192).outcome, data::HexReadOutcome::EndRecord);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), back.data()));
  EXPECT_EQ(back[4096], 0xFF) << "nothing beyond the capacity";

  // Newest first: the .bin saved second comes before the .hex.
  EXPECT_EQ(RecentFiles(session()), (std::vector<std::string>{bin, hex}));
  EXPECT_TRUE(view().messages.empty());
}

TEST_F(SaveCommand, CancelledWrongNameOrFailedWrite) {
  // The three answers are used in order: cancel, an unsupported extension, a folder that does not
  // exist.
  dialogs.saveAnswers = {std::nullopt, dir.PathOf("out.txt"), dir.PathOf("gone/out.hex")};
  EXPECT_FALSE(SaveFileCommand(session(), dialogs));
  EXPECT_EQ(view().operationLine, "保存文件操作已取消");
  EXPECT_TRUE(view().messages.empty());

  EXPECT_FALSE(SaveFileCommand(session(), dialogs));
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text,
            "无效的文件扩展名\r\n只接受 .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin 文件");
  // This title has a trailing space and the write-failure title does not; both are compared
  // exactly.
  EXPECT_EQ(view().messages[0].title, "请注意 ");
  EXPECT_EQ(view().operationLine, "保存文件操作失败!");

  EXPECT_FALSE(SaveFileCommand(session(), dialogs));
  ASSERT_EQ(view().messages.size(), 2u);
  EXPECT_EQ(view().messages[1].text, "无法写入文件：" + dir.PathOf("gone/out.hex") +
                                         "\r\n文件夹不存在：" + dir.PathOf("gone"));
  EXPECT_EQ(view().messages[1].title, "请注意");
  EXPECT_EQ(view().messages[1].icon, MessageIcon::Error);
  EXPECT_EQ(view().operationLine, "保存文件操作失败!");
  // Failed and cancelled saves leave the recent list and the remembered folder empty.
  EXPECT_TRUE(RecentFiles(session()).empty());
  EXPECT_TRUE(LastFolder(session()).empty());
}

TEST(SaveCommandBootLoader, TheBootLoaderProgramSavesItsSixtyFourKiB) {
  testing::SessionFixture fixture(P89c61x2Edition());
  testing::RecordingDialogs dialogs;
  TempDir dir;
  fixture.session.device.SelectedDeviceIndex = 24;
  InitSysForNewDevice(fixture.session);
  dialogs.saveAnswers = {dir.PathOf("p89.bin")};
  ASSERT_TRUE(Execute(fixture.session, dialogs, Command::SaveFile));
  // The file is 65536 bytes for device 24 in this edition.
  EXPECT_EQ(std::filesystem::file_size(dir.PathOf("p89.bin")), 65536u);
}

// --- recent files, loading by path, checksums -------------------------------------------------

TEST(RecentFileList, NewestFirstNoTwiceAtMostSixInOurOwnSection) {
  testing::SessionFixture fixture;
  Session& session = fixture.session;
  // After eight files the list keeps f8 down to f3, since f2 and f1 fall off at six; saving f5
  // again moves it to the front without a second copy.
  for (int i = 1; i <= 8; ++i) RememberFile(session, "/w/f" + std::to_string(i) + ".hex");
  RememberFile(session, "/w/f5.hex");
  EXPECT_EQ(RecentFiles(session),
            (std::vector<std::string>{"/w/f5.hex", "/w/f8.hex", "/w/f7.hex", "/w/f6.hex",
                                      "/w/f4.hex", "/w/f3.hex"}));
  // The remembered folder is the directory of the newest file.
  EXPECT_EQ(LastFolder(session), "/w");
  EXPECT_EQ(fixture.settings.Get(kTitle, "Corvane", "RecentFile1"), "/w/f5.hex");
  // The entries are written under "Corvane", not "SysInfo".
  EXPECT_FALSE(fixture.settings.Get(kTitle, "SysInfo", "RecentFile1"));

  // Forgetting removes one entry and does not bring back a dropped one, so five remain.
  ForgetRecentFile(session, "/w/f8.hex");
  EXPECT_EQ(RecentFiles(session), (std::vector<std::string>{"/w/f5.hex", "/w/f7.hex", "/w/f6.hex",
                                                            "/w/f4.hex", "/w/f3.hex"}));
}

class LoadByPath : public ::testing::Test {
 protected:
  void SetUp() override {
    session().device.SelectedDeviceIndex = 13;  // AT89S51, 4096 bytes
    InitSysForNewDevice(session());
    view().Clear();
  }
  Session& session() { return fixture.session; }
  platform::fakes::RecordingView& view() { return fixture.view; }

  testing::SessionFixture fixture;
  testing::RecordingDialogs dialogs;
  TempDir dir;
};

TEST_F(LoadByPath, LoadsAsTheOpenCommandAndReportsTheChecksum) {
  const std::string path = dir.Write("image.bin", std::string("123456789"));
  // Loads the path directly, without a file dialog, yet reports like the open command.
  ASSERT_TRUE(ExecuteLoad(session(), path));
  EXPECT_EQ(view().operationLines.front(), "开始执行打开文件操作...");
  EXPECT_EQ(view().operationLine,
            "打开编程数据文件操作成功,编程数据缓冲区前6单元为:31 32 33 34 35 36");
  EXPECT_EQ(session().sysInfo.SysInfoFileName, path);
  // "123456789" then 4087 bytes of 0xFF.
  const std::string checksum = BufferChecksumText(session());
  // The same checksum text goes to the log as a note and to the system-information tip.
  EXPECT_EQ(view().logNotes, std::vector<std::string>{checksum});
  EXPECT_EQ(view().sysInformationTip, checksum);
  EXPECT_EQ(checksum.rfind("缓冲区校验和(4096字节):累加和 ", 0), 0u) << checksum;
  EXPECT_EQ(RecentFiles(session()), std::vector<std::string>{path});
}

TEST_F(LoadByPath, AFileThatIsGoneIsSaidAndLeavesTheList) {
  const std::string path = dir.PathOf("gone.hex");
  RememberFile(session(), path);
  // The load still counts as run; the missing file is reported in a box and removed from the
  // recent list.
  ASSERT_TRUE(ExecuteLoad(session(), path));
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text, "找不到文件：" + path);
  EXPECT_EQ(view().messages[0].title, "请注意");
  EXPECT_TRUE(RecentFiles(session()).empty());
  // No checksum is noted, since the buffer was not loaded.
  EXPECT_TRUE(view().logNotes.empty());
}

TEST_F(LoadByPath, ABadExtensionGetsTheOpenCommandsMessage) {
  const std::string path = dir.Write("notes.txt", std::string("x"));
  ASSERT_TRUE(ExecuteLoad(session(), path));
  ASSERT_EQ(view().messages.size(), 1u);
  EXPECT_EQ(view().messages[0].text,
            "无效的文件扩展名\r\n只接受 .hex, .ihx, .s19, .s28, .s37, .srec, .mot, .bin 文件");
  EXPECT_TRUE(RecentFiles(session()).empty());
}

TEST_F(LoadByPath, RefusedWhileACommandRuns) {
  // While a command runs the load is refused before anything reaches the view.
  session().commandRunning = true;
  EXPECT_FALSE(ExecuteLoad(session(), dir.Write("image.bin", std::string("x"))));
  EXPECT_TRUE(view().calls.empty());
}

TEST_F(LoadByPath, TheChecksumFollowsAnOpenAndASuccessfulReadOnly) {
  const std::string path = dir.Write("image.bin", std::string(16, '\x01'));
  view().fileAnswers = {path};
  ASSERT_TRUE(Execute(session(), dialogs, Command::OpenFile));
  ASSERT_EQ(view().logNotes.size(), 1u);
  // 16 bytes of 0x01, then 0xFF to the end of the 4096-byte device.
  EXPECT_EQ(view().logNotes[0], "缓冲区校验和(4096字节):累加和 E020,CRC-32 9CAA398C");

  // Matching the fake protocol's signature lets the read go on past the signature check.
  session().device.ExpectedSignature = fixture.protocol->signature;
  fixture.protocol->read = false;
  ASSERT_TRUE(Execute(session(), dialogs, Command::Read));
  EXPECT_EQ(view().logNotes.size(), 1u) << "a failed read reports nothing";
  fixture.protocol->read = true;
  ASSERT_TRUE(Execute(session(), dialogs, Command::Read));
  EXPECT_EQ(view().logNotes.size(), 2u);
}

TEST_F(LoadByPath, AFillOrAnotherDeviceRefreshesTheTipButLogsNothing) {
  // "&H01" fills the buffer with 0x01, so 4096 cells sum to 4096 = 0x1000.
  view().textAnswers = {std::string("&H01")};
  ASSERT_TRUE(Execute(session(), dialogs, Command::FillBuffer));
  EXPECT_EQ(view().sysInformationTip.rfind("缓冲区校验和(4096字节):累加和 1000,CRC-32 ", 0), 0u)
      << view().sysInformationTip;
  // AT89C2051's 2048 cells still hold 0x01 and sum to 2048 = 0x0800.
  dialogs.selectIndex = 0;  // AT89C2051, 2048 bytes
  ASSERT_TRUE(Execute(session(), dialogs, Command::SelectDevice));
  EXPECT_EQ(view().sysInformationTip.rfind("缓冲区校验和(2048字节):累加和 0800,", 0), 0u)
      << view().sysInformationTip;
  // Neither the fill nor the device change adds a log note; only the tip changes.
  EXPECT_TRUE(view().logNotes.empty());
}

// --- transfer times ---------------------------------------------------------------------------

TEST(TransferTimes, ElapsedAndRemainingOnceASecondHasPassed) {
  // Each case gives the milliseconds after Start and the progress value out of the total of 100.
  struct Case {
    std::int64_t atMs;
    int value;
    const char* text;
  };
  // 3725000 ms is 1 h 2 min 5 s, so hours appear; at 2000 ms and 25 of 100, 2 s for a quarter
  // leaves 6 s; at 1000 ms with value 0 no rate exists, so the text is empty.
  const Case cases[] = {
      {500, 10, ""},  // too soon: the dump's progress shows no times
      {1000, 0, ""},
      {2000, 25, "已用 0:02，剩余 0:06"},
      {12000, 50, "已用 0:12，剩余 0:12"},
      {61500, 99, "已用 1:01，剩余 0:01"},
      {3725000, 50, "已用 1:02:05，剩余 1:02:05"},
      {20000, 100, "已用 0:20"},
  };
  for (const Case& c : cases) {
    TransferTime time;
    // Every case starts at 1000 ms with a total of 100, so Text is given that start plus the
    // offset.
    time.Start(1000, 100);
    EXPECT_EQ(time.Text(1000 + c.atMs, c.value), c.text) << c.atMs << " " << c.value;
  }
}

}  // namespace
}  // namespace corvane::app
