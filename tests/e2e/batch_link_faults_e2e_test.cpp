// Batch runs of the real programs over a pseudo-terminal where the programmer misbehaves in
// ways only the real serial path shows: a console program's beeper, a late reply whose twin
// reaches the driver while the next block is already under way, and a reply sent twice.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

struct Outcome {
  bool crashed = true;
  int exitCode = -1;
  std::string out;
  std::string err;
};

class BatchLinkFaults : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  Outcome Run(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(
        QStringList{"--batch", "--port", QString::fromStdString(emulator.linkPath())} + arguments);
    process.start();
    Outcome outcome;
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      return outcome;
    }
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
  }
  QString TempPath(const char* name) const { return home.filePath(name); }

  QTemporaryDir home;
  EmulatorProcess emulator;
};

std::vector<char> FileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(BatchLinkFaults, SignatureMismatchPrintsTheBoxAndExitsOneWithoutCrashing) {
  // The programmer holds an AT89C51 where an AT89C52 was named.
  ASSERT_TRUE(emulator.Start({"--signature", "1E,51,06"}));
  const Outcome run = Run({"--device", "AT89C52", "signature"});
  ASSERT_FALSE(run.crashed) << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("[请注意] 读取到的设备特征字与所选编程器件不符 "
                         "所选器件的特征字：1E 52 FF，读到：1E 51 06\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err.find('\a'), std::string::npos) << "no bell into a pipe";
}

TEST_F(BatchLinkFaults, LateReadReplyWithATwinNeverShiftsTheSavedBlocks) {
  // Block 3's reply comes 3.3 s late (the header wait is 3 s), and the resend is answered too.
  ASSERT_TRUE(emulator.Start({"--late-reply", "3300", "--fault-command", "0x30", "--fault-block",
                              "3", "--fault-count", "1"}));
  const QString image = TempPath("image.bin");
  {
    std::ofstream out(image.toStdString(), std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i / 128 * 7 + i % 128));
  }
  const Outcome programmed = Run({"--device", "AT89C51", "--load", image, "program"});
  ASSERT_EQ(programmed.exitCode, 0) << programmed.out << programmed.err;

  const QString back = TempPath("back.bin");
  const Outcome read = Run({"--device", "AT89C51", "--verbose", "read", "--save", back});
  ASSERT_FALSE(read.crashed);
  EXPECT_NE(read.err.find("-> 1B 10 50 86 05"), std::string::npos) << "the late reply was resent";
  if (read.exitCode == 0) {
    EXPECT_EQ(FileBytes(back), FileBytes(image));
  } else {
    EXPECT_EQ(read.exitCode, 1) << read.out;
  }
}

TEST_F(BatchLinkFaults, AReadReplySentTwiceNeverReachesTheSavedFile) {
  // Block 5's reply goes out twice, 2 ms apart, as an echo would send it.
  ASSERT_TRUE(emulator.Start(
      {"--repeat", "2", "--fault-command", "0x30", "--fault-block", "5", "--fault-count", "1"}));
  const QString image = TempPath("image.bin");
  {
    std::ofstream out(image.toStdString(), std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i / 128 * 7 + i % 128));
  }
  const Outcome programmed = Run({"--device", "AT89C51", "--load", image, "program"});
  ASSERT_EQ(programmed.exitCode, 0) << programmed.out << programmed.err;

  const QString back = TempPath("back.bin");
  const Outcome read = Run({"--device", "AT89C51", "read", "--save", back});
  ASSERT_FALSE(read.crashed);
  if (read.exitCode == 0) {
    EXPECT_EQ(FileBytes(back), FileBytes(image));
  } else {
    EXPECT_EQ(read.exitCode, 3) << "a stray reply is the station's fault: " << read.out;
    EXPECT_NE(read.out.find("收到了未请求的应答数据"), std::string::npos) << read.out;
  }
}

// Block 5's reply and its first resend's both come 3.3 s late, one behind the other (the header
// wait is 3 s): the second copy must never be taken for block 6. Each case reads the
// programmer's memory back afterwards, once its faults are spent.
class LateTwinsOverPty : public BatchLinkFaults {
 protected:
  void SetUp() override {
    BatchLinkFaults::SetUp();
    ASSERT_TRUE(emulator.Start({"--late-reply", "3300", "--fault-command", "0x30", "--fault-block",
                                "5", "--fault-count", "2"}));
    image = TempPath("image.bin");
    std::ofstream out(image.toStdString(), std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i / 128 * 7 + i % 128));
  }
  // The chip as read once the late replies are spent.
  std::vector<char> ReadBack() {
    const QString back = TempPath("read_back.bin");
    const Outcome read = Run({"--device", "AT89C51", "read", "--save", back});
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    return FileBytes(back);
  }
  // Block writes are never late.
  void Program(const QString& path) {
    const Outcome programmed = Run({"--device", "AT89C51", "--load", path, "program"});
    ASSERT_EQ(programmed.exitCode, 0) << programmed.out << programmed.err;
  }

  QString image;
};

TEST_F(LateTwinsOverPty, VerifyOfAChipDifferingInBlockSixFails) {
  std::vector<char> differing = FileBytes(image);
  differing[6 * 128 + 9] ^= 0x5A;
  const QString chip = TempPath("chip.bin");
  {
    std::ofstream out(chip.toStdString(), std::ios::binary);
    out.write(differing.data(), static_cast<std::streamsize>(differing.size()));
  }
  Program(chip);
  const Outcome verify = Run({"--device", "AT89C51", "--load", image, "verify"});
  ASSERT_FALSE(verify.crashed);
  EXPECT_EQ(verify.exitCode, 1) << verify.out << verify.err;
  EXPECT_NE(verify.out.find("校验出错,Addr is " + std::to_string(6 * 128 + 9)), std::string::npos)
      << verify.out;
  EXPECT_EQ(ReadBack(), differing);
}

TEST_F(LateTwinsOverPty, ReadSavesWhatTheChipHolds) {
  Program(image);
  const QString saved = TempPath("saved.bin");
  const Outcome read = Run({"--device", "AT89C51", "read", "--save", saved});
  ASSERT_FALSE(read.crashed);
  EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
  EXPECT_EQ(FileBytes(saved), ReadBack());
  EXPECT_EQ(FileBytes(saved), FileBytes(image));
}

TEST_F(LateTwinsOverPty, CompareOfACorrectChipListsNoPhantomDifferences) {
  Program(image);
  const Outcome compare = Run({"--device", "AT89C51", "--load", image, "compare"});
  ASSERT_FALSE(compare.crashed);
  EXPECT_EQ(compare.exitCode, 0) << compare.out << compare.err;
  EXPECT_EQ(compare.out.find("字节不同"), std::string::npos) << compare.out;
  EXPECT_EQ(ReadBack(), FileBytes(image));
}

}  // namespace
}  // namespace corvane::e2e
