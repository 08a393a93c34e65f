#include "platform/serial_port_finder.h"

#include <algorithm>
#include <cctype>

namespace corvane::platform {

PortStatus ClassifyPortStatus(const PortFacts& facts) {
  PortStatus status;
  status.devicePath = facts.devicePath;
  if (!facts.devicePath.empty() && !facts.notADevice.empty()) {
    status.state = PortState::Unusable;
    status.reason = facts.notADevice;
  } else if (facts.devicePath.empty() || !facts.hardware) {
    status.state = PortState::Missing;
  } else if (!facts.accessible) {
    status.state = PortState::NoAccess;
  } else if (facts.locked && facts.lockPid != 0 && facts.lockPid == facts.ownPid) {
    status.state = PortState::Ours;
  } else if (facts.locked && (facts.lockPid == 0 || facts.lockHolderAlive)) {
    // A lock naming no process cannot be judged stale: it stands.
    status.state = PortState::InUse;
    status.pid = facts.lockPid;
  } else {
    status.state = PortState::Free;  // no lock, or a stale one its dead holder left
  }
  return status;
}

std::string LockFileName(const std::string& devicePath) {
  std::string name = devicePath;
  if (name.starts_with("/dev/")) name.erase(0, 5);
  std::replace(name.begin(), name.end(), '/', '_');
  return "LCK.." + name;
}

std::optional<long> LockFilePid(std::string_view contents) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t i = 0;
  while (i < contents.size() && blank(contents[i])) ++i;
  // Padded to ten characters with blanks or zeros ("0000012345"): the value counts, not the
  // digits.
  constexpr long kLargestPid = 0x7FFFFFFF;
  long pid = 0;
  std::size_t digits = 0;
  for (; i < contents.size() && std::isdigit(static_cast<unsigned char>(contents[i])); ++i) {
    ++digits;
    pid = pid * 10 + (contents[i] - '0');
    if (pid > kLargestPid) return std::nullopt;  // no process number is that large
  }
  if (digits == 0 || pid == 0) return std::nullopt;
  if (i < contents.size() && !blank(contents[i])) return std::nullopt;
  return pid;
}

}  // namespace corvane::platform
