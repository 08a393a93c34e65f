// Files and settings that no one means to give the programs: a sparse binary of several
// gigabytes, ten million HEX lines, a line of a megabyte, NUL bytes, a name that is not UTF-8, a
// folder where a file should be, a settings file full of rubbish. Each gets a clear message or a
// sound load, in bounded memory, and a refused file leaves the buffer as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/file_commands.h"
#include "app/session/device_setup.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "app/session/startup.h"
#include "data/hex_file.h"
#include "devices/catalogue.h"
#include "e2e_support.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"
#include "platform/qt/qt_settings_store.h"

namespace corvane::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs the same paths at a tenth of the size; its allocator keeps freed
// memory in quarantine, so its bounds are looser too.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr std::int64_t kGiB = 1024 * kMiB;

// Kilobytes of one "Vm..." line of /proc/self/status.
std::int64_t StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  }
  return -1;
}

// How far the resident memory rose above where it stood at construction, at its peak where the
// kernel lets the peak be reset, else at the end.
class MemoryGrowth {
 public:
  MemoryGrowth() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    peakReset_ = static_cast<bool>(clear);
    startKb_ = StatusKb("VmRSS");
  }
  std::int64_t Bytes() const {
    const std::int64_t endKb = peakReset_ ? StatusKb("VmHWM") : StatusKb("VmRSS");
    return std::max<std::int64_t>(0, endKb - startKb_) * 1024;
  }

 private:
  std::int64_t startKb_ = 0;
  bool peakReset_ = false;
};

// corvane_prog's session on fakes, the device chosen and the buffer holding a pattern that a
// refused file must leave alone.
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override { ChooseDevice("AT89C2051"); }

  void ChooseDevice(const std::string& name) {
    const auto* row = devices::FindDeviceByName(session.deviceTable, name);
    ASSERT_NE(row, nullptr) << name;
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(row->DeviceIndex);
    app::InitSysForNewDevice(session);
    for (std::size_t i = 0; i < data::DataBuff::kCells; ++i) {
      session.buffer[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    before.assign(session.buffer.data(), session.buffer.data() + data::DataBuff::kCells);
    view.Clear();
  }

  bool BufferUnchanged() const {
    return std::equal(before.begin(), before.end(), session.buffer.data());
  }

  // Byte for byte: a name need not be UTF-8.
  std::string PathOf(const std::string& name) const {
    return folder.path().toStdString() + "/" + name;
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const auto& message : view.messages) boxes.push_back(message.title + "|" + message.text);
    return boxes;
  }

  QTemporaryDir folder;
  platform::fakes::RecordingView view;
  platform::fakes::ScriptedPort port;
  platform::fakes::FakeTiming timing;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  app::Session session{app::ProgrammerEdition(),
                       app::Machine{view, port, timing.timing(), settings, beeper}};
  std::vector<std::uint8_t> before;
};

// Five gigabytes for a 512 KiB device: refused by its size, without reading it.
TEST_F(HostileFiles, ASparseBinaryOfFiveGigabytesIsRefusedWithoutBeingRead) {
  ChooseDevice("ST27C4001");  // 524288 bytes, the largest device
  const std::string path = PathOf("disk.bin");
  const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::uint8_t head[4] = {0x02, 0x00, 0x30, 0x75};
  ASSERT_EQ(::pwrite(fd, head, sizeof head, 0), 4);
  ASSERT_EQ(::pwrite(fd, head, 1, 524288), 1);  // just beyond the device
  ASSERT_EQ(::ftruncate(fd, 5 * kGiB), 0);
  ::close(fd);

  const MemoryGrowth growth;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(app::LoadProgramFile(session, path, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::NotLoaded);
  const qint64 ms = clock.elapsed();

  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"请注意|BIN文件有5368709120字节，大于器件容量524288字节，"
                                     "文件未装入，请检查BIN文件"});
  EXPECT_TRUE(BufferUnchanged());
  EXPECT_TRUE(session.sysInfo.SysInfoFileName.empty());
  EXPECT_LT(growth.Bytes(), (kSanitized ? 64 : 16) * kMiB);
  EXPECT_LT(ms, 10000);  // a guard against reading the whole file; it takes milliseconds
}

// HEX text made on the fly: a block of lines repeated, then an end record. Seekable to its
// start, as the reader needs for its two passes.
class RepeatedLines : public std::streambuf {
 public:
  RepeatedLines(std::string block, std::size_t repeats, std::string tail)
      : block_(std::move(block)), tail_(std::move(tail)), repeats_(repeats) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    consumed_ += static_cast<std::size_t>(egptr() - eback());
    std::string* next = nullptr;
    if (served_ < repeats_) {
      next = &block_;
    } else if (served_ == repeats_) {
      next = &tail_;
    } else {
      setg(nullptr, nullptr, nullptr);
      return traits_type::eof();
    }
    ++served_;
    setg(next->data(), next->data(), next->data() + next->size());
    return traits_type::to_int_type(*gptr());
  }
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (offset != 0 || dir != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(consumed_ + static_cast<std::size_t>(gptr() - eback())));
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    if (position != pos_type(0)) return pos_type(off_type(-1));
    served_ = 0;
    consumed_ = 0;
    setg(nullptr, nullptr, nullptr);
    return position;
  }

 private:
  std::string block_;
  std::string tail_;
  std::size_t repeats_;
  std::size_t served_ = 0;
  std::size_t consumed_ = 0;
};

// 4096 data records of 16 bytes covering 64 KiB, byte a holding (a * 7 + a / 4096) & 0xFF.
std::string SixtyFourKiBOfRecords() {
  std::string text;
  for (int address = 0; address < 65536; address += 16) {
    char line[64];
    int sum = 16 + (address >> 8) + (address & 0xFF);
    std::string digits;
    for (int k = 0; k < 16; ++k) {
      const int value = ((address + k) * 7 + (address + k) / 4096) & 0xFF;
      sum += value;
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", value);
      digits += pair;
    }
    std::snprintf(line, sizeof line, ":10%04X00%s%02X\r\n", address, digits.c_str(),
                  (256 - sum % 256) % 256);
    text += line;
  }
  return text;
}

TEST(HostileHexText, TenMillionLinesLoadInBoundedMemory) {
  const std::size_t lines = kSanitized ? 1'000'000 : 10'000'000;
  const std::size_t repeats = (lines + 4095) / 4096;
  RepeatedLines text(SixtyFourKiBOfRecords(), repeats, ":00000001FF\r\n");
  std::istream in(&text);
  auto buffer = std::make_unique<data::DataBuff>();

  const MemoryGrowth growth;
  const data::HexReadResult result = data::ReadHex(in, *buffer, 65536);

  EXPECT_EQ(result.outcome, data::HexReadOutcome::EndRecord);
  EXPECT_EQ(result.lineNumber, repeats * 4096 + 1);
  for (int a = 0; a < 65536; ++a) {
    ASSERT_EQ((*buffer)[a], (a * 7 + a / 4096) & 0xFF) << a;
  }
  EXPECT_EQ((*buffer)[65536], 0);  // beyond the device: untouched
  EXPECT_LT(growth.Bytes(), (kSanitized ? 64 : 8) * kMiB);
}

TEST_F(HostileFiles, AMegabyteLineWithoutAColonIsSkipped) {
  const std::string path = PathOf("long.hex");
  WriteFile(path, std::string(kMiB, 'x') + "\n:0400000012345678E8\n:00000001FF\n");
  const MemoryGrowth growth;
  EXPECT_EQ(app::LoadProgramFile(session, path, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::Loaded);
  EXPECT_EQ(session.buffer[0], 0x12);
  EXPECT_EQ(session.buffer[3], 0x78);
  EXPECT_EQ(session.buffer[4], 0xFF);
  // Skipped, and said so with the line's first characters only.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"请注意|HEX文件第1行不是记录，已跳过：" +
                                              std::string(40, 'x') + "\r\n请检查HEX文件"});
  EXPECT_LT(growth.Bytes(), (kSanitized ? 64 : 4) * kMiB);
}

struct RefusedText {
  const char* name;
  std::string bytes;
  std::string box;
  friend void PrintTo(const RefusedText& c, std::ostream* os) { *os << c.name; }
};

class RefusedHexFiles : public HostileFiles, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(RefusedHexFiles, SayWhichLineAndKeepTheBuffer) {
  const std::string path = PathOf("refused.hex");
  WriteFile(path, GetParam().bytes);
  EXPECT_EQ(app::LoadProgramFile(session, path, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::NotLoaded);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"请注意|" + GetParam().box});
  EXPECT_TRUE(BufferUnchanged());
  EXPECT_TRUE(session.sysInfo.SysInfoFileName.empty());
}

const std::string kGoodRecord = ":0400000012345678E8\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedHexFiles,
    ::testing::Values(
        RefusedText{"AMegabyteRecord", kGoodRecord + ":00000000" + std::string(kMiB, '0') + "\n",
                    "HEX文件第2行的记录有错（校验和之后有多余字符），文件未装入，请检查HEX文件"},
        RefusedText{"NulInsideARecord",
                    kGoodRecord + ":04001000" + std::string("12\0\0", 4) + "5678D4\n:00000001FF\n",
                    "HEX文件第2行的记录有错（含有非十六进制字符），文件未装入，请检查HEX文件"},
        RefusedText{"NulAfterTheChecksum",
                    kGoodRecord + ":0400000012345678E8" + std::string(3, '\0') + "\n",
                    "HEX文件第2行的记录有错（校验和之后有多余字符），文件未装入，请检查HEX文件"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileFiles, NulBytesOutsideRecordsAreSkippedAndABinaryOfNulsIsData) {
  const std::string hex = PathOf("nuls.hex");
  WriteFile(hex, std::string(1000, '\0') + "\n" + kGoodRecord + ":00000001FF\n");
  EXPECT_EQ(app::LoadProgramFile(session, hex, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::Loaded);
  EXPECT_EQ(session.buffer[0], 0x12);
  std::string nuls;
  for (int i = 0; i < 40; ++i) nuls += "\\x00";
  EXPECT_EQ(Boxes(), std::vector<std::string>{"请注意|HEX文件第1行不是记录，已跳过：" + nuls +
                                              "\r\n请检查HEX文件"});
  view.messages.clear();

  const std::string bin = PathOf("nuls.bin");
  WriteFile(bin, std::string(2048, '\0'));
  EXPECT_EQ(app::LoadProgramFile(session, bin, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::Loaded);
  EXPECT_TRUE(std::all_of(session.buffer.data(), session.buffer.data() + 2048,
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(HostileFiles, ANameThatIsNotUtf8StillOpensTheFile) {
  const std::string path = PathOf("\xff\xfe-\xe9mage.hex");  // Latin-1 bytes, invalid UTF-8
  WriteFile(path, kGoodRecord + ":00000001FF\n");
  EXPECT_EQ(app::LoadProgramFile(session, path, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::Loaded);
  EXPECT_EQ(session.buffer[0], 0x12);
  EXPECT_EQ(session.sysInfo.SysInfoFileName, path);
  EXPECT_EQ(view.operationLine,
            "打开编程数据文件操作成功,编程数据缓冲区前6单元为:12 34 56 78 FF FF");
  ::unlink(path.c_str());  // the temporary folder's clean-up cannot name it
}

struct Unreadable {
  const char* name;
  std::string file;
  bool folder;
  friend void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }
};

class UnreadableFiles : public HostileFiles, public ::testing::WithParamInterface<Unreadable> {};

// As the window does: the command ends without a word, the start text stays, nothing changes.
TEST_P(UnreadableFiles, EndTheOpenQuietlyAndChangeNothing) {
  const std::string path = PathOf(GetParam().file);
  if (GetParam().folder) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
  }
  EXPECT_EQ(app::LoadProgramFile(session, path, text::Tr(app::kHexBeyondDeviceText)),
            app::LoadOutcome::NotLoaded);
  EXPECT_TRUE(view.calls.empty()) << ::testing::PrintToString(view.calls);
  EXPECT_TRUE(BufferUnchanged());
  EXPECT_TRUE(session.sysInfo.SysInfoFileName.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, UnreadableFiles,
                         ::testing::Values(Unreadable{"MissingHex", "none.hex", false},
                                           Unreadable{"MissingBin", "none.bin", false},
                                           Unreadable{"FolderNamedHex", "folder.hex", true},
                                           Unreadable{"FolderNamedBin", "folder.BIN", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The batch mode says in one line why a file did not load, and takes nothing from a saved
// setting that is out of range.

struct BatchOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

BatchOutcome RunBatchIn(const QString& home, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home);
  environment.insert("XDG_CONFIG_HOME", home);
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(BinaryPath("corvane_prog")),
                QStringList{"--batch", "--simulate"} + arguments);
  BatchOutcome outcome;
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return outcome;
  }
  outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.out = process.readAllStandardOutput().toStdString();
  outcome.err = process.readAllStandardError().toStdString();
  return outcome;
}

TEST_F(HostileFiles, BatchNamesTheFileItCannotRead) {
  ASSERT_TRUE(QDir().mkpath(folder.filePath("folder.hex")));
  for (const std::string name : {"none.hex", "folder.hex"}) {
    const std::string path = PathOf(name);
    const BatchOutcome run = RunBatchIn(
        folder.path(), {"--device", "AT89C2051", "--load", QString::fromStdString(path)});
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_EQ(run.err, "corvane_prog: cannot read " + path + "\n") << name;
    EXPECT_EQ(run.out, "") << name;
  }
  // A refused record is told on stdout, as the window's box, and not twice.
  const std::string bad = PathOf("bad.hex");
  WriteFile(bad, ":0400000012345678E5\n");
  const BatchOutcome run =
      RunBatchIn(folder.path(), {"--device", "AT89C2051", "--load", QString::fromStdString(bad)});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "[请注意] HEX文件第1行的记录有错（校验和错误），文件未装入，请检查HEX文件\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(HostileFiles, BatchLoadsFromANameThatIsNotUtf8) {
  const std::string path = PathOf("\xff\xfe.hex");
  WriteFile(path, kGoodRecord + ":00000001FF\n");
  // QProcess hands arguments over in the locale's encoding; the bytes go as they are.
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", folder.path());
  environment.insert("XDG_CONFIG_HOME", folder.path());
  process.setProcessEnvironment(environment);
  process.start("/bin/sh", {"-c",
                            "exec \"$0\" --batch --simulate --device AT89C2051 --load "
                            "\"$(printf '%s/\\377\\376.hex' \"$1\")\"",
                            QString::fromStdString(BinaryPath("corvane_prog")), folder.path()});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(process.readAllStandardOutput().toStdString(),
            "完成转换HEX文件的操作\n"
            "打开编程数据文件操作成功,编程数据缓冲区前6单元为:12 34 56 78 FF FF\n");
  ::unlink(path.c_str());  // the temporary folder's clean-up cannot name it
}

// ---------------------------------------------------------------------------------------------
// The settings file of the three programs, written by someone or something else.

constexpr const char* kApplication = "Corvane仿真编程器KRT520";

class HostileSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    ASSERT_TRUE(QDir().mkpath(folder.filePath("Corvane")));
  }

  QString File() const { return folder.filePath(QString("Corvane/") + kApplication + ".conf"); }

  void WriteSettings(const std::string& bytes) const {
    std::ofstream out(File().toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Start-up and shut-down of corvane_prog on these settings, on a port that opens nothing.
  struct Run {
    std::int16_t deviceIndex = 0;
    std::vector<std::string> boxes;
  };
  Run StartAndShutDown() {
    platform::fakes::RecordingView view;
    platform::fakes::ScriptedPort port;
    platform::fakes::FakeTiming timing;
    platform::fakes::CountingBeeper beeper;
    platform::qt::QtSettingsStore store;
    app::Session session(app::ProgrammerEdition(),
                         app::Machine{view, port, timing.timing(), store, beeper});
    app::StartUpBeforeShow(session);
    app::InitSysForNewDevice(session);
    Run run;
    run.deviceIndex = session.device.SelectedDeviceIndex;
    for (const auto& message : view.messages) run.boxes.push_back(message.text);
    app::ShutDown(session);
    return run;
  }

  QTemporaryDir folder;
};

struct SettingsText {
  const char* name;
  std::string bytes;
  std::int16_t deviceIndex;
  bool deviceKnown;
  friend void PrintTo(const SettingsText& c, std::ostream* os) { *os << c.name; }
};

class RubbishSettings : public HostileSettings,
                        public ::testing::WithParamInterface<SettingsText> {};

TEST_P(RubbishSettings, StartOnAKnownOrReportedDeviceAndAreWrittenSoundAtShutDown) {
  WriteSettings(GetParam().bytes);
  const Run run = StartAndShutDown();
  EXPECT_EQ(run.deviceIndex, GetParam().deviceIndex);
  const bool reported =
      std::find(run.boxes.begin(), run.boxes.end(), "未知的器件类型.系统出错") != run.boxes.end();
  EXPECT_EQ(reported, !GetParam().deviceKnown) << ::testing::PrintToString(run.boxes);
  // Whatever was there, the next start reads the same: a run that chose no device leaves the
  // index as it was.
  EXPECT_EQ(StartAndShutDown().deviceIndex, GetParam().deviceIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RubbishSettings,
    ::testing::Values(
        SettingsText{"BinaryNoise", std::string("\x00\xff\x13\x37[[=\n\x00", 9) + "\xfe\xfe", 0,
                     true},
        SettingsText{"AMegabyteLine", "[SysInfo]\nDeviceID=" + std::string(kMiB, '9') + "\n", 32767,
                     false},
        SettingsText{"HugeNumbers", "[SysInfo]\nDeviceID=4294967301\nComPortSetting=4294967297\n",
                     32767, false},
        SettingsText{"NegativeIndex", "[SysInfo]\nDeviceID=-3\nComPortSetting=-1\n", -3, false},
        SettingsText{"ListsAndVariants",
                     "[SysInfo]\nDeviceID=1, 2, 3\nComPortSetting=@Variant(\\0\\x12junk)\n", 0,
                     true},
        SettingsText{"NumberWithTail", "[SysInfo]\nDeviceID=\" 13abc\"\nComPortSetting=3x\n", 13,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileSettings, AFolderInPlaceOfTheFileReadsAsNothingSaved) {
  ASSERT_TRUE(QDir().mkpath(File()));
  const Run run = StartAndShutDown();
  EXPECT_EQ(run.deviceIndex, 0);
  EXPECT_EQ(std::count(run.boxes.begin(), run.boxes.end(), "未知的器件类型.系统出错"), 0);
  EXPECT_TRUE(QFileInfo(File()).isDir());  // nothing could be saved; nothing was broken either
}

TEST_F(HostileSettings, AFileThisUserMayNotReadReadsAsNothingSaved) {
  WriteSettings("[SysInfo]\nDeviceID= 13\n");
  ASSERT_EQ(::chmod(File().toStdString().c_str(), 0), 0);
  if (::access(File().toStdString().c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this user (root) reads a file of mode 000 all the same";
  }
  EXPECT_EQ(StartAndShutDown().deviceIndex, 0);
}

TEST_F(HostileSettings, BatchTakesNoDeviceFromAnIndexThatWrapsOntoARealRow) {
  // 2^32 + 5 as a 32-bit number is 5; it names no device at all.
  WriteSettings("[SysInfo]\nDeviceID=4294967301\nComPortSetting= 1\n");
  const BatchOutcome run = RunBatchIn(folder.path(), {"online"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "corvane_prog: the saved device (4294967301) is not one of this program's; give "
            "--device NAME\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace corvane::e2e
