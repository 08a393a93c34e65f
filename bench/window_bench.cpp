// The window's share of the figures: showing the 4096-line dump of the P89C61X2 edition, and
// how little CPU the program takes while it waits for a reply.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include "app/failure/failure_report.h"
#include "app/session/edition.h"
#include "data/data_buff.h"
#include "data/dump.h"
#include "gui/windows/frm_main.h"
#include "link/comm_port.h"
#include "link/serial_link.h"
#include "platform/fakes/recording_view.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"
#include "protocol/frames.h"

namespace {

using namespace corvane;

// Widgets need a QApplication, and it must exist before any benchmark makes a
// QCoreApplication of its own; so it is made before main().
struct WidgetApplication {
  WidgetApplication() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QCoreApplication::instance() == nullptr) application = new QApplication(argc, argv);
  }
  int argc = 1;
  char name[16] = "corvane_bench";
  char* argv[2] = {name, nullptr};
  QApplication* application = nullptr;
};
const WidgetApplication widgetApplication;

// Goal: the window shows the full dump of a 64 KiB chip (4096 lines, 323,584 characters) in
// under 100 ms, from the call to the end of the repaint it causes.
void BM_WindowShowsFullDump(benchmark::State& state) {
  const app::Edition& edition = app::P89c61x2Edition();
  gui::FrmMain window(edition);
  window.show();
  QApplication::processEvents();

  auto buffer = std::make_unique<data::DataBuff>();
  for (std::size_t i = 0; i < 65536; ++i) (*buffer)[i] = static_cast<std::uint8_t>(i * 7);
  platform::fakes::RecordingView progress;
  const std::string dump = data::DisplayDataBuff(*buffer, 65536, edition.dumpLayout, progress);

  for (auto _ : state) {
    window.SetDumpText(dump);
    QApplication::processEvents();
  }
  if (window.DumpText().size() < 300000) state.SkipWithError("the dump did not reach the window");
  state.counters["chars"] = static_cast<double>(dump.size());
}
BENCHMARK(BM_WindowShowsFullDump)->UseRealTime()->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Goal: under 5 % of one CPU while a reply is awaited. The emulator answers each on-line test
// one second late; the figure is this process's CPU time over the wall time of the exchange.
void BM_CpuWhileAwaitingAReply(benchmark::State& state) {
  QTemporaryDir folder;
  const std::string link = folder.filePath("com").toStdString();
  QProcess emulator;
  emulator.start(QString(CORVANE_BINARY_DIR) + "/corvane_emu",
                 {"--delay", "1000", "--link", QString::fromStdString(link)});
  bool started = emulator.waitForStarted(5000);
  while (started && !emulator.canReadLine()) started = emulator.waitForReadyRead(5000);
  if (!started) return state.SkipWithError("corvane_emu did not start");

  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  platform::fakes::RecordingView view;
  devices::CurrentDevice device;
  app::ViewReporter reporter(view, "bench");
  link::CommPort commPort(port, reporter, [&](int) { return link; });
  link::SerialLink serial(commPort, timing.timing(), reporter, device,
                          link::kProgrammerHeaderWaitMs);
  if (!commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");

  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    serial.ClearReceiveBuffer();
    serial.LoadSendFrame(protocol::OnLineTestFrame());
    serial.SendCommand();
    const bool answered = serial.ReceiveReply(6).ok();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ProcessCpuSeconds() - cpuBefore;
    if (!answered) return state.SkipWithError("no reply");
  }
  state.counters["cpu_share"] = cpu / wall;
  state.counters["wait_s"] = wall / static_cast<double>(state.iterations());
  ::kill(static_cast<pid_t>(emulator.processId()), SIGTERM);
  emulator.waitForFinished(5000);
}
BENCHMARK(BM_CpuWhileAwaitingAReply)->UseRealTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
