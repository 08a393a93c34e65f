#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::line {

// What the line server learns from one line a station wrote: a chip began, a chip ended, one of
// the job's steps began, or how far its current step is.
struct StationEvent {
  enum class Kind { ChipStart, ChipEnd, StepStart, Progress };
  Kind kind = Kind::ChipEnd;
  std::optional<std::uint64_t> serial;
  std::string result;       // pass, fail or error (ChipEnd)
  std::string failureKind;  // a stable name: not_blank, verify_mismatch, or the failed step
  std::string reason;       // the failure in words
  std::string step;         // the step begun (StepStart), running (Progress) or failed (ChipEnd)
  int percent = 0;          // Progress
};

// A station's line as an event: its --json objects (chip_start, chip_end, the job's own steps'
// step_start, progress) and the
// plain lines of a job run ("chip 7: pass", "chip 8: fail at verify: ..."). None for every
// other line.
std::optional<StationEvent> ParseStationLine(std::string_view line);

}  // namespace corvane::line
