// The chip-change handshake over the real serial path: corvane_emu's socket driven through its
// FIFO as a chip handler drives a socket, an operator's Enter on a terminal, and a gang whose
// supervisor is killed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../data/temp_dir.h"
#include "e2e_support.h"
#include "production/chip_run.h"
#include "production/job.h"
#include "production/results_store.h"

namespace corvane::e2e {
namespace {

class ChipChangeOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    const auto image = corvane::testing::PatternBytes(2048, 3);
    dir.Write("app.bin", image);
    production::Job job;
    job.name = "socket-line";
    job.device = "AT89C2051";
    job.image = "app.bin";
    job.imageCrc32 = *production::FileCrc32(dir.PathOf("app.bin"));
    job.steps = {"erase", "blank", "program", "verify"};
    job.results = "sqlite:results.sqlite";
    ASSERT_EQ(production::WriteJob(job, dir.PathOf("job.json")), "");
  }
  void Prepare(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString(BinaryPath("corvane_prog")));
    process.setArguments(
        QStringList{"--batch", "--job", QString::fromStdString(dir.PathOf("job.json"))} +
        arguments);
  }
  std::vector<production::ChipRow> Rows(const std::string& file = "results.sqlite") {
    auto opening = production::OpenResultsStore("sqlite:" + dir.PathOf(file));
    if (!opening.store) return {};
    std::string error;
    return opening.store->Rows(error).value_or(std::vector<production::ChipRow>{});
  }
  // Waits for the next whole line of `process`'s standard output (that starts with `start`:
  // the steps' own lines come between).
  static std::string NextLine(QProcess& process, const std::string& start = {},
                              int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limitMs) {
      while (process.canReadLine()) {
        const std::string line = process.readLine().trimmed().toStdString();
        if (line.rfind(start, 0) == 0) return line;
      }
      if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning) break;
    }
    return {};
  }

  // Waits until `process`'s standard error, gathered into `said` from the mark on, holds `text`;
  // the mark moves past it.
  bool WaitForError(QProcess& process, const std::string& text, std::string& said,
                    int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
      said += process.readAllStandardError().toStdString();
      if (const auto at = said.find(text, mark_); at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      if (timer.elapsed() >= limitMs || process.state() == QProcess::NotRunning) return false;
      process.waitForReadyRead(100);
    }
  }

  QTemporaryDir home;
  corvane::testing::TempDir dir;
  std::size_t mark_ = 0;
};

// The handler takes each chip out once its line is printed and puts a new one in once the
// station said it saw the socket empty (a swap quicker than its reads is not seen, by design); the
// programmer burns exactly the chips put in, each once.
TEST_F(ChipChangeOverPty, DetectStartsEachChipTheHandlerPutsIn) {
  const std::string fifo = dir.PathOf("socket");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({"--socket-control", QString::fromStdString(fifo)}));
  std::ofstream control(fifo);
  ASSERT_TRUE(control.is_open());
  QProcess station;
  Prepare(station, {"--port", QString::fromStdString(emulator.linkPath()), "--chips", "2",
                    "--insert", "detect"});
  station.start();
  ASSERT_TRUE(station.waitForStarted());
  std::string said;
  for (int chip = 1; chip <= 2; ++chip) {
    control << "remove\n" << std::flush;
    ASSERT_EQ(NextLine(emulator.process()), "remove");
    ASSERT_TRUE(
        WaitForError(station, "插座已空，放入下一片芯片（序列号 " + std::to_string(chip), said))
        << said;
    control << "insert\n" << std::flush;
    ASSERT_EQ(NextLine(emulator.process()), "insert");
    EXPECT_EQ(NextLine(station, "chip "), "chip " + std::to_string(chip) + ": pass") << said;
  }
  ASSERT_TRUE(station.waitForFinished(20000));
  EXPECT_EQ(station.exitCode(), 0) << said << station.readAllStandardError().toStdString();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].result, "pass");
  EXPECT_EQ(rows[1].result, "pass");
}

// On a terminal the operator is prompted with the next number; Enter starts it, q ends.
TEST_F(ChipChangeOverPty, EnterOnATerminalStartsAChipAndQEndsTheRun) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({}));
  RawPty terminal;
  QProcess station;
  Prepare(station, {"--port", QString::fromStdString(emulator.linkPath()), "--chips", "3"});
  station.setStandardInputFile(QString::fromStdString(terminal.slavePath()));
  station.start();
  ASSERT_TRUE(station.waitForStarted());
  ASSERT_TRUE(terminal.Write({'\n'}));
  EXPECT_EQ(NextLine(station, "chip "), "chip 1: pass");
  ASSERT_TRUE(terminal.Write({'q', '\n'}));
  ASSERT_TRUE(station.waitForFinished(20000));
  EXPECT_EQ(station.exitCode(), 0);
  const std::string prompts = station.readAllStandardError().toStdString();
  EXPECT_NE(prompts.find("序列号 1）"), std::string::npos) << prompts;
  EXPECT_NE(prompts.find("序列号 2）"), std::string::npos) << prompts;
  EXPECT_EQ(Rows().size(), 1u);
}

// A gang reads the handler's lines and starts the stations they name.
TEST_F(ChipChangeOverPty, AGangStartsTheStationsEachLineNames) {
  EmulatorProcess first;
  EmulatorProcess second;
  ASSERT_TRUE(first.Start({}));
  ASSERT_TRUE(second.Start({}));
  QProcess gang;
  Prepare(gang, {"--gang", QString::fromStdString(first.linkPath() + "," + second.linkPath()),
                 "--chips", "5"});
  gang.start();
  ASSERT_TRUE(gang.waitForStarted());
  gang.write(QByteArray::fromStdString(second.linkPath() + "\nall\n"));
  gang.closeWriteChannel();
  ASSERT_TRUE(gang.waitForFinished(30000));
  EXPECT_EQ(gang.exitCode(), 0) << gang.readAllStandardError().toStdString();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  long onSecond = std::count_if(rows.begin(), rows.end(), [&](const production::ChipRow& row) {
    return row.station.find(second.slavePath()) != std::string::npos ||
           row.station.find(second.linkPath()) != std::string::npos;
  });
  EXPECT_EQ(onSecond, 2);
}

// The programmer's cable pulled during a line's second chip and put back at once: that chip is
// the station's error, not a failed chip; no later chip takes a number though more were asked
// for, and the run ends with status 3 in the failure's own words.
TEST_F(ChipChangeOverPty, ALinkLostMidLineEndsTheRunAsTheStationsFault) {
  const QString link = QString::fromStdString(dir.PathOf("com"));
  // Each erase keeps the programmer busy for a second: time enough to pull the cable.
  const QStringList slowErase{"--erase-busy", "10", "--busy-interval", "100", "--link", link};
  QProcess emulator;
  auto startEmulator = [&] {
    emulator.start(QString::fromStdString(BinaryPath("corvane_emu")), slowErase);
    if (!emulator.waitForStarted(5000)) return false;
    while (!emulator.canReadLine()) {
      if (!emulator.waitForReadyRead(5000)) return false;
    }
    return true;
  };
  ASSERT_TRUE(startEmulator());
  QProcess station;
  Prepare(station, {"--port", link, "--chips", "5", "--insert", "stdin"});
  station.start();
  ASSERT_TRUE(station.waitForStarted());
  station.write("\n\n\n\n\n");  // the handler has five chips ready
  ASSERT_EQ(NextLine(station, "chip "), "chip 1: pass");
  ASSERT_NE(NextLine(station, "开始擦除芯片"), "") << "chip 2 erases";
  // SIGKILL: the pseudo-terminal's master goes as a cable does; a new programmer is there at once.
  ::kill(static_cast<pid_t>(emulator.processId()), SIGKILL);
  ASSERT_TRUE(emulator.waitForFinished(5000));
  ASSERT_TRUE(startEmulator());

  ASSERT_TRUE(station.waitForFinished(20000));
  std::string said = station.readAllStandardOutput().toStdString();
  EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(station.exitCode(), 3) << said;
  EXPECT_NE(said.find("chip 2: error at erase: 串口未初始化,通讯失败!"), std::string::npos) << said;
  EXPECT_NE(said.find("共运行 2 片芯片，1 片通过"), std::string::npos) << said;
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u) << "no chip after the lost link takes a number";
  EXPECT_EQ(rows[0].result, "pass");
  EXPECT_EQ(rows[1].result, "error");
  EXPECT_EQ(rows[1].failedStep, "erase");
  EXPECT_EQ(rows[1].failureKind, "port_not_ready");
  EXPECT_EQ(rows[1].message, "串口未初始化,通讯失败!");
  ::kill(static_cast<pid_t>(emulator.processId()), SIGTERM);
  emulator.waitForFinished(5000);
}

// The reader of a line's output goes away (its supervisor died without a signal to the station,
// a pipe's reader left): the station finishes the chip in hand and starts none after it, though
// its input still signals chips; it ends as SIGPIPE would end it.
TEST_F(ChipChangeOverPty, AStationWhoseOutputNobodyReadsStartsNoMoreChips) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({}));
  // The station writes into a FIFO the test reads and then closes, as a supervisor that died.
  const std::string fifo = dir.PathOf("output");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  QProcess station;
  Prepare(station, {"--port", QString::fromStdString(emulator.linkPath()), "--chips", "5",
                    "--insert", "stdin"});
  station.setStandardOutputFile(QString::fromStdString(fifo));
  station.start();
  ASSERT_TRUE(station.waitForStarted());
  station.write("\n");
  ASSERT_TRUE(station.waitForBytesWritten(5000));
  std::string said;
  QElapsedTimer timer;
  timer.start();
  while (said.find("chip 1: pass\n") == std::string::npos && timer.elapsed() < 20000) {
    pollfd waiting{reader, POLLIN, 0};
    if (::poll(&waiting, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t count = ::read(reader, chunk, sizeof chunk);
    if (count > 0) said.append(chunk, static_cast<std::size_t>(count));
  }
  ASSERT_NE(said.find("chip 1: pass\n"), std::string::npos) << said;
  ::close(reader);
  station.write("\n\n\n");
  ASSERT_TRUE(station.waitForBytesWritten(5000));
  ASSERT_TRUE(station.waitForFinished(20000));
  EXPECT_EQ(station.exitStatus(), QProcess::NormalExit) << "not killed by SIGPIPE mid-write";
  EXPECT_EQ(station.exitCode(), 141);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u) << "no chip after the reader went";
  EXPECT_EQ(rows[0].result, "pass");
}

// The record speaks the job's one language whatever each station speaks: a station in English
// writes a failed chip's message in Chinese into a store of a zh_CN job (the default), and a
// Chinese station writes English for a job that says "language": "en". Each station's own line
// is in its language, on one line.
TEST_F(ChipChangeOverPty, AFailedChipsMessageIsInTheJobsLanguageWhateverTheStationSpeaks) {
  EmulatorProcess emulator;
  // A cell that does not take its byte; a quick erase.
  ASSERT_TRUE(emulator.Start({"--disturb-cell", "100", "--erase-busy", "0"}));
  const QString port = QString::fromStdString(emulator.linkPath());
  struct LanguageCase {
    const char* station;
    const char* job;  // empty: the default
    const char* said;
    const char* recorded;
    const char* store;
  };
  const LanguageCase cases[] = {
      {"en", "", "chip 1: fail at verify: Verify error at address 0x0064 Check whether",
       "校验出错,Addr is 100\r\n请检查器件是否已加密。", "chinese.sqlite"},
      {"zh_CN", "en", "chip 1: fail at verify: 校验出错,Addr is 100 请检查器件是否已加密。",
       "Verify error at address 0x0064\r\nCheck whether the device is locked.", "english.sqlite"},
  };
  for (const LanguageCase& c : cases) {
    production::Job job = *production::ReadJob(dir.PathOf("job.json")).job;
    job.language = *c.job != '\0' ? c.job : job.language;
    job.results = std::string("sqlite:") + c.store;
    ASSERT_EQ(production::WriteJob(job, dir.PathOf("job.json")), "");
    QProcess station;
    Prepare(station, {"--port", port, "--language", c.station});
    station.start();
    ASSERT_TRUE(station.waitForFinished(20000));
    const std::string said = station.readAllStandardOutput().toStdString();
    EXPECT_EQ(station.exitCode(), 1) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    const auto rows = Rows(c.store);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "fail");
    EXPECT_EQ(rows[0].failureKind, "verify_mismatch");
    EXPECT_EQ(rows[0].failureAddress, 100u);
    EXPECT_EQ(rows[0].found, "0x00");
    EXPECT_EQ(rows[0].message, c.recorded);
  }
}

// The processes whose parent is `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  for (const QString& task :
       QDir(QString("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + task.toStdString() +
                       "/children");
    for (pid_t child; list >> child;) children.push_back(child);
  }
  return children;
}

// Alive and not a zombie left for a parent that may never reap it.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number;
  std::string name;
  std::string state;
  if (!(stat >> number >> name >> state)) return false;
  return state != "Z" && state != "X";
}

// SIGKILL leaves the gang no time to pass a stop on: its stations stop all the same, and no
// chip is started after it died.
TEST_F(ChipChangeOverPty, StationsStopWhenTheirGangIsKilled) {
  QProcess gang;
  Prepare(gang, {"--simulate", "--gang", "1-2", "--chips", "100000", "--insert", "none"});
  gang.start();
  ASSERT_TRUE(gang.waitForStarted());
  // A chip has run.
  for (std::string line = NextLine(gang, "["); line.find("] chip ") == std::string::npos;
       line = NextLine(gang, "[")) {
    ASSERT_FALSE(line.empty());
  }
  const std::vector<pid_t> stations = ChildrenOf(static_cast<pid_t>(gang.processId()));
  ASSERT_EQ(stations.size(), 2u);
  ::kill(static_cast<pid_t>(gang.processId()), SIGKILL);
  gang.waitForFinished();
  // Reaped: the stations have been sent their parent-death signal. A chip may have begun in the
  // moment between the kill and the gang's end, never after it.
  const std::string killedAt = production::UtcNow();
  QElapsedTimer timer;
  timer.start();
  // Bounded only against a hang: the stations go within a frame.
  while (timer.elapsed() < 20000 &&
         std::any_of(stations.begin(), stations.end(), [](pid_t pid) { return Alive(pid); })) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  for (const pid_t pid : stations) EXPECT_FALSE(Alive(pid)) << "station " << pid << " lives";
  // Simulated chips are kept apart from real ones.
  const auto rows = Rows("results-simulated.sqlite");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    EXPECT_LE(row.started, killedAt) << "chip " << row.serial << " started after the kill";
  }
}

}  // namespace
}  // namespace corvane::e2e
