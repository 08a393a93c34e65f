// Program files other than the window's HEX: an sdcc-built firmware turned into S-records by
// srec_cat loads as its HEX does, is programmed and verified over a pseudo-terminal, and compare
// finds exactly the cell the emulator disturbs.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

// Built by sdcc from examples/sparse/firmware.c (examples/sparse/build.sh).
const std::string kFirmware = std::string(CORVANE_SOURCE_DIR) + "/examples/sparse/firmware.hex";
// Every test that uses the line starts its emulator with these flags; the emulator's disturb flag
// is added on top where a test needs it.
const QStringList kQuickErase = {"--erase-busy", "1", "--busy-interval", "2"};

// exitCode stays -1 when the program did not finish within 60 s; out keeps the whole stdout for
// substring checks and failure messages, while lines drops empty lines.
struct BatchRun {
  int exitCode = -1;
  std::string out;
  std::vector<std::string> lines;
};

// Reads in binary so CRLF endings survive the comparison; a file that cannot be opened gives an
// empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FormatsOverPty : public ::testing::Test {
 protected:
  // GTEST_SKIP inside SetUp skips the test body too, so no test runs without srec_cat; the
  // conversion writes into the temporary home, and the S0 check makes sure an S-record file really
  // came out.
  void SetUp() override {
    if (std::system("command -v srec_cat >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
    }
    ASSERT_TRUE(home.isValid());
    s19 = Temp("firmware.s19");
    const std::string command =
        "srec_cat " + kFirmware + " -intel -o " + s19 + " -motorola 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(FileText(s19).starts_with("S0"));
  }

  // Points HOME and XDG_CONFIG_HOME at the temporary folder so no saved setting of the user's
  // reaches the run, and always selects AT89C52.
  BatchRun Batch(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(QStringList{"--batch", "--device", "AT89C52"} + arguments);
    process.start();
    BatchRun run;
    if (!process.waitForFinished(60000)) {
      process.kill();
      return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    for (const QByteArray& line : QByteArray::fromStdString(run.out).split('\n')) {
      if (!line.isEmpty()) run.lines.push_back(line.toStdString());
    }
    return run;
  }
  // Only meaningful after emulator.Start, which sets the link path.
  QStringList OverTheLine() const {
    return {"--port", QString::fromStdString(emulator.linkPath())};
  }
  std::string Temp(const char* name) const { return home.filePath(name).toStdString(); }

  // home serves both as the programs' settings home and as scratch space for converted and saved
  // files.
  QTemporaryDir home;
  EmulatorProcess emulator;
  std::string s19;
};

// Both files are loaded in --simulate mode, with no line, and saved as whole-device binaries, so
// equal files show that the two formats fill the buffer identically.
TEST_F(FormatsOverPty, TheS19LoadsAsItsHexDoesAndIsProgrammedAndVerified) {
  const std::string fromHex = Temp("hex.bin");
  const std::string fromS19 = Temp("s19.bin");
  ASSERT_EQ(Batch({"--simulate", "--load", QString::fromStdString(kFirmware), "--save",
                   QString::fromStdString(fromHex)})
                .exitCode,
            0);
  const BatchRun loaded = Batch({"--simulate", "--load", QString::fromStdString(s19), "--save",
                                 QString::fromStdString(fromS19)});
  ASSERT_EQ(loaded.exitCode, 0) << loaded.out;
  EXPECT_EQ(loaded.lines.front(), "S记录文件说明：http://srecord.sourceforge.net/");
  EXPECT_EQ(FileText(fromS19), FileText(fromHex)) << "byte-equal over the whole device";

  ASSERT_TRUE(emulator.Start(kQuickErase));
  const BatchRun burnt =
      Batch(OverTheLine() + QStringList{"--load", QString::fromStdString(s19), "erase", "program",
                                        "verify", "compare"});
  ASSERT_EQ(burnt.exitCode, 0) << burnt.out;
  EXPECT_EQ(burnt.lines.back(), "比较完成：芯片与缓冲区的数据完全相同。");
}

// With 0x44 disturbed after programming, compare must fail with exit 1, list just one address
// line, and write a diff file with CRLF line endings.
TEST_F(FormatsOverPty, CompareAfterADisturbedCellListsExactlyThatCellAndTheDiffFileHoldsIt) {
  // In the first block: every later block disturbs it after it was programmed.
  ASSERT_TRUE(emulator.Start(kQuickErase + QStringList{"--disturb-cell", "0x44"}));
  const std::string diff = Temp("diff.csv");
  const BatchRun run = Batch(OverTheLine() + QStringList{"--load", QString::fromStdString(s19),
                                                         "--diff", QString::fromStdString(diff),
                                                         "erase", "program", "compare"});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const auto listed =
      std::count_if(run.lines.begin(), run.lines.end(),
                    [](const std::string& line) { return line.starts_with("地址 "); });
  EXPECT_EQ(listed, 1) << run.out;
  EXPECT_NE(run.out.find("\n地址 00000044：应为 75，读出 00\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.lines.back(),
            "比较完成：1字节不同，首地址 00000044，末地址 00000044。"
            "只有应为1的位读出为0：芯片编程前没有擦除，留有旧数据。");
  EXPECT_EQ(FileText(diff), "address,expected,found\r\n00000044,75,00\r\n");
}

// Loading at @0x1000 and saving @0x1000:16 keeps the same addresses, so the saved file holds one
// data record at 0x1000.
TEST_F(FormatsOverPty, APartOfTheBufferIsSavedAtItsAddresses) {
  const std::string part = Temp("part.s19");
  const BatchRun run = Batch({"--simulate", "--load", QString::fromStdString(kFirmware) + "@0x1000",
                              "--save", QString::fromStdString(part) + "@0x1000:16"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string text = FileText(part);
  // The firmware's first 16 bytes, at 0x1000: one S1 record, counted, ended by S9.
  EXPECT_NE(text.find("\r\nS1131000"), std::string::npos) << text;
  // S5 counts one data record: 03 + 00 + 01 = 04, whose ones' complement is FB; S9 with start
  // address 0 sums to 03, giving FC.
  EXPECT_NE(text.find("\r\nS5030001FB\r\nS9030000FC\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("S0"), std::string::npos);
}

}  // namespace
}  // namespace corvane::e2e
