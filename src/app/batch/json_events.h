#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/checksum.h"
#include "link/failure.h"
#include "platform/main_view.h"
#include "platform/timing.h"

namespace corvane::app {

// What a run names itself with as it starts.
struct RunStart {
  std::string program;
  std::string version;
  std::string device;
  std::string port;      // as given or saved: "5", "/dev/ttyUSB0", "simulated"
  std::string portPath;  // the device it leads to
  std::optional<std::string> image;
  std::optional<std::uint32_t> imageCrc32;  // none when the file cannot be read
  // The job file of a production run; its chips then have events of their own, and the run ends
  // with a job_summary.
  std::optional<std::string> job;
  // The selected device's signature as the catalogue gives it ("1E 51 FF"); empty when none.
  std::string signature;
};

enum class StepResult { Pass, Fail, Stopped };

// One column of a chip's row in the results store: text, a number, a flag, or null.
struct ChipColumn {
  using Value = std::variant<std::monostate, std::string, std::uint64_t, bool>;
  std::string name;
  Value value;
};

// How one chip of a production run ended.
struct ChipEnd {
  std::optional<std::uint64_t> serial;
  std::string result;  // "pass", "fail", "error" (the station's fault), "stopped"
  std::string failedStep;
  std::string message;
  std::vector<ChipColumn> columns;
};

// Batch mode's events for machines (--json): one JSON object a line on `out`, nothing else.
// Keys are stable English words; docs/corvane-events.schema.json describes every one. One number
// format throughout: addresses, counts and times are JSON numbers, byte values and signatures
// hex strings of two upper-case digits a byte ("1E 51 FF"), checksums hex strings of fixed width.
// Times come from the session's clock, so that progress is throttled on virtual time in tests as
// on real time in a run.
class JsonEvents {
 public:
  JsonEvents(std::ostream& out, const platform::Clock& clock);
  ~JsonEvents();
  JsonEvents(const JsonEvents&) = delete;
  JsonEvents& operator=(const JsonEvents&) = delete;

  void RunStarted(const RunStart& start);
  // `step` is a stable name: the command word ("erase", "blank", "verify-times") or the run's
  // own ("open_port", "load", ...). A step started while another runs is inside it (auto's
  // erase, blank check, program, verify and lock): its parent is that step.
  void StepStarted(std::string_view step);
  // Ends the innermost running step; `failure` is read only when it did not pass. A step that
  // showed progress and passed ends its progress at 100.
  void StepEnded(StepResult result, const link::Failure& failure);
  // Percent of the current step's transfer: a step's first is always written, the rest at most
  // every kProgressEveryMs.
  void Progress(int percent);
  void OperationLine(const std::string& text);
  void Box(const platform::MessageRequest& request, platform::MessageAnswer answer);
  void LogNote(const std::string& text);
  // What batch mode itself says went wrong on stderr (a port path that does not exist, a file
  // it cannot read): English, with no catalogue entry.
  void ErrorLine(const std::string& text);
  // A production run's chip: its steps follow, then ChipEnded. The failure of a chip is its
  // innermost step that did not pass.
  void ChipStarted(std::uint64_t serial);
  void ChipEnded(const ChipEnd& chip);
  // What the chip holds as far as the run proved it (a verify or read of the whole device);
  // none once a later step changed it.
  void ChipChecksum(std::optional<data::BufferChecksum> checksum, std::size_t bytes);
  // The last object: the exit status, every step's outcome and the whole run's duration; for a
  // job, the job_summary: the chips passed, failed and in error, and the numbers used.
  void Finished(int exitStatus);

  // A usage error is the one object its run writes.
  static void UsageError(std::ostream& out, std::string_view program, std::string_view message);

  static constexpr std::int64_t kProgressEveryMs = 250;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The command line asks for events: for a line that did not parse, only the word itself tells
// that a machine reads the output.
bool AsksForJson(const std::vector<std::string>& args);

// The step name of a command word: the word itself ("blank", "verify-times"), so that a script
// matches its steps against the command line it gave.
std::string StepNameOf(std::string_view commandWord);

// A station's JSON line with "station" as its first key; a line that is no JSON object is made
// one ({"station": ..., "event": "text", "text": line}), so the relay writes only objects.
std::string WithStation(std::string_view line, std::string_view station);

// The gang's own last object: each station's exit status and the whole gang's.
struct StationEnd {
  std::string station;
  int exitStatus = 0;
};
std::string GangFinishedLine(const std::vector<StationEnd>& stations, int exitStatus,
                             std::int64_t timeMs);

// Bytes as the events write them: two upper-case hex digits each, one space between
// ({0x1E, 0x51, 0xFF} -> "1E 51 FF"); the value's `bytes` lowest bytes, most significant first.
std::string HexBytes(std::uint32_t value, int bytes);

}  // namespace corvane::app
