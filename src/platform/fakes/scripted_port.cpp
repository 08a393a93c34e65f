/*
 * Open fails with the scripted reason for any path in `failures`, otherwise marks the port open
 * and records the path and settings. Read drains `incoming` from the front, and every write and
 * line change is logged for the test to inspect.
 */
#include "platform/fakes/scripted_port.h"

#include <algorithm>

namespace corvane::platform::fakes {

OpenResult ScriptedPort::Open(const std::string& devicePath, const LineSettings& lineSettings) {
  if (auto it = failures.find(devicePath); it != failures.end()) {
    return OpenResult{it->second, "scripted failure"};
  }
  open_ = true;
  path = devicePath;
  settings = lineSettings;
  opened.push_back(devicePath);
  return {};
}

std::vector<std::uint8_t> ScriptedPort::Read(std::size_t maxBytes) {
  // Asking for more than is queued returns only what is there, possibly nothing.
  const std::size_t count = std::min(maxBytes, incoming.size());
  std::vector<std::uint8_t> bytes(incoming.begin(), incoming.begin() + count);
  incoming.erase(incoming.begin(), incoming.begin() + count);
  return bytes;
}

bool ScriptedPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return false;
  writes.emplace_back(bytes.begin(), bytes.end());
  // Called after recording, so onWrite may Feed a reply that the next Read returns.
  if (onWrite) onWrite(writes.back());
  return true;
}

bool ScriptedPort::SetDtr(bool on) {
  lineEvents.push_back(on ? "dtr on" : "dtr off");
  return open_;
}

bool ScriptedPort::SetRts(bool on) {
  lineEvents.push_back(on ? "rts on" : "rts off");
  return open_;
}

}  // namespace corvane::platform::fakes
