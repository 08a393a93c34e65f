#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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
};

enum class StepResult { Pass, Fail, Stopped };

// Batch mode's events for machines (--json): one JSON object a line on `out`, nothing else.
// Keys are stable English words; the manual page lists them. Times come from the session's
// clock, so that progress is throttled on virtual time in tests as on real time in a run.
class JsonEvents {
 public:
  JsonEvents(std::ostream& out, const platform::Clock& clock);
  ~JsonEvents();
  JsonEvents(const JsonEvents&) = delete;
  JsonEvents& operator=(const JsonEvents&) = delete;

  void RunStarted(const RunStart& start);
  // `step` is a stable name: "erase", "blank_check", "load", ...
  void StepStarted(std::string_view step);
  // Ends the step started last; `failure` is read only when it did not pass.
  void StepEnded(StepResult result, const link::Failure& failure);
  // Percent of the current transfer; written at most every kProgressEveryMs.
  void Progress(int percent);
  void OperationLine(const std::string& text);
  void Box(const platform::MessageRequest& request, platform::MessageAnswer answer);
  void LogNote(const std::string& text);
  // What the chip holds as far as the run proved it (a verify or read of the whole device);
  // none once a later step changed it.
  void ChipChecksum(std::optional<data::BufferChecksum> checksum, std::size_t bytes);
  // The last object: the exit status, every step's outcome and the whole run's duration.
  void Finished(int exitStatus);

  // A usage error is the one object its run writes.
  static void UsageError(std::ostream& out, std::string_view program, std::string_view message);

  static constexpr std::int64_t kProgressEveryMs = 250;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The stable name of a command word's step ("blank" -> "blank_check", "verify-times" ->
// "verify_times").
std::string StepNameOf(std::string_view commandWord);

// A station's JSON line with "station" as its first key; a line that is no JSON object is made
// one ({"station": ..., "event": "text", "text": line}), so the relay writes only objects.
std::string WithStation(std::string_view line, std::string_view station);

// The gang's own last object: each station's exit status and the whole gang's.
struct StationEnd {
  std::string station;
  int exitStatus = 0;
};
std::string GangFinishedLine(const std::vector<StationEnd>& stations, int exitStatus);

}  // namespace corvane::app
