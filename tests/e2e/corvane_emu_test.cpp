// corvane_emu as a program: its options, its exit, and a port reopened while it serves.

#include <signal.h>

#include <QFileInfo>
#include <QProcess>
#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"

namespace corvane::e2e {
namespace {

// exitCode stays -1, and out and err stay empty, when the process did not finish within five
// seconds.
struct EmulatorRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the emulator synchronously; on timeout it is killed and reaped so no process outlives the
// test, and the default run is returned.
EmulatorRun RunEmulator(const QStringList& arguments) {
  QProcess process;
  process.start(QString::fromStdString(BinaryPath("corvane_emu")), arguments);
  EmulatorRun run;
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

TEST(CorvaneEmu, HelpDocumentsEveryOption) {
  const EmulatorRun run = RunEmulator({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag : {"--isp",
                           "--link",
                           "--pace",
                           "--help",
                           "--fault-command",
                           "--fault-block",
                           "--fault-count",
                           "--error",
                           "--silent",
                           "--short-body",
                           "--bad-checksum",
                           "--wrong-head",
                           "--wrong-device-code",
                           "--noise",
                           "--busy",
                           "--delay",
                           "--late-reply",
                           "--erase-busy",
                           "--busy-interval",
                           "--signature",
                           "--wrong-baud",
                           "--short-reply",
                           "--refusal",
                           "--refuse-display",
                           "--silent-after",
                           "--erase-ms"}) {
    // The trailing space keeps a longer flag from satisfying a shorter one, e.g. "--busy-interval"
    // alone does not count as documenting "--busy".
    EXPECT_NE(run.out.find(std::string(flag) + " "), std::string::npos) << flag;
  }
}

TEST(CorvaneEmu, SaysItsVersion) {
  const EmulatorRun run = RunEmulator({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  // The output must be exactly one line: the program name, a space, CORVANE_VERSION and a newline,
  // with nothing more.
  EXPECT_EQ(run.out, std::string("corvane_emu ") + CORVANE_VERSION + "\n");
}

struct BadArguments {
  const char* name;
  QStringList arguments;
  const char* complaint;
  // Lets gtest print a failing case by its name instead of dumping the struct's bytes.
  friend void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }
};

class CorvaneEmuRefuses : public ::testing::TestWithParam<BadArguments> {};

// Bad arguments must exit with 2 and print nothing on standard output, unlike an unusable link
// path, which exits with 1.
TEST_P(CorvaneEmuRefuses, WithAMessageAndWithoutServing) {
  const EmulatorRun run = RunEmulator(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
}

// The generator makes each case's name the test's suffix, so the names must stay unique and valid
// identifiers. The cases include flags accepted only with --isp, and flags rejected with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorvaneEmuRefuses,
    ::testing::Values(
        BadArguments{"Unknown", {"--frobnicate"}, "unknown option --frobnicate"},
        BadArguments{"IspOnlyFlag", {"--wrong-baud"}, "unknown option --wrong-baud"},
        BadArguments{"ProgrammerOnlyFlag", {"--isp", "--bad-checksum"}, "--bad-checksum"},
        BadArguments{"MissingValue", {"--error"}, "--error needs a value"},
        BadArguments{"NotANumber", {"--delay", "soon"}, "'soon' is not a number"},
        BadArguments{"IspLateReply", {"--isp", "--late-reply", "3300"}, "--late-reply"},
        BadArguments{"OutOfRange", {"--fault-command", "256"}, "from 0 to 255"},
        BadArguments{"NegativeCount", {"--busy", "-1"}, "--busy"},
        BadArguments{"ShortSignature", {"--signature", "1E,21"}, "three hexadecimal bytes"},
        BadArguments{"LongRefusal", {"--isp", "--refusal", "RR"}, "one character"},
        BadArguments{"EmptyLink", {"--link", ""}, "--link needs a path"}),
    [](const auto& info) { return std::string(info.param.name); });

// The arguments are valid but the link cannot be created, so the exit code is 1 and the message
// names the path.
TEST(CorvaneEmu, AnUnusableLinkPathIsReported) {
  const EmulatorRun run = RunEmulator({"--link", "/nonexistent-folder/com"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("/nonexistent-folder/com"), std::string::npos) << run.err;
}

class CorvaneEmuSignal : public ::testing::TestWithParam<int> {};

TEST_P(CorvaneEmuSignal, EndsCleanlyAndRemovesItsLink) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({}));
  // The slave path is read from the emulator's first output line, and it must lie under /dev/pts/.
  EXPECT_EQ(emulator.slavePath().rfind("/dev/pts/", 0), 0u) << emulator.slavePath();
  ::kill(static_cast<pid_t>(emulator.process().processId()), GetParam());
  ASSERT_TRUE(emulator.process().waitForFinished(5000));
  EXPECT_EQ(emulator.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(emulator.process().exitCode(), 0);
  // After either signal the process exits normally with code 0 and its link is no longer a
  // symbolic link.
  EXPECT_FALSE(QFileInfo(QString::fromStdString(emulator.linkPath())).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Signals, CorvaneEmuSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

// Each round opens a fresh port and closes it when port goes out of scope. The emulator must
// therefore keep answering after the far end has been closed and reopened, three times over.
TEST(CorvaneEmu, ServesAPortThatIsClosedAndOpenedAgain) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({}));
  platform::qt::QtTiming timing;
  const std::vector<std::uint8_t> onLineTest = {0x1B, 0x10, 0x00, 0x00, 0x05, 0x30};
  for (int round = 0; round < 3; ++round) {
    platform::qt::QtSerialPort port;
    ASSERT_TRUE(port.Open(emulator.linkPath(), {}).ok()) << round;
    ASSERT_TRUE(port.Write(onLineTest));
    // Waits for all six reply bytes before reading, so Read(6) does not see a partial reply.
    ASSERT_TRUE(PumpUntil(timing, [&] { return port.BytesAvailable() >= 6; })) << round;
    const auto reply = port.Read(6);
    EXPECT_EQ(reply[0], 'O');
    EXPECT_EQ(reply[1], 'K');
  }
}

}  // namespace
}  // namespace corvane::e2e
