#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_timing.h"
#include "platform/timing.h"

namespace corvane::e2e {

// Where the build put the programs.
std::string BinaryPath(const std::string& program);

// Pumps the real event loop until `done` or until `limitMs` have passed; true when `done`.
// The limit only guards against a hang; a passing test never reaches it.
bool PumpUntil(platform::qt::QtTiming& timing, const std::function<bool()>& done,
               int limitMs = 5000);

// An event pump that counts its turns, to show that a wait sleeps instead of spinning.
class CountingPump : public platform::EventPump {
 public:
  explicit CountingPump(platform::EventPump& inner) : inner_(inner) {}
  void Pump() override {
    ++pumps;
    inner_.Pump();
  }
  void WakeAt(std::int64_t atMs) override { inner_.WakeAt(atMs); }
  int pumps = 0;

 private:
  platform::EventPump& inner_;
};

// A pseudo-terminal of the test's own: the test plays the far end on the master side.
class RawPty {
 public:
  RawPty();
  ~RawPty();
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  bool Write(const std::vector<std::uint8_t>& bytes);
  // Reads until `count` bytes have come or `limitMs` passed.
  std::vector<std::uint8_t> Read(std::size_t count, int limitMs = 5000);
  void CloseMaster();

 private:
  int master_ = -1;
  std::string slavePath_;
};

// corvane_emu in a child process, serving on a link in a temporary folder.
class EmulatorProcess {
 public:
  EmulatorProcess() = default;
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // Starts it with `arguments` (and --link) and waits until the link is there.
  bool Start(const QStringList& arguments);
  // SIGTERM, then waits for the exit; returns the exit code (-1 when it did not end).
  int Terminate();
  const std::string& linkPath() const { return linkPath_; }
  const std::string& slavePath() const { return slavePath_; }
  std::string StandardError();
  QProcess& process() { return process_; }

 private:
  QTemporaryDir folder_;
  QProcess process_;
  std::string linkPath_;
  std::string slavePath_;
};

}  // namespace corvane::e2e
