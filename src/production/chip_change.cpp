/*
 * Decides when a production station may start its next chip: on an operator's line of input
 * (enter, stdin), by polling the socket's signature until it reads empty and then steady (detect),
 * or at once (none). Input lines come from a LineSource, which DescriptorLines builds over a raw
 * descriptor with short poll() waits, so that a stop request or a vanished reader ends the wait
 * within about a tenth of a second. ChipHandshake reads signatures through the session's protocol
 * with the reporter muted. The enter, stdin and detect paths of WaitForChip end in Started(),
 * which has the session forget the last inserted device.
 */
#include "production/chip_change.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <utility>

#include "app/session/session.h"
#include "devices/catalogue.h"
#include "production/production_texts.h"
#include "text/text.h"

namespace corvane::production {

namespace {

// An all-blank line gives an empty string; otherwise blanks, tabs, CR and LF are cut from both
// ends.
std::string Trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

// Mutes the session's reporter for as long as it lives: the reads of an empty socket fail on
// purpose.
class Muted {
 public:
  // The earlier mute flag is saved, so a Muted nested inside another restores the outer one's
  // setting rather than unmuting.
  explicit Muted(app::Session& session) : session_(session), was_(session.reporter.muted) {
    session_.reporter.muted = true;
  }
  ~Muted() { session_.reporter.muted = was_; }
  Muted(const Muted&) = delete;
  Muted& operator=(const Muted&) = delete;

 private:
  app::Session& session_;
  bool was_;
};

}  // namespace

// The empty string is returned only for a value outside the enum's four names.
const char* InsertModeName(InsertMode mode) {
  switch (mode) {
    case InsertMode::Enter:
      return "enter";
    case InsertMode::Stdin:
      return "stdin";
    case InsertMode::Detect:
      return "detect";
    case InsertMode::None:
      return "none";
  }
  return "";
}

// No events are asked for: POLLERR and POLLHUP are reported anyway. POLLNVAL marks a descriptor
// that is not open, which counts as not gone, and a poll error or nothing pending also gives
// false.
bool ReaderGone(int fd) {
  pollfd output{fd, 0, 0};
  if (::poll(&output, 1, 0) != 1) return false;
  return (output.revents & (POLLERR | POLLHUP)) != 0 && (output.revents & POLLNVAL) == 0;
}

LineSource DescriptorLines(int fd, const platform::StopRequest& stop, std::function<bool()> gone) {
  struct State {
    std::string buffer;
    bool ended = false;
  };
  // The buffer and end flag live in a shared State, so every copy of the returned function sees
  // the same partial line.
  auto state = std::make_shared<State>();
  // The stop request is captured by reference: it must outlive the returned function.
  return [fd, &stop, state, gone = std::move(gone)]() -> std::optional<std::string> {
    for (;;) {
      // Complete lines already buffered are handed out before stop or gone is looked at: after
      // reading "a\nb\n", two calls return "a" and "b" without polling.
      if (const auto end = state->buffer.find('\n'); end != std::string::npos) {
        std::string line = state->buffer.substr(0, end);
        state->buffer.erase(0, end + 1);
        return line;
      }
      if (state->ended) {
        if (state->buffer.empty()) return std::nullopt;
        // Text after the last newline at end of input comes out as a final line; the buffer is
        // left empty, so the next call returns nullopt.
        return std::exchange(state->buffer, std::string());
      }
      if (stop.Requested() || (gone && gone())) return std::nullopt;
      // A short wait at a time, so that a stop signal is seen while nobody types.
      pollfd waiting{fd, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, 100);
      // A poll failure other than an interrupted call ends the input; the loop then drains what is
      // buffered.
      if (ready < 0 && errno != EINTR) {
        state->ended = true;
        continue;
      }
      // A timeout or an interrupted poll loops back, so stop and gone are checked again.
      if (ready <= 0) continue;
      char chunk[512];
      const ssize_t count = ::read(fd, chunk, sizeof chunk);
      // A zero-byte read is end of file; EINTR and EAGAIN only retry, and any other read error
      // ends the input.
      if (count > 0) {
        state->buffer.append(chunk, static_cast<std::size_t>(count));
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        state->ended = true;
      }
    }
  };
}

// nullopt, an empty string and the two floating-line patterns all count as no chip in the socket.
bool ReadsEmpty(const std::optional<std::string>& signature) {
  return !signature || signature->empty() || *signature == "FF FF FF" || *signature == "00 00 00";
}

ChipHandshake::ChipHandshake(app::Session& session, InsertMode mode)
    : session_(session), mode_(mode) {}

std::string ChipHandshake::Refusal() const {
  if (mode_ != InsertMode::Detect) return {};
  // Detect can tell a chip from an empty socket only by its signature, so no selected device, or
  // one whose expected signature itself reads as empty, is refused.
  const auto* device =
      devices::FindDeviceByIndex(session_.deviceTable, session_.device.SelectedDeviceIndex);
  const std::string expected = session_.device.ExpectedSignature;
  if (device == nullptr || ReadsEmpty(expected)) {
    return text::Format(kNoSignatureToDetectText,
                        {device != nullptr ? device->DeviceName : std::string("?")});
  }
  return {};
}

std::optional<std::string> ChipHandshake::ReadSignature() {
  if (!session_.protocol) return std::nullopt;
  // The guard restores the reporter's flag on every return, the early nullopt after a failed read
  // included.
  const Muted muted(session_);
  std::string signature;
  const link::Result result = session_.protocol->ReadDeviceSignature(signature);
  if (!result) return std::nullopt;
  return signature;
}

ChipSignal ChipHandshake::Started() {
  // A new chip proves its own signature: the last one's match says nothing of it.
  app::ForgetInsertedDevice(session_);
  return ChipSignal::Start;
}

// Start comes back as soon as a single read looks empty; a chip left in the socket keeps this
// looping every kDetectIntervalMs until stop or a gone reader.
ChipSignal ChipHandshake::WaitUntilEmpty() {
  for (;;) {
    if (session_.stop.Requested()) return ChipSignal::Stopped;
    if (readerGone()) return ChipSignal::End;
    if (ReadsEmpty(ReadSignature())) return ChipSignal::Start;
    if (!platform::DelayMs(session_.machine.timing, kDetectIntervalMs, session_.stop)) {
      return ChipSignal::Stopped;
    }
  }
}

// Two consecutive reads must give the same non-empty signature. Reads A, A start after one
// interval; A, empty, A turns last into nullopt on the empty read, so one more A is needed.
ChipSignal ChipHandshake::WaitForSteadyChip() {
  std::optional<std::string> last;
  for (;;) {
    if (session_.stop.Requested()) return ChipSignal::Stopped;
    if (readerGone()) return ChipSignal::End;
    std::optional<std::string> now = ReadSignature();
    if (ReadsEmpty(now)) now.reset();
    // The check that now holds a value keeps two empty reads, both nullopt and so equal, from
    // counting as a steady chip.
    if (now && now == last) return ChipSignal::Start;
    last = now;
    if (!platform::DelayMs(session_.machine.timing, kDetectIntervalMs, session_.stop)) {
      return ChipSignal::Stopped;
    }
  }
}

ChipSignal ChipHandshake::WaitForChip(const std::string& nextSerial) {
  switch (mode_) {
    case InsertMode::None:
      // Back to back still ends between two chips on a stop: no number is taken after it.
      return session_.stop.Requested() ? ChipSignal::Stopped : ChipSignal::Start;
    case InsertMode::Detect: {
      // The chip from the last run must come out first, so a chip never removed is not started a
      // second time.
      if (const ChipSignal empty = WaitUntilEmpty(); empty != ChipSignal::Start) return empty;
      prompt((nextSerial.empty() ? text::Tr(kSocketEmptyPlainText)
                                 : text::Format(kSocketEmptyText, {nextSerial})) +
             "\n");
      if (const ChipSignal chip = WaitForSteadyChip(); chip != ChipSignal::Start) return chip;
      return Started();
    }
    case InsertMode::Enter:
    case InsertMode::Stdin:
      break;
  }
  if (mode_ == InsertMode::Enter) {
    prompt(nextSerial.empty() ? text::Tr(kNextChipPromptPlainText)
                              : text::Format(kNextChipPromptText, {nextSerial}));
  }
  // No LineSource set acts as end of input.
  const std::optional<std::string> line = lines ? lines() : std::nullopt;
  // The stop is checked after the line is read, so a line that arrives together with the stop does
  // not start a chip.
  if (session_.stop.Requested()) return ChipSignal::Stopped;
  if (!line) return ChipSignal::End;
  if (mode_ == InsertMode::Enter) {
    std::string word = Trimmed(*line);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only enter reads q or quit, with case and surrounding blanks ignored; stdin starts a chip on
    // any line, an empty one included.
    if (word == "q" || word == "quit") return ChipSignal::End;
  }
  return Started();
}

}  // namespace corvane::production
