/*
 * Keeps each station's counters and the progress of its running chip for the line server, turns
 * each change into the JSON event lines sent to clients, and renders the same state as API JSON
 * and Prometheus text. ChipStarted opens a chip and Apply takes the station's own events (serial,
 * step, progress, end). Apply's chip end and ProcessEnded, which closes a chip the process never
 * finished, both go through Finish, which updates the counts, the duration histogram and the hour
 * window, and resets the running fields. Each event carries the station's whole status plus
 * line-wide totals and failure kinds, rebuilt from stations_ and failures_ on every call.
 * LineViewJson and TokensEqual stand apart: one summarizes a job's stored rows, the other compares
 * tokens.
 */
#include "line/line_model.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace corvane::line {

namespace {

using Json = nlohmann::ordered_json;

// The chips-per-hour window; also the age past which Finish drops an end from endsMs.
constexpr std::int64_t kHourMs = 3'600'000;

// Null until the station has announced the chip's number.
Json SerialJson(const std::optional<std::uint64_t>& serial) {
  return serial ? Json(*serial) : Json(nullptr);
}

// An empty failure kind is written as null, while an empty reason stays an empty string.
Json ChipJson(const ChipRecord& chip) {
  return Json{{"serial", SerialJson(chip.serial)},
              {"result", chip.result},
              {"failure_kind", chip.failureKind.empty() ? Json(nullptr) : Json(chip.failureKind)},
              {"reason", chip.reason},
              {"duration_s", chip.seconds}};
}

// Chip ends in the window scaled to one hour. For example, 30 ends with the first start 20 minutes
// ago give span 1,200,000 ms and 30 * 3600 / 1200 = 90 chips per hour; after an hour the span
// stays at 3,600,000.
double ChipsPerHour(const StationStatus& station, std::int64_t nowMs) {
  // Zero before any chip has started here, and when the window holds no end.
  if (station.firstStartMs < 0 || station.endsMs.empty()) return 0;
  const std::int64_t span = std::min<std::int64_t>(kHourMs, nowMs - station.firstStartMs);
  // The one-second floor keeps the divisor non-zero: an end 200 ms after the first start divides
  // by 1 s and gives 3600, not a huge rate.
  return static_cast<double>(station.endsMs.size()) * 3600.0 /
         (static_cast<double>(std::max<std::int64_t>(span, 1000)) / 1000.0);
}

// A label value as Prometheus' text format quotes it.
std::string Label(std::string_view value) {
  // Backslash and double quote get a backslash in front and a newline becomes the two characters
  // \n, so a"b is written as a\"b; every other byte passes unchanged.
  std::string quoted;
  for (char c : value) {
    if (c == '\\' || c == '"') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted += c;
  }
  return quoted;
}

// Six significant digits with trailing zeros dropped: 0.25 gives "0.25", 120 gives "120", and
// 1234567.8 gives "1.23457e+06".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// How far a chip is: each of the job's steps an equal share, the step running `stepPercent`
// through its own.
int ChipPercent(int stepIndex, int stepPercent, std::size_t steps) {
  // -1 is the same "not known" value that StationStatus.percent uses.
  if (steps == 0) return -1;
  // Integer division rounds down: with 4 steps, step index 2 at 50 percent gives (200 + 50) / 4 =
  // 62.
  return static_cast<int>(
      (static_cast<std::size_t>(stepIndex) * 100 + static_cast<std::size_t>(stepPercent)) / steps);
}

}  // namespace

// The fallback return covers a value outside the four enumerators.
std::string_view StateName(StationState state) {
  switch (state) {
    case StationState::Idle:
      return "idle";
    case StationState::Running:
      return "running";
    case StationState::Stopped:
      return "stopped";
    case StationState::Error:
      return "error";
  }
  return "idle";
}

// A station's index is its position in `stations`, and every method indexing stations_ expects an
// index below Size().
LineModel::LineModel(std::vector<std::pair<std::string, std::string>> stations, JobInfo job)
    : job_(std::move(job)) {
  for (auto& [name, port] : stations) {
    StationStatus station;
    station.name = std::move(name);
    station.port = std::move(port);
    stations_.push_back(std::move(station));
  }
}

// Linear search that returns the first station with this name.
std::optional<std::size_t> LineModel::Find(std::string_view name) const {
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    if (stations_[i].name == name) return i;
  }
  return std::nullopt;
}

// Clears what the previous chip left behind so the status shows a running chip with no serial,
// step or percent yet.
std::vector<std::string> LineModel::ChipStarted(std::size_t index, std::int64_t nowMs) {
  StationStatus& station = stations_[index];
  station.state = StationState::Running;
  station.chipRunning = true;
  station.chipEnded = false;
  station.runningSerial.reset();
  station.percent = -1;
  station.step.clear();
  station.stepIndex = -1;
  station.chipStartedMs = nowMs;
  // Set only at the first chip ever, so ChipsPerHour counts from the station's first start.
  if (station.firstStartMs < 0) station.firstStartMs = nowMs;
  return {EventJson("chip_start", index, nowMs, std::nullopt)};
}

std::vector<std::string> LineModel::Apply(std::size_t index, const StationEvent& event,
                                          std::int64_t nowMs) {
  StationStatus& station = stations_[index];
  switch (event.kind) {
    case StationEvent::Kind::ChipStart:
      // The handler's start already announced the chip; now its number is known.
      station.runningSerial = event.serial;
      // Apply takes a ChipStart event whether or not a chip is running.
      return {EventJson("chip_serial", index, nowMs, std::nullopt)};
    case StationEvent::Kind::StepStart: {
      // Step and progress events outside a chip are dropped, with no event sent.
      if (!station.chipRunning) return {};
      const auto found = std::find(job_.steps.begin(), job_.steps.end(), event.step);
      if (found == job_.steps.end()) return {};  // a step of its own (the signature check)
      // The step's place in job_.steps drives the percent; the first match is taken when a step
      // name repeats.
      station.stepIndex = static_cast<int>(found - job_.steps.begin());
      station.step = event.step;
      // At a step's start the chip stands at that step's share: step index 1 of 4 gives 25.
      station.percent = ChipPercent(station.stepIndex, 0, job_.steps.size());
      return {EventJson("progress", index, nowMs, std::nullopt)};
    }
    case StationEvent::Kind::Progress: {
      if (!station.chipRunning) return {};
      // Progress counts only once a known step has started; before that the percent has no base.
      if (station.stepIndex < 0) return {};
      const int percent =
          ChipPercent(station.stepIndex, std::clamp(event.percent, 0, 100), job_.steps.size());
      // The same percent again tells the clients nothing.
      if (percent == station.percent) return {};
      station.percent = percent;
      return {EventJson("progress", index, nowMs, std::nullopt)};
    }
    case StationEvent::Kind::ChipEnd:
      break;
  }
  ChipRecord chip;
  // The end's own serial wins; a missing one falls back to the serial the chip announced at its
  // start.
  chip.serial = event.serial ? event.serial : station.runningSerial;
  chip.result = event.result;
  chip.failureKind = event.failureKind;
  chip.reason = event.reason;
  // A failure kind beginning with "store" or "spool" also counts toward that station's metric of
  // outcomes not recorded.
  if (chip.failureKind.starts_with("store")) ++station.storeErrors;
  if (chip.failureKind.starts_with("spool")) ++station.spoolErrors;
  Finish(index, chip, nowMs);
  // Set after Finish, which leaves this flag alone, so ProcessEnded can tell that this process
  // reported its chip's end.
  station.chipEnded = true;
  return {EventJson("chip_end", index, nowMs, station.last)};
}

// Takes the record by value so it can fill in the duration and move it into station.last.
void LineModel::Finish(std::size_t index, ChipRecord chip, std::int64_t nowMs) {
  StationStatus& station = stations_[index];
  // The duration runs from ChipStarted's time to now, in seconds.
  chip.seconds = static_cast<double>(nowMs - station.chipStartedMs) / 1000.0;
  if (chip.result == "pass") {
    ++station.passed;
  } else if (chip.result == "fail" || chip.result == "stopped") {
    ++station.failed;
  } else {
    ++station.errors;
  }
  // Every non-pass result is counted by kind across the line, with an empty kind counted as
  // "unknown".
  if (chip.result != "pass") ++failures_[chip.failureKind.empty() ? "unknown" : chip.failureKind];
  // The buckets are cumulative, as the histogram format wants: a 3 s chip increments the 5, 10,
  // 30, 60 and 120 buckets.
  for (std::size_t b = 0; b < kDurationBuckets.size(); ++b) {
    if (chip.seconds <= kDurationBuckets[b]) ++station.buckets[b];
  }
  ++station.durations;
  station.durationSum += chip.seconds;
  station.endsMs.push_back(nowMs);
  // Ends older than an hour go only here, when a chip finishes.
  while (!station.endsMs.empty() && station.endsMs.front() <= nowMs - kHourMs) {
    station.endsMs.pop_front();
  }
  station.chipRunning = false;
  station.runningSerial.reset();
  station.percent = -1;
  station.step.clear();
  station.stepIndex = -1;
  // A chip that ended in error leaves the station in Error and any other chip leaves it Idle;
  // ProcessEnded may overwrite this with Stopped or Error.
  station.state = chip.result == "error" ? StationState::Error : StationState::Idle;
  station.last = std::move(chip);
}

std::vector<std::string> LineModel::ProcessEnded(std::size_t index, int status,
                                                 const std::string& reason, std::int64_t nowMs) {
  StationStatus& station = stations_[index];
  // An exit status above 128 is the shell's form for a process ended by a signal, and it is taken
  // as a stop.
  constexpr int kStopped = 128;
  const bool stopped = status > kStopped;
  std::vector<std::string> events;
  if (station.chipRunning) {
    // The station ended without saying how its chip ended: its own fault, not the chip's.
    ChipRecord chip;
    chip.serial = station.runningSerial;
    chip.result = stopped ? "stopped" : "error";
    chip.failureKind = stopped ? "stopped" : "station";
    chip.reason = reason;
    Finish(index, chip, nowMs);
    events.push_back(EventJson("chip_end", index, nowMs, station.last));
  } else if (!stopped && station.chipEnded && status != 0 && station.last &&
             station.last->result == "pass") {
    // A chip that passed but whose run then failed: its outcome did not reach the store.
    ++station.storeErrors;
  }
  // Cleared so the next process's exit is judged only on its own chip.
  station.chipEnded = false;
  if (stopped) {
    station.state = StationState::Stopped;
  } else if (status == 3 || status == 2 || status == 127) {
    station.state = StationState::Error;
  }
  events.push_back(EventJson("station", index, nowMs, std::nullopt));
  return events;
}

// Only stations between chips are marked Stopped here; a station with a chip in hand keeps its
// state and gets no event.
std::vector<std::string> LineModel::Stopping(std::int64_t nowMs) {
  std::vector<std::string> events;
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    if (!stations_[i].chipRunning) {
      stations_[i].state = StationState::Stopped;
      events.push_back(EventJson("station", i, nowMs, std::nullopt));
    }
  }
  return events;
}

std::string LineModel::StationJson(std::size_t index, std::int64_t nowMs) const {
  const StationStatus& station = stations_[index];
  // Errors are left out of the denominator: 18 passed, 2 failed and 5 errors give a yield of 18 /
  // 20 = 0.9, and null when no chip has passed or failed.
  const std::uint64_t chips = station.passed + station.failed;
  Json object{
      {"name", station.name},
      {"port", station.port},
      {"state", StateName(station.state)},
      {"job", job_.name},
      {"passed", station.passed},
      {"failed", station.failed},
      {"errors", station.errors},
      // Yield counts chips only: a station's own fault is no chip's.
      {"yield", chips == 0
                    ? Json(nullptr)
                    : Json(static_cast<double>(station.passed) / static_cast<double>(chips))},
      {"chips_per_hour", ChipsPerHour(station, nowMs)},
      {"last_chip", station.last ? ChipJson(*station.last) : Json(nullptr)},
      {"running",
       station.chipRunning
           ? Json{{"serial", SerialJson(station.runningSerial)},
                  {"step", station.step},
                  {"percent", station.percent < 0 ? Json(nullptr) : Json(station.percent)},
                  {"elapsed_s", static_cast<double>(nowMs - station.chipStartedMs) / 1000}}
           : Json(nullptr)},
  };
  // ordered_json keeps the keys in the order written above.
  return object.dump();
}

// Each event carries the event name, the station, the finished chip when given, the station's full
// status, and line-wide totals and failure kinds.
std::string LineModel::EventJson(std::string_view name, std::size_t index, std::int64_t nowMs,
                                 const std::optional<ChipRecord>& chip) const {
  Json object{{"event", name}, {"station", stations_[index].name}};
  if (chip) object["chip"] = ChipJson(*chip);
  // The status is built as text by StationJson and parsed back, so events and StationsJson share a
  // single layout.
  object["status"] = Json::parse(StationJson(index, nowMs));
  // Totals are summed over all stations on every event rather than kept separately.
  Json totals{{"passed", 0}, {"failed", 0}, {"errors", 0}};
  for (const StationStatus& station : stations_) {
    totals["passed"] = totals["passed"].get<std::uint64_t>() + station.passed;
    totals["failed"] = totals["failed"].get<std::uint64_t>() + station.failed;
    totals["errors"] = totals["errors"].get<std::uint64_t>() + station.errors;
  }
  object["totals"] = totals;
  // failures_ is a std::map, so the kinds come out sorted by name.
  object["failures_by_kind"] = Json(failures_);
  return object.dump();
}

// The same per-station objects as in events, plus the line's failure kinds.
std::string LineModel::StationsJson(std::int64_t nowMs) const {
  Json list = Json::array();
  for (std::size_t i = 0; i < stations_.size(); ++i)
    list.push_back(Json::parse(StationJson(i, nowMs)));
  return Json{{"stations", list}, {"failures_by_kind", Json(failures_)}}.dump();
}

std::string LineModel::JobJson() const {
  return Json{{"file", job_.file},
              {"name", job_.name},
              {"device", job_.device},
              {"image", job_.image},
              {"image_crc32", job_.imageCrc32},
              {"steps", job_.steps},
              {"store", job_.store}}
      .dump();
}

// Every value comes from counters already kept; nowMs is not used.
std::string LineModel::MetricsText(std::int64_t nowMs) const {
  (void)nowMs;
  std::ostringstream out;
  out << "# HELP corvane_chips_total Chips ended, by station and result.\n"
         "# TYPE corvane_chips_total counter\n";
  for (const StationStatus& s : stations_) {
    // Three series per station, where fail includes the stopped chips that Finish counts as
    // failed.
    for (const auto& [result, count] :
         {std::pair{"pass", s.passed}, std::pair{"fail", s.failed}, std::pair{"error", s.errors}}) {
      out << "corvane_chips_total{station=\"" << Label(s.name) << "\",result=\"" << result << "\"} "
          << count << '\n';
    }
  }
  out << "# HELP corvane_station_state The station's state: 1 for the state it is in.\n"
         "# TYPE corvane_station_state gauge\n";
  for (const StationStatus& s : stations_) {
    // One series per state, with 1 on the station's current state and 0 on the other three.
    for (StationState state :
         {StationState::Idle, StationState::Running, StationState::Stopped, StationState::Error}) {
      out << "corvane_station_state{station=\"" << Label(s.name) << "\",state=\""
          << StateName(state) << "\"} " << (s.state == state ? 1 : 0) << '\n';
    }
  }
  out << "# HELP corvane_chip_duration_seconds Time from a chip's start to its end.\n"
         "# TYPE corvane_chip_duration_seconds histogram\n";
  for (const StationStatus& s : stations_) {
    const std::string station = "station=\"" + Label(s.name) + "\"";
    for (std::size_t b = 0; b < kDurationBuckets.size(); ++b) {
      out << "corvane_chip_duration_seconds_bucket{" << station << ",le=\""
          << Number(kDurationBuckets[b]) << "\"} " << s.buckets[b] << '\n';
    }
    // The +Inf bucket equals the count, since every finished chip falls under it.
    out << "corvane_chip_duration_seconds_bucket{" << station << ",le=\"+Inf\"} " << s.durations
        << '\n';
    out << "corvane_chip_duration_seconds_sum{" << station << "} " << Number(s.durationSum) << '\n';
    out << "corvane_chip_duration_seconds_count{" << station << "} " << s.durations << '\n';
  }
  out << "# HELP corvane_store_errors_total Chip outcomes the results store did not take.\n"
         "# TYPE corvane_store_errors_total counter\n";
  for (const StationStatus& s : stations_) {
    out << "corvane_store_errors_total{station=\"" << Label(s.name) << "\"} " << s.storeErrors
        << '\n';
  }
  out << "# HELP corvane_spool_errors_total Chip outcomes the local spool did not take.\n"
         "# TYPE corvane_spool_errors_total counter\n";
  for (const StationStatus& s : stations_) {
    out << "corvane_spool_errors_total{station=\"" << Label(s.name) << "\"} " << s.spoolErrors
        << '\n';
  }
  return out.str();
}

// Rows of other jobs are skipped, and stations keep the order of their first row in `rows`.
std::string LineViewJson(const std::vector<production::ChipRow>& rows, const std::string& job,
                         const std::string& store) {
  struct Seen {
    std::uint64_t passed = 0;
    std::uint64_t failed = 0;
    std::uint64_t errors = 0;
    std::uint64_t unfinished = 0;  // reserved, no outcome yet: running, or lost with its station
    // Points into `rows`, which outlives this function's use of it.
    const production::ChipRow* last = nullptr;
  };
  std::vector<std::string> order;
  std::map<std::string, Seen> stations;
  for (const production::ChipRow& row : rows) {
    if (row.job != job) continue;
    // try_emplace reports a new station, and only then is its name appended to `order`.
    auto [found, added] = stations.try_emplace(row.station);
    if (added) order.push_back(row.station);
    Seen& seen = found->second;
    // Results other than the four named here, such as "void", are counted nowhere.
    if (row.result == "pass") {
      ++seen.passed;
    } else if (row.result == "fail") {
      ++seen.failed;
    } else if (row.result == "error") {
      ++seen.errors;
    } else if (row.result == "reserved") {
      ++seen.unfinished;
    }
    // The last row in `rows` order that is neither reserved nor void becomes the station's last
    // chip.
    if (row.result != "reserved" && row.result != "void") seen.last = &row;
  }
  Json list = Json::array();
  Json totals{{"passed", 0}, {"failed", 0}, {"errors", 0}};
  for (const std::string& station : order) {
    const Seen& seen = stations[station];
    // A station is named host:port by the program that wrote its rows.
    const std::size_t colon = station.find(':');
    const std::uint64_t chips = seen.passed + seen.failed;
    Json last = nullptr;
    if (seen.last != nullptr) {
      last = Json{{"serial", seen.last->serial},
                  {"result", seen.last->result},
                  {"failure_kind", seen.last->failureKind},
                  {"finished", seen.last->finished}};
    }
    list.push_back(Json{
        {"station", station},
        {"host", colon == std::string::npos ? std::string() : station.substr(0, colon)},
        {"port", colon == std::string::npos ? station : station.substr(colon + 1)},
        {"passed", seen.passed},
        {"failed", seen.failed},
        {"errors", seen.errors},
        {"unfinished", seen.unfinished},
        {"yield", chips == 0 ? Json(nullptr)
                             : Json(static_cast<double>(seen.passed) / static_cast<double>(chips))},
        {"last_chip", last}});
    totals["passed"] = totals["passed"].get<std::uint64_t>() + seen.passed;
    totals["failed"] = totals["failed"].get<std::uint64_t>() + seen.failed;
    totals["errors"] = totals["errors"].get<std::uint64_t>() + seen.errors;
  }
  // The station list ends with totals over all stations; unfinished rows are not part of the
  // totals.
  return Json{{"job", job}, {"store", store}, {"stations", list}, {"totals", totals}}.dump();
}

// The loop always runs to the longer length, padding the shorter string with zero bytes, and ORs
// together every byte difference.
bool TokensEqual(std::string_view given, std::string_view expected) {
  // Every byte of the longer is looked at whatever the others hold.
  const std::size_t length = std::max(given.size(), expected.size());
  // A length mismatch alone marks the tokens as different, so a token that is a prefix of the
  // other never matches.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const auto a = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    const auto b = static_cast<unsigned char>(i < expected.size() ? expected[i] : 0);
    difference |= static_cast<unsigned char>(a ^ b);
  }
  // An empty expected token never matches, even when the given one is empty too.
  return difference == 0 && !expected.empty();
}

}  // namespace corvane::line
