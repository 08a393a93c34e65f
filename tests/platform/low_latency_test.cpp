// Asking a USB serial adapter's driver for low latency, on a fake sysfs and a recording ioctl:
// a pseudo-terminal answers no serial ioctl and has no latency timer.

#include "platform/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../data/temp_dir.h"

namespace corvane::platform {
namespace {

// A serial driver's answers to TIOCGSERIAL and TIOCSSERIAL, or ENOTTY where it has none.
struct FakeDriver {
  // When this is false, every call fails with ENOTTY, as on a pseudo-terminal.
  bool serial = true;
  // TIOCGSERIAL reads this value and TIOCSSERIAL replaces it.
  int flags = 0;
  // Refused calls are recorded too, so a test can check that a refused TIOCGSERIAL is followed by
  // no TIOCSSERIAL.
  std::vector<unsigned long> requests;

  SerialIoctl Ioctl() {
    // The lambda captures this, so the returned SerialIoctl works only while this FakeDriver
    // lives.
    return [this](int, unsigned long request, void* argument) {
      requests.push_back(request);
      if (!serial) {
        errno = ENOTTY;
        return -1;
      }
      auto* info = static_cast<serial_struct*>(argument);
      if (request == TIOCGSERIAL) info->flags = flags;
      if (request == TIOCSSERIAL) flags = info->flags;
      return 0;
    };
  }
};

class LowLatency : public ::testing::Test {
 protected:
  // A sys directory inside the temp dir stands in for the sysfs root passed to the code under
  // test.
  std::string Root() const { return sys.PathOf("sys"); }
  std::string TimerPath(const std::string& tty) const {
    return Root() + "/bus/usb-serial/devices/" + tty + "/latency_timer";
  }
  void SetTimer(const std::string& tty, int ms) {
    const std::filesystem::path dir = std::filesystem::path(TimerPath(tty)).parent_path();
    std::filesystem::create_directories(dir);
    std::ofstream(TimerPath(tty)) << ms << '\n';
  }
  int TimerOf(const std::string& tty) {
    std::ifstream file(TimerPath(tty));
    // The value stays -1 when the file is missing or does not start with a number.
    int ms = -1;
    file >> ms;
    return ms;
  }

  corvane::testing::TempDir sys;
  FakeDriver driver;
};

TEST_F(LowLatency, AnFtdiAdapterGetsTheFlagAndItsTimerLowered) {
  SetTimer("ttyUSB0", 16);
  driver.flags = 0x1000;  // flags the driver had keep
  const LowLatencyOutcome outcome = RequestLowLatency(7, "ttyUSB0", Root(), driver.Ioctl());
  EXPECT_TRUE(outcome.flagSet);
  // The earlier 0x1000 survives, because the low-latency bit is added to the flags the driver
  // returned.
  EXPECT_EQ(driver.flags, 0x1000 | ASYNC_LOW_LATENCY);
  EXPECT_EQ(driver.requests, (std::vector<unsigned long>{TIOCGSERIAL, TIOCSSERIAL}));
  // The timer is lowered from 16 to 1 in the file.
  EXPECT_EQ(TimerOf("ttyUSB0"), 1);
  ASSERT_TRUE(outcome.timer);
  EXPECT_EQ(outcome.timer->ms, 1);
  EXPECT_FALSE(outcome.TimerHigh());
}

TEST_F(LowLatency, APortWithoutSerialIoctlsOrTimerStillOpensAsItIs) {
  struct Case {
    const char* name;
    bool serial;  // the driver answers TIOCGSERIAL
    int timerMs;  // -1: no timer in sysfs
    bool flagSet;
    bool timerHigh;
  };
  const Case cases[] = {
      {"a pseudo-terminal", false, -1, false, false},
      {"a UART without a timer", true, -1, true, false},
      {"an adapter at 1 ms already", true, 1, true, false},
      {"an adapter whose driver refuses the flag", false, 16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases are named tty0 to tty3 by their index, so each one gets its own sysfs directory.
    const std::string tty = std::string("tty") + std::to_string(&c - cases);
    if (c.timerMs >= 0) SetTimer(tty, c.timerMs);
    // A fresh driver for each case keeps requests to this case's calls.
    driver = FakeDriver{};
    driver.serial = c.serial;
    const LowLatencyOutcome outcome = RequestLowLatency(3, tty, Root(), driver.Ioctl());
    EXPECT_EQ(outcome.flagSet, c.flagSet);
    EXPECT_EQ(outcome.TimerHigh(), c.timerHigh);
    // A timer is reported exactly when the case created one in sysfs, whatever the ioctls
    // answered.
    EXPECT_EQ(outcome.timer.has_value(), c.timerMs >= 0);
    // A refused TIOCGSERIAL is the only request, with no attempt to set the flag.
    if (!c.serial) {
      EXPECT_EQ(driver.requests, std::vector<unsigned long>{TIOCGSERIAL});
    }
  }
}

TEST_F(LowLatency, ATimerThisUserMayNotWriteIsReportedHigh) {
  // Root ignores permission bits, so the read-only file would be written anyway.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  SetTimer("ttyUSB1", 16);
  // With only owner read, the timer cannot be lowered and stays at 16.
  std::filesystem::permissions(TimerPath("ttyUSB1"), std::filesystem::perms::owner_read);
  const LowLatencyOutcome outcome = RequestLowLatency(3, "ttyUSB1", Root(), driver.Ioctl());
  ASSERT_TRUE(outcome.timer);
  EXPECT_EQ(outcome.timer->ms, 16);
  EXPECT_FALSE(outcome.timer->writable);
  EXPECT_TRUE(outcome.TimerHigh());
}

TEST_F(LowLatency, ANameThatIsNoTtyReadsNoTimer) {
  SetTimer("ttyUSB0", 16);
  // A name that climbs out of the devices directory, and an empty name, read nothing even though a
  // timer exists for ttyUSB0.
  EXPECT_FALSE(ReadLatencyTimer(Root(), "../devices/ttyUSB0"));
  EXPECT_FALSE(ReadLatencyTimer(Root(), ""));
  EXPECT_TRUE(ReadLatencyTimer(Root(), "ttyUSB0"));
}

TEST_F(LowLatency, ADevicesTimerIsFoundThroughTheLinkThatNamesIt) {
  SetTimer("ttyUSB3", 16);
  const std::filesystem::path dev = sys.PathOf("dev");
  std::filesystem::create_directories(dev / "serial" / "by-id");
  std::ofstream(dev / "ttyUSB3") << "";
  std::ofstream(dev / "ttyS0") << "";
  const std::filesystem::path byId = dev / "serial" / "by-id" / "usb-FTDI_FT232R-if00-port0";
  // The by-id link points at the ttyUSB3 node, and both paths must lead to that node's timer.
  std::filesystem::create_symlink(dev / "ttyUSB3", byId);

  for (const std::filesystem::path& path : {dev / "ttyUSB3", byId}) {
    SCOPED_TRACE(path.string());
    const std::optional<LatencyTimer> timer = DeviceLatencyTimer(Root(), path.string());
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->ms, 16);
  }
  // ttyS0 exists but has no timer in sysfs, and ttyUSB9 has no node at all.
  EXPECT_FALSE(DeviceLatencyTimer(Root(), (dev / "ttyS0").string())) << "no timer";
  EXPECT_FALSE(DeviceLatencyTimer(Root(), (dev / "ttyUSB9").string())) << "no device";
}

// Only a timer that is both above kMostLatencyTimerMs and not writable counts as stuck; no timer,
// a writable timer and the limit itself do not.
TEST(LatencyTimerStuckHigh, OnlyAHighTimerThisUserMayNotLower) {
  EXPECT_FALSE(StuckHigh(std::nullopt));
  EXPECT_TRUE(StuckHigh(LatencyTimer{16, false}));
  EXPECT_FALSE(StuckHigh(LatencyTimer{16, true}));
  EXPECT_FALSE(StuckHigh(LatencyTimer{kMostLatencyTimerMs, false}));
  EXPECT_TRUE(StuckHigh(LatencyTimer{kMostLatencyTimerMs + 1, false}));
}

}  // namespace
}  // namespace corvane::platform
