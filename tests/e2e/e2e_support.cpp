/*
 * Support code for the end-to-end tests. A global gtest environment holds one QApplication for the
 * whole test program, and PumpUntil drives Qt timing until a condition holds or a deadline passes.
 * RawPty opens a raw pseudo-terminal master whose slave path can be handed to a child process.
 * EmulatorProcess launches corvane_emu with a link in its own folder, reads the slave path from
 * the first output line, and on destruction ends the process with SIGTERM, then a kill if it
 * lingers.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace corvane::e2e {

namespace {

// One QApplication for the whole test program, offscreen unless the caller chose a platform.
class QtEnvironment : public ::testing::Environment {
 public:
  // The platform is chosen when QApplication is constructed, so offscreen is set first; a platform
  // the caller set in the environment is kept.
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  // argc_ and argv_ are members so they outlive the QApplication, which keeps references to them;
  // name_ is a writable array because argv holds char*.
  int argc_ = 1;
  char name_[16] = "test_e2e";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

// gtest takes ownership of the environment; registering during static initialisation puts it in
// place before the tests run.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::string BinaryPath(const std::string& program) {
  return std::string(CORVANE_BINARY_DIR) + "/" + program;
}

// WakeAt(end) makes Pump return by the deadline even if no event arrives. done is checked before
// the clock, so a condition already true returns true without pumping.
bool PumpUntil(platform::qt::QtTiming& timing, const std::function<bool()>& done, int limitMs) {
  const std::int64_t end = timing.clock.NowMs() + limitMs;
  timing.pump.WakeAt(end);
  while (!done()) {
    if (timing.clock.NowMs() >= end) return false;
    timing.pump.Pump();
  }
  return true;
}

RawPty::RawPty() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  // On failure the test is marked failed but construction goes on no further, so master_ may be
  // negative and slavePath_ empty.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    ADD_FAILURE() << "cannot open a pseudo-terminal";
    return;
  }
  char name[PATH_MAX];
  if (::ptsname_r(master_, name, sizeof name) == 0) slavePath_ = name;
  // Raw mode on the master passes bytes unaltered, with no echo or line editing.
  termios settings{};
  ::tcgetattr(master_, &settings);
  ::cfmakeraw(&settings);
  ::tcsetattr(master_, TCSANOW, &settings);
}

RawPty::~RawPty() {
  CloseMaster();
}

void RawPty::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool RawPty::Write(const std::vector<std::uint8_t>& bytes) {
  return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Returns fewer than count bytes on timeout, end of file or read error. For example, with count 6
// and limit 1000, four bytes followed by silence return those four after about a second.
std::vector<std::uint8_t> RawPty::Read(std::size_t count, int limitMs) {
  std::vector<std::uint8_t> bytes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (bytes.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    std::uint8_t buffer[4096];
    // Reads are capped at the bytes still wanted, so nothing beyond count is consumed.
    const ssize_t got = ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

EmulatorProcess::~EmulatorProcess() {
  Terminate();
}

bool EmulatorProcess::Start(const QStringList& arguments) {
  linkPath_ = folder_.filePath("com").toStdString();
  process_.setProgram(QString::fromStdString(BinaryPath("corvane_emu")));
  // --link is appended after the caller's arguments, so each emulator gets the com path in its own
  // folder.
  process_.setArguments(QStringList(arguments) << "--link" << QString::fromStdString(linkPath_));
  process_.start();
  if (!process_.waitForStarted(5000)) return false;
  // The first line of its output names the pseudo-terminal, once the link is in place.
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(5000)) return false;
  }
  slavePath_ = process_.readLine().trimmed().toStdString();
  // Succeeds only if the emulator has created the link as a symbolic link by the time it prints.
  return QFileInfo(QString::fromStdString(linkPath_)).isSymLink();
}

// Returns the exit code after a normal exit and -1 after a crash or a forced kill. SIGTERM is sent
// first so the emulator can end normally and remove its link.
int EmulatorProcess::Terminate() {
  if (process_.state() == QProcess::NotRunning) {
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
    return -1;
  }
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

std::string EmulatorProcess::StandardError() {
  return process_.readAllStandardError().toStdString();
}

}  // namespace corvane::e2e
