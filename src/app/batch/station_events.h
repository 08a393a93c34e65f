#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::app {

// What a station's --json events have said so far: the step it runs, how far its transfer is,
// and, once it failed, the failed step and the failure in its own words (the first error or
// warning box of that step, else the step's last operation line), never a line that merely
// came last.
struct StationState {
  std::string step;  // the step running, or the last one that ran; a stable name
  int percent = -1;  // of the running step's transfer; -1 before any
  bool running = false;
  std::string failedStep;
  std::string reason;
  std::optional<int> exitStatus;  // from the summary
  std::string result;             // the summary's: "pass", "fail", "stopped", "usage_error"
};

// Reads one station's events, a line at a time; a line that is no event object is passed by.
class StationEvents {
 public:
  void Line(std::string_view line);
  const StationState& State() const { return state_; }

 private:
  StationState state_;
  std::string stepBox_;   // the first error or warning box of the running step
  std::string stepLine_;  // its last operation line
};

}  // namespace corvane::app
