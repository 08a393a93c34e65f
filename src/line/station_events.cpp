/*
 * Turns one line of a station's output into a StationEvent, or into none when the line is not one
 * the line server follows. ParseStationLine sends lines that begin with a brace to the JSON reader
 * and all others to the plain-text reader. The JSON reader tolerates missing or mistyped fields by
 * leaving strings empty and the serial unset. It fills defaults so that a chip's end always
 * carries a result.
 */
#include "line/station_events.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace corvane::line {

namespace {

using Json = nlohmann::json;

std::string StringAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<std::uint64_t> SerialAt(const Json& object) {
  const auto found = object.find("serial");
  if (found == object.end()) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  if (found->is_object()) return SerialAt(*found);  // {"serial": {"value": ...}} reads alike
  return std::nullopt;
}

std::optional<StationEvent> FromJson(std::string_view line) {
  // Parsing without exceptions turns malformed text into a discarded value, which is not an
  // object, so a broken line gives none instead of throwing.
  const Json object = Json::parse(line, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  const std::string name = StringAt(object, "event");
  StationEvent event;
  if (name == "chip_start") {
    event.kind = StationEvent::Kind::ChipStart;
    event.serial = SerialAt(object);
    return event;
  }
  if (name == "step_start") {
    // A step inside another (an auto's erase) is part of the job's step that holds it.
    const auto parent = object.find("parent");
    // A null parent counts as no parent.
    if (parent != object.end() && !parent->is_null()) return std::nullopt;
    event.kind = StationEvent::Kind::StepStart;
    event.step = StringAt(object, "step");
    return event;
  }
  if (name == "progress") {
    event.kind = StationEvent::Kind::Progress;
    event.step = StringAt(object, "step");
    const auto percent = object.find("percent");
    if (percent != object.end() && percent->is_number_integer()) event.percent = *percent;
    return event;
  }
  // An absent or non-string event name reads as empty and also gives none here.
  if (name != "chip_end") return std::nullopt;
  event.kind = StationEvent::Kind::ChipEnd;
  event.serial = SerialAt(object);
  event.result = StringAt(object, "result");
  event.step = StringAt(object, "failed_step");
  if (const auto failure = object.find("failure");
      failure != object.end() && failure->is_object()) {
    event.failureKind = StringAt(*failure, "kind");
    event.reason = StringAt(*failure, "message");
    if (event.reason.empty()) event.reason = StringAt(*failure, "text");
  }
  if (event.reason.empty()) event.reason = StringAt(object, "message");
  // This runs before the result default below, so a missing result still gets the failed step as
  // its kind. For example, failed_step "verify" with no failure object gives failureKind "verify"
  // and result "error".
  if (event.failureKind.empty() && event.result != "pass") event.failureKind = event.step;
  if (event.result.empty()) event.result = "error";
  return event;
}

// "chip 7: pass", "chip -: fail at verify: 校验错误", as a job run prints them without --json.
std::optional<StationEvent> FromText(std::string_view line) {
  constexpr std::string_view kChip = "chip ";
  if (!line.starts_with(kChip)) return std::nullopt;
  line.remove_prefix(kChip.size());
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return std::nullopt;
  // Text lines only ever report a chip's end, so the default kind ChipEnd stands.
  StationEvent event;
  const std::string_view number = line.substr(0, colon);
  std::uint64_t serial = 0;
  // The digits must fill the whole field: "7" gives serial 7, "-" gives no serial, and "7x" or an
  // empty field gives none.
  if (const auto [end, error] =
          std::from_chars(number.data(), number.data() + number.size(), serial);
      error == std::errc() && end == number.data() + number.size()) {
    event.serial = serial;
  } else if (number != "-") {
    return std::nullopt;
  }
  std::string_view rest = line.substr(colon + 2);
  if (rest == "pass") {
    event.result = "pass";
    return event;
  }
  constexpr std::string_view kFail = "fail at ";
  if (!rest.starts_with(kFail)) return std::nullopt;
  rest.remove_prefix(kFail.size());
  // With no ": " after the step, the whole rest is the step and the reason stays empty.
  const std::size_t stepEnd = rest.find(": ");
  event.result = "fail";
  event.step = std::string(rest.substr(0, stepEnd));
  event.failureKind = event.step;
  if (stepEnd != std::string_view::npos) event.reason = std::string(rest.substr(stepEnd + 2));
  return event;
}

}  // namespace

std::optional<StationEvent> ParseStationLine(std::string_view line) {
  if (line.starts_with("{")) return FromJson(line);
  return FromText(line);
}

}  // namespace corvane::line
