// Sparse against full program + verify of a mostly erased image over a real pseudo-terminal,
// with corvane_emu paced at 115200 baud: the KRT520 with a 512 KiB part holding the example
// firmware and its configuration block, and the boot loader's 64 KiB holding an 8 KiB image.
// ratio is the sparse run's wall time over the full run's.

#include <benchmark/benchmark.h>
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "app/failure/failure_report.h"
#include "bench_support.h"
#include "data/data_buff.h"
#include "data/hex_file.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "isp/isp_protocol.h"
#include "link/comm_port.h"
#include "link/serial_link.h"
#include "platform/fakes/null_view.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"
#include "protocol/frame_protocol.h"
#include "protocol/transfer_plan.h"

namespace {

using namespace corvane;

using bench::EnsureApplication;
using bench::QuietView;

// corvane_emu serving on a link in a temporary folder, for the length of one benchmark.
class PacedEmulator {
 public:
  // Starts corvane_emu with the caller's arguments plus --pace and --link, the link being a path
  // inside this object's own temporary folder. Construction never fails outright, so callers check
  // started() before using link().
  explicit PacedEmulator(QStringList arguments) {
    link_ = folder_.filePath("com").toStdString();
    process_.start(QString(CORVANE_BINARY_DIR) + "/corvane_emu",
                   arguments << "--pace"
                             << "--link" << QString::fromStdString(link_));
    // started_ stays true only if the process starts and then prints a whole line, each wait
    // giving up after 5000 ms. The benchmarks open the link only once that line has been seen.
    started_ = process_.waitForStarted(5000);
    while (started_ && !process_.canReadLine()) started_ = process_.waitForReadyRead(5000);
  }
  // Asks the emulator to end with SIGTERM and kills it if it has not finished within 5000 ms.
  // Members are destroyed after this body in reverse order, so process_ goes before folder_ and
  // its link path.
  ~PacedEmulator() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  bool started() const { return started_; }
  const std::string& link() const { return link_; }

 private:
  QTemporaryDir folder_;
  QProcess process_;
  std::string link_;
  bool started_ = false;
};

// Times a single call of run on the steady clock and hands its success back through ok. The caller
// can then both keep the seconds and skip on failure.
double SecondsOf(const std::function<bool()>& run, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Called after the loop, so only the last iteration's figures are reported. With Iterations(1)
// that is the only one. A ratio below 1 means sparse was faster: full 20 s and sparse 5 s give
// 0.25.
void Report(benchmark::State& state, double full, double sparse) {
  state.counters["full_s"] = full;
  state.counters["sparse_s"] = sparse;
  state.counters["ratio"] = sparse / full;
}

// The KRT520 with an ST27C4001 (512 KiB): examples/sparse/firmware_with_config.hex.
void BM_SparseOverFullKrt520_512K(benchmark::State& state) {
  EnsureApplication();
  PacedEmulator emulator({"--busy-interval", "1"});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  QuietView view;
  devices::CurrentDevice device;
  data::DataBuff buffer;
  const std::string path = emulator.link();
  app::ViewReporter reporter(view, "bench");
  // The callback ignores the port number and always returns the emulator's link, so
  // InitCommPort(1) opens that link.
  link::CommPort commPort(port, reporter, [path](int) { return path; });
  const platform::StopRequest stop;
  protocol::FrameProtocol protocol(commPort, timing.timing(), reporter, device, buffer,
                                   link::kProgrammerHeaderWaitMs, stop);
  if (!commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");
  const devices::DeviceTable table = devices::BuildDeviceTable();
  const devices::DeviceRecord& row = *devices::FindDeviceByName(table, "ST27C4001");
  // The protocol's selection and transfers use whatever the current device holds, here the
  // ST27C4001 row.
  device = devices::CurrentDeviceOf(row);
  const std::string image =
      std::string(CORVANE_SOURCE_DIR) + "/examples/sparse/firmware_with_config.hex";
  // Any outcome other than reaching the end record skips the benchmark. The capacity bounds where
  // the image may load.
  if (data::ReadHexFile(image, buffer, row.Capacity).outcome != data::HexReadOutcome::EndRecord) {
    return state.SkipWithError("cannot read the example image");
  }
  // Selecting and erasing happen once, before the timed loop, so neither figure includes them.
  if (!protocol.SelectDevice() || !protocol.EraseChip()) {
    return state.SkipWithError(view.lastMessage.c_str());
  }
  // Built once from the loaded buffer with 128-byte blocks. The full run instead moves
  // row.Capacity bytes from address 0.
  const protocol::TransferPlan plan =
      protocol::SparsePlan(std::span(buffer.data(), buffer.size()), row.Capacity, 128);

  double full = 0;
  double sparse = 0;
  for (auto _ : state) {
    bool ok = false;
    // Sparse is timed first, then full; each is a write followed by a verify. A failed write makes
    // && skip the verify, and the benchmark is then skipped with the view's last message.
    sparse = SecondsOf(
        [&] { return protocol.WriteProgramCode(plan) && protocol.VerifyProgramCode(plan); }, ok);
    if (!ok) return state.SkipWithError(view.lastMessage.c_str());
    full = SecondsOf(
        [&] {
          return protocol.WriteProgramCode(row.Capacity) &&
                 protocol.VerifyProgramCode(row.Capacity);
        },
        ok);
    if (!ok) return state.SkipWithError(view.lastMessage.c_str());
  }
  Report(state, full, sparse);
}
// Measured once in real time and reported in seconds, since each run is a whole program-and-verify
// over a paced link.
BENCHMARK(BM_SparseOverFullKrt520_512K)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

// The P89C61X2 boot loader (64 KiB) with an 8 KiB image at 0.
void BM_SparseOverFullBootLoader_64K(benchmark::State& state) {
  EnsureApplication();
  PacedEmulator emulator({"--isp"});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  QuietView view;
  data::DataBuff buffer;
  const std::string path = emulator.link();
  app::ViewReporter reporter(view, "bench");
  link::CommPort commPort(port, reporter, [path](int) { return path; });
  const platform::StopRequest stop;
  isp::IspProtocol protocol(commPort, timing.timing(), reporter, buffer, stop);
  if (!commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");
  // Confirms the boot loader answers before the buffer is filled and anything is timed.
  if (!protocol.OnLineTest()) return state.SkipWithError(view.lastMessage.c_str());
  constexpr std::int32_t kChip = 65536;
  constexpr std::int32_t kImage = 8192;
  // Everything past the image is 0xFF, so the sparse plan may leave it out.
  std::fill(buffer.data(), buffer.data() + kChip, 0xFF);
  // Only the low byte of i * 13 + 1 is kept: i = 1 gives 14, i = 20 gives 261, stored as 5.
  for (std::int32_t i = 0; i < kImage; ++i) buffer[i] = static_cast<std::uint8_t>(i * 13 + 1);
  // Zeroing the first byte of each 16-byte record means no image record can be all 0xFF. None of
  // them can be passed over as erased, even where the pattern itself yields 0xFF cells.
  for (std::int32_t i = 0; i < kImage; i += 16) buffer[i] = 0x00;  // no record all 0xFF
  // Uses 16-byte blocks, against 128 for the KRT520.
  const protocol::TransferPlan plan =
      protocol::SparsePlan(std::span(buffer.data(), buffer.size()), kChip, 16);

  double full = 0;
  double sparse = 0;
  for (auto _ : state) {
    bool ok = false;
    sparse = SecondsOf(
        [&] { return protocol.WriteProgramCode(plan) && protocol.VerifyProgramCode(plan); }, ok);
    if (!ok) return state.SkipWithError(view.lastMessage.c_str());
    full = SecondsOf(
        [&] { return protocol.WriteProgramCode(kChip) && protocol.VerifyProgramCode(kChip); }, ok);
    if (!ok) return state.SkipWithError(view.lastMessage.c_str());
  }
  Report(state, full, sparse);
}
BENCHMARK(BM_SparseOverFullBootLoader_64K)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
