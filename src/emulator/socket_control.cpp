/*
 * Turns text lines from a control FIFO into socket changes on a Peer. Open makes or reuses the
 * FIFO and keeps a non-blocking descriptor; each Apply drains what has arrived into partial_, then
 * passes every complete line through ParseChipChange to the peer and reports the outcome through
 * said. A line split across writes waits in partial_ for its newline.
 */
#include "emulator/socket_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::emulator {

std::optional<ChipChange> ParseChipChange(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r\n");
  // A line of blanks only gives nullopt here rather than an empty substring.
  if (first == std::string_view::npos) return std::nullopt;
  // Trims both ends with the same blank set, so "  insert\r" matches "insert".
  line = line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
  if (line == "remove") return ChipChange::Remove;
  if (line == "insert") return ChipChange::Insert;
  if (line == "insert-programmed") return ChipChange::InsertProgrammed;
  return std::nullopt;
}

std::string_view ChipChangeName(ChipChange change) {
  switch (change) {
    case ChipChange::Remove:
      return "remove";
    case ChipChange::Insert:
      return "insert";
    case ChipChange::InsertProgrammed:
      return "insert-programmed";
  }
  return "";
}

SocketControl::~SocketControl() {
  if (fd_ >= 0) ::close(fd_);
}

bool SocketControl::Open(const std::string& path, std::string& error) {
  // EEXIST is accepted so a later run reuses whatever is already at the path.
  if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // Read and write: the FIFO then never reads as ended between two writers.
  fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void SocketControl::Apply(Peer& peer, const std::function<void(const std::string&)>& said) {
  if (fd_ < 0) return;
  char buffer[512];
  for (;;) {
    // With O_NONBLOCK, read fails with EAGAIN once nothing is left, ending the loop instead of
    // waiting.
    const ssize_t count = ::read(fd_, buffer, sizeof buffer);
    if (count > 0) {
      partial_.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    break;
  }
  for (auto end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
    const std::string line = partial_.substr(0, end);
    partial_.erase(0, end + 1);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const auto change = ParseChipChange(line);
    // A known change that the peer refuses, as a peer without a socket does by returning false, is
    // also reported as unknown.
    if (change && peer.ChangeChip(*change)) {
      said(std::string(ChipChangeName(*change)));
    } else {
      said("unknown socket control: " + line);
    }
  }
}

}  // namespace corvane::emulator
