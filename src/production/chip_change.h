#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/batch/batch.h"
#include "platform/stop_request.h"

namespace corvane::app {
class Session;
}  // namespace corvane::app

namespace corvane::production {

using app::InsertMode;

// The name --insert gives a mode: enter, stdin, detect, none.
const char* InsertModeName(InsertMode mode);

// One line of input at a time; nullopt at the end of input (or once a stop is asked).
using LineSource = std::function<std::optional<std::string>()>;
// The lines of a descriptor (standard input) as they come; a stop ends the wait for one, and so
// does `gone` when it turns true (the end of input, then).
LineSource DescriptorLines(int fd, const platform::StopRequest& stop,
                           std::function<bool()> gone = nullptr);

// True once nobody reads what is written to `fd` any more: a pipe or socket whose reader went
// away. A file, a terminal or a descriptor never opened reads as still read.
bool ReaderGone(int fd);

enum class ChipSignal {
  Start,    // the next chip is in the socket
  End,      // no more chips: q, the end of input
  Stopped,  // a stop request while waiting
};

// A signature read of an empty socket: all FF or all 00 (the data lines float), or no answer
// at all (nullopt: the programmer's error reply or silence).
bool ReadsEmpty(const std::optional<std::string>& signature);

// How often detect reads the socket, on the session's clock; a chip counts as in once its
// signature reads the same twice this far apart, so a chip still being seated is not started.
inline constexpr int kDetectIntervalMs = 500;

// The chip-change handshake of one station: nothing starts a chip but a signal that a new
// chip is there. Batch mode, the window and the line server wait through it.
class ChipHandshake {
 public:
  ChipHandshake(app::Session& session, InsertMode mode);

  // Why the mode cannot serve the session's device (detect on a device whose signature reads
  // as an empty socket); empty when it can.
  std::string Refusal() const;
  // Waits for the next chip; `nextSerial` names it in enter's prompt and detect's word that the
  // socket is empty (empty when unknown).
  // After Start the session checks the new chip's signature again.
  ChipSignal WaitForChip(const std::string& nextSerial);

  // detect's two halves, for a caller that shows what it waits for in between.
  ChipSignal WaitUntilEmpty();
  ChipSignal WaitForSteadyChip();
  // The socket's signature, read without telling anyone of a failure; nullopt when the read
  // failed.
  std::optional<std::string> ReadSignature();

  InsertMode mode() const { return mode_; }

  // enter and stdin read their lines here; enter writes its prompt through `prompt`, and detect
  // says there when it saw the socket empty.
  LineSource lines;
  std::function<void(const std::string&)> prompt = [](const std::string&) {};
  // detect gives up waiting (End) once this turns true: the output's reader went away.
  std::function<bool()> readerGone = [] { return false; };

 private:
  ChipSignal Started();

  app::Session& session_;
  InsertMode mode_;
};

// What a chip loop tells its watchers (the JSON events, the line server): the serial is the
// reserved number.
struct ChipLoopEvents {
  std::function<void(const std::string& nextSerial)> waiting = [](const std::string&) {};
  std::function<void(std::uint64_t serial)> started = [](std::uint64_t) {};
};

}  // namespace corvane::production
