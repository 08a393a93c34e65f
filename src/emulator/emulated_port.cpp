/*
 * Joins the program's serial-port calls to a peer in the same process. Writes go straight to the
 * peer's Receive, stamped with the clock's time. Reads first collect whatever the peer has made
 * due by then into a local buffer. Pending socket changes are applied before each exchange. After
 * each write or collect, the event pump is told to wake at the millisecond when the peer's next
 * byte falls due. The clock counts milliseconds; the peer is handed microseconds.
 */
#include "emulator/emulated_port.h"

#include <algorithm>

namespace corvane::emulator {

namespace {

constexpr std::int64_t kUsPerMs = 1000;

// The program's clock counts whole milliseconds; waking at the millisecond a byte falls due in,
// not the one before, keeps it from being looked for early.
std::int64_t CeilMs(std::int64_t us) {
  // For example, 1500 us gives 2 ms and 2000 us gives 2 ms.
  return us / kUsPerMs + (us % kUsPerMs > 0 ? 1 : 0);
}

}  // namespace

platform::OpenResult EmulatedPort::Open(const std::string& devicePath,
                                        const platform::LineSettings&) {
  // An empty path, or one listed in missing, fails before busy is checked, so a path in both sets
  // reports Missing.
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
  ApplySocketControl();
  const auto bytes = peer_->TakeDue(NowUs());
  // Bytes that fall due while the port is closed are still taken from the peer, then dropped
  // rather than kept for a later open.
  if (open_) received_.insert(received_.end(), bytes.begin(), bytes.end());
  WakeWhenDue();
}

void EmulatedPort::ApplySocketControl() {
  if (socketControl != nullptr) socketControl->Apply(*peer_, [](const std::string&) {});
}

std::int64_t EmulatedPort::NowUs() const {
  return clock_.NowMs() * kUsPerMs;
}

void EmulatedPort::WakeWhenDue() {
  if (auto next = peer_->NextDueUs()) pump_.WakeAt(CeilMs(*next));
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
  ApplySocketControl();
  peer_->Receive(bytes, NowUs());
  WakeWhenDue();
  return true;
}

bool EmulatedPort::SetDtr(bool on) {
  if (!open_) return false;
  peer_->SetDtr(on, NowUs());
  return true;
}

bool EmulatedPort::SetRts(bool on) {
  if (!open_) return false;
  peer_->SetRts(on, NowUs());
  return true;
}

}  // namespace corvane::emulator
