#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "emulator/peer.h"

namespace corvane::emulator {

// One line of a socket control: "remove", "insert" or "insert-programmed" (blanks around it
// ignored); nullopt for anything else.
std::optional<ChipChange> ParseChipChange(std::string_view line);
std::string_view ChipChangeName(ChipChange change);

// Reads socket control lines from a FIFO (or any file) without blocking, for an emulator that
// a test or a chip handler drives from outside.
class SocketControl {
 public:
  SocketControl() = default;
  ~SocketControl();
  SocketControl(const SocketControl&) = delete;
  SocketControl& operator=(const SocketControl&) = delete;

  // Opens `path` (making a FIFO there when nothing is); false with `error` set.
  bool Open(const std::string& path, std::string& error);
  // The descriptor to wait on for lines; -1 before Open.
  int Descriptor() const { return fd_; }
  // Applies every whole line read so far to `peer`; each change carried out, and each line
  // that is none, goes to `said` ("remove", "unknown socket control: x").
  void Apply(Peer& peer, const std::function<void(const std::string&)>& said);

 private:
  int fd_ = -1;
  std::string partial_;
};

}  // namespace corvane::emulator
