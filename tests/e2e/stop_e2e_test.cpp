// Batch runs ended from outside, as the real programs meet it over a pseudo-terminal: a SIGTERM
// in the middle of a long paced read, while the programmer sends busy frames, or while a reply
// is late, and a reader that goes away (| head -1).
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include <gtest/gtest.h>

#include "link/serial_link.h"

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

// How long a run may take to start and say its first words.
constexpr int kStartLimitMs = 20000;

class StopOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  // corvane_prog --batch on the emulator's port, its settings in a home of its own.
  void Prepare(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(QStringList{"--batch", "--port", Link()} + arguments);
  }
  QString Link() const { return QString::fromStdString(emulator.linkPath()); }
  int RunToEnd(const QStringList& arguments, int limitMs = 3000) {
    QProcess process;
    Prepare(process, arguments);
    process.start();
    if (!process.waitForFinished(limitMs)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  // Starts a run and waits until its output holds `text`.
  bool StartUntil(QProcess& process, const QStringList& arguments, const std::string& text) {
    Prepare(process, arguments);
    process.start();
    if (!process.waitForStarted()) return false;
    QElapsedTimer started;
    started.start();
    std::string output;
    // A loaded machine may take seconds to start a program; the stop is what is timed.
    while (output.find(text) == std::string::npos && started.elapsed() < kStartLimitMs) {
      process.waitForReadyRead(100);
      output += process.readAllStandardOutput().toStdString();
    }
    return output.find(text) != std::string::npos;
  }

  QTemporaryDir home;
  EmulatorProcess emulator;
};

TEST_F(StopOverPty, SigtermWhileTheProgrammerSendsBusyFramesEndsTheRunWithinASecond) {
  // The erase is answered with busy frames for two minutes.
  ASSERT_TRUE(emulator.Start(
      {"--fault-command", "0x10", "--busy-for", "120000", "--busy-interval", "200"}));
  QProcess erasing;
  ASSERT_TRUE(StartUntil(erasing, {"--device", "AT29C256", "erase"}, "开始擦除芯片"));
  erasing.waitForReadyRead(700);  // some busy frames into the wait

  QElapsedTimer stopping;
  stopping.start();
  erasing.terminate();
  ASSERT_TRUE(erasing.waitForFinished(1000)) << "gone within a second";
  EXPECT_LT(stopping.elapsed(), 1000);
  EXPECT_EQ(erasing.exitCode(), 143);
}

TEST_F(StopOverPty, AfterASigtermDuringBusyFramesTheNextRunGetsItsOwnReplies) {
  // The erase stays busy for 1.5 s; the stopped run is gone long before its reply comes.
  ASSERT_TRUE(emulator.Start({"--fault-command", "0x10", "--fault-count", "1", "--busy-for", "1500",
                              "--busy-interval", "100", "--erase-busy", "0"}));
  QProcess erasing;
  ASSERT_TRUE(StartUntil(erasing, {"--device", "AT29C256", "erase"}, "开始擦除芯片"));
  erasing.waitForReadyRead(300);
  erasing.terminate();
  ASSERT_TRUE(erasing.waitForFinished(1000));
  EXPECT_EQ(erasing.exitCode(), 143);

  QProcess signature;
  Prepare(signature, {"--device", "AT29C256", "signature"});
  signature.start();
  ASSERT_TRUE(signature.waitForFinished(5000));
  EXPECT_EQ(signature.exitCode(), 0) << signature.readAllStandardOutput().toStdString();
}

TEST_F(StopOverPty, SigtermDuringALateReplyLeavesNothingForTheNextRun) {
  // The erase's reply comes 2.5 s late, with no busy frame before it.
  ASSERT_TRUE(emulator.Start(
      {"--fault-command", "0x10", "--fault-count", "1", "--erase-busy", "0", "--delay", "2500"}));
  QProcess erasing;
  ASSERT_TRUE(StartUntil(erasing, {"--device", "AT29C256", "erase", "blank"}, "开始擦除芯片"));
  erasing.waitForReadyRead(500);
  erasing.terminate();
  // The stopping run takes the erase's reply off the line before it goes; the blank check is
  // never sent.
  ASSERT_TRUE(erasing.waitForFinished(5000));
  EXPECT_EQ(erasing.exitCode(), 143);
  EXPECT_EQ(erasing.readAllStandardOutput().toStdString().find("开始查空"), std::string::npos);

  QProcess signature;
  Prepare(signature, {"--device", "AT29C256", "signature"});
  signature.start();
  ASSERT_TRUE(signature.waitForFinished(5000));
  EXPECT_EQ(signature.exitCode(), 0) << signature.readAllStandardOutput().toStdString();
}

TEST_F(StopOverPty, SigtermDuringALongReadEndsAtABlockAndTheNextRunWorksAtOnce) {
  // A programmer that would keep half a frame: the next run's first frame shows any.
  ASSERT_TRUE(emulator.Start({"--pace", "--keep-half-frame"}));
  QProcess reading;
  Prepare(reading, {"--device", "ST27C4001", "read"});  // 512 KiB: about 50 s paced
  reading.start();
  ASSERT_TRUE(reading.waitForStarted());
  QElapsedTimer started;
  started.start();
  std::string output;
  while (output.find("开始执行读取芯片数据操作") == std::string::npos &&
         started.elapsed() < kStartLimitMs) {
    reading.waitForReadyRead(100);
    output += reading.readAllStandardOutput().toStdString();
  }
  ASSERT_NE(output.find("开始执行读取芯片数据操作"), std::string::npos) << output;
  reading.waitForReadyRead(300);  // some blocks into the read

  QElapsedTimer stopping;
  stopping.start();
  reading.terminate();  // SIGTERM
  ASSERT_TRUE(reading.waitForFinished(1000)) << "gone within a second";
  EXPECT_LT(stopping.elapsed(), 1000);
  EXPECT_EQ(reading.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(reading.exitCode(), 143);
  output += reading.readAllStandardOutput().toStdString();
  EXPECT_NE(output.find("读取已停止，停在地址 0x"), std::string::npos) << output;

  QElapsedTimer next;
  next.start();
  EXPECT_EQ(RunToEnd({"--device", "ST27C4001", "signature"}), 0);
  // A spoiled first frame would cost the 3 s header wait and a resend.
  EXPECT_LT(next.elapsed(), link::kProgrammerHeaderWaitMs) << "no time-out, no resend";
}

TEST_F(StopOverPty, AReaderThatGoesAwayLeavesTheChipComplete) {
  // The erase keeps the programmer busy long enough for head to have gone by the program step.
  ASSERT_TRUE(emulator.Start({"--erase-busy", "1", "--busy-interval", "300"}));
  QProcess pipeline;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path());
  pipeline.setProcessEnvironment(environment);
  pipeline.setProgram("/bin/bash");
  pipeline.setArguments(
      {"-c",
       "\"$0\" --batch --port \"$1\" --device AT29C256 --fill '&H5A' erase program verify "
       "| head -1; exit ${PIPESTATUS[0]}",
       QString::fromStdString(BinaryPath("corvane_prog")), Link()});
  pipeline.start();
  ASSERT_TRUE(pipeline.waitForFinished(30000));
  EXPECT_EQ(pipeline.readAllStandardOutput().count('\n'), 1) << "head took one line";
  EXPECT_EQ(pipeline.exitCode(), 0) << "the run finished its work";

  EXPECT_EQ(RunToEnd({"--device", "AT29C256", "--fill", "&H5A", "verify"}), 0)
      << "the whole chip holds the data";
}

}  // namespace
}  // namespace corvane::e2e
