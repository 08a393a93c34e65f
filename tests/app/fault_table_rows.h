#pragma once

// Every fault the emulated programmer and boot loader can show, met by a batch run: what the
// user reads, the exit status, what went down the line, and a second run on the same emulator
// once the fault is spent. One table for two benches: the in-process emulators on virtual time
// run every row (tests/app), corvane_emu over a pseudo-terminal runs one row of each kind in
// real time (tests/e2e). Each row says its fault both ways: as corvane_emu's flags and as the
// emulator's own knobs.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "emulator/boot_loader_emulator.h"
#include "emulator/krt520_emulator.h"

namespace corvane::fault_rows {

using Lines = std::vector<std::string>;
using Words = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline std::vector<int> Repeat(int code, int times) {
  return std::vector<int>(static_cast<std::size_t>(times), code);
}

// ---------------------------------------------------------------------------------------------
// corvane_prog against the KRT520, device AT89C2051 (2048 bytes, 16 blocks).

inline constexpr int kSelect = 0x02;
inline constexpr int kSignature = 0x03;
inline constexpr int kErase = 0x10;
inline constexpr int kBlank = 0x11;
inline constexpr int kProgramBlock = 0x20;
inline constexpr int kReadBlock = 0x30;
inline constexpr int kLock = 0x40;
inline constexpr int kResend = 0x50;
inline constexpr int kBlocks = 16;

// One kind of command, and the one exchange in it that the fault hits.
struct Command {
  std::string name;
  Words arguments;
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

inline const std::string kSignatureLines = "读取到的设备特征字为:1E 21 FF";
inline const std::string kZeros = "00 00 00 00 00 00";
inline const std::string kOnes = "FF FF FF FF FF FF";

inline std::vector<Command> Commands() {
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
      // In the window a failed level does not stop the lock command; in batch mode its fault box
      // ends it before the next level.
      {"Lock",
       {"lock"},
       kLock,
       std::nullopt,
       {"开始写加密位1"},
       Lines{"写加密位1操作成功。"} + lockRest,
       Lines{"写加密位1操作失败!"},
       "[请检查] 加密操作发生错误，错误号为：6",
       {kSelect, kSignature},
       {kLock, kLock},
       {}},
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

using Krt520Knobs = emulator::Krt520Knobs;

// One fault, as corvane_emu's flags and as the in-process programmer's knobs.
struct Knob {
  std::string name;
  Words flags;
  std::function<void(Krt520Knobs&)> set;
  int faultCount;
  // The box the fault ends in; empty when the command still succeeds. "error" stands for the
  // command's own error box.
  std::string box;
  int resends;  // resend requests (0x50) the link sends after the faulted frame
};

inline const char* const kErrorBox = "error";

// Faults the program meets within its waits.
inline std::vector<Knob> QuickKnobs() {
  return {
      {"ErrorReply", {"--error", "6"}, [](Krt520Knobs& k) { k.errorNumber = 6; }, 1, kErrorBox, 0},
      {"BadChecksum",
       {"--bad-checksum"},
       [](Krt520Knobs& k) { k.badChecksum = true; },
       1,
       "[请注意] 对接收到的数据进行合法性检查，发现数据校验错误",
       0},
      {"WrongHead",
       {"--wrong-head"},
       [](Krt520Knobs& k) { k.wrongHead = true; },
       1,
       "[请注意] 对接收到的数据进行合法性检查，发现数据帧头错误",
       0},
      {"WrongDeviceCode",
       {"--wrong-device-code"},
       [](Krt520Knobs& k) { k.wrongDeviceCode = true; },
       1,
       "[请注意] 数据包中当前编程器件的特征编码不一致，请重新执行操作",
       0},
      {"Noise",
       {"--noise", "3"},
       [](Krt520Knobs& k) { k.noiseBytes = 3; },
       1,
       "[请注意] 对接收到的数据进行合法性检查，发现数据帧头错误",
       0},
      {"BusyStorm", {"--busy", "40"}, [](Krt520Knobs& k) { k.busyFrames = 40; }, 1, "", 0},
      {"LateWithinTheWait",
       {"--delay", "300"},
       [](Krt520Knobs& k) { k.replyDelayMs = 300; },
       1,
       "",
       0},
  };
}

// Faults that cost the program's waits: 3 s a header wait, 5 s a body wait.
inline Knob SilentOnce() {
  return {"SilentOnce", {"--silent"}, [](Krt520Knobs& k) { k.silent = true; }, 1, "", 1};
}
inline Knob SilentThrough() {
  return {"SilentThrough",
          {"--silent"},
          [](Krt520Knobs& k) { k.silent = true; },
          4,
          "[请检查] 发送命令到设备后，返回帧头信息出现超时错误",
          3};
}
inline Knob ShortBodyOnce() {
  return {
      "ShortBodyOnce", {"--short-body", "10"}, [](Krt520Knobs& k) { k.shortBody = 10; }, 1, "", 1};
}
inline Knob ShortBodyThrough() {
  return {"ShortBodyThrough",
          {"--short-body", "10"},
          [](Krt520Knobs& k) { k.shortBody = 10; },
          4,
          "[请检查] 发送命令到设备后，返回数据体信息出现超时错误",
          3};
}
inline Knob LateBeyondTheWait() {
  return {"LateBeyondTheWait",
          {"--delay", "3300"},
          [](Krt520Knobs& k) { k.replyDelayMs = 3300; },
          1,
          "",
          1};
}

struct Row {
  std::string name;
  Words emulatorFlags;
  std::function<void(Krt520Knobs&)> setKnobs;
  Words arguments;
  int exitCode;
  Lines lines;
  std::vector<int> codes;
  // The same run again once the fault is spent.
  Lines linesAfter;
  std::vector<int> codesAfter;
  friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
};

inline Row MakeRow(const Command& command, const Knob& knob) {
  Row row;
  row.name = knob.name + "On" + command.name;
  // Erases answer after one short busy frame, so that rows cost no real second.
  row.emulatorFlags = {"--erase-busy", "1", "--busy-interval", "2"};
  row.emulatorFlags.insert(row.emulatorFlags.end(), knob.flags.begin(), knob.flags.end());
  row.emulatorFlags.insert(row.emulatorFlags.end(),
                           {"--fault-command", std::to_string(command.faultCode), "--fault-count",
                            std::to_string(knob.faultCount)});
  if (command.faultBlock) {
    row.emulatorFlags.insert(row.emulatorFlags.end(),
                             {"--fault-block", std::to_string(*command.faultBlock)});
  }
  row.setKnobs = [set = knob.set, code = command.faultCode, block = command.faultBlock,
                  count = knob.faultCount](Krt520Knobs& k) {
    k.eraseBusyFrames = 1;
    k.busyIntervalMs = 2;
    set(k);
    k.faultCommand = static_cast<std::uint8_t>(code);
    k.faultCount = count;
    k.faultBlock = block;
  };
  row.arguments = Words{"--device", "AT89C2051"} + command.arguments;
  const std::vector<int> upToFault =
      command.codesBefore + std::vector<int>{command.faultCode} + Repeat(kResend, knob.resends);
  if (knob.box.empty()) {
    row.exitCode = 0;
    row.lines = command.lead + command.done;
    row.codes = upToFault + command.codesDone;
  } else {
    // The programmer's error reply is the chip's failure; every other fault is the station's.
    row.exitCode = knob.box == kErrorBox ? 1 : 3;
    row.lines =
        command.lead + Lines{knob.box == kErrorBox ? command.errorBox : knob.box} + command.failed;
    row.codes = upToFault + command.codesFailed;
  }
  row.linesAfter = command.lead + command.done;
  row.codesAfter = command.codesBefore + std::vector<int>{command.faultCode} + command.codesDone;
  return row;
}

inline const Command& CommandNamed(const std::string& name) {
  static const std::vector<Command> commands = Commands();
  for (const Command& command : commands) {
    if (command.name == name) return command;
  }
  return commands.front();
}

// Every quick fault on every command.
inline std::vector<Row> QuickRows() {
  std::vector<Row> rows;
  for (const Command& command : Commands()) {
    for (const Knob& knob : QuickKnobs()) rows.push_back(MakeRow(command, knob));
  }
  return rows;
}

inline std::vector<Row> WaitingRows() {
  return {
      MakeRow(CommandNamed("Erase"), SilentOnce()),
      MakeRow(CommandNamed("Program"), SilentOnce()),
      MakeRow(CommandNamed("Erase"), SilentThrough()),
      MakeRow(CommandNamed("Program"), SilentThrough()),
      MakeRow(CommandNamed("Auto"), SilentThrough()),
      MakeRow(CommandNamed("Read"), ShortBodyOnce()),
      MakeRow(CommandNamed("Read"), ShortBodyThrough()),
      MakeRow(CommandNamed("Erase"), LateBeyondTheWait()),
      MakeRow(CommandNamed("Read"), LateBeyondTheWait()),
      MakeRow(CommandNamed("Auto"), LateBeyondTheWait()),
  };
}

// ---------------------------------------------------------------------------------------------
// corvane_prog_p89c61x2 against the boot loader. Its faults last for the whole run of the
// emulator, so the second run is a command the fault does not touch, where there is one.

using BootLoaderFaults = emulator::BootLoaderFaults;

inline const std::string kTitle = "Corvane仿真编程器KRT520";
inline const Lines kOnLine = {"正在测试联机操作", "开始进行联机操作，请稍候......",
                              "[" + kTitle + "] 联机通讯成功", "联机测试成功"};
inline const Lines kTimeoutBoxes = {"[请检查] 发送命令到设备后，返回帧头信息出现超时错误",
                                    "[" + kTitle + "] 发送指令到设备后，无应答或应答数据长度不够"};
inline const Lines kSignatureRecords = {":020000050000F9", ":020000050001F8", ":020000050002F7"};
inline const std::string kBlankRecord = ":050000040000FFFF01F8";
inline const std::string kStatusRecord = ":020000030400F7";
// The automatic sequence with one step left on: the records of that step alone, after a
// handshake.
inline const Words kBlankOnly = {"--no-signature", "--no-erase", "--no-program", "--no-verify",
                                 "--no-lock",      "online",     "auto"};
inline const Words kProgramOnly = {"--no-signature", "--no-erase", "--no-blank", "--no-verify",
                                   "--no-lock",      "online",     "auto"};
inline const Words kLockOnly = {
    "--no-signature", "--no-erase", "--no-blank", "--no-program", "--no-verify",
    "--lock-level",   "2",          "online",     "auto"};

inline std::string DataRecord(int block) {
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
  Words emulatorFlags;
  std::function<void(BootLoaderFaults&)> setFaults;
  Words arguments;
  int exitCode;
  Lines lines;
  Lines records;
  // A second run on the same emulator and its last line; none where the fault hits everything.
  std::optional<Words> after;
  std::string afterLastLine;
  friend void PrintTo(const IspRow& row, std::ostream* os) { *os << row.name; }
};

inline std::vector<IspRow> IspRows() {
  const std::string programStart = "开始进行编程操作...编程缓冲区的起始6单元为:" + kZeros;
  const Words onLineOnly = {"online"};
  return {
      {"NoiseBeforeEveryReply",
       {"--noise", "#!?"},
       [](BootLoaderFaults& f) { f.noise = "#!?"; },
       {"online", "signature", "blank"},
       0,
       kOnLine + Lines{"开始读取设备特征字...", "读取到的设备特征字为:15 C2 F0", "开始查空操作",
                       "完成查空操作"},
       kSignatureRecords + Lines{kBlankRecord},
       onLineOnly,
       "联机测试成功"},
      // Every reply a tenth of a second late, well within the 6 s wait.
      {"LateWithinTheWait",
       {"--delay", "100"},
       [](BootLoaderFaults& f) { f.replyDelayMs = 100; },
       {"online", "signature"},
       0,
       kOnLine + Lines{"开始读取设备特征字...", "读取到的设备特征字为:15 C2 F0"},
       kSignatureRecords,
       onLineOnly,
       "联机测试成功"},
      {"RefusalOnBlank",
       {"--refusal", "R"},
       [](BootLoaderFaults& f) { f.refusal = 'R'; },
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
       [](BootLoaderFaults& f) { f.refusal = 'R'; },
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
       [](BootLoaderFaults& f) { f.refusal = 'R'; },
       kLockOnly,
       1,
       kOnLine + Lines{"开始执行自动编程操作......", "进行 2 级加密操作",
                       "[请检查] 加密操作发生错误!", "2 级加密操作失败!"},
       {":020000030501F5"},
       onLineOnly,
       "联机测试成功"},
      {"WrongBaudRate",
       {"--wrong-baud"},
       [](BootLoaderFaults& f) { f.wrongBaudRate = true; },
       {"online", "signature"},
       3,  // no handshake: the station's fault
       {"正在测试联机操作", "开始进行联机操作，请稍候......", "[请检查] 以当前波率无法完成通讯！",
        "联机测试失败"},
       {},
       std::nullopt,
       ""},
      // One 6-second wait each from here on.
      {"ShortReplyToTheSignature",
       {"--short-reply", "3"},
       [](BootLoaderFaults& f) { f.shortReplyBy = 3; },
       {"online", "signature"},
       3,  // a time-out: the station's fault
       kOnLine + Lines{"开始读取设备特征字..."} + kTimeoutBoxes +
           Lines{"[请检查] 读特征字操作发生错误"},
       {kSignatureRecords[0]},
       onLineOnly,
       "联机测试成功"},
      {"Silent",
       {"--silent"},
       [](BootLoaderFaults& f) { f.silent = true; },
       {"online", "signature"},
       3,  // a time-out: the station's fault
       Lines{"正在测试联机操作", "开始进行联机操作，请稍候......"} + kTimeoutBoxes +
           Lines{"联机测试失败"},
       {},
       std::nullopt,
       ""},
      {"LateBeyondTheWait",
       {"--delay", "6500"},
       [](BootLoaderFaults& f) { f.replyDelayMs = 6500; },
       {"online", "signature"},
       3,  // a time-out: the station's fault
       Lines{"正在测试联机操作", "开始进行联机操作，请稍候......"} + kTimeoutBoxes +
           Lines{"联机测试失败"},
       {},
       std::nullopt,
       ""},
      // Falls silent at the fourth block: its wait and the status byte's, then the failure.
      {"SilentInTheMiddleOfAProgram",
       {"--silent-after", "3"},
       [](BootLoaderFaults& f) { f.silentAfterRecords = 3; },
       kProgramOnly,
       3,  // a time-out: the station's fault
       kOnLine + Lines{"开始执行自动编程操作......", programStart} + kTimeoutBoxes + kTimeoutBoxes +
           Lines{"[请检查] 设置状态字操作发生错误!", "编程操作失败!"},
       {DataRecord(0), DataRecord(1), DataRecord(2), DataRecord(3), kStatusRecord},
       onLineOnly,
       "联机测试成功"},
  };
}

}  // namespace corvane::fault_rows
