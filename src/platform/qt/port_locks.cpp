/*
 * Finds the lock files that name a serial node and judges whether each holder still runs.
 * DefaultLockDirectories gives the usual lock places plus the temporary folder. PortLocksOf
 * resolves each directory, reads the one lock file named after the node, takes its pid and asks
 * ProcessAlive about it.
 */
#include "platform/qt/port_locks.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/serial_port_finder.h"

namespace corvane::platform::qt {

std::vector<std::string> DefaultLockDirectories() {
  std::vector<std::string> directories = {"/var/lock", "/run/lock", "/var/spool/locks",
                                          "/var/spool/uucp", "/etc/locks"};
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  // The temporary folder is added only when the system can name one.
  if (!error) directories.push_back(temporary.string());
  return directories;
}

std::vector<PortLock> PortLocksOf(const std::string& node,
                                  const std::vector<std::string>& directories) {
  std::vector<PortLock> locks;
  const std::string name = LockFileName(node);
  std::vector<std::filesystem::path> seen;  // /var/lock is often a link to /run/lock
  for (const std::string& directory : directories) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(directory, error);
    // A directory that does not resolve is skipped, and so is one already reached under another
    // name.
    if (error || std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
    seen.push_back(folder);
    PortLock lock;
    lock.file = (folder / name).string();
    std::ifstream in(lock.file, std::ios::binary);
    if (!in) continue;
    const std::string contents((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    lock.pid = LockFilePid(contents).value_or(0);
    // Pid 0 is never passed on, because kill(0, 0) would test the caller's own process group and
    // always succeed.
    lock.holderAlive = lock.pid != 0 && ProcessAlive(lock.pid);
    locks.push_back(std::move(lock));
  }
  return locks;
}

bool ProcessAlive(long pid) {
  // Signal 0 sends nothing and only checks. EPERM means the process exists under another user, and
  // errno is read only when kill fails.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace corvane::platform::qt
