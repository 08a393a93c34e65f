// A gang run as a bench drives it: one corvane_prog --gang over several corvane_emu processes on
// pseudo-terminals, one of them faulty or all stopped from outside.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct GangResult {
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout
  std::string errors;              // stderr
  bool Printed(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  long Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

class GangOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  // One emulator a station, each with its own knobs; false when one did not come up.
  bool StartStations(const std::vector<QStringList>& knobs) {
    for (const QStringList& arguments : knobs) {
      stations.push_back(std::make_unique<EmulatorProcess>());
      if (!stations.back()->Start(arguments)) return false;
    }
    return true;
  }
  std::string Label(std::size_t station) const { return stations[station]->linkPath(); }
  QString List() const {
    QStringList links;
    for (const auto& station : stations) links << QString::fromStdString(station->linkPath());
    return links.join(',');
  }
  void Prepare(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    for (const auto& [name, value] : variables) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(QStringList{"--batch", "--gang", List()} + arguments);
  }
  GangResult Run(const QStringList& arguments, int limitMs = 60000) {
    QProcess process;
    Prepare(process, arguments);
    process.start();
    GangResult result;
    if (!process.waitForFinished(limitMs)) {
      process.kill();
      process.waitForFinished();
      return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    Collect(process, result);
    return result;
  }
  static void Collect(QProcess& process, GangResult& result) {
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
      if (!line.isEmpty()) result.lines.push_back(line.toStdString());
    }
    result.errors = process.readAllStandardError().toStdString();
  }

  QTemporaryDir home;
  std::vector<std::unique_ptr<EmulatorProcess>> stations;
  // More of the gang's environment, which its stations inherit: a wait the test shortens.
  std::vector<std::pair<QString, QString>> variables;
};

const QStringList kProgramAndVerify = {"--device", "AT28C256", "--fill",
                                       "&HA5",     "program",  "verify"};

// One station's programmer answers its program command with an error, or not at all: the other
// three program and verify their chips, and the summary and status say which one failed. The
// silence is a real time-out, of a header wait shortened to a second (four of them, not 12 s).
TEST_F(GangOverPty, AFaultyStationFailsAloneWhileTheOthersVerify) {
  variables = {{"CORVANE_TEST_REPLY_WAIT_MS", "1000"}};
  struct Fault {
    const char* name;
    QStringList knobs;
    const char* step;  // its summary line after the station's name
    int status;        // the chip's failure, or the station's own
  };
  const Fault faults[] = {
      {"error reply", {"--fault-command", "0x20", "--error", "3"}, "fail: 编程操作失败!", 1},
      {"silence", {"--fault-command", "0x20", "--silent"}, "fail: 编程操作失败!", 3},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    stations.clear();
    ASSERT_TRUE(StartStations({{}, {}, fault.knobs, {}}));
    const GangResult run = Run(kProgramAndVerify);
    EXPECT_EQ(run.exitCode, fault.status) << run.errors;
    for (std::size_t i : {0U, 1U, 3U}) {
      EXPECT_TRUE(run.Printed("[" + Label(i) + "] 校验通过。")) << Label(i);
      EXPECT_TRUE(run.Printed("[" + Label(i) + "] pass"));
    }
    EXPECT_TRUE(run.Printed("[" + Label(2) + "] " + fault.step));
    EXPECT_FALSE(run.Printed("[" + Label(2) + "] 校验通过。"));
    EXPECT_NE(run.errors.find("corvane_prog: failed: " + Label(2) + "\n"), std::string::npos)
        << run.errors;
  }
}

// One station's cable is pulled mid-transfer (its emulator goes away): that station fails, the
// other three verify.
TEST_F(GangOverPty, APulledCableFailsItsStationAlone) {
  ASSERT_TRUE(StartStations({{}, {"--pace"}, {}, {}}));
  QProcess gang;
  Prepare(gang, kProgramAndVerify);
  gang.start();
  ASSERT_TRUE(gang.waitForStarted());
  const std::string programming = "[" + Label(1) + "] 开始进行编程操作";
  std::string output;
  QElapsedTimer started;
  started.start();
  while (output.find(programming) == std::string::npos && started.elapsed() < 5000) {
    gang.waitForReadyRead(100);
    output += gang.readAllStandardOutput().toStdString();
  }
  gang.waitForReadyRead(300);
  output += gang.readAllStandardOutput().toStdString();
  stations[1]->Terminate();
  ASSERT_TRUE(gang.waitForFinished(20000));
  EXPECT_EQ(gang.exitCode(), 3) << "a pulled cable is the station's fault";
  GangResult result;
  Collect(gang, result);
  for (std::size_t i : {0U, 2U, 3U}) EXPECT_TRUE(result.Printed("[" + Label(i) + "] pass"));
  EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(), [&](const std::string& line) {
    return line.starts_with("[" + Label(1) + "] fail: ");
  })) << output;
  EXPECT_EQ(result.errors.substr(result.errors.find("corvane_prog: failed")),
            "corvane_prog: failed: " + Label(1) + "\n");
}

// A SIGTERM to the gang reaches every station, each ends at its next frame, and the gang ends
// with the signal's status and a line each saying so.
TEST_F(GangOverPty, SigtermEndsEveryStationPromptly) {
  ASSERT_TRUE(StartStations({{"--pace"}, {"--pace"}, {"--pace"}, {"--pace"}}));
  QProcess gang;
  Prepare(gang, {"--device", "AT28C256", "read"});
  gang.start();
  ASSERT_TRUE(gang.waitForStarted());
  std::string output;
  QElapsedTimer started;
  started.start();
  // Every station has begun its two-second read.
  while (std::count(output.begin(), output.end(), '\n') < 4 && started.elapsed() < 5000) {
    gang.waitForReadyRead(100);
    output += gang.readAllStandardOutput().toStdString();
  }
  gang.waitForReadyRead(300);
  QElapsedTimer stopping;
  stopping.start();
  gang.terminate();
  // Under the sanitizers every station's exit also checks its heap for leaks.
  ASSERT_TRUE(gang.waitForFinished(kSanitized ? 4000 : 2000)) << "gone within two seconds";
  EXPECT_LT(stopping.elapsed(), kSanitized ? 3000 : 1500);
  EXPECT_EQ(gang.exitCode(), 143);
  GangResult result;
  Collect(gang, result);
  for (std::size_t i = 0; i < stations.size(); ++i) {
    EXPECT_TRUE(result.Printed("[" + Label(i) + "] stopped")) << output;
  }
}

// Eight paced programmers, each programmed and verified with 32 KiB at once: the gang takes
// about what one station alone would.
TEST_F(GangOverPty, EightPacedStationsProgramAndVerify32KiBEach) {
  ASSERT_TRUE(StartStations(std::vector<QStringList>(8, {"--pace"})));
  const GangResult run = Run(kProgramAndVerify);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    EXPECT_TRUE(run.Printed("[" + Label(i) + "] 校验通过。")) << Label(i);
    EXPECT_TRUE(run.Printed("[" + Label(i) + "] pass"));
  }
}

TEST_F(GangOverPty, TwoNamesOfOneDeviceAreAUsageError) {
  ASSERT_TRUE(StartStations({{}}));
  QProcess process;
  Prepare(process, {"read"});
  process.setArguments({"--batch", "--gang",
                        List() + "," + QString::fromStdString(stations[0]->slavePath()), "--device",
                        "AT28C256", "read"});
  process.start();
  ASSERT_TRUE(process.waitForFinished(5000));
  EXPECT_EQ(process.exitCode(), 2);
  EXPECT_EQ(process.readAllStandardError().toStdString(),
            "corvane_prog: --gang: " + Label(0) + " and " + stations[0]->slavePath() +
                " are one device, " + stations[0]->slavePath() + "\n");
  EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
}

}  // namespace
}  // namespace corvane::e2e
