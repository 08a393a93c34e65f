// The three programs in batch mode, as a script would run them, over a pseudo-terminal against
// corvane_emu in its own process.

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../app/texts_in_order.h"
#include "data/hex_file.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "e2e_support.h"
#include "platform/serial_port_finder.h"
#include "protocol/frames.h"

namespace corvane::e2e {
namespace {

struct BatchResult {
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout
  std::string errors;              // stderr
  std::string last() const { return lines.empty() ? std::string() : lines.back(); }
  bool Printed(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

class BatchOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  // Runs `program --batch --port <emulator> arguments...`; settings go to a home of its own.
  BatchResult Run(const std::string& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    for (const auto& [name, value] : variables) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath(program)));
    process.setArguments(
        QStringList{"--batch", "--port", QString::fromStdString(emulator.linkPath())} + arguments);
    process.start();
    BatchResult result;
    if (!process.waitForFinished(120000)) {
      process.kill();
      return result;
    }
    result.exitCode = process.exitCode();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
      if (!line.isEmpty()) result.lines.push_back(line.toStdString());
    }
    result.errors = process.readAllStandardError().toStdString();
    return result;
  }

  std::string TempPath(const char* name) const { return home.filePath(name).toStdString(); }

  QTemporaryDir home;
  EmulatorProcess emulator;
  // More of the run's environment: a wait the test shortens.
  std::vector<std::pair<QString, QString>> variables;
};

const QStringList kQuickErase = {"--erase-busy", "1", "--busy-interval", "2"};

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(BatchOverPty, AutomaticSequenceProgramsAnExampleAndReadsItBack) {
  ASSERT_TRUE(emulator.Start(kQuickErase));
  const std::string example = std::string(CORVANE_SOURCE_DIR) + "/examples/blink_p1_0.hex";
  const BatchResult run =
      Run("corvane_prog", {"--device", "AT89C2051", "--load", QString::fromStdString(example),
                           "--no-lock", "auto", "read"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.Printed("校验通过。"));
  EXPECT_EQ(run.last(),
            "读取数据操作成功,读取到的数据区前6单元为:02 00 30 FF FF FF");  // holes load as 0xFF
}

TEST_F(BatchOverPty, FailingEraseStopsWithTheProgrammersErrorNumber) {
  ASSERT_TRUE(emulator.Start(kQuickErase + QStringList{"--fault-command", "0x10", "--error", "5"}));
  const BatchResult run =
      Run("corvane_prog", {"--device", "AT89C52", "--no-signature", "erase", "program"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.Printed("[请检查] 擦除操作发生错误，错误号为：5")) << run.errors;
  EXPECT_EQ(run.last(), "擦除操作失败!");
}

TEST_F(BatchOverPty, SignatureMismatchStopsUnlessToldToGoOn) {
  ASSERT_TRUE(emulator.Start(kQuickErase + QStringList{"--signature", "1E,51,06"}));
  const BatchResult stopped = Run("corvane_prog", {"--device", "AT89C2051", "erase"});
  EXPECT_EQ(stopped.exitCode, 1);
  EXPECT_EQ(stopped.last(),
            "[请选择] 读取到的设备特征字与编程器件不符，是否退出？ "
            "所选器件的特征字：1E 21 FF，读到：1E 51 06");

  const BatchResult goneOn = Run("corvane_prog", {"--device", "AT89C2051", "--continue", "erase"});
  EXPECT_EQ(goneOn.exitCode, 0) << goneOn.errors;
  EXPECT_EQ(goneOn.last(), "擦除操作成功。");
}

TEST_F(BatchOverPty, SavedFilesRoundTripByteForByte) {
  ASSERT_TRUE(emulator.Start(kQuickErase));
  const std::string hex = TempPath("image.hex");
  const std::string bin = TempPath("image.bin");
  const std::string again = TempPath("again.bin");
  // A 128 KiB image, so the HEX file needs extended linear address records.
  ASSERT_EQ(Run("corvane_prog",
                {"--device", "AM28F020", "--fill", "&H3C", "--save", QString::fromStdString(hex)})
                .exitCode,
            0);
  ASSERT_EQ(Run("corvane_prog", {"--device", "AM28F020", "--load", QString::fromStdString(hex),
                                 "--save", QString::fromStdString(bin)})
                .exitCode,
            0);
  ASSERT_EQ(Run("corvane_prog", {"--device", "AM28F020", "--load", QString::fromStdString(bin),
                                 "--save", QString::fromStdString(again)})
                .exitCode,
            0);
  const auto bytes = FileBytes(bin);
  EXPECT_EQ(bytes.size(), 131072u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x3C'), 131072);
  EXPECT_EQ(FileBytes(again), bytes);
}

TEST_F(BatchOverPty, UsageErrorsSayWhyInOneLine) {
  ASSERT_TRUE(emulator.Start({}));
  for (const QStringList& arguments :
       {QStringList{"--device", "NOSUCH"}, QStringList{"--device", "AT89C51", "burn"},
        QStringList{"--device", "AT89C51", "--fill", "300"}}) {
    const BatchResult run = Run("corvane_prog", arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_TRUE(run.lines.empty());
  }
}

// A lock file another program left in the lock folder QSerialPort itself uses, removed with
// the test whatever its outcome.
class ForeignLock {
 public:
  ForeignLock(const std::string& node, const std::string& contents) {
    for (const char* folder : {"/var/lock", "/run/lock"}) {
      if (::access(folder, W_OK) != 0) continue;
      path_ = std::string(folder) + "/" + platform::LockFileName(node);
      std::ofstream(path_, std::ios::binary) << contents;
      return;
    }
  }
  ~ForeignLock() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  bool made() const { return !path_.empty(); }
  bool exists() const { return ::access(path_.c_str(), F_OK) == 0; }
  std::string contents() const {
    const std::vector<char> bytes = FileBytes(path_);
    return {bytes.begin(), bytes.end()};
  }

 private:
  std::string path_;
};

TEST_F(BatchOverPty, ALiveProcesssLockIsHonouredAndLeftAsItIs) {
  ASSERT_TRUE(emulator.Start({}));
  char padded[16];
  std::snprintf(padded, sizeof padded, "%010d\n", static_cast<int>(::getpid()));
  const std::string uucp = std::to_string(::getpid()) + " minicom root\n";
  for (const std::string& contents : {std::string(padded), uucp}) {
    ForeignLock lock(emulator.slavePath(), contents);
    if (!lock.made()) GTEST_SKIP() << "no lock folder this user may write";
    const BatchResult run = Run("corvane_prog", {"--verbose", "--device", "AT89C2051", "online"});
    EXPECT_EQ(run.exitCode, 3) << "a busy port is the station's fault: " << run.errors;
    EXPECT_NE(
        run.errors.find("in use by another program (process " + std::to_string(::getpid()) + ")"),
        std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("->"), std::string::npos) << "nothing is sent: " << run.errors;
    EXPECT_EQ(lock.contents(), contents);
  }
  // The lock of a process that is gone is no one's: it goes, and the run goes on.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  ForeignLock stale(emulator.slavePath(), std::to_string(child) + " minicom root\n");
  const BatchResult run = Run("corvane_prog", {"--device", "AT89C2051", "online"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(stale.exists());
}

TEST_F(BatchOverPty, ASaveIntoAReadOnlyFolderIsRefusedBeforeThePortIsOpened) {
  ASSERT_TRUE(emulator.Start({}));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string mountPoint = folder.path().toStdString();
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a read-only tmpfs (" << std::strerror(errno) << ")";
  }
  const BatchResult run =
      Run("corvane_prog", {"--verbose", "--device", "AT89C2051", "--fill", "1", "program", "--save",
                           QString::fromStdString(mountPoint + "/image.hex")});
  ::umount2(mountPoint.c_str(), MNT_DETACH);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.errors, "corvane_prog: --save " + mountPoint +
                            "/image.hex: cannot create a file in " + mountPoint +
                            " (Read-only file system)\n");
  EXPECT_TRUE(run.lines.empty());
}

TEST_F(BatchOverPty, At29c256VerifiesAnImageRepeatedly) {
  ASSERT_TRUE(emulator.Start(kQuickErase));
  const BatchResult run = Run("corvane_prog_at29c256", {"--device", "AT29C256", "--fill", "&HA5",
                                                        "program", "verify-times", "3"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "校验通过。"), 4);
}

// The one test of the suite that waits out the program's 15 s pause after an erase in real time;
// every other run leaves the erase to the in-process boot loader on virtual time.
// The pause is 15 s (on virtual time: tests/app BootLoaderBatch and ErasePause); over the line the
// run is given a shorter one, which it must sit out all the same.
TEST_F(BatchOverPty, P89c61x2PausesAfterTheEraseThenGoesOn) {
  constexpr int kPauseMs = 2000;
  variables = {{"CORVANE_TEST_ERASE_PAUSE_MS", QString::number(kPauseMs)}};
  // The emulator is done with the erase in 100 ms: the pause is the program's own.
  ASSERT_TRUE(emulator.Start({"--isp", "--erase-ms", "100"}));
  QElapsedTimer clock;
  clock.start();
  const BatchResult run =
      Run("corvane_prog_p89c61x2", {"--device", "P89C61X2", "online", "erase", "signature"});
  EXPECT_GE(clock.elapsed(), kPauseMs);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(testing_support::TextsInOrder(
      run.lines, {"[Corvane仿真编程器KRT520] 联机通讯成功", "擦除操作成功。",
                  "读取到的设备特征字为:15 C2 F0"}));
}

// The whole chip programmed through the boot loader; its verify and read take seconds of
// display records over the line, so they run over the pseudo-terminal on a few blocks
// (BootLoaderOverPty) and on the whole chip in virtual time (tests/app).
TEST_F(BatchOverPty, P89c61x2ProgramsThroughTheBootLoader) {
  ASSERT_TRUE(emulator.Start({"--isp"}));
  const BatchResult run = Run("corvane_prog_p89c61x2", {"--device", "P89C61X2", "--fill", "&H5A",
                                                        "online", "signature", "program"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(testing_support::TextsInOrder(
      run.lines, {"[Corvane仿真编程器KRT520] 联机通讯成功", "读取到的设备特征字为:15 C2 F0",
                  "编程操作成功。"}));
}

// The small catalogue devices (16 KiB and less): a HEX image loaded, programmed, verified, read
// back and saved, by the real program over the real serial path, each device selected by its own
// frame. Every device, the large ones too, goes the same way on virtual time (tests/app
// EveryDeviceInBatch).
std::vector<int> SmallDevices() {
  std::vector<int> indexes;
  for (const auto& row : devices::BuildDeviceTable()) {
    if (row.Capacity <= 16384) indexes.push_back(row.DeviceIndex);
  }
  return indexes;
}

// The first frame a --verbose run wrote, as its trace shows it.
std::string FirstFrameTraced(const std::string& trace) {
  const std::size_t at = trace.find("-> ");
  return at == std::string::npos ? std::string()
                                 : trace.substr(at + 3, trace.find('\n', at) - at - 3);
}

std::string HexText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char cell[4];
  for (const std::uint8_t byte : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", byte);
    text += cell;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

class EveryDeviceOverPty : public BatchOverPty, public ::testing::WithParamInterface<int> {};

TEST_P(EveryDeviceOverPty, LoadProgramVerifyReadBack) {
  const devices::DeviceRecord row = devices::BuildDeviceTable().at(GetParam());
  ASSERT_TRUE(emulator.Start(kQuickErase));
  std::vector<std::uint8_t> image(row.Capacity);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::string hex = TempPath("image.hex");
  ASSERT_TRUE(data::WriteHexFile(hex, image));
  const std::string readBack = TempPath("read.bin");

  const QString device = QString::fromStdString(row.DeviceName);
  const BatchResult burn =
      Run("corvane_prog", {"--device", device, "--verbose", "--load", QString::fromStdString(hex),
                           "erase", "program", "verify"});
  EXPECT_EQ(burn.exitCode, 0) << burn.errors.substr(0, 2000);
  EXPECT_EQ(burn.last(), "校验通过。");
  const devices::CurrentDevice chip = devices::CurrentDeviceOf(row);
  EXPECT_EQ(FirstFrameTraced(burn.errors),
            HexText(protocol::SelectDeviceFrame(chip.CurDeviceTypeID, chip.CurManufactureID,
                                                chip.CurDeviceNumber)));
  // A new run starts with an empty buffer, so what it saves is what it read.
  const BatchResult read =
      Run("corvane_prog", {"--device", device, "read", "--save", QString::fromStdString(readBack)});
  EXPECT_EQ(read.exitCode, 0) << read.errors;
  const auto bytes = FileBytes(readBack);
  ASSERT_EQ(bytes.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryDeviceOverPty, ::testing::ValuesIn(SmallDevices()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return devices::BuildDeviceTable()[info.param].DeviceName;
                         });

// --help and --version need neither a display nor a port.
struct HelpCase {
  const char* program;
  QStringList arguments;
  friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.program; }
};

class CommandLineWithoutADisplay : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CommandLineWithoutADisplay, Answers) {
  const HelpCase& c = GetParam();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(name);
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(BinaryPath(c.program)), c.arguments);
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::string text = process.readAllStandardOutput().toStdString();
  if (c.arguments.last() == "--version") {
    EXPECT_EQ(text, std::string(c.program) + " " + CORVANE_VERSION + "\n");
  } else {
    EXPECT_NE(text.find("--simulate"), std::string::npos) << text;
    EXPECT_NE(text.find("--port N|PATH"), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineWithoutADisplay,
                         ::testing::Values(HelpCase{"corvane_prog", {"--help"}},
                                           HelpCase{"corvane_prog_at29c256", {"--version"}},
                                           HelpCase{"corvane_prog_p89c61x2", {"--batch", "-h"}}),
                         [](const auto& info) { return std::string(info.param.program); });

// The port list is a run of its own: anything else on the line is a usage error, not ignored.
TEST(ListPortsCommandLine, RefusesAnythingElse) {
  for (const QStringList& arguments :
       {QStringList{"--list-ports", "--bogus"}, QStringList{"--list-ports", "--batch", "online"}}) {
    QProcess process;
    process.start(QString::fromStdString(BinaryPath("corvane_prog")), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
  }
}

// The window takes its own options from the same table and refuses batch mode's before it opens,
// pointing at --help in the run's language.
TEST(WindowCommandLine, RefusesABatchOptionWithoutBatch) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  for (const auto& [language, hint] :
       {std::pair{"en", "(corvane_prog --help lists the options)\n"},
        std::pair{"zh_CN", "(corvane_prog --help 列出全部选项)\n"}}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(BinaryPath("corvane_prog")),
                  {"--language", language, "--load", "fw.hex"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    // Qt may say its own words about the environment first.
    const std::string said = process.readAllStandardError().toStdString();
    EXPECT_TRUE(
        said.ends_with(std::string("corvane_prog: --load works only with --batch\n") + hint))
        << said;
  }
}

// Without a display the window says why it cannot open, in the run's language.
TEST(WindowCommandLine, SaysInItsLanguageThatThereIsNoDisplay) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(name);
  }
  for (const auto& [language, first] :
       {std::pair{"en",
                  "corvane_prog: no display to open the window on (DISPLAY and "
                  "WAYLAND_DISPLAY are not set).\n"},
        std::pair{"zh_CN",
                  "corvane_prog：没有可打开窗口的显示（未设置 DISPLAY 和 WAYLAND_DISPLAY）。\n"}}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(BinaryPath("corvane_prog")), {"--language", language});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    const std::string said = process.readAllStandardError().toStdString();
    EXPECT_TRUE(said.starts_with(first)) << said;
    EXPECT_TRUE(said.ends_with("--batch 在控制台运行。\n") == (std::string(language) == "zh_CN"))
        << said;
  }
}

}  // namespace
}  // namespace corvane::e2e
