// The frame link over a real pseudo-terminal against corvane_emu in its own process: how many
// exchanges a second the unpaced line carries, and how close a paced 115200-baud transfer comes
// to the wire's own limit while the host sleeps between bytes. A minimal client replays the same
// frames in the same run, so that the program is measured against the emulator's own pacing.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/failure/failure_report.h"
#include "bench_support.h"
#include "data/data_buff.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "link/comm_port.h"
#include "link/serial_link.h"
#include "platform/fakes/null_view.h"
#include "platform/main_view.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"
#include "protocol/frame_protocol.h"
#include "protocol/frames.h"

namespace {

using namespace corvane;

using bench::EnsureApplication;
using bench::QuietView;

// The real port, counting the bytes that cross it.
class CountingPort : public platform::SerialPort {
 public:
  platform::OpenResult Open(const std::string& path, const platform::LineSettings& s) override {
    return port.Open(path, s);
  }
  void Close() override { port.Close(); }
  bool IsOpen() const override { return port.IsOpen(); }
  std::size_t BytesAvailable() override { return port.BytesAvailable(); }
  std::vector<std::uint8_t> Read(std::size_t maxBytes) override {
    auto bytes = port.Read(maxBytes);
    bytesIn += bytes.size();
    return bytes;
  }
  bool Write(std::span<const std::uint8_t> bytes) override {
    bytesOut += bytes.size();
    if (recording) frames.emplace_back(bytes.begin(), bytes.end());
    return port.Write(bytes);
  }
  bool SetDtr(bool on) override { return port.SetDtr(on); }
  bool SetRts(bool on) override { return port.SetRts(on); }

  platform::qt::QtSerialPort port;
  std::uint64_t bytesIn = 0;
  std::uint64_t bytesOut = 0;
  bool recording = false;
  std::vector<std::vector<std::uint8_t>> frames;  // every write while recording
};

// The least a host can do: write each frame, block until its reply is in, nothing else. Its
// time against the same emulator is what the emulator's pacing allows; -1 when it failed.
double ReplayFrames(const std::string& path, const std::vector<std::vector<std::uint8_t>>& frames) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios settings{};
  ::tcgetattr(fd, &settings);
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
  ::tcflush(fd, TCIOFLUSH);
  std::uint8_t reply[256];
  bool ok = true;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& frame : frames) {
    if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) ok = false;
    const std::size_t length = protocol::ReplyLengthOf(frame[2]);
    std::size_t got = 0;
    while (ok && got < length) {
      const ssize_t count = ::read(fd, reply + got, length - got);
      if (count <= 0) ok = false;
      got += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  return ok ? seconds : -1;
}

// corvane_emu serving on a link in a temporary folder, for the length of one benchmark.
class Emulator {
 public:
  explicit Emulator(const QStringList& arguments) {
    link_ = folder_.filePath("com").toStdString();
    process_.start(QString(CORVANE_BINARY_DIR) + "/corvane_emu",
                   QStringList(arguments) << "--link" << QString::fromStdString(link_));
    started_ = process_.waitForStarted(5000);
    while (started_ && !process_.canReadLine()) started_ = process_.waitForReadyRead(5000);
  }
  ~Emulator() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  bool started() const { return started_; }
  const std::string& link() const { return link_; }
  // User and system time the emulator has used so far, from /proc.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(process_.processId()) + "/stat");
    std::string line;
    std::getline(stat, line);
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

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The link and protocol over the real port, as the programmer editions build them.
struct Rig {
  explicit Rig(const std::string& path)
      : commPort(port, reporter, [path](int) { return path; }),
        protocol(commPort, timing.timing(), reporter, device, buffer, link::kProgrammerHeaderWaitMs,
                 stop) {}

  void SetUpDevice(const std::string& name) {
    const devices::DeviceTable table = devices::BuildDeviceTable();
    const auto* row = devices::FindDeviceByName(table, name);
    device = devices::CurrentDeviceOf(*row);
  }

  platform::qt::QtTiming timing;
  CountingPort port;
  QuietView view;
  app::ViewReporter reporter{view, "bench"};
  devices::CurrentDevice device;
  data::DataBuff buffer;
  platform::StopRequest stop;
  link::CommPort commPort;
  protocol::FrameProtocol protocol;
};

// A bare QSerialPort round trip of the 6-byte on-line test, for comparison with the link's.
void BM_BarePortRoundTrip(benchmark::State& state) {
  EnsureApplication();
  Emulator emulator({});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  if (!port.Open(emulator.link(), {}).ok()) return state.SkipWithError("cannot open the port");
  const auto frame = protocol::OnLineTestFrame();
  for (auto _ : state) {
    port.Write(frame);
    while (port.BytesAvailable() < 6) timing.pump.Pump();
    benchmark::DoNotOptimize(port.Read(6));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePortRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One exchange of the frame link: clear, send the on-line test, receive and check its reply.
void BM_LinkExchangesOverPty(benchmark::State& state) {
  EnsureApplication();
  Emulator emulator({});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  Rig rig(emulator.link());
  if (!rig.commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");
  auto& link = rig.protocol.link();
  const auto frame = protocol::OnLineTestFrame();
  for (auto _ : state) {
    link.ClearReceiveBuffer();
    link.LoadSendFrame(frame);
    link.SendCommand();
    if (!link.ReceiveReply(protocol::kShortReplyLength)) {
      return state.SkipWithError(rig.view.lastMessage.c_str());
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["exchanges_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LinkExchangesOverPty)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Program and verify 65536 bytes with the emulator paced at 115200 baud. wire_ratio is the wall
// time over the time the bytes need on the wire (10 bits each, both ways); host_cpu_share is this
// process's CPU time over the wall time, emulator_cpu_share the same for corvane_emu. The same
// frames then go out again from a minimal client: client_wire_ratio is how close the emulator
// lets any host come to the wire, program_over_client what the program adds to that, and
// host_cpu_over_client the program's CPU time over the client's for the same frames.
void BM_PacedProgramAndVerify64K(benchmark::State& state) {
  EnsureApplication();
  // The erase before the run answers after short busy frames.
  Emulator emulator({"--pace", "--busy-interval", "1"});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  Rig rig(emulator.link());
  if (!rig.commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");
  rig.SetUpDevice("ST27C512");
  constexpr std::int32_t kCount = 65536;
  for (std::int32_t i = 0; i < kCount; ++i) rig.buffer[i] = static_cast<std::uint8_t>(i * 13);
  if (!rig.protocol.SelectDevice() || !rig.protocol.EraseChip()) {
    return state.SkipWithError(rig.view.lastMessage.c_str());
  }

  double wall = 0;
  double hostCpu = 0;
  double emulatorCpu = 0;
  std::uint64_t bytes = 0;
  double clientWall = 0;
  double clientCpu = 0;
  for (auto _ : state) {
    rig.port.bytesIn = rig.port.bytesOut = 0;
    rig.port.frames.clear();
    rig.port.recording = true;
    const double cpuBefore = ProcessCpuSeconds();
    const double emulatorBefore = emulator.CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done =
        rig.protocol.WriteProgramCode(kCount) && rig.protocol.VerifyProgramCode(kCount);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    hostCpu += ProcessCpuSeconds() - cpuBefore;
    emulatorCpu += emulator.CpuSeconds() - emulatorBefore;
    bytes += rig.port.bytesIn + rig.port.bytesOut;
    rig.port.recording = false;
    if (!done) return state.SkipWithError(rig.view.lastMessage.c_str());
    // The port is closed meanwhile, so that no one else reads the client's replies.
    rig.commPort.Close();
    const double clientCpuBefore = ProcessCpuSeconds();
    const double client = ReplayFrames(emulator.link(), rig.port.frames);
    clientCpu += ProcessCpuSeconds() - clientCpuBefore;
    if (client < 0) return state.SkipWithError("the minimal client's replay failed");
    clientWall += client;
    if (!rig.commPort.InitCommPort(1)) return state.SkipWithError("cannot reopen the port");
  }
  const double wire = static_cast<double>(bytes) * 10.0 / 115200.0;
  state.counters["wire_s"] = wire;
  state.counters["wire_ratio"] = wall / wire;
  state.counters["client_wire_ratio"] = clientWall / wire;
  state.counters["program_over_client"] = wall / clientWall;
  state.counters["frames"] = static_cast<double>(rig.port.frames.size());
  state.counters["host_cpu_share"] = hostCpu / wall;
  state.counters["emulator_cpu_share"] = emulatorCpu / wall;
  state.counters["host_cpu_s"] = hostCpu;
  state.counters["client_cpu_s"] = clientCpu;
  state.counters["host_cpu_over_client"] = hostCpu / std::max(clientCpu, 1e-6);
  state.counters["bytes_both_ways"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PacedProgramAndVerify64K)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

// One job's chip: erase, program and verify 4 KiB, paced at 115200 baud, its commands run as
// one sequence the way the chip runner runs a job's steps (the line waited on for quiet once, at
// the end) and, for comparison, each command with its own quiet wait. chip_over_client is the
// sequence's wall time over a minimal client's replaying the same frames; per_command_over_client
// the same for the commands run one by one. Times are medians of `kChips` chips.
void BM_PacedJobChip4K(benchmark::State& state) {
  EnsureApplication();
  Emulator emulator({"--pace", "--erase-busy", "0"});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  Rig rig(emulator.link());
  if (!rig.commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");
  rig.SetUpDevice("ST27C512");
  constexpr std::int32_t kCount = 4096;
  constexpr int kChips = 9;
  for (std::int32_t i = 0; i < kCount; ++i) rig.buffer[i] = static_cast<std::uint8_t>(i * 7);
  if (!rig.protocol.SelectDevice()) return state.SkipWithError(rig.view.lastMessage.c_str());

  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  // One chip; its wall time and the minimal client's for the same frames, -1 on a failure.
  auto chip = [&](bool sequence, double& client) -> double {
    rig.port.frames.clear();
    rig.port.recording = true;
    const auto start = std::chrono::steady_clock::now();
    if (sequence) rig.protocol.BeginSequence();
    bool done = rig.protocol.EraseChip() && rig.protocol.WriteProgramCode(kCount) &&
                rig.protocol.VerifyProgramCode(kCount);
    if (sequence) done = rig.protocol.EndSequence() && done;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rig.port.recording = false;
    if (!done) return -1;
    rig.commPort.Close();
    client = ReplayFrames(emulator.link(), rig.port.frames);
    if (client < 0 || !rig.commPort.InitCommPort(1) || !rig.protocol.SelectDevice()) return -1;
    return wall;
  };
  std::vector<double> sequenced, clientOfSequenced, perCommand, clientOfPerCommand;
  for (auto _ : state) {
    for (int i = 0; i < kChips; ++i) {
      double client = 0;
      const double wall = chip(true, client);
      if (wall < 0) return state.SkipWithError("the chip in one sequence failed");
      sequenced.push_back(wall);
      clientOfSequenced.push_back(client);
      const double each = chip(false, client);
      if (each < 0) return state.SkipWithError("the chip command by command failed");
      perCommand.push_back(each);
      clientOfPerCommand.push_back(client);
    }
  }
  state.counters["chip_s"] = median(sequenced);
  state.counters["client_s"] = median(clientOfSequenced);
  state.counters["chip_over_client"] = median(sequenced) / median(clientOfSequenced);
  state.counters["per_command_over_client"] = median(perCommand) / median(clientOfPerCommand);
  state.counters["beyond_client_ms"] = (median(sequenced) - median(clientOfSequenced)) * 1e3;
}
BENCHMARK(BM_PacedJobChip4K)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

// The same job's chip in one sequence behind a USB serial adapter's latency timer of
// state.range(0) ms, as corvane_emu --latency models it: 16 ms is the FTDI default a driver keeps
// without the low-latency request (or where the timer may not be lowered), 1 ms what the request
// sets, 0 no adapter at all. The time is the median chip's; chip_over_client as above, the
// minimal client behind the same timer.
void BM_PacedJobChip4KLatency(benchmark::State& state) {
  EnsureApplication();
  Emulator emulator({"--pace", "--erase-busy", "0", "--latency", QString::number(state.range(0))});
  if (!emulator.started()) return state.SkipWithError("corvane_emu did not start");
  Rig rig(emulator.link());
  if (!rig.commPort.InitCommPort(1)) return state.SkipWithError("cannot open the port");
  rig.SetUpDevice("ST27C512");
  constexpr std::int32_t kCount = 4096;
  constexpr int kChips = 3;
  for (std::int32_t i = 0; i < kCount; ++i) rig.buffer[i] = static_cast<std::uint8_t>(i * 7);
  if (!rig.protocol.SelectDevice()) return state.SkipWithError(rig.view.lastMessage.c_str());

  std::vector<double> walls, clients;
  for (auto _ : state) {
    for (int i = 0; i < kChips; ++i) {
      rig.port.frames.clear();
      rig.port.recording = true;
      const auto start = std::chrono::steady_clock::now();
      rig.protocol.BeginSequence();
      bool done = rig.protocol.EraseChip() && rig.protocol.WriteProgramCode(kCount) &&
                  rig.protocol.VerifyProgramCode(kCount);
      done = rig.protocol.EndSequence() && done;
      walls.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      rig.port.recording = false;
      if (!done) return state.SkipWithError(rig.view.lastMessage.c_str());
      rig.commPort.Close();
      clients.push_back(ReplayFrames(emulator.link(), rig.port.frames));
      if (clients.back() < 0) return state.SkipWithError("the minimal client's replay failed");
      if (!rig.commPort.InitCommPort(1) || !rig.protocol.SelectDevice()) {
        return state.SkipWithError("cannot reopen the port");
      }
    }
    std::vector<double> sorted = walls;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(sorted[sorted.size() / 2]);
  }
  std::sort(walls.begin(), walls.end());
  std::sort(clients.begin(), clients.end());
  state.counters["chip_s"] = walls[walls.size() / 2];
  state.counters["chip_over_client"] = walls[walls.size() / 2] / clients[clients.size() / 2];
  state.counters["frames"] = static_cast<double>(rig.port.frames.size());
}
BENCHMARK(BM_PacedJobChip4KLatency)
    ->Arg(0)
    ->Arg(1)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
