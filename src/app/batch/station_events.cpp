/*
 * Folds one station's --json lines into a StationState, one call a line, in the order the station
 * wrote them. A step_start clears the step's remembered box and operation line; a failing step_end
 * then keeps the first error or warning box, else the last operation line, as the reason. Only the
 * first failing step is kept, and the summary fills the failed step and a reason only where no
 * event has yet.
 */
#include "app/batch/station_events.h"

#include <nlohmann/json.hpp>

namespace corvane::app {

namespace {

// Empty when the key is missing or its value is not a string.
std::string TextAt(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

void StationEvents::Line(std::string_view line) {
  const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  // A line that does not parse, or parses to no object, changes nothing.
  if (object.is_discarded() || !object.is_object()) return;
  const std::string event = TextAt(object, "event");
  if (event == "step_start") {
    state_.step = TextAt(object, "step");
    state_.percent = -1;
    state_.running = true;
    // Cleared so the reason of a failed step is taken only from that step's own messages.
    stepBox_.clear();
    stepLine_.clear();
  } else if (event == "progress") {
    const auto percent = object.find("percent");
    if (percent != object.end() && percent->is_number_integer()) {
      state_.percent = percent->get<int>();
    }
  } else if (event == "message") {
    const std::string kind = TextAt(object, "kind");
    const std::string icon = TextAt(object, "icon");
    const std::string text = TextAt(object, "text");
    if (kind == "box" && (icon == "error" || icon == "warning") && stepBox_.empty()) {
      stepBox_ = text;
    } else if (kind == "operation_line" && !text.empty()) {
      stepLine_ = text;
    }
  } else if (event == "step_end") {
    state_.running = false;
    // Only the first failing step is kept; the reason prefers the step's box to its operation
    // line.
    if (TextAt(object, "result") == "fail" && state_.failedStep.empty()) {
      state_.failedStep = TextAt(object, "step");
      state_.reason = stepBox_.empty() ? stepLine_ : stepBox_;
    }
  } else if (event == "usage_error") {
    state_.result = "usage_error";
    state_.reason = TextAt(object, "message");
  } else if (event == "summary" || event == "job_summary") {  // a job's run ends with its own
    state_.running = false;
    state_.result = TextAt(object, "result");
    const auto status = object.find("exit_status");
    if (status != object.end() && status->is_number_integer()) {
      state_.exitStatus = status->get<int>();
    }
    if (state_.failedStep.empty()) state_.failedStep = TextAt(object, "failed_step");
    const auto failure = object.find("failure");
    // The failure's kind is used only when no step event gave a reason.
    if (state_.reason.empty() && failure != object.end() && failure->is_object()) {
      state_.reason = TextAt(*failure, "kind");
    }
  }
}

}  // namespace corvane::app
