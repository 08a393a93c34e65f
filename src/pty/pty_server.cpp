#include "pty/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace corvane::emulator {

namespace {

// Bytes go to the host in chunks, as a UART's receive FIFO hands them on: one wake-up of each
// side per chunk instead of per byte. A gap of about two characters at 115200 baud ends a burst,
// so a reply's last byte still leaves on time and a busy frame never waits for the next one.
constexpr std::size_t kChunkBytes = 16;
constexpr std::int64_t kBurstGapUs = 180;
// A sleeping process wakes late (a busy scheduler, a deep idle state), by up to a millisecond on
// a loaded machine: a paced reply would end that much after the wire's time, and the host's next
// frame be seen that much late. So the server sleeps until a chunk's due time less as much as its
// sleeps have lately overrun, and hands on what falls due within that lead. It never polls
// without a wait: a paced station costs a wake-up per chunk, not a spinning CPU.
constexpr std::int64_t kMostOverrunUs = 2000;

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  ::cfsetispeed(&settings, B115200);
  ::cfsetospeed(&settings, B115200);
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// True when `linkPath` is a symbolic link that points at `target`.
bool LinksTo(const std::string& linkPath, const std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(linkPath.c_str(), buffer, sizeof buffer - 1);
  return length >= 0 && std::string(buffer, static_cast<std::size_t>(length)) == target;
}

}  // namespace

PtyServer::~PtyServer() {
  CloseAll();
}

void PtyServer::CloseAll() {
  // Leave a link alone that another server has taken over since.
  if (!linkPath_.empty() && LinksTo(linkPath_, slavePath_)) ::unlink(linkPath_.c_str());
  linkPath_.clear();
  CloseFd(slave_);
  CloseFd(master_);
  CloseFd(stopPipe_[0]);
  CloseFd(stopPipe_[1]);
}

bool PtyServer::Open(const std::string& linkPath, std::string& error) {
  CloseAll();
  start_ = std::chrono::steady_clock::now();
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) {
    error = SystemError("posix_openpt");
    return false;
  }
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = SystemError("grantpt/unlockpt");
    CloseAll();
    return false;
  }
  char name[PATH_MAX];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    error = SystemError("ptsname");
    CloseAll();
    return false;
  }
  slavePath_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0 || !MakeRaw(slave_) || !MakeRaw(master_) || !SetNonBlocking(master_)) {
    error = SystemError(slavePath_);
    CloseAll();
    return false;
  }
  if (::pipe2(stopPipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = SystemError("pipe");
    CloseAll();
    return false;
  }
  if (!linkPath.empty()) {
    if (::unlink(linkPath.c_str()) != 0 && errno != ENOENT) {
      error = SystemError("cannot replace " + linkPath);
      CloseAll();
      return false;
    }
    if (::symlink(slavePath_.c_str(), linkPath.c_str()) != 0) {
      error = SystemError("cannot link " + linkPath);
      CloseAll();
      return false;
    }
    linkPath_ = linkPath;
  }
  return true;
}

std::int64_t PtyServer::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void PtyServer::Stop() {
  if (stopPipe_[1] < 0) return;
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &wake, 1);
}

bool PtyServer::ReadInput(Peer& peer, std::string& error) {
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count > 0) {
      bytesIn_ += static_cast<std::uint64_t>(count);
      peer.Receive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)), NowUs());
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // EIO: no program has the slave open; the slave we hold keeps that from happening.
    if (count < 0 && (errno == EAGAIN || errno == EIO)) return true;
    error = count == 0 ? "pseudo-terminal closed" : SystemError("read");
    return false;
  }
}

bool PtyServer::WritePending(std::string& error) {
  while (!pending_.empty()) {
    const ssize_t count = ::write(master_, pending_.data(), pending_.size());
    if (count > 0) {
      bytesOut_ += static_cast<std::uint64_t>(count);
      pending_.erase(pending_.begin(), pending_.begin() + count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return true;  // the slave's queue is full: wait for room
    error = SystemError("write");
    return false;
  }
  return true;
}

std::optional<std::int64_t> PtyServer::HandOnUs(const Peer& peer) const {
  if (latencyUs_ <= 0) return peer.ChunkDueUs(kChunkBytes, kBurstGapUs);
  const auto dueUs = peer.NextDueUs();
  if (!dueUs) return std::nullopt;
  // The adapter's timer runs freely: its next tick at or after the byte's due time.
  return (std::max<std::int64_t>(*dueUs, 0) + latencyUs_ - 1) / latencyUs_ * latencyUs_;
}

bool PtyServer::Serve(Peer& peer, std::string& error) {
  if (master_ < 0) {
    error = "pseudo-terminal not open";
    return false;
  }
  // The default 50 µs of timer slack is more than half a byte at 115200 baud.
  ::prctl(PR_SET_TIMERSLACK, 1UL);
  for (;;) {
    // While earlier bytes wait for room, the peer keeps the later ones.
    const std::int64_t leadUs = overrunUs_;
    const auto handOnUs = HandOnUs(peer);
    if (pending_.empty() && handOnUs && *handOnUs <= NowUs() + leadUs) {
      // A latency tick hands on what was due by the tick, nothing that came after it.
      pending_ = peer.TakeDue(latencyUs_ > 0 ? *handOnUs : NowUs() + leadUs);
    }
    if (!WritePending(error)) return false;

    std::optional<std::int64_t> wakeUs;
    if (pending_.empty()) {
      if (const auto dueUs = HandOnUs(peer)) wakeUs = *dueUs - leadUs;
    }
    timespec wait{};
    if (wakeUs) {
      const std::int64_t leftUs = std::max<std::int64_t>(*wakeUs - NowUs(), 0);
      wait.tv_sec = static_cast<time_t>(leftUs / 1'000'000);
      wait.tv_nsec = static_cast<long>(leftUs % 1'000'000 * 1000);
    }
    pollfd fds[3] = {
        {master_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
        {stopPipe_[0], POLLIN, 0},
        {watchFd_, POLLIN, 0},
    };
    const nfds_t watched = watchFd_ >= 0 ? 3 : 2;
    const int ready = ::ppoll(fds, watched, wakeUs ? &wait : nullptr, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      error = SystemError("poll");
      return false;
    }
    if (ready == 0 && wakeUs) {
      // How late this sleep ended: the next ones start that much earlier. The estimate follows a
      // larger overrun at once and forgets it slowly.
      const std::int64_t overrun = std::clamp<std::int64_t>(NowUs() - *wakeUs, 0, kMostOverrunUs);
      overrunUs_ = std::max(overrun, overrunUs_ - overrunUs_ / 16);
    }
    ++wakeups_;
    if (fds[1].revents != 0) {
      char drained[16];
      while (::read(stopPipe_[0], drained, sizeof drained) > 0) {
      }
      return true;
    }
    // A chip change before the bytes that came with it: the handler changed the chip first.
    if (watched == 3 && (fds[2].revents & POLLIN) != 0 && watchReady_) watchReady_();
    if ((fds[0].revents & POLLIN) != 0 && !ReadInput(peer, error)) return false;
    if ((fds[0].revents & POLLNVAL) != 0) {
      error = "pseudo-terminal closed";
      return false;
    }
  }
}

}  // namespace corvane::emulator
