/*
 * Tests ClassifyPortStatus, which turns facts about a port (node path, access rights, whether it
 * has hardware behind it, a lock file and its holder's pid and liveness, or a reason it is no
 * device) into a PortState, a holder pid and a reason. It also tests LockFileName, which names the
 * lock file after the device path, and LockFilePid, which reads the holder's pid from the file's
 * text.
 */
#include "platform/serial_port_finder.h"

#include <gtest/gtest.h>

namespace corvane::platform {
namespace {

struct StateCase {
  const char* name;
  PortFacts facts;
  PortState state;
  long pid;
};

PortFacts Facts(bool accessible, bool hardware, bool locked, long lockPid, bool alive,
                std::string node = "/dev/ttyUSB0") {
  // The last field, 4242, is the process's own pid, so the lock in OurOwnLock is one this process
  // holds.
  return {std::move(node), accessible, hardware, locked, lockPid, alive, 4242};
}

class PortStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(PortStates, AreNamedFromWhatTheMachineSays) {
  const PortStatus status = ClassifyPortStatus(GetParam().facts);
  EXPECT_EQ(status.state, GetParam().state);
  EXPECT_EQ(status.pid, GetParam().pid);
  EXPECT_EQ(status.devicePath, GetParam().facts.devicePath);
}

// A missing access right outranks a live lock, a stale lock counts as free, and a pid is reported
// only for a live holder other than this process.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortStates,
    ::testing::Values(
        StateCase{"Free", Facts(true, true, false, 0, false), PortState::Free, 0},
        StateCase{"LockedByALiveProcess", Facts(true, true, true, 1234, true), PortState::InUse,
                  1234},
        StateCase{"StaleLockOfADeadProcess", Facts(true, true, true, 1234, false), PortState::Free,
                  0},
        StateCase{"LockNamingNoProcessStands", Facts(true, true, true, 0, false), PortState::InUse,
                  0},
        StateCase{"OurOwnLock", Facts(true, true, true, 4242, true), PortState::Ours, 0},
        StateCase{"NoSuchNode", Facts(true, true, false, 0, false, ""), PortState::Missing, 0},
        StateCase{"NodeWithoutUart", Facts(true, false, false, 0, false, "/dev/ttyS3"),
                  PortState::Missing, 0},
        StateCase{"NoRightsEvenWhenLocked", Facts(false, true, true, 1234, true),
                  PortState::NoAccess, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LockFiles, AreNamedAfterTheNodeAsQSerialPortAndLockdevNameThem) {
  // The /dev/ prefix is dropped and remaining slashes become underscores; outside /dev, every
  // slash in the full path becomes an underscore.
  EXPECT_EQ(LockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(LockFileName("/dev/pts/3"), "LCK..pts_3");
  EXPECT_EQ(LockFileName("/tmp/x/com"), "LCK.._tmp_x_com");
}

TEST(LockFiles, NameTheirHolderInEitherWriter) {
  EXPECT_EQ(LockFilePid("      1234\n"), 1234);                 // lockdev
  EXPECT_EQ(LockFilePid("1234\ncorvane_prog\nbench\n"), 1234);  // QLockFile
  EXPECT_EQ(LockFilePid("77"), 77);
  EXPECT_EQ(LockFilePid("0000012345\n"), 12345);        // ten digits, zero-padded
  EXPECT_EQ(LockFilePid("4321 minicom root\n"), 4321);  // UUCP's pid, program, user
  EXPECT_EQ(LockFilePid("      4321 minicom root\n"), 4321);
  // Rejects empty text, text that is not a number, trailing letters, zero, negatives and more than
  // ten digits.
  for (const char* nothing : {"", "\n", "abc", "12ab\n", "0\n", "-5\n", "12345678901\n"}) {
    EXPECT_EQ(LockFilePid(nothing), std::nullopt) << '"' << nothing << '"';
  }
}

TEST(PortStates, WhatIsNoDeviceDoesNotOpenAndSaysWhy) {
  PortFacts facts;
  facts.devicePath = "/home/user/notes.txt";
  facts.notADevice = "是普通文件，不是串口设备";
  // A notADevice reason makes the port Unusable and is passed through unchanged as the status
  // reason.
  const PortStatus status = ClassifyPortStatus(facts);
  EXPECT_EQ(status.state, PortState::Unusable);
  EXPECT_EQ(status.reason, "是普通文件，不是串口设备");
}

}  // namespace
}  // namespace corvane::platform
