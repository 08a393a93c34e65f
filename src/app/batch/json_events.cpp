#include "app/batch/json_events.h"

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
  out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
      << std::flush;
}

std::string HexDigits(std::uint32_t value, int digits) {
  char text[9];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

Json Optional(const std::optional<std::uint32_t>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json FailureObject(const link::Failure& failure) {
  return Json{{"kind", link::KindName(failure.kind)},
              {"address", Optional(failure.address)},
              {"expected", Optional(failure.expected)},
              {"found", Optional(failure.found)}};
}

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
  if (exitStatus == 0) return "pass";
  if (exitStatus == 2) return "usage_error";
  // The station failed (its port, link or store), not the chip.
  if (exitStatus == 3) return "error";
  if (exitStatus > 128) return "stopped";
  return "fail";
}

}  // namespace

struct JsonEvents::State {
  std::ostream& out;
  const platform::Clock& clock;
  std::int64_t startMs = 0;

  struct Step {
    std::string name;
    std::int64_t startMs = 0;
    std::optional<StepResult> result;
    std::int64_t durationMs = 0;
    link::Failure failure;
  };
  std::vector<Step> steps;
  std::optional<std::int64_t> lastProgressMs;
  std::optional<data::BufferChecksum> checksum;
  std::size_t checksumBytes = 0;

  std::int64_t Elapsed() const { return clock.NowMs() - startMs; }
  // The step running now; null between steps.
  Step* Current() { return steps.empty() || steps.back().result ? nullptr : &steps.back(); }
  Json CurrentName() {
    const Step* step = Current();
    return step != nullptr ? Json(step->name) : Json(nullptr);
  }
  Json Event(std::string_view name) { return Json{{"event", name}, {"time_ms", Elapsed()}}; }
  void Message(std::string_view kind, const std::string& title, const std::string& text,
               Json extra) {
    Json object = Event("message");
    object["step"] = CurrentName();
    object["kind"] = kind;
    object["title"] = title;
    object["title_id"] = text::IdOf(title);
    object["text"] = text;
    object["text_id"] = text::IdOf(text);
    object.update(extra);
    WriteLine(out, object);
  }
};

JsonEvents::JsonEvents(std::ostream& out, const platform::Clock& clock)
    : state_(std::make_unique<State>(State{out, clock, clock.NowMs(), {}, {}, {}, 0})) {}

JsonEvents::~JsonEvents() = default;

void JsonEvents::RunStarted(const RunStart& start) {
  Json object = state_->Event("run_start");
  object["program"] = start.program;
  object["version"] = start.version;
  object["device"] = start.device;
  object["port"] = start.port;
  object["port_path"] = start.portPath;
  object["image"] = start.image ? Json(*start.image) : Json(nullptr);
  object["image_crc32"] = start.imageCrc32 ? Json(HexDigits(*start.imageCrc32, 8)) : Json(nullptr);
  WriteLine(state_->out, object);
}

void JsonEvents::StepStarted(std::string_view step) {
  state_->steps.push_back({std::string(step), state_->clock.NowMs(), std::nullopt, 0, {}});
  Json object = state_->Event("step_start");
  object["step"] = step;
  WriteLine(state_->out, object);
}

void JsonEvents::StepEnded(StepResult result, const link::Failure& failure) {
  State::Step* step = state_->Current();
  if (step == nullptr) return;
  step->result = result;
  step->durationMs = state_->clock.NowMs() - step->startMs;
  if (result != StepResult::Pass) step->failure = failure;
  Json object = state_->Event("step_end");
  object["step"] = step->name;
  object["result"] = ResultName(result);
  object["duration_ms"] = step->durationMs;
  object["failure"] = result == StepResult::Pass ? Json(nullptr) : FailureObject(failure);
  WriteLine(state_->out, object);
}

void JsonEvents::Progress(int percent) {
  const std::int64_t now = state_->clock.NowMs();
  if (state_->lastProgressMs && now - *state_->lastProgressMs < kProgressEveryMs) return;
  state_->lastProgressMs = now;
  Json object = state_->Event("progress");
  object["step"] = state_->CurrentName();
  object["percent"] = percent;
  WriteLine(state_->out, object);
}

void JsonEvents::OperationLine(const std::string& text) {
  state_->Message("operation_line", {}, text, Json::object());
}

void JsonEvents::Box(const platform::MessageRequest& request, platform::MessageAnswer answer) {
  state_->Message("box", request.title, request.text,
                  Json{{"icon", IconName(request.icon)}, {"answer", AnswerName(answer)}});
}

void JsonEvents::LogNote(const std::string& text) {
  state_->Message("log_note", {}, text, Json::object());
}

void JsonEvents::ChipChecksum(std::optional<data::BufferChecksum> checksum, std::size_t bytes) {
  state_->checksum = checksum;
  state_->checksumBytes = bytes;
}

void JsonEvents::Finished(int exitStatus) {
  Json object = state_->Event("summary");
  object["exit_status"] = exitStatus;
  object["result"] = RunResultName(exitStatus);
  Json steps = Json::array();
  Json failedStep = nullptr;
  Json failure = nullptr;
  for (const State::Step& step : state_->steps) {
    const StepResult result = step.result.value_or(StepResult::Stopped);
    steps.push_back(
        {{"step", step.name}, {"result", ResultName(result)}, {"duration_ms", step.durationMs}});
    if (result != StepResult::Pass && failedStep.is_null()) {
      failedStep = step.name;
      failure = FailureObject(step.failure);
    }
  }
  object["steps"] = steps;
  object["failed_step"] = failedStep;
  object["failure"] = failure;
  object["duration_ms"] = state_->Elapsed();
  object["chip_checksum"] = state_->checksum
                                ? Json{{"bytes", state_->checksumBytes},
                                       {"sum", HexDigits(state_->checksum->sum, 4)},
                                       {"crc32", HexDigits(state_->checksum->crc32, 8)}}
                                : Json(nullptr);
  WriteLine(state_->out, object);
}

void JsonEvents::UsageError(std::ostream& out, std::string_view program, std::string_view message) {
  WriteLine(out, Json{{"event", "usage_error"},
                      {"program", program},
                      {"message", message},
                      {"exit_status", 2}});
}

std::string StepNameOf(std::string_view commandWord) {
  if (commandWord == "blank") return "blank_check";
  std::string name(commandWord);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

std::string WithStation(std::string_view line, std::string_view station) {
  Json object = Json::parse(line, nullptr, false);
  Json stamped{{"station", station}};
  if (object.is_object()) {
    for (auto& [key, value] : object.items()) stamped[key] = std::move(value);
  } else {
    stamped["event"] = "text";
    stamped["text"] = line;
  }
  return stamped.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string GangFinishedLine(const std::vector<StationEnd>& stations, int exitStatus) {
  Json list = Json::array();
  for (const StationEnd& station : stations) {
    list.push_back({{"station", station.station},
                    {"exit_status", station.exitStatus},
                    {"result", RunResultName(station.exitStatus)}});
  }
  return Json{{"event", "gang_summary"},
              {"exit_status", exitStatus},
              {"result", RunResultName(exitStatus)},
              {"stations", list}}
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corvane::app
