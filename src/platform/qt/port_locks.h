#pragma once

#include <string>
#include <vector>

namespace corvane::platform::qt {

// Where QSerialPort, lockdev and the UUCP tools leave their LCK..name files: the first of them
// that this user may write is QSerialPort's, any of them another program's.
std::vector<std::string> DefaultLockDirectories();

// One lock file that names a port's node.
struct PortLock {
  std::string file;
  long pid = 0;  // the process it names; 0 when it names none that can be read
  bool holderAlive = false;
};

// The lock files in `directories` that name `node` (links already followed), each read and its
// holder looked up; nothing is changed.
std::vector<PortLock> PortLocksOf(const std::string& node,
                                  const std::vector<std::string>& directories);

// Whether the process `pid` runs (or runs for another user).
bool ProcessAlive(long pid);

}  // namespace corvane::platform::qt
