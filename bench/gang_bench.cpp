// A gang of paced programmers: corvane_prog --gang over 1, 2, 4 and 8 corvane_emu processes, each
// programming and verifying 32 KiB at 115200 baud, beside one plain single-station run.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

namespace corvane::bench {
namespace {

const QStringList kProgramAndVerify = {"--device", "AT28C256", "--fill",
                                       "&HA5",     "program",  "verify"};

class PacedEmulator {
 public:
  PacedEmulator() {
    link_ = folder_.filePath("com").toStdString();
    process_.start(QString(CORVANE_BINARY_DIR) + "/corvane_emu",
                   {"--pace", "--link", QString::fromStdString(link_)});
    started_ = process_.waitForStarted(5000);
    while (started_ && !process_.canReadLine()) started_ = process_.waitForReadyRead(5000);
  }
  ~PacedEmulator() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  bool started() const { return started_; }
  QString link() const { return QString::fromStdString(link_); }

 private:
  QTemporaryDir folder_;
  QProcess process_;
  std::string link_;
  bool started_ = false;
};

struct RunTimes {
  double wall = -1;  // -1 when the run failed
  double cpu = 0;    // the program's and its stations' user and system time
};

double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// corvane_prog --batch with `arguments`, its output dropped; its settings in a home of its own.
RunTimes RunProgram(const QStringList& arguments) {
  QTemporaryDir home;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path());
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const double cpuBefore = ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  process.start(QString(CORVANE_BINARY_DIR) + "/corvane_prog", QStringList{"--batch"} + arguments);
  const bool finished = process.waitForFinished(300000);
  RunTimes times;
  if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return times;
  }
  times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  times.cpu = ChildrenCpuSeconds() - cpuBefore;
  return times;
}

// One station alone, without --gang, on the same image: what a gang is measured against.
RunTimes SingleStation() {
  static const RunTimes times = [] {
    const PacedEmulator emulator;
    if (!emulator.started()) return RunTimes{};
    return RunProgram(QStringList{"--port", emulator.link()} + kProgramAndVerify);
  }();
  return times;
}

// over_single is the gang's wall time over one plain station's; cpu_share_per_station the CPU
// time of the program and its stations over the wall time, divided among the stations, and
// single_cpu_share the same for the plain station: the gang's own cost is the difference.
void BM_PacedGang32K(benchmark::State& state) {
  EnsureApplication();
  const auto stations = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<PacedEmulator>> emulators;
  QStringList links;
  for (std::size_t i = 0; i < stations; ++i) {
    emulators.push_back(std::make_unique<PacedEmulator>());
    if (!emulators.back()->started()) return state.SkipWithError("corvane_emu did not start");
    links << emulators.back()->link();
  }
  const RunTimes single = SingleStation();
  if (single.wall <= 0) return state.SkipWithError("the single station failed");

  RunTimes total{0, 0};
  for (auto _ : state) {
    const RunTimes run = RunProgram(QStringList{"--gang", links.join(',')} + kProgramAndVerify);
    if (run.wall < 0) return state.SkipWithError("a station failed");
    total.wall += run.wall;
    total.cpu += run.cpu;
    state.SetIterationTime(run.wall);
  }
  const double wall = total.wall / static_cast<double>(state.iterations());
  state.counters["single_s"] = single.wall;
  state.counters["single_cpu_share"] = single.cpu / single.wall;
  state.counters["gang_s"] = wall;
  state.counters["over_single"] = wall / single.wall;
  state.counters["cpu_share_per_station"] = total.cpu / total.wall / static_cast<double>(stations);
}
BENCHMARK(BM_PacedGang32K)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane::bench
