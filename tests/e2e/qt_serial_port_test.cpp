/*
 * Drives QtSerialPort end to end against a pseudo-terminal: the fixture opens the port on the
 * RawPty slave, and each test moves bytes from one side or the other. Outgoing bytes are written
 * with Write and read at the master with pty.Read; incoming bytes are written at the master and
 * collected by pumping QtTiming's event loop until the port holds them. Other tests cover how open
 * failures are classified, exclusive use of a node under either of its names, low-latency setup
 * through injected sysfs and ioctl seams, and a far end that vanishes without leaving the pump
 * spinning. ClassifyOpenFailure is also checked on its own with a table of facts.
 */
#include "platform/qt/qt_serial_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "platform/qt/qt_timing.h"

namespace corvane::e2e {
namespace {

using platform::OpenFailure;
using platform::qt::ClassifyOpenFailure;
using platform::qt::OpenFailureFacts;
using platform::qt::QtSerialPort;
using platform::qt::QtTiming;

using Bytes = std::vector<std::uint8_t>;

// Members are built in declaration order (pty, timing, port) and destroyed in reverse, so the port
// is closed before its pseudo-terminal goes.
class QtSerialPortOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty slave path means no pseudo-terminal was made, and a fatal failure in SetUp keeps
    // the test body from running on a closed port.
    ASSERT_FALSE(pty.slavePath().empty());
    ASSERT_TRUE(port.Open(pty.slavePath(), {}).ok());
  }

  // Pumps until `count` bytes are held by the port.
  bool AwaitBytes(std::size_t count) {
    // Incoming bytes enter the port's buffer only as the event loop turns, so the count is checked
    // again between pumps instead of once.
    return PumpUntil(timing, [&] { return port.BytesAvailable() >= count; });
  }

  RawPty pty;
  QtTiming timing;
  QtSerialPort port;
};

TEST_F(QtSerialPortOverPty, WritesReachTheFarEndInOnePiece) {
  const Bytes frame = {0x1B, 0x10, 0x00, 0x00, 0x05, 0x30};
  // pty.Read waits for exactly frame.size() bytes at the master, so a split or short write shows
  // as a mismatch.
  ASSERT_TRUE(port.Write(frame));
  EXPECT_EQ(pty.Read(frame.size()), frame);
}

// A frame goes straight to the driver; what the driver cannot take at once is queued in Qt, and
// what is written after it waits behind it. A full queue is no lost device.
TEST_F(QtSerialPortOverPty, WhatTheDriverCannotTakeAtOnceFollowsWholeAndInOrder) {
  // 100000 bytes is far more than the pseudo-terminal takes in one go, so most of the frame has to
  // wait in Qt's queue.
  Bytes first(100000);
  // Position is mixed into each value so a shifted or reordered chunk cannot compare equal: i =
  // 256 gives 1792 + 1 = 1793, stored as 0x01.
  for (std::size_t i = 0; i < first.size(); ++i)
    first[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  const Bytes second = {0x1B, 0x10, 0x00, 0x00, 0x05, 0x30};
  // Both writes must report success while most of the first is still queued, because a full queue
  // is not an error.
  ASSERT_TRUE(port.Write(first));
  ASSERT_TRUE(port.Write(second));
  std::atomic<bool> read{false};
  Bytes got;
  // Qt hands its queue to the driver only while the main thread pumps, so the blocking read of the
  // master runs on its own thread with a 20 s limit.
  std::thread reader([&] {
    got = pty.Read(first.size() + second.size(), 20000);
    read = true;
    // Wakes the pump, which may be asleep once Qt's queue is empty.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  // The pump's 25000 ms limit is longer than the reader's 20000 ms, so the reader's own limit runs
  // out first and sets the flag.
  const bool done = PumpUntil(
      timing, [&] { return read.load(); }, 25000);
  // Joining before any check means `got` is no longer being written by the reader.
  reader.join();
  ASSERT_TRUE(done);
  Bytes expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  // Checking the size first, then comparing with EXPECT_TRUE, keeps a failure from printing both
  // 100006-byte vectors.
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_FALSE(port.LostDevice());
}

TEST_F(QtSerialPortOverPty, ReadsRawBytesWithoutAnyTextConversion) {
  // Bytes a terminal would turn into something else: CR, LF, XON, XOFF, DEL, ^C, 0x00, 0xFF.
  const Bytes bytes = {0x0D, 0x0A, 0x11, 0x13, 0x7F, 0x03, 0x00, 0xFF, 0x4F, 0x4B};
  ASSERT_TRUE(pty.Write(bytes));
  // The ten bytes are then taken in two reads: the count falls from 10 to 6 to 0, and Read(100)
  // returns only the 6 bytes still held.
  ASSERT_TRUE(AwaitBytes(bytes.size()));
  EXPECT_EQ(port.BytesAvailable(), bytes.size());
  EXPECT_EQ(port.Read(4), Bytes(bytes.begin(), bytes.begin() + 4));
  EXPECT_EQ(port.BytesAvailable(), bytes.size() - 4);
  EXPECT_EQ(port.Read(100), Bytes(bytes.begin() + 4, bytes.end()));
  EXPECT_EQ(port.BytesAvailable(), 0u);
}

TEST_F(QtSerialPortOverPty, DiscardInputDropsWhatTheDriverHoldsToo) {
  // Bytes that reached the driver while no event was processed are not in Qt's buffer yet.
  ASSERT_TRUE(pty.Write({0x4F, 0x4B, 0x00, 0x00, 0x00, 0x9A}));
  // Waiting 30 ms without pumping leaves the bytes in the driver. DiscardInput must flush them
  // there as well, so 0x57 is the only byte read afterwards.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  port.DiscardInput();
  ASSERT_TRUE(pty.Write({0x57}));
  ASSERT_TRUE(AwaitBytes(1));
  EXPECT_EQ(port.Read(100), Bytes{0x57});
}

TEST_F(QtSerialPortOverPty, AByteHeldInTheDriverIsSeenBeforeTheEventLoopTurns) {
  // No event is processed: the byte stays in the driver, out of Qt's buffer, where a discard
  // would drop it unseen.
  EXPECT_EQ(port.HeldByDriver(), 0u);
  ASSERT_TRUE(pty.Write({0x4F}));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The loop yields instead of pumping, because a pump would move the byte into Qt's buffer. It
  // gives up after 5 s.
  while (port.HeldByDriver() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  EXPECT_EQ(port.HeldByDriver(), 1u);
  // A zero in Qt's buffer together with one byte in the driver shows that HeldByDriver looks past
  // the buffer.
  EXPECT_EQ(port.BytesAvailable(), 0u);
}

TEST_F(QtSerialPortOverPty, OpeningAsksTheDriverForLowLatency) {
  // A pseudo-terminal refuses TIOCGSERIAL: the open still works, the flag is not claimed.
  EXPECT_FALSE(port.LowLatency().flagSet);
  EXPECT_FALSE(port.LowLatency().timer);

  // The same node as a USB adapter would show it: a latency timer in sysfs, a serial driver.
  QTemporaryDir sys;
  // A fake sysfs tree, <tmp>/bus/usb-serial/devices/<tty name>/latency_timer holding 16, stands
  // for the USB adapter's node.
  const std::string tty = std::filesystem::path(pty.slavePath()).filename();
  const std::string timer = sys.path().toStdString() + "/bus/usb-serial/devices/" + tty;
  std::filesystem::create_directories(timer);
  std::ofstream(timer + "/latency_timer") << "16\n";
  std::vector<unsigned long> requests;
  int flags = 0;
  QtSerialPort adapter;
  adapter.SetLatencySeams(sys.path().toStdString(), [&](int, unsigned long request, void* arg) {
    requests.push_back(request);
    if (request == TIOCSSERIAL) flags = static_cast<serial_struct*>(arg)->flags;
    return 0;
  });
  // The fixture's port must close first, otherwise the adapter's open of the same node would be
  // refused as busy.
  port.Close();
  ASSERT_TRUE(adapter.Open(pty.slavePath(), {}).ok());
  // Opening must issue exactly one get and then one set, in that order, and the set must carry
  // ASYNC_LOW_LATENCY.
  EXPECT_EQ(requests, (std::vector<unsigned long>{TIOCGSERIAL, TIOCSSERIAL}));
  EXPECT_NE(flags & ASYNC_LOW_LATENCY, 0);
  EXPECT_TRUE(adapter.LowLatency().flagSet);
  ASSERT_TRUE(adapter.LowLatency().timer);
  // The reported timer is 1 ms, although the sysfs file started at 16.
  EXPECT_EQ(adapter.LowLatency().timer->ms, 1);
}

TEST_F(QtSerialPortOverPty, ModemLinesOfAPseudoTerminalFailButDataStillFlows) {
  // On a pseudo-terminal, setting DTR or RTS reports failure but does not close the port, and data
  // still flows both ways afterwards.
  EXPECT_FALSE(port.SetDtr(true));
  EXPECT_FALSE(port.SetRts(true));
  EXPECT_FALSE(port.SetRts(false));
  EXPECT_TRUE(port.IsOpen());

  ASSERT_TRUE(port.Write(Bytes{0x55, 0x55}));
  EXPECT_EQ(pty.Read(2), (Bytes{0x55, 0x55}));
  ASSERT_TRUE(pty.Write({0x2E, 0x0D, 0x0A}));
  ASSERT_TRUE(AwaitBytes(3));
  EXPECT_EQ(port.Read(3), (Bytes{0x2E, 0x0D, 0x0A}));
}

TEST_F(QtSerialPortOverPty, ASecondOpenOfAPortInUseIsBusy) {
  QtSerialPort second;
  const platform::OpenResult result = second.Open(pty.slavePath(), {});
  // Streaming result.reason prints the port's explanation only when the check fails.
  EXPECT_EQ(result.failure, OpenFailure::Busy) << result.reason;
  EXPECT_FALSE(second.IsOpen());
  // The first keeps working.
  ASSERT_TRUE(port.Write(Bytes{0x01}));
  EXPECT_EQ(pty.Read(1), Bytes{0x01});
}

// A stable name under /dev/serial/by-id/ is a link to the node: both names are one port.
TEST_F(QtSerialPortOverPty, ALinkAndItsTargetAreOnePort) {
  QTemporaryDir folder;
  const std::string link = folder.filePath("by-id-name").toStdString();
  // A symlink in a temporary folder stands in for a /dev/serial/by-id name.
  ASSERT_EQ(::symlink(pty.slavePath().c_str(), link.c_str()), 0);
  port.Close();
  ASSERT_TRUE(port.Open(link, {}).ok());

  QtSerialPort second;
  const platform::OpenResult result = second.Open(pty.slavePath(), {});
  EXPECT_EQ(result.failure, OpenFailure::Busy) << result.reason;
  EXPECT_FALSE(second.IsOpen());
  QtSerialPort third;
  // A node opened through its link is busy under both names.
  EXPECT_EQ(third.Open(link, {}).failure, OpenFailure::Busy);

  port.Close();
  // Once the link's owner closes, the target opens, and the link is busy again because the node is
  // held, whatever name was used.
  EXPECT_TRUE(second.Open(pty.slavePath(), {}).ok());
  EXPECT_EQ(third.Open(link, {}).failure, OpenFailure::Busy);
}

TEST_F(QtSerialPortOverPty, APortClosedByItsOwnerOpensAgain) {
  // Close releases the node, so another instance can open it straight away.
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  QtSerialPort second;
  EXPECT_TRUE(second.Open(pty.slavePath(), {}).ok());
}

TEST_F(QtSerialPortOverPty, ClosedPortRefusesWritesAndHoldsNothing) {
  ASSERT_TRUE(pty.Write({1, 2, 3}));
  ASSERT_TRUE(AwaitBytes(3));
  // Closing drops the three bytes already buffered, and after that Read, Write and SetDtr all
  // refuse.
  port.Close();
  EXPECT_EQ(port.BytesAvailable(), 0u);
  EXPECT_TRUE(port.Read(10).empty());
  EXPECT_FALSE(port.Write(Bytes{0x00}));
  EXPECT_FALSE(port.SetDtr(true));
}

TEST_F(QtSerialPortOverPty, FarEndGoneClosesThePortAtOnceWithoutSpinning) {
  // The wrapper counts every Pump call in pump.pumps, so the test can tell sleeping from spinning.
  CountingPump pump(timing.pump);
  pty.CloseMaster();
  const std::int64_t end = timing.clock.NowMs() + 5000;
  // The wake makes Pump return by the deadline even if no event ever arrives.
  pump.WakeAt(end);
  while (port.IsOpen() && timing.clock.NowMs() < end) pump.Pump();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(port.LostDevice());
  // Fewer than 20 pumps means the close was found through an event, not by a loop polling over and
  // over.
  EXPECT_LT(pump.pumps, 20);

  // The link then sees nothing arrive and its writes fail; a wait sleeps instead of spinning.
  EXPECT_EQ(port.BytesAvailable(), 0u);
  EXPECT_FALSE(port.Write(Bytes{0x00}));
  pump.pumps = 0;
  // A 30 ms delay taking fewer than 10 pumps shows the dead port leaves no ready event that keeps
  // waking the pump.
  platform::DelayMs(platform::Timing{timing.clock, timing.timer, pump}, 30);
  EXPECT_LT(pump.pumps, 10);
}

// Commands run from a handler inside the window's event loop; a port closed there must not leave
// events behind that keep the pump from sleeping.
TEST_F(QtSerialPortOverPty, FarEndGoneInsideTheEventLoopStillLetsWaitsSleep) {
  CountingPump pump(timing.pump);
  const platform::Timing counted{timing.clock, timing.timer, pump};
  QEventLoop loop;
  // A zero-delay single shot runs the body inside loop.exec(), so the close and the delay are
  // pumped from a nested loop, as a window's handler would be.
  QTimer::singleShot(0, [&] {
    pty.CloseMaster();
    const std::int64_t end = timing.clock.NowMs() + 5000;
    pump.WakeAt(end);
    while (port.IsOpen() && timing.clock.NowMs() < end) pump.Pump();
    pump.pumps = 0;
    platform::DelayMs(counted, 30);
    // Quitting lets exec() return, and the counts are checked outside the loop.
    loop.quit();
  });
  loop.exec();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_LT(pump.pumps, 10);
}

TEST(QtSerialPortOpen, ADeviceThatIsNotThereIsMissing) {
  QtSerialPort port;
  QTemporaryDir folder;
  // A name in a fresh temporary folder cannot exist. The empty path below must also come out as
  // Missing.
  const platform::OpenResult result = port.Open(folder.filePath("ttyNone").toStdString(), {});
  EXPECT_EQ(result.failure, OpenFailure::Missing) << result.reason;
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Open("", {}).failure, OpenFailure::Missing);
}

TEST(QtSerialPortOpen, AFileThatIsNoTerminalIsAnOtherFailureWithTheSystemsWords) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("plain").toStdString();
  // An empty regular file exists and can be opened, but it is no terminal.
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  QtSerialPort port;
  const platform::OpenResult result = port.Open(path, {});
  EXPECT_EQ(result.failure, OpenFailure::Other);
  EXPECT_NE(result.reason.find(path), std::string::npos) << result.reason;
  // The reason must contain the path plus more than two characters. The path with only ": " added
  // would fail, so the system's own words must follow.
  EXPECT_GT(result.reason.size(), path.size() + 2) << result.reason;
}

TEST(QtSerialPortOpen, OpeningAgainClosesTheFirstDevice) {
  RawPty first;
  RawPty second;
  QtSerialPort port;
  ASSERT_TRUE(port.Open(first.slavePath(), {}).ok());
  // Opening the second node releases the first, which is why another instance can then open it.
  ASSERT_TRUE(port.Open(second.slavePath(), {}).ok());
  QtSerialPort other;
  EXPECT_TRUE(other.Open(first.slavePath(), {}).ok());
}

struct ClassifyCase {
  const char* name;
  OpenFailureFacts facts;
  OpenFailure expected;
  const char* reasonMentions;
  // PrintTo makes gtest show only the case name instead of dumping the structure's bytes.
  friend void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }
};

class ClassifyOpenFailureTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyOpenFailureTest, NamesTheFailure) {
  const ClassifyCase& c = GetParam();
  const platform::OpenResult result = ClassifyOpenFailure(c.facts);
  EXPECT_EQ(result.failure, c.expected);
  EXPECT_NE(result.reason.find(c.reasonMentions), std::string::npos) << result.reason;
  // Every reason must also name the device path, whatever else it says.
  EXPECT_NE(result.reason.find(c.facts.devicePath), std::string::npos) << result.reason;
}

// All cases share the device path and the system's text. probeErrno defaults to 0 when a case
// needs no errno from the probe.
OpenFailureFacts Facts(QSerialPort::SerialPortError error, bool exists, bool accessible,
                       int probeErrno = 0) {
  return {error, "/dev/ttyUSB0", "the system's words", exists, accessible, probeErrno};
}

// The error alone does not decide the result. OpenError with the node gone is Missing, but with
// the node present and EBUSY it is Busy. PermissionError is Busy when the node is accessible and
// Other, mentioning dialout, when it is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyOpenFailureTest,
    ::testing::Values(
        ClassifyCase{"NotFound", Facts(QSerialPort::DeviceNotFoundError, false, false),
                     OpenFailure::Missing, "no such device"},
        ClassifyCase{"NodeGone", Facts(QSerialPort::OpenError, false, false), OpenFailure::Missing,
                     "no such device"},
        ClassifyCase{"LockedByAnother", Facts(QSerialPort::PermissionError, true, true),
                     OpenFailure::Busy, "in use"},
        ClassifyCase{"ExclusiveElsewhere", Facts(QSerialPort::OpenError, true, true, EBUSY),
                     OpenFailure::Busy, "in use"},
        ClassifyCase{"NoRights", Facts(QSerialPort::PermissionError, true, false),
                     OpenFailure::Other, "dialout"},
        ClassifyCase{"NoUartBehindNode", Facts(QSerialPort::ResourceError, true, true, EIO),
                     OpenFailure::Missing, "no hardware"},
        ClassifyCase{"Anything else", Facts(QSerialPort::UnsupportedOperationError, true, true),
                     OpenFailure::Other, "the system's words"}),
    [](const auto& info) {
      std::string name = info.param.name;
      // gtest allows only letters, digits and underscores in parameter names, so "Anything else"
      // becomes "Anythingelse".
      std::erase(name, ' ');
      return name;
    });

}  // namespace
}  // namespace corvane::e2e
