// Every fault the emulated programmer and boot loader can show, met by the real programs in
// batch mode over a pseudo-terminal: what the user reads, the exit status, what went down the
// line (the --verbose trace), and a second run on the same emulator once the fault is spent.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

using Lines = std::vector<std::string>;

struct BatchRun {
  int exitCode = -1;
  Lines lines;                                     // stdout
  std::vector<std::vector<std::uint8_t>> written;  // each "->" chunk of the trace
  std::string errors;                              // stderr, for failure output
};

std::vector<std::uint8_t> HexBytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::istringstream words(text);
  std::string word;
  while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
  return bytes;
}

// `program --batch --port <link> --verbose arguments...`, with settings in a home of its own.
BatchRun RunBatch(const std::string& program, const std::string& link,
                  const QStringList& arguments) {
  QTemporaryDir home;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path());
  process.setProcessEnvironment(environment);
  process.setProgram(QString::fromStdString(BinaryPath(program)));
  process.setArguments(QStringList{"--batch", "--port", QString::fromStdString(link), "--verbose"} +
                       arguments);
  process.start();
  BatchRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) run.lines.push_back(line.toStdString());
  }
  run.errors = process.readAllStandardError().toStdString();
  std::istringstream trace(run.errors);
  std::string line;
  while (std::getline(trace, line)) {
    if (line.rfind("-> ", 0) == 0) run.written.push_back(HexBytes(line.substr(3)));
  }
  return run;
}

// The command code (byte 2) of every frame written.
std::vector<int> CommandCodes(const BatchRun& run) {
  std::vector<int> codes;
  for (const auto& frame : run.written) codes.push_back(frame.size() > 2 ? frame[2] : -1);
  return codes;
}

// Every record written to the boot loader, without the handshake's and the display's "U"s.
Lines Records(const BatchRun& run) {
  Lines records;
  for (const auto& chunk : run.written) {
    std::string text(chunk.begin(), chunk.end());
    if (text != "U") records.push_back(text);
  }
  return records;
}

std::string Describe(const BatchRun& run) {
  std::string text = "exit " + std::to_string(run.exitCode) + "\nstdout:\n";
  for (const auto& line : run.lines) text += "  " + line + "\n";
  // The trace of a whole transfer is long; its end tells what happened.
  const std::size_t keep = 3000;
  text += "stderr (end):\n" +
          (run.errors.size() > keep ? run.errors.substr(run.errors.size() - keep) : run.errors);
  return text;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> Repeat(int code, int times) {
  return std::vector<int>(static_cast<std::size_t>(times), code);
}

// ---------------------------------------------------------------------------------------------
// corvane_prog against the emulated KRT520, device AT89C2051 (2048 bytes, 16 blocks).

constexpr int kSelect = 0x02;
constexpr int kSignature = 0x03;
constexpr int kErase = 0x10;
constexpr int kBlank = 0x11;
constexpr int kProgramBlock = 0x20;
constexpr int kReadBlock = 0x30;
constexpr int kLock = 0x40;
constexpr int kResend = 0x50;
constexpr int kBlocks = 16;

// Erases answer after one short busy frame, so that rows cost no real second.
const QStringList kQuickErase = {"--erase-busy", "1", "--busy-interval", "2"};

// One kind of command, and the one exchange in it that the fault hits.
struct Command {
  std::string name;
  QStringList arguments;
  int faultCode;
  std::optional<int> faultBlock;
  Lines lead;                    // printed before the faulted exchange ends
  Lines done;                    // after it, when it went well
  Lines failed;                  // after the fault's box, when it did not
  std::string errorBox;          // the box of an error reply numbered 6
  std::vector<int> codesBefore;  // frames sent before the faulted one
  std::vector<int> codesDone;    // after it, when it went well
  std::vector<int> codesFailed;  // after it, when it did not (the resends aside)
};

const std::string kSignatureLines = "读取到的设备特征字为:1E 21 FF";
const std::string kZeros = "00 00 00 00 00 00";
const std::string kOnes = "FF FF FF FF FF FF";

std::vector<Command> Commands() {
  const Lines lockRest = {"开始写加密位2", "写加密位2操作成功。", "开始写加密位3",
                          "写加密位3操作成功。"};
  const Lines autoLead = {"开始执行自动编程操作......",
                          "开始读取设备特征字......",
                          kSignatureLines,
                          "开始进行芯片擦除操作......",
                          "芯片擦除操作成功。",
                          "开始查空操作",
                          "器件为空",
                          "开始进行编程操作...编程缓冲区的起始6单元为:" + kZeros};
  return {
      {"Erase",
       {"erase"},
       kErase,
       std::nullopt,
       {"开始擦除芯片"},
       {"擦除操作成功。"},
       {"擦除操作失败!"},
       "[请检查] 擦除操作发生错误，错误号为：6",
       {kSelect, kSignature},
       {},
       {}},
      {"Blank",
       {"blank"},
       kBlank,
       std::nullopt,
       {"开始查空操作"},
       {"完成查空操作"},
       {"完成查空操作"},
       "[请检查] 查空操作发生错误，错误号为：6",
       {kSelect, kSignature},
       {},
       {}},
      // A failed level does not stop the lock command: the other two levels are still written.
      {"Lock",
       {"lock"},
       kLock,
       std::nullopt,
       {"开始写加密位1"},
       Lines{"写加密位1操作成功。"} + lockRest,
       Lines{"写加密位1操作失败!"} + lockRest,
       "[请检查] 加密操作发生错误，错误号为：6",
       {kSelect, kSignature},
       {kLock, kLock},
       {kLock, kLock}},
      {"Program",
       {"program"},
       kProgramBlock,
       3,
       {"开始进行编程操作...编程数据缓冲区的起始6单元为:" + kZeros},
       {"编程操作成功。"},
       {"编程操作失败!"},
       "[请检查] 写编程数据操作发生错误，错误号为：6 出错地址为:384",
       std::vector<int>{kSelect, kSignature} + Repeat(kProgramBlock, 3),
       Repeat(kProgramBlock, kBlocks - 4),
       {}},
      {"Verify",
       {"--fill", "&HFF", "verify"},
       kReadBlock,
       3,
       {"完成填充缓冲区操作,缓冲区前6个单元为:" + kOnes, "开始进行编程数据的校验操作......"},
       {"校验通过。"},
       {"校验失败!"},
       "[请检查] 读编程数据操作发生错误，错误号为：6",
       std::vector<int>{kSelect, kSignature} + Repeat(kReadBlock, 3),
       Repeat(kReadBlock, kBlocks - 4),
       {}},
      {"Read",
       {"read"},
       kReadBlock,
       3,
       {"开始执行读取芯片数据操作"},
       {"读取数据操作成功,读取到的数据区前6单元为:" + kOnes},
       {"读取芯片数据操作失败!"},
       "[请检查] 读编程数据操作发生错误，错误号为：6",
       std::vector<int>{kSelect, kSignature} + Repeat(kReadBlock, 3),
       Repeat(kReadBlock, kBlocks - 4),
       {}},
      // The automatic sequence stops at its failed step: no verify and no lock after it.
      {"Auto",
       {"--no-lock", "auto"},
       kProgramBlock,
       3,
       autoLead,
       {"编程操作成功.", "开始进行编程数据的校验操作......", "校验通过。"},
       {"编程操作失败!"},
       "[请检查] 写编程数据操作发生错误，错误号为：6 出错地址为:384",
       std::vector<int>{kSelect, kSignature, kErase, kBlank} + Repeat(kProgramBlock, 3),
       Repeat(kProgramBlock, kBlocks - 4) + Repeat(kReadBlock, kBlocks),
       {}},
  };
}

// One fault, as corvane_emu is told to show it.
struct Knob {
  std::string name;
  QStringList flags;
  int faultCount;
  // The box the fault ends in; empty when the command still succeeds. "error" stands for the
  // command's own error box.
  std::string box;
  int resends;  // resend requests (0x50) the link sends after the faulted frame
};

const char* const kErrorBox = "error";

std::vector<Knob> QuickKnobs() {
  return {
      {"ErrorReply", {"--error", "6"}, 1, kErrorBox, 0},
      {"BadChecksum",
       {"--bad-checksum"},
       1,
       "[请注意] 对接收到的数据进行合法性检查，发现数据校验错误",
       0},
      {"WrongHead",
       {"--wrong-head"},
       1,
       "[请注意] 对接收到的数据进行合法性检查，发现数据帧头错误",
       0},
      {"WrongDeviceCode",
       {"--wrong-device-code"},
       1,
       "[请注意] 数据包中当前编程器件的特征编码不一致，请重新执行操作",
       0},
      {"Noise", {"--noise", "3"}, 1, "[请注意] 对接收到的数据进行合法性检查，发现数据帧头错误", 0},
      {"BusyStorm", {"--busy", "40"}, 1, "", 0},
      {"LateWithinTheWait", {"--delay", "300"}, 1, "", 0},
  };
}

// Faults that cost real waits: 3 s a header wait, 5 s a body wait.
const Knob kSilentOnce{"SilentOnce", {"--silent"}, 1, "", 1};
const Knob kSilentThrough{
    "SilentThrough", {"--silent"}, 4, "[请检查] 发送命令到设备后，返回帧头信息出现超时错误", 3};
const Knob kShortBodyOnce{"ShortBodyOnce", {"--short-body", "10"}, 1, "", 1};
const Knob kShortBodyThrough{"ShortBodyThrough",
                             {"--short-body", "10"},
                             4,
                             "[请检查] 发送命令到设备后，返回数据体信息出现超时错误",
                             3};
const Knob kLateBeyondTheWait{"LateBeyondTheWait", {"--delay", "3300"}, 1, "", 1};

struct Row {
  std::string name;
  QStringList emulatorFlags;
  QStringList arguments;
  int exitCode;
  Lines lines;
  std::vector<int> codes;
  // The same run again once the fault is spent.
  Lines linesAfter;
  std::vector<int> codesAfter;
  friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
};

Row MakeRow(const Command& command, const Knob& knob) {
  Row row;
  row.name = knob.name + "On" + command.name;
  row.emulatorFlags = kQuickErase + knob.flags;
  row.emulatorFlags << "--fault-command" << QString::number(command.faultCode) << "--fault-count"
                    << QString::number(knob.faultCount);
  if (command.faultBlock)
    row.emulatorFlags << "--fault-block" << QString::number(*command.faultBlock);
  row.arguments = QStringList{"--device", "AT89C2051"} + command.arguments;
  const std::vector<int> upToFault =
      command.codesBefore + std::vector<int>{command.faultCode} + Repeat(kResend, knob.resends);
  if (knob.box.empty()) {
    row.exitCode = 0;
    row.lines = command.lead + command.done;
    row.codes = upToFault + command.codesDone;
  } else {
    row.exitCode = 1;
    row.lines =
        command.lead + Lines{knob.box == kErrorBox ? command.errorBox : knob.box} + command.failed;
    row.codes = upToFault + command.codesFailed;
  }
  row.linesAfter = command.lead + command.done;
  row.codesAfter = command.codesBefore + std::vector<int>{command.faultCode} + command.codesDone;
  return row;
}

std::vector<Row> QuickRows() {
  std::vector<Row> rows;
  for (const Command& command : Commands()) {
    for (const Knob& knob : QuickKnobs()) rows.push_back(MakeRow(command, knob));
  }
  return rows;
}

const Command& CommandNamed(const std::string& name) {
  static const std::vector<Command> commands = Commands();
  for (const Command& command : commands) {
    if (command.name == name) return command;
  }
  ADD_FAILURE() << "no command " << name;
  return commands.front();
}

std::vector<Row> SlowRows() {
  return {
      MakeRow(CommandNamed("Erase"), kSilentOnce),
      MakeRow(CommandNamed("Program"), kSilentOnce),
      MakeRow(CommandNamed("Erase"), kSilentThrough),
      MakeRow(CommandNamed("Program"), kSilentThrough),
      MakeRow(CommandNamed("Auto"), kSilentThrough),
      MakeRow(CommandNamed("Read"), kShortBodyOnce),
      MakeRow(CommandNamed("Read"), kShortBodyThrough),
      MakeRow(CommandNamed("Erase"), kLateBeyondTheWait),
      MakeRow(CommandNamed("Read"), kLateBeyondTheWait),
      MakeRow(CommandNamed("Auto"), kLateBeyondTheWait),
  };
}

class ProgrammerFaultTable : public ::testing::TestWithParam<Row> {};

TEST_P(ProgrammerFaultTable, ReachTheUserOnceStopTheRunAndLeaveTheLineUsable) {
  const Row& row = GetParam();
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start(row.emulatorFlags)) << emulator.StandardError();

  const BatchRun run = RunBatch("corvane_prog", emulator.linkPath(), row.arguments);
  EXPECT_EQ(run.exitCode, row.exitCode) << Describe(run);
  EXPECT_EQ(run.lines, row.lines) << Describe(run);
  EXPECT_EQ(CommandCodes(run), row.codes) << Describe(run);

  const BatchRun again = RunBatch("corvane_prog", emulator.linkPath(), row.arguments);
  EXPECT_EQ(again.exitCode, 0) << Describe(again);
  EXPECT_EQ(again.lines, row.linesAfter) << Describe(again);
  EXPECT_EQ(CommandCodes(again), row.codesAfter) << Describe(again);
}

INSTANTIATE_TEST_SUITE_P(Quick, ProgrammerFaultTable, ::testing::ValuesIn(QuickRows()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Waiting, ProgrammerFaultTable, ::testing::ValuesIn(SlowRows()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// corvane_prog_p89c61x2 against corvane_emu --isp. The boot loader's faults last for the whole
// run of the emulator, so the second run is a command the fault does not touch, where there is
// one.

const std::string kTitle = "Corvane仿真编程器KRT520";
const Lines kOnLine = {"正在测试联机操作", "开始进行联机操作，请稍候......",
                       "[" + kTitle + "] 联机通讯成功", "联机测试成功"};
const Lines kTimeoutBoxes = {"[请检查] 发送命令到设备后，返回帧头信息出现超时错误",
                             "[" + kTitle + "] 发送指令到设备后，无应答或应答数据长度不够"};
const Lines kSignatureRecords = {":020000050000F9", ":020000050001F8", ":020000050002F7"};
const std::string kBlankRecord = ":050000040000FFFF01F8";
const std::string kStatusRecord = ":020000030400F7";
// The automatic sequence with one step left on: the records of that step alone, after a
// handshake.
const QStringList kBlankOnly = {"--no-signature", "--no-erase", "--no-program", "--no-verify",
                                "--no-lock",      "online",     "auto"};
const QStringList kProgramOnly = {"--no-signature", "--no-erase", "--no-blank", "--no-verify",
                                  "--no-lock",      "online",     "auto"};
const QStringList kLockOnly = {
    "--no-signature", "--no-erase", "--no-blank", "--no-program", "--no-verify",
    "--lock-level",   "2",          "online",     "auto"};

std::string DataRecord(int block) {
  // Sixteen zero bytes at block * 16: the checksum is that of the count and the address alone.
  char text[64];
  const int address = block * 16;
  const int sum = 0x10 + (address >> 8) + (address & 0xFF);
  std::snprintf(text, sizeof text, ":10%04X00%s%02X", address, std::string(32, '0').c_str(),
                (256 - sum % 256) % 256);
  return text;
}

struct IspRow {
  std::string name;
  QStringList emulatorFlags;
  QStringList arguments;
  int exitCode;
  Lines lines;
  Lines records;
  // A second run on the same emulator and its last line; none where the fault hits everything.
  std::optional<QStringList> after;
  std::string afterLastLine;
  friend void PrintTo(const IspRow& row, std::ostream* os) { *os << row.name; }
};

std::vector<IspRow> IspRows() {
  const std::string programStart = "开始进行编程操作...编程缓冲区的起始6单元为:" + kZeros;
  const QStringList onLineOnly = {"online"};
  return {
      {"NoiseBeforeEveryReply",
       {"--noise", "#!?"},
       {"online", "signature", "blank"},
       0,
       kOnLine + Lines{"开始读取设备特征字...", "读取到的设备特征字为:15 C2 F0", "开始查空操作",
                       "完成查空操作"},
       kSignatureRecords + Lines{kBlankRecord},
       onLineOnly,
       "联机测试成功"},
      {"LateWithinTheWait",
       {"--delay", "300"},
       {"online", "signature"},
       0,
       kOnLine + Lines{"开始读取设备特征字...", "读取到的设备特征字为:15 C2 F0"},
       kSignatureRecords,
       onLineOnly,
       "联机测试成功"},
      {"RefusalOnBlank",
       {"--refusal", "R"},
       kBlankOnly,
       1,
       kOnLine + Lines{"开始执行自动编程操作......", "开始查空操作", "[" + kTitle + "] 器件非空",
                       "器件非空!"},
       {kBlankRecord},
       onLineOnly,
       "联机测试成功"},
      // The status byte is written after a failed program all the same.
      {"RefusalOnProgram",
       {"--refusal", "R"},
       kProgramOnly,
       1,
       kOnLine + Lines{"开始执行自动编程操作......", programStart,
                       "[请检查] 写编程数据操作发生错误", "[请检查] 设置状态字发生错误!",
                       "编程操作失败!"},
       {DataRecord(0), kStatusRecord},
       onLineOnly,
       "联机测试成功"},
      {"RefusalOnLock",
       {"--refusal", "R"},
       kLockOnly,
       1,
       kOnLine + Lines{"开始执行自动编程操作......", "进行 2 级加密操作",
                       "[请检查] 加密操作发生错误!", "2 级加密操作失败!"},
       {":020000030501F5"},
       onLineOnly,
       "联机测试成功"},
      {"WrongBaudRate",
       {"--wrong-baud"},
       {"online", "signature"},
       1,
       {"正在测试联机操作", "开始进行联机操作，请稍候......", "[请检查] 以当前波率无法完成通讯！",
        "联机测试失败"},
       {},
       std::nullopt,
       ""},
      // One 6-second wait each from here on.
      {"ShortReplyToTheSignature",
       {"--short-reply", "3"},
       {"online", "signature"},
       1,
       kOnLine + Lines{"开始读取设备特征字..."} + kTimeoutBoxes +
           Lines{"[请检查] 读特征字操作发生错误"},
       {kSignatureRecords[0]},
       onLineOnly,
       "联机测试成功"},
      {"Silent",
       {"--silent"},
       {"online", "signature"},
       1,
       Lines{"正在测试联机操作", "开始进行联机操作，请稍候......"} + kTimeoutBoxes +
           Lines{"联机测试失败"},
       {},
       std::nullopt,
       ""},
      {"LateBeyondTheWait",
       {"--delay", "6500"},
       {"online", "signature"},
       1,
       Lines{"正在测试联机操作", "开始进行联机操作，请稍候......"} + kTimeoutBoxes +
           Lines{"联机测试失败"},
       {},
       std::nullopt,
       ""},
      // Falls silent at the fourth block: its wait and the status byte's, then the failure.
      {"SilentInTheMiddleOfAProgram",
       {"--silent-after", "3"},
       kProgramOnly,
       1,
       kOnLine + Lines{"开始执行自动编程操作......", programStart} + kTimeoutBoxes + kTimeoutBoxes +
           Lines{"[请检查] 设置状态字操作发生错误!", "编程操作失败!"},
       {DataRecord(0), DataRecord(1), DataRecord(2), DataRecord(3), kStatusRecord},
       onLineOnly,
       "联机测试成功"},
  };
}

class BootLoaderFaultTable : public ::testing::TestWithParam<IspRow> {};

TEST_P(BootLoaderFaultTable, ReachTheUserOnceAndStopTheRun) {
  const IspRow& row = GetParam();
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start(QStringList{"--isp"} + row.emulatorFlags)) << emulator.StandardError();
  const QStringList device = {"--device", "P89C61X2"};

  const BatchRun run =
      RunBatch("corvane_prog_p89c61x2", emulator.linkPath(), device + row.arguments);
  EXPECT_EQ(run.exitCode, row.exitCode) << Describe(run);
  EXPECT_EQ(run.lines, row.lines) << Describe(run);
  EXPECT_EQ(Records(run), row.records) << Describe(run);

  if (!row.after) return;
  const BatchRun again =
      RunBatch("corvane_prog_p89c61x2", emulator.linkPath(), device + *row.after);
  EXPECT_EQ(again.exitCode, 0) << Describe(again);
  ASSERT_FALSE(again.lines.empty()) << Describe(again);
  EXPECT_EQ(again.lines.back(), row.afterLastLine) << Describe(again);
}

INSTANTIATE_TEST_SUITE_P(Table, BootLoaderFaultTable, ::testing::ValuesIn(IspRows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvane::e2e
