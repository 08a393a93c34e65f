// One fault of each kind from the fault table (tests/app/fault_table_rows.h), met by the real
// programs in batch mode over a pseudo-terminal in real time: what the user reads, the exit
// status, what went down the line (the --verbose trace), and a second run on the same emulator
// once the fault is spent. Every row of the table runs in virtual time in tests/app.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/fault_table_rows.h"
#include "e2e_support.h"

namespace corvane::e2e {
namespace {

using fault_rows::Lines;
using fault_rows::Words;

QStringList ToQt(const Words& words) {
  QStringList list;
  for (const auto& word : words) list << QString::fromStdString(word);
  return list;
}

struct BatchRun {
  int exitCode = -1;
  Lines lines;                                     // stdout
  std::vector<std::vector<std::uint8_t>> written;  // each "->" chunk of the trace
  std::string errors;                              // stderr, for failure output
};

std::vector<std::uint8_t> HexBytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::istringstream words(text);
  std::string word;
  while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
  return bytes;
}

// `program --batch --port <link> --verbose arguments...`, with settings in a home of its own.
BatchRun RunBatch(const std::string& program, const std::string& link,
                  const QStringList& arguments) {
  QTemporaryDir home;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path());
  process.setProcessEnvironment(environment);
  process.setProgram(QString::fromStdString(BinaryPath(program)));
  process.setArguments(QStringList{"--batch", "--port", QString::fromStdString(link), "--verbose"} +
                       arguments);
  process.start();
  BatchRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) run.lines.push_back(line.toStdString());
  }
  run.errors = process.readAllStandardError().toStdString();
  std::istringstream trace(run.errors);
  std::string line;
  while (std::getline(trace, line)) {
    if (line.rfind("-> ", 0) == 0) run.written.push_back(HexBytes(line.substr(3)));
  }
  return run;
}

// The command code (byte 2) of every frame written.
std::vector<int> CommandCodes(const BatchRun& run) {
  std::vector<int> codes;
  for (const auto& frame : run.written) codes.push_back(frame.size() > 2 ? frame[2] : -1);
  return codes;
}

// Every record written to the boot loader, without the handshake's and the display's "U"s.
Lines Records(const BatchRun& run) {
  Lines records;
  for (const auto& chunk : run.written) {
    std::string text(chunk.begin(), chunk.end());
    if (text != "U") records.push_back(text);
  }
  return records;
}

std::string Describe(const BatchRun& run) {
  std::string text = "exit " + std::to_string(run.exitCode) + "\nstdout:\n";
  for (const auto& line : run.lines) text += "  " + line + "\n";
  // The trace of a whole transfer is long; its end tells what happened.
  const std::size_t keep = 3000;
  text += "stderr (end):\n" +
          (run.errors.size() > keep ? run.errors.substr(run.errors.size() - keep) : run.errors);
  return text;
}

// ---------------------------------------------------------------------------------------------
// corvane_prog against corvane_emu, device AT89C2051: one row of each kind of fault. The late
// reply beyond the header wait is met in real time by batch_link_faults_e2e_test; a short body
// (a 5 s wait) and a silence through every resend (four 3 s waits) only in virtual time.

std::vector<fault_rows::Row> RealTimeRows() {
  using namespace fault_rows;
  const std::vector<Knob> quick = QuickKnobs();
  auto knob = [&](const std::string& name) {
    for (const Knob& k : quick) {
      if (k.name == name) return k;
    }
    ADD_FAILURE() << "no knob " << name;
    return quick.front();
  };
  return {
      MakeRow(CommandNamed("Program"), knob("ErrorReply")),
      MakeRow(CommandNamed("Verify"), knob("BadChecksum")),
      MakeRow(CommandNamed("Lock"), knob("WrongHead")),
      MakeRow(CommandNamed("Read"), knob("WrongDeviceCode")),
      MakeRow(CommandNamed("Blank"), knob("Noise")),
      MakeRow(CommandNamed("Erase"), knob("BusyStorm")),
      MakeRow(CommandNamed("Erase"), knob("LateWithinTheWait")),
      // One header wait on the real timer, then the resend is answered.
      MakeRow(CommandNamed("Erase"), SilentOnce()),
  };
}

class ProgrammerFaultTable : public ::testing::TestWithParam<fault_rows::Row> {};

TEST_P(ProgrammerFaultTable, ReachTheUserOnceStopTheRunAndLeaveTheLineUsable) {
  const fault_rows::Row& row = GetParam();
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start(ToQt(row.emulatorFlags))) << emulator.StandardError();

  const BatchRun run = RunBatch("corvane_prog", emulator.linkPath(), ToQt(row.arguments));
  EXPECT_EQ(run.exitCode, row.exitCode) << Describe(run);
  EXPECT_EQ(run.lines, row.lines) << Describe(run);
  EXPECT_EQ(CommandCodes(run), row.codes) << Describe(run);

  // After a resend the run itself has shown the line carrying on; the second run would only add
  // real time (virtual time runs it for every row).
  if (std::count(row.codes.begin(), row.codes.end(), fault_rows::kResend) > 0) return;
  const BatchRun again = RunBatch("corvane_prog", emulator.linkPath(), ToQt(row.arguments));
  EXPECT_EQ(again.exitCode, 0) << Describe(again);
  EXPECT_EQ(again.lines, row.linesAfter) << Describe(again);
  EXPECT_EQ(CommandCodes(again), row.codesAfter) << Describe(again);
}

INSTANTIATE_TEST_SUITE_P(RealTime, ProgrammerFaultTable, ::testing::ValuesIn(RealTimeRows()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// corvane_prog_p89c61x2 against corvane_emu --isp: the faults the program meets within its
// waits. Each of the others costs a 6 s reply wait and runs in virtual time only.

std::vector<fault_rows::IspRow> RealTimeIspRows() {
  std::vector<fault_rows::IspRow> rows;
  for (auto& row : fault_rows::IspRows()) {
    if (row.name == "NoiseBeforeEveryReply" || row.name == "LateWithinTheWait" ||
        row.name == "RefusalOnLock" || row.name == "WrongBaudRate") {
      rows.push_back(row);
    }
  }
  return rows;
}

class BootLoaderFaultTable : public ::testing::TestWithParam<fault_rows::IspRow> {};

TEST_P(BootLoaderFaultTable, ReachTheUserOnceAndStopTheRun) {
  const fault_rows::IspRow& row = GetParam();
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start(QStringList{"--isp"} + ToQt(row.emulatorFlags)))
      << emulator.StandardError();
  const QStringList device = {"--device", "P89C61X2"};

  const BatchRun run =
      RunBatch("corvane_prog_p89c61x2", emulator.linkPath(), device + ToQt(row.arguments));
  EXPECT_EQ(run.exitCode, row.exitCode) << Describe(run);
  EXPECT_EQ(run.lines, row.lines) << Describe(run);
  EXPECT_EQ(Records(run), row.records) << Describe(run);

  if (!row.after) return;
  const BatchRun again =
      RunBatch("corvane_prog_p89c61x2", emulator.linkPath(), device + ToQt(*row.after));
  EXPECT_EQ(again.exitCode, 0) << Describe(again);
  ASSERT_FALSE(again.lines.empty()) << Describe(again);
  EXPECT_EQ(again.lines.back(), row.afterLastLine) << Describe(again);
}

INSTANTIATE_TEST_SUITE_P(RealTime, BootLoaderFaultTable, ::testing::ValuesIn(RealTimeIspRows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvane::e2e
