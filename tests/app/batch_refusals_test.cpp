// What batch mode refuses, and when: command lines that say two things, inputs that would lose
// data quietly, save targets that cannot be written, a select answered for another device, a
// sparse program onto a chip nobody erased. Each refusal is proven by what reached the wire.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "app/batch/batch.h"
#include "app/commands/sparse_transfer.h"
#include "batch_run_fixture.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "protocol/frames.h"
#include "texts_in_order.h"

namespace corvane::app {
namespace {

using Words = std::vector<std::string>;

Words operator+(Words words, const Words& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

Words SplitLines(const std::string& text) {
  Words lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole batch run of one program against the in-process programmer, on virtual time.
class Refusals : public BatchRunFixture {
 protected:
  int Run(const Words& args, const Edition& of = ProgrammerEdition()) {
    port.writes.clear();
    framesBefore = programmer.ReceivedFrames().size();
    return RunLine(args, of, Streams());
  }
  Words Lines() const { return SplitLines(out.str()); }
  std::string Last() const {
    const Words lines = Lines();
    return lines.empty() ? std::string() : lines.back();
  }
  // The command code of every frame that reached the programmer in the last run.
  std::vector<int> Commands() const {
    std::vector<int> codes;
    const auto& frames = programmer.ReceivedFrames();
    for (std::size_t i = framesBefore; i < frames.size(); ++i) codes.push_back(frames[i].at(2));
    return codes;
  }
  int CountOf(std::uint8_t command) const {
    const auto codes = Commands();
    return static_cast<int>(std::count(codes.begin(), codes.end(), command));
  }
  std::string Describe() const { return out.str() + err.str(); }

  std::size_t framesBefore = 0;
  testing::TempDir dir;
};

// --- command lines that say two things ----------------------------------------------------------

TEST_F(Refusals, ARepeatedValueOrAListWithCommandsIsAUsageErrorAndSendsNothing) {
  const std::string hex = dir.Write("a.hex", ":0100000011EE\n:00000001FF\n");
  const std::string bin = dir.Write("b.bin", std::vector<std::uint8_t>{1, 2});
  struct Case {
    Words args;
    std::string error;
  };
  const Case cases[] = {
      {{"--load", hex, "--load", bin, "program"}, "--load is given twice; it takes one value"},
      {{"--device", "AT89C51", "--device", "AT89C52", "erase"},
       "--device is given twice; it takes one value"},
      {{"--save", dir.PathOf("x.bin"), "--save", dir.PathOf("y.bin")},
       "--save is given twice; it takes one value"},
      {{"--port", "1", "--port", "2", "online"}, "--port is given twice; it takes one value"},
      {{"--fill", "1", "--fill", "2"}, "--fill is given twice; it takes one value"},
      {{"--lock-level", "1", "--lock-level", "2", "auto"},
       "--lock-level is given twice; it takes one value"},
      {{"--list-ports", "online"}, "--list-ports takes no other option or command"},
      {{"erase", "--list-ports"}, "--list-ports takes no other option or command"},
      {{"--port", "0", "online"}, "--port 0: a port number is 1 to 255"},
      {{"--port", "256", "online"}, "--port 256: a port number is 1 to 255"},
      {{"--port", "+5", "online"}, "--port +5: a port number is 1 to 255"},
      {{"--port", "-1", "online"}, "--port -1: a port number is 1 to 255"},
      {{"--save", dir.PathOf(".bin")},
       "--save " + dir.PathOf(".bin") + ": the name before the extension is empty"},
      {{"--save", dir.PathOf(".HEX")},
       "--save " + dir.PathOf(".HEX") + ": the name before the extension is empty"},
      {{"--fill", "0x"}, "--fill 0x: not a value from 0 to 255"},
      {{"--fill", "0x100"}, "--fill 0x100: not a value from 0 to 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    EXPECT_EQ(Run(c.args), kBatchUsageError);
    EXPECT_EQ(parse.error, c.error);
    EXPECT_TRUE(port.writes.empty());
  }
}

TEST_F(Refusals, TheRepeatCountIsAWholeNumber) {
  for (const char* count : {"2.5", "-0.4", "256", "-1", "&H3", ""}) {
    EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "verify-times", count}, At29c256Edition()),
              kBatchUsageError)
        << count;
    EXPECT_EQ(parse.error,
              std::string("verify-times ") + count + ": the count is a whole number from 0 to 255");
  }
  EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "--fill", "0xFF", "verify-times", "2"},
                At29c256Edition()),
            kBatchSucceeded)
      << Describe();
}

TEST(ListPortsLine, IsRefusedWithAnythingElseOnIt) {
  const Edition& edition = ProgrammerEdition();
  EXPECT_TRUE(ParseCommandLine({"--list-ports"}, edition).options);
  // The language its words are written in is no other job (it was refused).
  for (const Words& args :
       {Words{"--language", "en", "--list-ports"}, Words{"--list-ports", "--language", "zh_CN"}}) {
    const BatchParse parse = ParseCommandLine(args, edition);
    ASSERT_TRUE(parse.options) << parse.error;
    EXPECT_EQ(parse.options->language, args[0] == "--language" ? "en" : "zh_CN");
  }
  const std::pair<Words, std::string> cases[] = {
      {{"--list-ports", "--language", "fr"}, "--language fr: the language is zh_CN or en"},
      {{"--list-ports", "--language", "en", "online"},
       "--list-ports takes no other option or command"},
      {{"--list-ports", "--bogus"}, "--list-ports takes no other option or command"},
      {{"online", "--list-ports"}, "--list-ports takes no other option or command"},
      {{"--list-ports", "--simulate"}, "--list-ports takes no other option or command"},
      {{"--list-ports", "--batch", "online"}, "--list-ports takes no other option or command"},
  };
  for (const auto& [args, error] : cases) {
    const BatchParse parse = ParseCommandLine(args, edition);
    EXPECT_FALSE(parse.options) << args.back();
    EXPECT_EQ(parse.error, error);
  }
}

// --- small points
// ---------------------------------------------------------------------------------

TEST_F(Refusals, FillTakesTheHexadecimalFormUsersType) {
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "0x55", "program"}),
            kBatchSucceeded)
      << Describe();
  EXPECT_EQ(Lines().front(), "完成填充缓冲区操作,缓冲区前6个单元为:55 55 55 55 55 55");
  const auto& memory = programmer.Memory(0);
  EXPECT_EQ(std::count(memory.begin(), memory.end(), 0x55), 2048);
}

TEST_F(Refusals, APortPathThatIsNotThereIsNamedAsGiven) {
  EXPECT_EQ(Run({"--port", "/nonexistent/tty", "--device", "AT89C2051", "online"}),
            kBatchStationFailed);
  EXPECT_EQ(err.str(), "corvane_prog: --port /nonexistent/tty: no such device\n");
  EXPECT_EQ(out.str(), "");
}

TEST(SingleDeviceProgram, NeedsNoDeviceName) {
  platform::fakes::FakeTiming timing;
  emulator::BootLoaderEmulator chip;
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  std::ostringstream out;
  std::ostringstream err;
  const BatchParse parse = ParseBatchArguments({"--simulate", "signature"}, P89c61x2Edition());
  ASSERT_TRUE(parse.options) << parse.error;
  EXPECT_EQ(RunBatch(*parse.options, P89c61x2Edition(), port, timing.timing(), settings, beeper,
                     BatchIo{out, err, false}),
            kBatchSucceeded)
      << out.str() << err.str();
  EXPECT_EQ(SplitLines(out.str()).back(), "读取到的设备特征字为:15 C2 F0");
}

// --- inputs that would lose data quietly ------------------------------------------------------

TEST_F(Refusals, ABinaryThatDoesNotFitOrHoldsNothingIsRefusedNamingTheSizes) {
  struct Case {
    std::size_t bytes;
    std::string at;
    std::string box;
  };
  // At an offset the room is what is left from there (it was called the device's).
  const Case cases[] = {
      {0, "", "[请注意] BIN文件是空的（0字节），器件容量为2048字节，文件未装入，请检查BIN文件"},
      {2049, "", "[请注意] BIN文件有2049字节，大于器件容量2048字节，文件未装入，请检查BIN文件"},
      {0, "@0x7F0",
       "[请注意] BIN文件是空的（0字节），器件容量为2048字节，文件未装入，请检查BIN文件"},
      {17, "@0x7F0",
       "[请注意] BIN文件有17字节，大于地址0x07F0起的剩余容量16字节，文件未装入，请检查BIN文件"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("image" + std::to_string(c.bytes) + ".bin",
                                       std::vector<std::uint8_t>(c.bytes, 7));
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", path + c.at, "program"}),
              kBatchFailed);
    EXPECT_EQ(Last(), c.box);
    EXPECT_TRUE(port.writes.empty()) << c.bytes;
  }
  const std::string exact = dir.Write("exact.bin", std::vector<std::uint8_t>(2048, 7));
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", exact, "program"}),
            kBatchSucceeded)
      << Describe();
}

// Data past the device's end: the box says so, and the run's last line says the file was not
// loaded whole (it was "打开编程数据文件操作成功…", which a gang summary then gave as the reason).
TEST_F(Refusals, AFileWithDataPastTheDevicesEndEndsTheRunSayingSo) {
  const std::pair<std::string, std::string> files[] = {
      {"past.s19", "S1070000112233444E\nS1071000556677882E\nS9030000FC\n"},
      {"past.hex", ":040000001122334452\n:04080000556677883A\n:00000001FF\n"},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(
        Run({"--simulate", "--device", "AT89C2051", "--load", dir.Write(name, text), "program"}),
        kBatchFailed);
    EXPECT_EQ(Last(), "数据文件未完整装入：有数据超出器件的地址范围") << Describe();
    EXPECT_TRUE(port.writes.empty());
  }
}

TEST_F(Refusals, HexLinesThatLoadNothingAreNamedAndFailTheRunBeforeAnythingIsSent) {
  const std::string first = ":040000001122334452";
  const std::string second = ":040010005566778832";
  const std::string end = ":00000001FF";
  struct Case {
    const char* name;
    std::string text;
    std::string box;
  };
  const Case cases[] = {
      {"ColonLost", first + "\n" + second.substr(1) + "\n" + end + "\n",
       "[请注意] HEX文件第2行不是记录，已跳过：040010005566778832 请检查HEX文件"},
      {"BlankBeforeTheColon", first + "\n " + second + "\n" + end + "\n",
       "[请注意] HEX文件第2行不是记录，已跳过： " + second + " 请检查HEX文件"},
      {"NulBytesBeforeTheColon", first + "\n" + std::string(2, '\0') + second + "\n" + end + "\n",
       "[请注意] HEX文件第2行不是记录，已跳过：\\x00\\x00" + second + " 请检查HEX文件"},
      {"ACommentAndJunk", "; v1.2\n" + first + "\nxx" + second + "\n" + end + "\n",
       "[请注意] HEX文件第1行不是记录，已跳过：; v1.2（共2行不是记录） 请检查HEX文件"},
      {"ZeroLengthDataRecordInTheMiddle", first + "\n:0000000000\n" + second + "\n" + end + "\n",
       "[请注意] HEX文件第2行的记录结束了装入，其后还有1条记录（自第3行起）未装入 请检查HEX文件"},
      {"RecordsAfterTheEndRecord", first + "\n" + end + "\n" + second + "\n" + second + "\n",
       "[请注意] HEX文件第2行的记录结束了装入，其后还有2条记录（自第3行起）未装入 请检查HEX文件"},
      // The later bytes used to be taken without a word.
      {"OverlappingRecords", first + "\n" + second + "\n:02000200AABB97\n" + end + "\n",
       "[请注意] HEX文件第3行的记录与第1行的记录重叠（自地址 0x0002 "
       "起），装入的是后写的数据（共2个字节"
       "重叠） 请检查HEX文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(std::string(c.name) + ".hex", c.text);
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", path, "program"}),
              kBatchFailed);
    EXPECT_TRUE(testing_support::TextsInOrder(Lines(), {c.box}));
    EXPECT_TRUE(port.writes.empty());
  }
  // Blank lines and a second end record say nothing.
  const std::string clean = dir.Write(
      "clean.hex", "\n" + first + "\r\n \t\n" + second + "\n" + end + "\n" + end + "\n\n");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", clean, "program"}),
            kBatchSucceeded)
      << Describe();
}

// The S-record reader passed over the same lines without a word: a record whose S was lost or
// lowercased, junk, and data records after an end record.
TEST_F(Refusals, SrecLinesThatLoadNothingAreNamedAndFailTheRunBeforeAnythingIsSent) {
  const std::string first = "S1070000112233444E";
  const std::string second = "S1070010556677882E";
  const std::string end = "S9030000FC";
  struct Case {
    const char* name;
    std::string text;
    std::string box;
  };
  const Case cases[] = {
      {"SLost", first + "\n" + second.substr(1) + "\n" + end + "\n",
       "[请注意] S记录文件第2行不是记录，已跳过：1070010556677882E 请检查S记录文件"},
      {"ACommentAndJunk", "; v1.2\n" + first + "\nxx" + second + "\n" + end + "\n",
       "[请注意] S记录文件第1行不是记录，已跳过：; v1.2（共2行不是记录） 请检查S记录文件"},
      {"RecordsAfterTheEndRecord", first + "\n" + end + "\n" + second + "\n" + second + "\n",
       "[请注意] S记录文件第2行的记录结束了装入，其后还有2条记录（自第3行起）未装入 "
       "请检查S记录文件"},
      {"OverlappingRecords", first + "\n" + second + "\nS1050002AABB93\n" + end + "\n",
       "[请注意] S记录文件第3行的记录与第1行的记录重叠（自地址 0x0002 "
       "起），装入的是后写的数据（共2个"
       "字节重叠） 请检查S记录文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(std::string(c.name) + ".s19", c.text);
    EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", path, "program"}),
              kBatchFailed);
    EXPECT_TRUE(testing_support::TextsInOrder(Lines(), {c.box})) << Describe();
    EXPECT_TRUE(port.writes.empty());
  }
  // Blank lines, lowercase hex digits, a count record and a second end record say nothing.
  const std::string clean =
      dir.Write("clean.s19", "\n" + first + "\r\n \t\n" + "S1070010556677882e\n" + "S5030002FA\n" +
                                 end + "\n" + end + "\n\n");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", clean, "program"}),
            kBatchSucceeded)
      << Describe();
  // Some tools write the whole file in lower case: its records are records, not skipped lines
  // (it held "no data record").
  const std::string lower = dir.Write("lower.s19",
                                      "s1070000112233444e\ns1070010556677882e\n"
                                      "s9030000fc\n");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--load", lower, "program", "verify"}),
            kBatchSucceeded)
      << Describe();
  EXPECT_EQ(programmer.Memory(0)[0x13], 0x88);
}

// --- save targets, found before anything is sent ----------------------------------------------

// A tmpfs mounted read-only on a fresh folder; root writes anywhere else. `reason` says why it
// could not be mounted.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder() {
    if (::mount("tmpfs", folder_.PathOf("").c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0) {
      mounted_ = true;
    } else {
      reason_ = std::string("cannot mount a read-only tmpfs (") + std::strerror(errno) + ")";
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(folder_.PathOf("").c_str(), MNT_DETACH);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string PathOf(std::string_view name) const { return folder_.PathOf(name); }

 private:
  testing::TempDir folder_;
  bool mounted_ = false;
  std::string reason_;
};

TEST_F(Refusals, ASaveTargetThatCannotBeCreatedIsAUsageErrorBeforeAnythingIsSent) {
  const std::string longName = dir.PathOf(std::string(300, 'n') + ".bin");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "--save", longName}),
            kBatchUsageError);
  EXPECT_EQ(err.str(), "corvane_prog: --save " + longName + ": cannot create a file in " +
                           dir.PathOf("").substr(0, dir.PathOf("").size() - 1) +
                           " (File name too long)\n");
  EXPECT_TRUE(port.writes.empty());

  ReadOnlyFolder readOnly;
  if (!readOnly.mounted()) GTEST_SKIP() << readOnly.reason();
  const std::string target = readOnly.PathOf("image.hex");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "--save", target}),
            kBatchUsageError);
  EXPECT_NE(err.str().find("(Read-only file system)"), std::string::npos) << err.str();
  EXPECT_TRUE(port.writes.empty());
  // A link into the read-only folder is found the same way.
  const std::string link = dir.PathOf("link.hex");
  std::filesystem::create_symlink(target, link);
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "--save", link}),
            kBatchUsageError);
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(Refusals, ADiffTargetThatCannotBeCreatedIsAUsageErrorBeforeAnythingIsSent) {
  const std::string diff = dir.PathOf("no-such-folder/diff.csv");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "9", "program", "compare",
                 "--diff", diff}),
            kBatchUsageError);
  EXPECT_EQ(err.str(), "corvane_prog: --diff " + diff + ": cannot create a file in " +
                           dir.PathOf("no-such-folder") + " (No such file or directory)\n");
  EXPECT_TRUE(port.writes.empty());
}

// A part beyond the device, or addresses the name's records cannot hold, were found only after
// the chip was erased: the device is known before the first frame, so the box comes first.
TEST_F(Refusals, ASavedPartTheDeviceOrTheNameCannotHoldFailsBeforeAnythingIsSent) {
  struct Case {
    const char* device;
    std::string save;
    std::string box;
  };
  const std::string range = "[请注意] 保存的地址范围超出器件的最大地址范围，文件未写入";
  const std::string s19 = "[请注意] 地址超出该S记录格式的范围，请改用.s28、.s37或.srec：";
  const Case cases[] = {
      {"AT89C2051", "part.bin@0x7F0:17", range},
      {"AT89C2051", "part.bin@0x800:1", range},
      {"ST27C4001", "whole.s19", s19 + dir.PathOf("whole.s19")},
      {"ST27C4001", "part.s19@0xFFFF:2", s19 + dir.PathOf("part.s19")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    EXPECT_EQ(Run({"--simulate", "--device", c.device, "--fill", "9", "erase", "--save",
                   dir.PathOf(c.save)}),
              kBatchFailed);
    EXPECT_TRUE(testing_support::TextsInOrder(Lines(), {c.box})) << Describe();
    EXPECT_TRUE(port.writes.empty());
  }
  // The device's last bytes, and an .s19 that ends at 0xFFFF, are saved.
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "9", "--save",
                 dir.PathOf("end.bin@0x7F0:16")}),
            kBatchSucceeded)
      << Describe();
  EXPECT_EQ(std::filesystem::file_size(dir.PathOf("end.bin")), 16u);
  EXPECT_EQ(Run({"--simulate", "--device", "ST27C4001", "--fill", "9", "--save",
                 dir.PathOf("low.s19@0xFFF0:16")}),
            kBatchSucceeded)
      << Describe();
}

// --diff and --export-results onto a FIFO or a folder: refused before anything is sent, the name
// left as it was (a FIFO was replaced by a regular file, a folder found after the chip work).
TEST_F(Refusals, AnOutputThatIsNoRegularFileIsAUsageErrorBeforeAnythingIsSent) {
  const std::string fifo = dir.PathOf("diff.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.PathOf("folder");
  std::filesystem::create_directory(folder);
  for (const std::string& target : {fifo, folder}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(
        Run({"--simulate", "--device", "AT89C2051", "--fill", "9", "compare", "--diff", target}),
        kBatchUsageError);
    EXPECT_EQ(err.str(), "corvane_prog: --diff " + target + ": not a regular file\n");
    EXPECT_TRUE(port.writes.empty());
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(Refusals, ASaveThroughADanglingLinkWritesItsTargetAndKeepsTheLink) {
  const std::string link = dir.PathOf("latest.bin");
  std::filesystem::create_symlink("images/today.bin", link);
  std::filesystem::create_directory(dir.PathOf("images"));
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "9", "--save", link}),
            kBatchSucceeded)
      << Describe();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::file_size(dir.PathOf("images/today.bin")), 2048u);

  // A loop of links leads to no file at all.
  const std::string loop = dir.PathOf("loop.bin");
  std::filesystem::create_symlink("loop.bin", loop);
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "9", "--save", loop}),
            kBatchUsageError);
  EXPECT_EQ(parse.error, "--save " + loop + ": not a file");
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

// --- a select answered for another device ---------------------------------------------------

TEST_F(Refusals, AFaultBoxEndsTheAutomaticSequenceBeforeItsNextStep) {
  programmer.knobs.faultCommand = protocol::kSelectDeviceCommand;
  programmer.knobs.wrongDeviceCode = true;
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--continue", "--fill", "1", "auto"}),
            kBatchStationFailed);
  EXPECT_TRUE(testing_support::TextsInOrder(
      Lines(), {"[Corvane仿真编程器KRT520] 选择器件操作返回的器件标识编码与当前选择的器件不符"}));
  // The signature read still follows the select, as ever; nothing after it does.
  EXPECT_EQ(Commands(),
            (std::vector<int>{protocol::kSelectDeviceCommand, protocol::kReadSignatureCommand}));

  // The single commands too: the signature read that follows a failed select is no check.
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--continue", "--fill", "1", "program"}),
            kBatchStationFailed);
  EXPECT_EQ(CountOf(protocol::kProgramBlockCommand), 0);
}

TEST_F(Refusals, TheFixedSequenceEndsAtAFailedEraseInBatchMode) {
  programmer.knobs.faultCommand = protocol::kEraseCommand;
  programmer.knobs.errorNumber = 3;
  EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "--fill", "1", "auto"}, At29c256Edition()),
            kBatchFailed);
  EXPECT_EQ(Last(), "芯片擦除操作失败!");
  EXPECT_EQ(CountOf(protocol::kProgramBlockCommand), 0);
  EXPECT_EQ(CountOf(protocol::kLockBitsCommand), 0);
}

// --- a sparse program onto a chip nobody erased -----------------------------------------------

class SparseRefusals : public Refusals {
 protected:
  // Data in the first block only: every other block of the AT89C2051 is skipped.
  std::string image = dir.Write("first.hex", ":040000001122334452\n:00000001FF\n");
  Words program = {"--simulate", "--device", "AT89C2051", "--sparse", "--load", image};
};

TEST_F(SparseRefusals, WithoutAnEraseEachSkippedRunIsCheckedBlankFirst) {
  programmer.Memory(0)[1000] = 0x00;  // an old program's byte in the skipped run
  EXPECT_EQ(Run(program + Words{"program"}), kBatchFailed);
  EXPECT_EQ(Last(), "编程操作失败!");
  EXPECT_TRUE(testing_support::TextsInOrder(
      Lines(),
      {"[Corvane仿真编程器KRT520] 跳过的空白区 0x0080-0x07FF 非空，未编程 请先擦除芯片并查空。"}))
      << Describe();
  EXPECT_EQ(CountOf(protocol::kProgramBlockCommand), 0);

  programmer.Memory(0)[1000] = 0xFF;
  EXPECT_EQ(Run(program + Words{"program"}), kBatchSucceeded) << Describe();
  EXPECT_EQ(CountOf(protocol::kBlankCheckCommand), 1);
  EXPECT_EQ(CountOf(protocol::kProgramBlockCommand), 1);
}

TEST_F(SparseRefusals, AfterAnEraseAndABlankCheckNoRunIsCheckedAgain) {
  programmer.Memory(0)[1000] = 0x00;
  EXPECT_EQ(Run(program + Words{"erase", "blank", "program", "verify"}), kBatchSucceeded)
      << Describe();
  // The whole-device check, then the verify's proof of the skipped run: none before programming.
  EXPECT_EQ(CountOf(protocol::kBlankCheckCommand), 2);

  programmer.Memory(0)[1000] = 0x00;
  EXPECT_EQ(Run(program + Words{"--no-lock", "auto"}), kBatchSucceeded) << Describe();
  EXPECT_EQ(CountOf(protocol::kBlankCheckCommand), 2);

  // An erase alone proves nothing: the check is done.
  EXPECT_EQ(Run(program + Words{"erase", "program"}), kBatchSucceeded) << Describe();
  EXPECT_EQ(CountOf(protocol::kBlankCheckCommand), 1);
}

// The boot loader checks a range by its own blank-check record, one a skipped run.
TEST(SparseBootLoaderRefusal, ANonBlankSkippedRunStopsTheProgramBeforeAnyDataRecord) {
  platform::fakes::FakeTiming timing;
  emulator::BootLoaderEmulator chip;
  chip.flash()[0x8000] = 0x00;
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  std::ostringstream out;
  std::ostringstream err;
  testing::TempDir dir;
  const std::string image = dir.Write("first.hex", ":040000001122334452\n:00000001FF\n");
  const BatchParse parse = ParseBatchArguments(
      {"--simulate", "--sparse", "--load", image, "program"}, P89c61x2Edition());
  ASSERT_TRUE(parse.options) << parse.error;
  EXPECT_EQ(RunBatch(*parse.options, P89c61x2Edition(), port, timing.timing(), settings, beeper,
                     BatchIo{out, err, false}),
            kBatchFailed);
  EXPECT_TRUE(testing_support::TextsInOrder(
      SplitLines(out.str()),
      {"[Corvane仿真编程器KRT520] 跳过的空白区 0x0010-0xFFFF 非空，未编程 请先擦除芯片并查空。",
       "编程操作失败!"}))
      << out.str();
  EXPECT_EQ(chip.flash()[0], 0xFF) << "nothing was programmed";
}

}  // namespace
}  // namespace corvane::app
