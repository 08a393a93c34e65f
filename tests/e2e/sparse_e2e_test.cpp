// Sparse programming over the real serial path: corvane_prog in batch mode against the paced
// corvane_emu, with a small firmware at 0 and a configuration block near the top of a 512 KiB
// part. The wire work is counted from --verbose's trace, not timed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

const QString kImage = QString(CORVANE_SOURCE_DIR) + "/examples/sparse/firmware_with_config.hex";
constexpr std::int64_t kCapacity = 0x80000;  // ST27C4001
constexpr std::int64_t kBlocks = kCapacity / 128;

struct BurnResult {
  int exitCode = -1;
  std::string out;
  std::int64_t framesSent = 0;
  std::int64_t bytesBothWays = 0;
};

// What crossed the line, from the trace: "-> 1B 10 ..." per write, "<- 4F 4B ..." per read.
void CountTrace(const std::string& trace, BurnResult& run) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const bool sent = line.rfind("->", 0) == 0;
    if (!sent && line.rfind("<-", 0) != 0) continue;
    run.framesSent += sent ? 1 : 0;
    run.bytesBothWays += static_cast<std::int64_t>((line.size() - 2) / 3);
  }
}

class SparseOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  BurnResult Burn(const QStringList& extra) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(QStringList{"--batch", "--port",
                                     QString::fromStdString(emulator.linkPath()), "--device",
                                     "ST27C4001", "--load", kImage, "--verbose"} +
                         extra);
    process.start();
    BurnResult run;
    if (!process.waitForFinished(20000)) {
      process.kill();
      return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    CountTrace(process.readAllStandardError().toStdString(), run);
    return run;
  }

  QTemporaryDir home;
  EmulatorProcess emulator;
};

const QStringList kPacedQuickErase = {"--pace", "--erase-busy", "1", "--busy-interval", "2"};

TEST_F(SparseOverPty, ErasesProgramsAndProvesTheWholeChipWithAFewPercentOfTheWireWork) {
  ASSERT_TRUE(emulator.Start(kPacedQuickErase));
  const BurnResult run = Burn({"--sparse", "erase", "program", "verify"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("编程操作成功。（跳过的空白数据块未经检查）\n"), std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("校验通过。\n")) << run.out;

  // The same commands without the option: every block programmed and read back.
  const std::int64_t fullFrames = 2 * kBlocks;
  const std::int64_t fullBytes = kBlocks * (139 + 6) + kBlocks * (11 + 134);
  EXPECT_LE(run.framesSent * 20, fullFrames) << run.framesSent << " frames";
  EXPECT_LE(run.bytesBothWays * 20, fullBytes) << run.bytesBothWays << " bytes";
  // 7 firmware blocks and 3 configuration blocks, each sent and read back, two runs checked.
  EXPECT_GE(run.framesSent, 2 * 10 + 2);
}

TEST_F(SparseOverPty, ACellDisturbedInTheGapFailsTheVerifyAndTheRun) {
  ASSERT_TRUE(emulator.Start(kPacedQuickErase + QStringList{"--disturb-cell", "0x40000"}));
  const BurnResult run = Burn({"--sparse", "erase", "program", "verify"});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("校验出错,映像未写入的区域 0x0380-0x7FDFF 非空"), std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("校验失败!\n")) << run.out;
}

}  // namespace
}  // namespace corvane::e2e
