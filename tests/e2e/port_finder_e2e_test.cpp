// Port discovery, states and mapping on the real machine: pseudo-terminals stand in for serial
// devices, links in a temporary folder for /dev/serial/by-id/, lock files for other programs.

#include "platform/qt/qt_serial_port_finder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/frm_port_map_model.h"
#include "app/reports/port_report.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "e2e_support.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_port_finder.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"

namespace corvane::e2e {
namespace {

using platform::PortState;
using platform::qt::FinderPlaces;
using platform::qt::QtSerialPort;
using platform::qt::QtSerialPortFinder;

// The pid of a process that has ended.
long DeadPid() {
  // The child exits at once and waitpid reaps it, so the pid it returns belongs to a process that
  // has ended.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void WriteFile(const std::string& path, const std::string& contents) {
  // Binary mode, replacing any earlier contents. The temporary stream is closed at the end of the
  // statement, so the file is complete before the next StatusOf reads it.
  std::ofstream(path, std::ios::binary) << contents;
}

std::string LockdevText(long pid) {
  char text[16];
  // The pid is right-aligned in ten columns with a newline, as lockdev writes it. For example, pid
  // 4321 gives six spaces, "4321" and "\n", which is 11 characters and fits the 16-byte buffer
  // with its terminator.
  std::snprintf(text, sizeof text, "%10ld\n", pid);
  return text;
}

// A temporary folder holding a link in the by-id style to a pseudo-terminal's slave, and a finder
// that looks for locks only in the folder's locks subfolder.
class PortStateOnThisMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // With the link in place, each test can ask about the port by the link or by the node.
    ASSERT_EQ(::symlink(pty.slavePath().c_str(), link.c_str()), 0);
  }
  std::string LockPath() const {
    // The lock is named after the slave node, so one lock file answers for both the link and the
    // node.
    return folder.filePath("locks/").toStdString() + platform::LockFileName(pty.slavePath());
  }

  // The folder is declared first because link, madeLocks and finder all use it in their
  // initialisers, which run in declaration order.
  QTemporaryDir folder;
  RawPty pty;
  std::string link = folder.filePath("usb-Corvane_KRT520-if00").toStdString();
  // The mkdir runs during construction, and its result is kept so the test can assert it.
  bool madeLocks = QDir(folder.path()).mkdir("locks");
  // The lock folder is the only lock directory this finder reads. The second place is left empty,
  // where the by-id test below passes its by-id folder.
  QtSerialPortFinder finder{FinderPlaces{{folder.filePath("locks").toStdString()}, {}}};
};

TEST_F(PortStateOnThisMachine, ALockFileDecidesWhetherAPortIsInUseAndByWhom) {
  ASSERT_TRUE(madeLocks);
  platform::PortStatus status = finder.StatusOf(link);
  EXPECT_EQ(status.state, PortState::Free);
  EXPECT_EQ(status.devicePath, pty.slavePath()) << "the link leads to the node";

  struct Case {
    const char* writer;
    std::string contents;
    PortState state;
    long pid;
  };
  // The parent process is alive and is not this one, so it serves as another program holding the
  // port.
  const long other = ::getppid();
  // Each case is a lock text, the state it should give, and the pid the status should report. A
  // lock whose pid has ended frees the port, this program's own pid makes it Ours, and contents
  // that name no pid still count as in use, with pid 0.
  const std::vector<Case> cases = {
      {"lockdev, another program", LockdevText(other), PortState::InUse, other},
      {"QLockFile, another program", std::to_string(other) + "\ncorvane_prog\nbench\n",
       PortState::InUse, other},
      {"a program that has ended", LockdevText(DeadPid()), PortState::Free, 0},
      {"this program", LockdevText(::getpid()), PortState::Ours, 0},
      {"a lock naming nobody", "\x01\x02\x03\x04", PortState::InUse, 0},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same lock file, so no earlier case leaves a lock behind.
    WriteFile(LockPath(), c.contents);
    // The answer must not depend on whether the port is named by the link or by the node.
    for (const std::string& path : {link, pty.slavePath()}) {
      status = finder.StatusOf(path);
      EXPECT_EQ(status.state, c.state) << c.writer << " via " << path;
      EXPECT_EQ(status.pid, c.pid) << c.writer;
    }
  }
}

TEST_F(PortStateOnThisMachine, WhatIsNotThereIsMissing) {
  // A path that does not exist and an empty path are both Missing.
  EXPECT_EQ(finder.StatusOf(folder.filePath("ttyNone").toStdString()).state, PortState::Missing);
  EXPECT_EQ(finder.StatusOf("").state, PortState::Missing);
  const std::string dangling = folder.filePath("usb-Gone-if00").toStdString();
  // A link whose target does not exist is Missing too, with no device path.
  ASSERT_EQ(::symlink(folder.filePath("ttyGone").toStdString().c_str(), dangling.c_str()), 0);
  const platform::PortStatus status = finder.StatusOf(dangling);
  EXPECT_EQ(status.state, PortState::Missing);
  EXPECT_EQ(status.devicePath, "");
}

// A number mapped to a file or a folder by mistake: it does not open, and the list says why.
TEST_F(PortStateOnThisMachine, WhatIsNoDeviceCannotBeOpenedAndSaysWhy) {
  const std::string file = folder.filePath("notes.txt").toStdString();
  WriteFile(file, "not a port");
  // A regular file and a folder are both Unusable, each with its own reason in the port list text.
  const std::pair<std::string, std::string> cases[] = {
      {file, "无法打开（是普通文件，不是串口设备）"},
      {folder.filePath("locks").toStdString(), "无法打开（是文件夹，不是串口设备）"},
  };
  for (const auto& [path, text] : cases) {
    const platform::PortStatus status = finder.StatusOf(path);
    EXPECT_EQ(status.state, PortState::Unusable) << path;
    EXPECT_EQ(app::PortStateText(status), text);
  }
}

// The lock QSerialPort takes where other programs look: this program's own port is ours, and
// the same port is busy to a second opener whichever name it uses.
TEST_F(PortStateOnThisMachine, APortThisProgramOpenedIsOursInTheSystemsLockDirectory) {
  // Unlike the fixture's finder, this one is given no places, and the test expects it to see the
  // lock QSerialPort takes.
  QtSerialPortFinder machine;
  QtSerialPort port;
  // Opened by the link, yet asking by the node also finds it Ours.
  ASSERT_TRUE(port.Open(link, {}).ok());
  EXPECT_EQ(machine.StatusOf(pty.slavePath()).state, PortState::Ours);
  EXPECT_EQ(machine.StatusOf(link).state, PortState::Ours);
  port.Close();
  // Closing gives up the lock, so the same port is Free again.
  EXPECT_EQ(machine.StatusOf(link).state, PortState::Free);
}

// The machine's own serial devices, whatever they are: each listed one has hardware behind it,
// and a link in the by-id folder becomes its stable name.
TEST(SerialDevicesOfThisMachine, CarryTheirByIdNamesAndNoGhostUarts) {
  // An empty by-id folder, so at first no device may carry a by-id name.
  QTemporaryDir byId;
  ASSERT_TRUE(byId.isValid());
  QtSerialPortFinder finder{FinderPlaces{{}, byId.path().toStdString()}};
  std::vector<platform::SerialDevice> devices = finder.Devices();
  // Skipped rather than failed, because the test depends on the machine's own hardware.
  if (devices.empty()) GTEST_SKIP() << "this machine has no serial device";
  for (const platform::SerialDevice& device : devices) {
    EXPECT_FALSE(platform::qt::IsSerialNodeWithoutUart(device.path)) << device.path;
    EXPECT_EQ(device.byIdPath, "") << device.path;
  }
  const std::string name = byId.filePath("usb-Corvane_Test_0001-if00-port0").toStdString();
  // The link is made to the first device, and the second listing is expected to keep that device
  // first.
  ASSERT_EQ(::symlink(devices.front().path.c_str(), name.c_str()), 0);
  devices = finder.Devices();
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices.front().byIdPath, name);
}

// A program run of the three, with a home of its own and no display.
struct ProgramRun {
  // Stays -1 when the run timed out and was killed.
  int exitCode = -1;
  std::vector<std::string> lines;
  std::string errors;
  // Returns the first line that begins with start, or an empty string when none does, so a missing
  // line fails the equality checks that use it.
  std::string LineOf(const std::string& start) const {
    for (const std::string& line : lines) {
      if (line.starts_with(start)) return line;
    }
    return {};
  }
};

// Removing the display variables makes the programs run without a display. Removing CORVANE_COM1
// to CORVANE_COM8 lets only the mappings a test inserts apply. HOME and XDG_CONFIG_HOME point at
// the temporary home, so settings are read from and written there.
QProcessEnvironment ProgramEnvironment(const QString& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(name);
  }
  for (int p = 1; p <= 8; ++p) environment.remove(QStringLiteral("CORVANE_COM%1").arg(p));
  environment.insert("HOME", home);
  environment.insert("XDG_CONFIG_HOME", home);
  return environment;
}

void StartProgram(QProcess& process, const std::string& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
  process.setProcessEnvironment(environment);
  process.setProgram(QString::fromStdString(BinaryPath(program)));
  process.setArguments(arguments);
  // start does not wait. Callers wait with waitForStarted or Finish.
  process.start();
}

ProgramRun Finish(QProcess& process) {
  ProgramRun run;
  // After 30 s the process is killed and reaped, and the run is returned with exitCode -1 and no
  // output.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitCode();
  // Empty pieces are dropped, so the trailing newline adds no blank line.
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) run.lines.push_back(line.toStdString());
  }
  run.errors = process.readAllStandardError().toStdString();
  return run;
}

ProgramRun RunProgram(const std::string& program, const QStringList& arguments,
                      const QProcessEnvironment& environment) {
  QProcess process;
  StartProgram(process, program, arguments, environment);
  return Finish(process);
}

class PortListOverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }
  QTemporaryDir home;
};

TEST_F(PortListOverPty, APortAnotherRunHoldsIsInUseByItAndAFreeOneIsFree) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({"--silent"}));  // the other run waits for a reply until it is ended
  RawPty idle;
  QProcessEnvironment environment = ProgramEnvironment(home.path());

  QProcess holder;
  // The holder keeps the emulator's port open while it waits for a reply the silent emulator never
  // sends.
  StartProgram(holder, "corvane_prog",
               {"--batch", "--port", QString::fromStdString(emulator.linkPath()), "online"},
               environment);
  ASSERT_TRUE(holder.waitForStarted(5000));
  QtSerialPortFinder machine;
  QElapsedTimer waited;
  waited.start();
  // Waits up to 5 s, in 5 ms steps, for the holder's lock to appear. There is no assertion here,
  // so a lock that never appears shows up in the list checks below.
  while (machine.StatusOf(emulator.slavePath()).state != PortState::InUse &&
         waited.elapsed() < 5000) {
    QThread::msleep(5);
  }

  // Com1 is the held port, by its link. Com2 is a pseudo-terminal that nobody opens.
  environment.insert("CORVANE_COM1", QString::fromStdString(emulator.linkPath()));
  environment.insert("CORVANE_COM2", QString::fromStdString(idle.slavePath()));
  // Each of the three programs has to print the same list.
  for (const char* program : {"corvane_prog", "corvane_prog_at29c256", "corvane_prog_p89c61x2"}) {
    const ProgramRun list = RunProgram(program, {"--list-ports"}, environment);
    EXPECT_EQ(list.exitCode, 0) << program << list.errors;
    // The columns are the number, the path (shown as link -> node when it is a link), the state
    // with the holder's pid, an empty column and where the mapping came from.
    EXPECT_EQ(list.LineOf("Com1\t"), "Com1\t" + emulator.linkPath() + " -> " +
                                         emulator.slavePath() + "\t被其他程序占用（进程 " +
                                         std::to_string(holder.processId()) +
                                         "）\t\t环境变量 CORVANE_COM1")
        << program;
    EXPECT_EQ(list.LineOf("Com2\t"),
              "Com2\t" + idle.slavePath() + "\t空闲\t\t环境变量 CORVANE_COM2")
        << program;
    // The list shows every number up to Com8, with Com8 on the eighth line.
    EXPECT_TRUE(list.lines.size() >= 8 && list.lines[7].starts_with("Com8\t")) << program;
  }

  ::kill(static_cast<pid_t>(holder.processId()), SIGTERM);
  // Read before Finish, because QProcess::processId returns 0 once no process is running.
  const long holderPid = holder.processId();
  Finish(holder);
  // The holder's lock may still be there, but it names an ended process, so the port is Free.
  EXPECT_EQ(machine.StatusOf(emulator.slavePath()).state, PortState::Free)
      << "the lock of a run that has ended holds nothing";
  // A run ended by the signal may leave its lock file behind; it is this test's to tidy.
  for (const char* directory : {"/var/lock/", "/run/lock/"}) {
    // Only a lock naming the holder's pid is removed, so another program's lock stays.
    const std::string lock = directory + platform::LockFileName(emulator.slavePath());
    std::ifstream in(lock);
    const std::string contents((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (platform::LockFilePid(contents) == holderPid) std::remove(lock.c_str());
  }
}

// The dialog's choice is saved where the next run of any of the programs reads it.
TEST_F(PortListOverPty, AMappingMadeInTheDialogIsUsedByTheNextCommand) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({}));
  // This process's user settings go to the temporary home, the same folder the child runs are
  // given as HOME and XDG_CONFIG_HOME.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  platform::qt::QtSettingsStore settings;
  platform::fakes::RecordingView view;
  platform::fakes::ScriptedPort port;
  platform::fakes::FakeTiming timing;
  platform::fakes::CountingBeeper beeper;
  app::Session session(app::ProgrammerEdition(),
                       app::Machine{view, port, timing.timing(), settings, beeper});
  // No environment variable supplies a mapping, so the dialog's choice alone decides.
  session.machine.environment = [](const std::string&) { return std::nullopt; };
  // The emulator's link plays the adapter's by-id name.
  platform::fakes::FakePortFinder finder;
  // The only plugged device is the emulator's slave node, with the emulator's link as its by-id
  // path.
  finder.Plug({emulator.slavePath(), emulator.linkPath(), "KRT520", "Corvane", "", {}, {}, {}});

  app::PortMappingDialog dialog(session, finder);
  dialog.Load();
  ASSERT_EQ(dialog.Devices().size(), 1u);
  // Number 6 is mapped to the first and only listed device, and Confirm saves the choice.
  dialog.MapToDevice(6, 0);
  dialog.Confirm();

  const QProcessEnvironment environment = ProgramEnvironment(home.path());
  const ProgramRun online =
      RunProgram("corvane_prog", {"--batch", "--port", "6", "online"}, environment);
  EXPECT_EQ(online.exitCode, 0) << online.errors;
  ASSERT_FALSE(online.lines.empty());
  EXPECT_EQ(online.lines.back(), "联机测试成功");

  const ProgramRun list = RunProgram("corvane_prog", {"--list-ports"}, environment);
  // The link is listed as Com6's path, and the last column says the mapping came from the
  // settings.
  EXPECT_EQ(list.LineOf("Com6\t"),
            "Com6\t" + emulator.linkPath() + " -> " + emulator.slavePath() + "\t空闲\t\t设置");
}

}  // namespace
}  // namespace corvane::e2e
