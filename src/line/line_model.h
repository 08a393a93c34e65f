#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line/station_events.h"
#include "production/results_store.h"

namespace corvane::line {

enum class StationState { Idle, Running, Stopped, Error };
std::string_view StateName(StationState state);

// The job the line runs, as the API shows it (no store credentials).
struct JobInfo {
  std::string file;
  std::string name;
  std::string device;
  std::string image;
  std::string imageCrc32;
  std::vector<std::string> steps;
  std::string store;  // "sqlite:PATH" or the engine's name
};

struct ChipRecord {
  std::optional<std::uint64_t> serial;
  std::string result;  // pass, fail, error, stopped
  std::string failureKind;
  std::string reason;
  double seconds = 0;
};

// Upper bounds of the chip duration histogram, in seconds.
inline constexpr std::array<double, 10> kDurationBuckets = {0.1, 0.25, 0.5, 1,  2.5,
                                                            5,   10,   30,  60, 120};

struct StationStatus {
  std::string name;
  std::string port;
  StationState state = StationState::Idle;
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
  std::uint64_t errors = 0;
  std::uint64_t storeErrors = 0;
  std::uint64_t spoolErrors = 0;
  std::optional<ChipRecord> last;
  bool chipRunning = false;
  bool chipEnded = false;  // this process's chip has its end
  std::optional<std::uint64_t> runningSerial;
  int percent = -1;  // of the whole chip, over the job's steps; -1: not known
  std::string step;
  int stepIndex = -1;  // the job's step running, by its place in the job
  std::int64_t chipStartedMs = 0;
  std::int64_t firstStartMs = -1;
  std::deque<std::int64_t> endsMs;  // the last hour's chip ends
  std::array<std::uint64_t, kDurationBuckets.size()> buckets{};
  std::uint64_t durations = 0;
  double durationSum = 0;
};

// What the line server knows of its stations, fed by the handler's starts and the stations'
// events, read as the API's JSON, the events' JSON and the metrics. Times are the caller's
// milliseconds, so that the model runs on any clock.
class LineModel {
 public:
  LineModel(std::vector<std::pair<std::string, std::string>> stations, JobInfo job);

  std::size_t Size() const { return stations_.size(); }
  std::optional<std::size_t> Find(std::string_view name) const;
  const StationStatus& Station(std::size_t index) const { return stations_[index]; }

  // Each returns the events to send to the clients, one JSON object each.
  std::vector<std::string> ChipStarted(std::size_t station, std::int64_t nowMs);
  std::vector<std::string> Apply(std::size_t station, const StationEvent& event,
                                 std::int64_t nowMs);
  // The station's process ended with `status`; `reason` its last words on stderr.
  std::vector<std::string> ProcessEnded(std::size_t station, int status, const std::string& reason,
                                        std::int64_t nowMs);
  std::vector<std::string> Stopping(std::int64_t nowMs);

  std::string StationsJson(std::int64_t nowMs) const;
  std::string JobJson() const;
  std::string MetricsText(std::int64_t nowMs) const;
  std::map<std::string, std::uint64_t> FailuresByKind() const { return failures_; }

 private:
  std::string StationJson(std::size_t index, std::int64_t nowMs) const;
  std::string EventJson(std::string_view name, std::size_t index, std::int64_t nowMs,
                        const std::optional<ChipRecord>& chip) const;
  void Finish(std::size_t index, ChipRecord chip, std::int64_t nowMs);

  std::vector<StationStatus> stations_;
  JobInfo job_;
  std::map<std::string, std::uint64_t> failures_;
};

// The line as the job's store sees it: every station that wrote a chip of `job` there, on any
// host, with its counts and its last chip; the stations in the order they first wrote.
std::string LineViewJson(const std::vector<production::ChipRow>& rows, const std::string& job,
                         const std::string& store);

// Two tokens compared in a time that does not depend on where they differ.
bool TokensEqual(std::string_view given, std::string_view expected);

}  // namespace corvane::line
