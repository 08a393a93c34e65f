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
#include <fstream>
#include <memory>
#include <sstream>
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
  // User and system time the emulator has used so far, from /proc.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(process_.processId()) + "/stat");
    std::string line;
    std::getline(stat, line);
    if (line.empty()) return 0;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stol(field);
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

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
// emulator_cpu_share_per_station is the emulators' CPU time over the wall time, per station.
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
  double emulatorCpu = 0;
  auto emulatorsCpu = [&emulators] {
    double seconds = 0;
    for (const auto& emulator : emulators) seconds += emulator->CpuSeconds();
    return seconds;
  };
  for (auto _ : state) {
    const double emulatorBefore = emulatorsCpu();
    const RunTimes run = RunProgram(QStringList{"--gang", links.join(',')} + kProgramAndVerify);
    if (run.wall < 0) return state.SkipWithError("a station failed");
    emulatorCpu += emulatorsCpu() - emulatorBefore;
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
  state.counters["emulator_cpu_share_per_station"] =
      emulatorCpu / total.wall / static_cast<double>(stations);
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
