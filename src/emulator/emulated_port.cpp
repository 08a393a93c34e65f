#include "emulator/emulated_port.h"

#include <algorithm>

namespace corvane::emulator {

platform::OpenResult EmulatedPort::Open(const std::string& devicePath,
                                        const platform::LineSettings&) {
  if (devicePath.empty() || missing.contains(devicePath)) {
    return {platform::OpenFailure::Missing, "no such device"};
  }
  if (busy.contains(devicePath)) return {platform::OpenFailure::Busy, "in use"};
  open_ = true;
  path_ = devicePath;
  received_.clear();
  return {};
}

void EmulatedPort::Close() {
  open_ = false;
  received_.clear();
}

void EmulatedPort::Collect() {
  const auto bytes = peer_->TakeDue(clock_.NowMs());
  if (open_) received_.insert(received_.end(), bytes.begin(), bytes.end());
  // Wake the waiting pump when the peer's next bytes fall due.
  if (auto next = peer_->NextDueMs()) pump_.WakeAt(*next);
}

std::size_t EmulatedPort::BytesAvailable() {
  Collect();
  return received_.size();
}

std::vector<std::uint8_t> EmulatedPort::Read(std::size_t maxBytes) {
  Collect();
  const std::size_t count = std::min(maxBytes, received_.size());
  std::vector<std::uint8_t> bytes(received_.begin(), received_.begin() + count);
  received_.erase(received_.begin(), received_.begin() + count);
  return bytes;
}

bool EmulatedPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return false;
  writes.emplace_back(bytes.begin(), bytes.end());
  peer_->Receive(bytes, clock_.NowMs());
  if (auto next = peer_->NextDueMs()) pump_.WakeAt(*next);
  return true;
}

bool EmulatedPort::SetDtr(bool on) {
  if (!open_) return false;
  peer_->SetDtr(on, clock_.NowMs());
  return true;
}

bool EmulatedPort::SetRts(bool on) {
  if (!open_) return false;
  peer_->SetRts(on, clock_.NowMs());
  return true;
}

}  // namespace corvane::emulator
