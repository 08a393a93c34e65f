/*
 * Writes batch mode's events as one JSON object a line and turns station output into the gang's
 * lines. JsonEvents keeps one State across all its calls: a flat list of every step ever started
 * and a stack of the indices still running, so StepStarted and StepEnded must pair in nested
 * order, and a step's parent is whatever was innermost when it began. A step that does not pass
 * keeps its failure, which FailedFrom later picks out for chip_end and the final summary.
 * ChipStarted and ChipEnded mark where each chip's steps begin, and Finished writes a summary, or
 * a job_summary when RunStarted named a job.
 */
#include "app/batch/json_events.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "text/text.h"

namespace corvane::app {

namespace {

// Insertion order: "event" first, as a reader scanning the lines expects.
using Json = nlohmann::ordered_json;

// Invalid UTF-8 (a file name from an old system) is replaced, never a reason to stop writing.
void WriteLine(std::ostream& out, const Json& object) {
  // An indent of -1 keeps the whole object on one line with no inner newlines, and the flush lets
  // a reader on a pipe see each event as it happens.
  out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
      << std::flush;
}

// A checksum: a fixed number of upper-case hex digits, no spaces.
std::string HexDigits(std::uint32_t value, int digits) {
  // Callers pass 4 or 8 digits; eight digits and the terminator fit in nine chars.
  char text[9];
  // The `*` takes the width from `digits` and `0` pads with zeros: 0x1A2B at 8 digits gives
  // "00001A2B".
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// An absent value becomes JSON null, so the key is still written.
Json Number(const std::optional<std::uint32_t>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Counts bytes up to the highest non-zero one, from 1 to 4: 0x1E51FF shifted by 8 and by 16 is
// non-zero, by 24 is zero, so 3; zero itself gives 1.
int BytesToHold(std::uint32_t value) {
  int bytes = 1;
  while (bytes < 4 && (value >> (8 * bytes)) != 0) ++bytes;
  return bytes;
}

// How many bytes a failure's expected and found values are: a signature the device's width, a
// reply's head its two bytes, anything else a byte (or as many as the value needs).
int ValueBytes(link::FailureKind kind, std::uint32_t value, int signatureBytes) {
  // Widens, never narrows: a WrongSignature of 0xFF on a three-byte device goes from 1 to 3 bytes,
  // "00 00 FF"; a BadHead of 0x05 goes to 2, "00 05".
  int bytes = BytesToHold(value);
  if (kind == link::FailureKind::WrongSignature && signatureBytes > bytes) bytes = signatureBytes;
  if (kind == link::FailureKind::BadHead && bytes < 2) bytes = 2;
  return bytes;
}

Json Bytes(link::FailureKind kind, const std::optional<std::uint32_t>& value, int signatureBytes) {
  return value ? Json(HexBytes(*value, ValueBytes(kind, *value, signatureBytes))) : Json(nullptr);
}

bool IsPortKind(link::FailureKind kind) {
  return kind == link::FailureKind::PortNotReady || kind == link::FailureKind::PortMissing ||
         kind == link::FailureKind::PortBusy;
}

bool IsTimeOut(link::FailureKind kind) {
  return kind == link::FailureKind::HeaderTimeout || kind == link::FailureKind::BodyTimeout;
}

// Every key in every failure, null where the failure does not concern it: a time-out's expected
// and found are counts of reply bytes, a port's number is the port's, a device's its error.
Json FailureObject(const link::Failure& failure, int signatureBytes) {
  // These two kinds decide which keys carry the failure's numbers; every other key is written as
  // null.
  const bool timeOut = IsTimeOut(failure.kind);
  const bool port = IsPortKind(failure.kind);
  Json object{{"kind", link::KindName(failure.kind)},
              {"address", Number(failure.address)},
              {"last", Number(failure.last)}};
  // A time-out's expected and found are counts of reply bytes, so they go to bytes_expected and
  // bytes_received as plain numbers rather than as hex bytes.
  object["expected"] =
      timeOut ? Json(nullptr) : Bytes(failure.kind, failure.expected, signatureBytes);
  object["found"] = timeOut ? Json(nullptr) : Bytes(failure.kind, failure.found, signatureBytes);
  object["bytes_expected"] = timeOut ? Number(failure.expected) : Json(nullptr);
  object["bytes_received"] = timeOut ? Number(failure.found) : Json(nullptr);
  // The one `number` field is filed as port_number for the port kinds and as error_number for all
  // others.
  object["error_number"] = port ? Json(nullptr) : Number(failure.number);
  object["port_number"] = port ? Number(failure.number) : Json(nullptr);
  // An empty path is written as null rather than "".
  object["port_path"] = port && !failure.path.empty() ? Json(failure.path) : Json(nullptr);
  return object;
}

// The catalogue entry of a text: the whole text's, else (a box put together from several
// entries, one a line) the first line's that has one; null for a text of no entry.
Json TextId(const std::string& text) {
  // The loop only runs while no id has been found; each pass takes the text up to the next '\n'
  // (npos is clamped to the size by min), skips empty lines, and steps past the newline.
  std::string id = text::IdOf(text);
  for (std::size_t start = 0; id.empty() && start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) id = text::IdOf(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return id.empty() ? Json(nullptr) : Json(id);
}

// The switch names each enumerator; the trailing return only covers a value outside them.
std::string_view ResultName(StepResult result) {
  switch (result) {
    case StepResult::Pass:
      return "pass";
    case StepResult::Fail:
      return "fail";
    case StepResult::Stopped:
      return "stopped";
  }
  return "fail";
}

std::string_view IconName(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::None:
      return "none";
    case platform::MessageIcon::Information:
      return "information";
    case platform::MessageIcon::Warning:
      return "warning";
    case platform::MessageIcon::Error:
      return "error";
    case platform::MessageIcon::Question:
      return "question";
  }
  return "none";
}

std::string_view AnswerName(platform::MessageAnswer answer) {
  switch (answer) {
    case platform::MessageAnswer::Ok:
      return "ok";
    case platform::MessageAnswer::Yes:
      return "yes";
    case platform::MessageAnswer::No:
      return "no";
    case platform::MessageAnswer::Cancel:
      return "cancel";
    case platform::MessageAnswer::Abort:
      return "abort";
    case platform::MessageAnswer::Retry:
      return "retry";
    case platform::MessageAnswer::Ignore:
      return "ignore";
    case platform::MessageAnswer::TryAgain:
      return "try_again";
    case platform::MessageAnswer::Continue:
      return "continue";
  }
  return "ok";
}

// A run's exit status in one word: 0 pass, 1 fail, 2 usage error, above 128 a stop.
std::string_view RunResultName(int exitStatus) {
  // Examples: 3 gives "error", 130 (128 + 2) gives "stopped", and 1 or 128 fall through to "fail".
  if (exitStatus == 0) return "pass";
  if (exitStatus == 2) return "usage_error";
  // The station failed (its port, link or store), not the chip.
  if (exitStatus == 3) return "error";
  if (exitStatus > 128) return "stopped";
  return "fail";
}

}  // namespace

// Everything the events remember between calls, hidden behind the class so its header names no
// JSON types.
struct JsonEvents::State {
  State(std::ostream& o, const platform::Clock& c) : out(o), clock(c) {}
  std::ostream& out;
  const platform::Clock& clock;
  // Set by the constructor; every time_ms is counted from it.
  std::int64_t startMs = 0;
  // Zero until RunStarted sets it, so until then signatures are as wide as their values need.
  int signatureBytes = 0;

  struct Step {
    std::string name;
    std::optional<std::size_t> parent;  // index of the step it runs inside
    std::int64_t startMs = 0;
    std::optional<StepResult> result;
    std::int64_t durationMs = 0;
    // Written only when the step did not pass; a passing step keeps the default.
    link::Failure failure;
    std::optional<std::int64_t> lastProgressMs;  // when its progress was last written
    bool progressed = false;                     // it reported progress at all
    int lastPercent = -1;                        // the last percent written
  };
  std::vector<Step> steps;
  // A stack: StepStarted pushes, StepEnded pops the back.
  std::vector<std::size_t> running;  // indices of the steps started and not ended, outermost first
  // Progress reported while no step runs is throttled on this timer, apart from every step's own.
  std::optional<std::int64_t> lastProgressMs;  // between steps
  std::optional<data::BufferChecksum> checksum;
  std::size_t checksumBytes = 0;
  // A production run: its job, where its chip's steps begin, and what its chips came to.
  std::optional<std::string> job;
  // Index into `steps` of the current chip's first step, so FailedFrom looks only at that chip.
  std::size_t chipFirstStep = 0;
  int passed = 0;
  int failed = 0;
  int errors = 0;
  int stopped = 0;
  // One entry for each ChipStarted, in order; Finished counts the chips by it.
  std::vector<std::uint64_t> serials;

  std::int64_t Elapsed() const { return clock.NowMs() - startMs; }
  // The innermost step running now; null between steps.
  Step* Current() { return running.empty() ? nullptr : &steps[running.back()]; }
  // Null between steps, so a message written there carries "step": null.
  Json CurrentName() {
    const Step* step = Current();
    return step != nullptr ? Json(step->name) : Json(nullptr);
  }
  Json ParentName(const Step& step) const {
    return step.parent ? Json(steps[*step.parent].name) : Json(nullptr);
  }
  // The innermost step from `from` on that did not pass: an auto's erase, not the auto.
  std::optional<std::size_t> FailedFrom(std::size_t from) const {
    std::optional<std::size_t> failed;
    for (std::size_t i = from; i < steps.size(); ++i) {
      // A step that never ended counts as stopped, not as passed.
      const StepResult result = steps[i].result.value_or(StepResult::Stopped);
      if (result != StepResult::Pass && (!failed || steps[i].parent == failed)) failed = i;
    }
    return failed;
  }
  // ordered_json keeps "event" and then "time_ms" as the first two keys of every object.
  Json Event(std::string_view name) { return Json{{"event", name}, {"time_ms", Elapsed()}}; }
  void Message(std::string_view kind, const std::string& title, const std::string& text,
               Json extra) {
    Json object = Event("message");
    object["step"] = CurrentName();
    object["kind"] = kind;
    object["title"] = title;
    // An empty title gets a null title_id without a catalogue lookup.
    object["title_id"] = title.empty() ? Json(nullptr) : TextId(title);
    object["text"] = text;
    object["text_id"] = TextId(text);
    // The extra keys (a box's icon and answer) come after the common ones; one with the same name
    // replaces the common value.
    object.update(extra);
    WriteLine(out, object);
  }
  void WriteProgress(std::optional<std::int64_t>& last, Step* step, int percent) {
    // Stamped before writing, so the throttle counts from this write; lastPercent lets StepEnded
    // tell whether 100 was already written.
    last = clock.NowMs();
    if (step != nullptr) step->lastPercent = percent;
    Json object = Event("progress");
    object["step"] = step != nullptr ? Json(step->name) : Json(nullptr);
    object["percent"] = percent;
    WriteLine(out, object);
  }
};

JsonEvents::JsonEvents(std::ostream& out, const platform::Clock& clock)
    : state_(std::make_unique<State>(out, clock)) {
  state_->startMs = clock.NowMs();
}

JsonEvents::~JsonEvents() = default;

void JsonEvents::RunStarted(const RunStart& start) {
  // A signature of n bytes is 3n - 1 chars, so (8 + 1) / 3 = 3 for "1E 51 FF", and an empty one
  // gives 0.
  state_->signatureBytes =
      static_cast<int>((start.signature.size() + 1) / 3);  // "1E 51 FF": three a byte
  Json object = state_->Event("run_start");
  object["program"] = start.program;
  object["version"] = start.version;
  object["device"] = start.device;
  // Remembered so Finished can choose between summary and job_summary.
  state_->job = start.job;
  object["job"] = start.job ? Json(*start.job) : Json(nullptr);
  object["signature"] = start.signature.empty() ? Json(nullptr) : Json(start.signature);
  object["port"] = start.port;
  object["port_path"] = start.portPath;
  object["image"] = start.image ? Json(*start.image) : Json(nullptr);
  object["image_crc32"] = start.imageCrc32 ? Json(HexDigits(*start.imageCrc32, 8)) : Json(nullptr);
  WriteLine(state_->out, object);
}

void JsonEvents::StepStarted(std::string_view step) {
  State::Step entry;
  entry.name = std::string(step);
  // Read before the push, so the parent is the step that was innermost until now; none at top
  // level.
  if (!state_->running.empty()) entry.parent = state_->running.back();
  entry.startMs = state_->clock.NowMs();
  state_->steps.push_back(std::move(entry));
  // The new step's index is pushed only after it is in `steps`, as size() - 1.
  state_->running.push_back(state_->steps.size() - 1);
  Json object = state_->Event("step_start");
  object["step"] = step;
  object["parent"] = state_->ParentName(state_->steps.back());
  WriteLine(state_->out, object);
}

void JsonEvents::StepEnded(StepResult result, const link::Failure& failure) {
  State::Step* step = state_->Current();
  // An end with no step running writes nothing.
  if (step == nullptr) return;
  // A transfer that passed reached its end, whatever its last throttled percent said.
  if (result == StepResult::Pass && step->progressed && step->lastPercent != 100) {
    state_->WriteProgress(step->lastProgressMs, step, 100);
  }
  step->result = result;
  step->durationMs = state_->clock.NowMs() - step->startMs;
  // Kept so that chip_end and the summary can later report this failure through FailedFrom.
  if (result != StepResult::Pass) step->failure = failure;
  Json object = state_->Event("step_end");
  object["step"] = step->name;
  object["parent"] = state_->ParentName(*step);
  object["result"] = ResultName(result);
  object["duration_ms"] = step->durationMs;
  object["failure"] =
      result == StepResult::Pass ? Json(nullptr) : FailureObject(failure, state_->signatureBytes);
  WriteLine(state_->out, object);
  // Popped only after its object is written; the next StepEnded then ends its parent.
  state_->running.pop_back();
}

void JsonEvents::Progress(int percent) {
  const std::int64_t now = state_->clock.NowMs();
  State::Step* step = state_->Current();
  // A step's progress is throttled on its own timer, so its first percent is always written.
  std::optional<std::int64_t>& last =
      step != nullptr ? step->lastProgressMs : state_->lastProgressMs;
  // Set even when the percent below is throttled away, so StepEnded still knows to close at 100.
  if (step != nullptr) step->progressed = true;
  // With a 250 ms spacing, calls at 0, 100 and 260 ms write at 0 and 260; 100 is skipped since 100
  // < 250.
  if (last && now - *last < kProgressEveryMs) return;
  state_->WriteProgress(last, step, percent);
}

void JsonEvents::OperationLine(const std::string& text) {
  // Operation lines, log notes and error lines have no title: "title" is "" and "title_id" null.
  state_->Message("operation_line", {}, text, Json::object());
}

void JsonEvents::Box(const platform::MessageRequest& request, platform::MessageAnswer answer) {
  state_->Message("box", request.title, request.text,
                  Json{{"icon", IconName(request.icon)}, {"answer", AnswerName(answer)}});
}

void JsonEvents::LogNote(const std::string& text) {
  state_->Message("log_note", {}, text, Json::object());
}

void JsonEvents::ErrorLine(const std::string& text) {
  state_->Message("error_line", {}, text, Json::object());
}

// Only stored; Finished writes it for a run with no job, and a nullopt clears one stored before.
void JsonEvents::ChipChecksum(std::optional<data::BufferChecksum> checksum, std::size_t bytes) {
  state_->checksum = checksum;
  state_->checksumBytes = bytes;
}

void JsonEvents::ChipStarted(std::uint64_t serial) {
  // The chip's steps start after all those already recorded.
  state_->chipFirstStep = state_->steps.size();
  state_->serials.push_back(serial);
  Json object = state_->Event("chip_start");
  object["serial"] = serial;
  WriteLine(state_->out, object);
}

void JsonEvents::ChipEnded(const ChipEnd& chip) {
  // Any result word other than pass, error or stopped counts as failed.
  if (chip.result == "pass") {
    ++state_->passed;
  } else if (chip.result == "error") {
    ++state_->errors;
  } else if (chip.result == "stopped") {
    ++state_->stopped;
  } else {
    ++state_->failed;
  }
  const std::optional<std::size_t> failed = state_->FailedFrom(state_->chipFirstStep);
  Json object = state_->Event("chip_end");
  object["serial"] = chip.serial ? Json(*chip.serial) : Json(nullptr);
  object["result"] = chip.result;
  object["failed_step"] = chip.failedStep.empty() ? Json(nullptr) : Json(chip.failedStep);
  // A failure is written only for a chip that did not pass and has a step that did not pass; it is
  // the innermost such step's.
  object["failure"] = failed && chip.result != "pass"
                          ? FailureObject(state_->steps[*failed].failure, state_->signatureBytes)
                          : Json(nullptr);
  object["message"] = chip.message.empty() ? Json(nullptr) : Json(chip.message);
  Json columns = Json::object();
  // A monostate column stays null; each other alternative becomes its JSON type.
  for (const ChipColumn& column : chip.columns) {
    Json value = nullptr;
    if (const auto* text = std::get_if<std::string>(&column.value)) value = *text;
    if (const auto* number = std::get_if<std::uint64_t>(&column.value)) value = *number;
    if (const auto* flag = std::get_if<bool>(&column.value)) value = *flag;
    columns[column.name] = value;
  }
  object["columns"] = columns;
  WriteLine(state_->out, object);
  // Reset, so the steps run after this chip and before the next ChipStarted are not counted with
  // it.
  state_->chipFirstStep = state_->steps.size();
}

void JsonEvents::Finished(int exitStatus) {
  // Without a RunStarted that named a job, the run ends with a plain summary.
  const bool job = state_->job.has_value();
  Json object = state_->Event(job ? "job_summary" : "summary");
  object["exit_status"] = exitStatus;
  object["result"] = RunResultName(exitStatus);
  if (job) {
    object["job"] = *state_->job;
    object["chips"] = state_->serials.size();
    object["passed"] = state_->passed;
    object["failed"] = state_->failed;
    object["errors"] = state_->errors;
    object["stopped"] = state_->stopped;
    object["serials"] = state_->serials;
  }
  Json steps = Json::array();
  // Every step ever started, in start order; one never ended reads "stopped" with a duration of 0.
  for (const State::Step& step : state_->steps) {
    steps.push_back({{"step", step.name},
                     {"parent", state_->ParentName(step)},
                     {"result", ResultName(step.result.value_or(StepResult::Stopped))},
                     {"duration_ms", step.durationMs}});
  }
  // A job's steps are its chips', told with each chip.
  if (!job) object["steps"] = steps;
  // Over the whole run: the first step that did not pass, narrowed to its innermost failing child.
  const std::optional<std::size_t> failed = state_->FailedFrom(0);
  object["failed_step"] = failed ? Json(state_->steps[*failed].name) : Json(nullptr);
  object["failed_parent"] = failed ? state_->ParentName(state_->steps[*failed]) : Json(nullptr);
  object["failure"] = failed ? FailureObject(state_->steps[*failed].failure, state_->signatureBytes)
                             : Json(nullptr);
  // Counted from construction, not from RunStarted.
  object["duration_ms"] = state_->Elapsed();
  if (!job) {
    // A job's chips hold different data, so only a single run writes what its chip holds.
    object["chip_checksum"] = state_->checksum
                                  ? Json{{"bytes", state_->checksumBytes},
                                         {"sum", HexDigits(state_->checksum->sum, 4)},
                                         {"crc32", HexDigits(state_->checksum->crc32, 8)}}
                                  : Json(nullptr);
  }
  WriteLine(state_->out, object);
}

// Static and stateless: a usage error is written before any JsonEvents exists, always with exit
// status 2.
void JsonEvents::UsageError(std::ostream& out, std::string_view program, std::string_view message) {
  WriteLine(out, Json{{"event", "usage_error"},
                      {"program", program},
                      {"message", message},
                      {"exit_status", 2}});
}

// Only an exact "--json" element counts, wherever it stands; "--json=x" does not.
bool AsksForJson(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--json") != args.end();
}

std::string StepNameOf(std::string_view commandWord) {
  return std::string(commandWord);
}

// Example: 0x1E51FF with 3 bytes gives i=2 "1E", i=1 "51", i=0 "FF", so "1E 51 FF"; 0 bytes give
// "".
std::string HexBytes(std::uint32_t value, int bytes) {
  std::string text;
  for (int i = bytes - 1; i >= 0; --i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", (value >> (8 * i)) & 0xFFu);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

std::string WithStation(std::string_view line, std::string_view station) {
  // With exceptions off, a line that does not parse yields a discarded value instead of throwing,
  // and that is not an object.
  Json object = Json::parse(line, nullptr, false);
  // "station" is inserted first and ordered_json keeps it first; a "station" key in the line
  // replaces its value but not its place.
  Json stamped{{"station", station}};
  if (object.is_object()) {
    // The parsed object is not used after this, so its values are moved.
    for (auto& [key, value] : object.items()) stamped[key] = std::move(value);
  } else {
    stamped["event"] = "text";
    stamped["text"] = line;
  }
  return stamped.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string GangFinishedLine(const std::vector<StationEnd>& stations, int exitStatus,
                             std::int64_t timeMs) {
  // Each station's result word comes from its own exit status by the same mapping as the gang's.
  Json list = Json::array();
  for (const StationEnd& station : stations) {
    list.push_back({{"station", station.station},
                    {"exit_status", station.exitStatus},
                    {"result", RunResultName(station.exitStatus)}});
  }
  return Json{{"event", "gang_summary"},
              {"time_ms", timeMs},
              {"exit_status", exitStatus},
              {"result", RunResultName(exitStatus)},
              {"stations", list}}
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corvane::app
