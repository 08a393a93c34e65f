#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "emulator/peer.h"

namespace corvane::emulator {

// Serves a Peer on the master side of a pseudo-terminal, so that a program opens the slave side
// as if it were a serial port. One thread: Serve() sleeps in poll(2) until input arrives, the
// peer's next bytes fall due, or Stop() is called.
class PtyServer {
 public:
  PtyServer() = default;
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pseudo-terminal in raw mode; with a `linkPath`, also a symbolic link there to the
  // slave side (a file or link already there is replaced). False with `error` set on failure.
  bool Open(const std::string& linkPath, std::string& error);
  // The slave side, for instance /dev/pts/3; empty before Open.
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& LinkPath() const { return linkPath_; }

  // Hands what the slave side's program writes to `peer` and writes the peer's bytes back when
  // they fall due, until Stop(). False with `error` set when the pseudo-terminal fails.
  bool Serve(Peer& peer, std::string& error);
  // Ends Serve() soon; safe from a signal handler and from another thread.
  void Stop();
  // While Serve() runs, calls `ready` on its thread whenever `fd` has input (a socket control).
  void Watch(int fd, std::function<void()> ready) {
    watchFd_ = fd;
    watchReady_ = std::move(ready);
  }

  // Holds the peer's bytes as a USB serial adapter's latency timer does: what falls due is handed
  // on at the timer's next tick, every `ms` milliseconds (0: as each chunk falls due).
  void SetLatencyTimerMs(int ms) { latencyUs_ = static_cast<std::int64_t>(ms) * 1000; }

  // The time handed to the peer: microseconds of the steady clock since Open.
  std::int64_t NowUs() const;
  std::uint64_t BytesIn() const { return bytesIn_; }
  std::uint64_t BytesOut() const { return bytesOut_; }
  // How often Serve() has woken up; an idle server does not.
  std::uint64_t Wakeups() const { return wakeups_; }

 private:
  void CloseAll();
  bool ReadInput(Peer& peer, std::string& error);
  bool WritePending(std::string& error);
  // When the peer's next bytes are handed on: their chunk's due time, or the latency timer's
  // tick after it.
  std::optional<std::int64_t> HandOnUs(const Peer& peer) const;

  int master_ = -1;
  // The server keeps the slave open itself, so that the master never hangs up between two
  // programs that use the port one after the other.
  int slave_ = -1;
  int stopPipe_[2] = {-1, -1};
  int watchFd_ = -1;
  std::function<void()> watchReady_;
  std::string slavePath_;
  std::string linkPath_;
  std::chrono::steady_clock::time_point start_;
  std::vector<std::uint8_t> pending_;  // due bytes the master could not take yet
  std::int64_t overrunUs_ = 0;         // how late timed sleeps have lately ended
  std::int64_t latencyUs_ = 0;         // the modelled adapter's latency timer; 0: none
  // Counters another thread may read while Serve() runs.
  std::atomic<std::uint64_t> bytesIn_ = 0;
  std::atomic<std::uint64_t> bytesOut_ = 0;
  std::atomic<std::uint64_t> wakeups_ = 0;
};

}  // namespace corvane::emulator
