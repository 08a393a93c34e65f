// The line server's model: what it reads from a station's lines, what it counts, and what its
// API and metrics say of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "line/line_model.h"
#include "line/station_events.h"

namespace corvane::line {
namespace {

// One station line with the event ParseStationLine should read from it; when `event` is false the
// other fields are never compared, since the test returns once it finds no event.
struct LineCase {
  const char* line;
  bool event;
  StationEvent::Kind kind;
  std::optional<std::uint64_t> serial;
  const char* result;
  const char* failureKind;
};

class StationLines : public ::testing::TestWithParam<LineCase> {};

// Presence is asserted first, so a line meant to be ignored stops there; kind, serial, result and
// failure kind are only checked for lines that do parse.
TEST_P(StationLines, ReadAsTheirEvent) {
  const LineCase& c = GetParam();
  const std::optional<StationEvent> event = ParseStationLine(c.line);
  ASSERT_EQ(event.has_value(), c.event) << c.line;
  if (!event) return;
  EXPECT_EQ(event->kind, c.kind);
  EXPECT_EQ(event->serial, c.serial);
  EXPECT_EQ(event->result, c.result);
  EXPECT_EQ(event->failureKind, c.failureKind);
}

// Both forms a station writes are covered: the text form, whose failure kind is the step named
// after "at" and whose "-" serial leaves the serial empty, and the JSON form, whose failure kind
// comes from failure.kind; prose, a bad serial and broken JSON yield nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, StationLines,
    ::testing::Values(
        LineCase{"chip 7: pass", true, StationEvent::Kind::ChipEnd, 7, "pass", ""},
        LineCase{"chip 8: fail at verify: 校验错误", true, StationEvent::Kind::ChipEnd, 8, "fail",
                 "verify"},
        LineCase{"chip -: fail at program: stopped", true, StationEvent::Kind::ChipEnd,
                 std::nullopt, "fail", "program"},
        LineCase{R"({"event":"chip_start","serial":12})", true, StationEvent::Kind::ChipStart, 12,
                 "", ""},
        LineCase{
            R"({"event":"chip_end","serial":12,"result":"fail","failure":{"kind":"not_blank"}})",
            true, StationEvent::Kind::ChipEnd, 12, "fail", "not_blank"},
        LineCase{
            R"({"event":"chip_end","serial":3,"result":"error","failure":{"kind":"store_unavailable"}})",
            true, StationEvent::Kind::ChipEnd, 3, "error", "store_unavailable"},
        LineCase{R"({"event":"progress","step":"program","percent":40})", true,
                 StationEvent::Kind::Progress, std::nullopt, "", ""},
        LineCase{R"({"event":"step_start","step":"verify","parent":null})", true,
                 StationEvent::Kind::StepStart, std::nullopt, "", ""},
        // An auto's erase is part of the auto, not a step of the job.
        LineCase{R"({"event":"step_start","step":"erase","parent":"auto"})", false,
                 StationEvent::Kind::ChipEnd, std::nullopt, "", ""},
        LineCase{R"({"event":"step_end","step":"verify"})", false, StationEvent::Kind::ChipEnd,
                 std::nullopt, "", ""},
        LineCase{"chip seven: pass", false, StationEvent::Kind::ChipEnd, std::nullopt, "", ""},
        LineCase{"开始进行编程操作…", false, StationEvent::Kind::ChipEnd, std::nullopt, "", ""},
        LineCase{"{not json", false, StationEvent::Kind::ChipEnd, std::nullopt, "", ""}));

// Index 0 is the station named Com1 and index 1 is Com2, as the chip event test shows by reading
// "Com2" for index 1.
LineModel TwoStations() {
  JobInfo job;
  job.name = "line";
  job.device = "AT24C02";
  return LineModel({{"Com1", "1"}, {"Com2", "2"}}, job);
}

// Reads one station's entry from the model's JSON at a fixed `now` of 10000; times throughout are
// milliseconds, as the 250 that gives a duration of 0.25 s shows.
nlohmann::json Station(const LineModel& model, std::size_t index, std::int64_t now = 10'000) {
  return nlohmann::json::parse(model.StationsJson(now))["stations"][index];
}

// A chip's end as the parser would give it; passes leave the failure kind empty.
StationEvent End(std::uint64_t serial, const char* result, const char* kind = "") {
  StationEvent event;
  event.kind = StationEvent::Kind::ChipEnd;
  event.serial = serial;
  event.result = result;
  event.failureKind = kind;
  return event;
}

// Traced: a pass at 500, a verify_mismatch fail at 1200, then the process ends with code 3 while a
// third chip runs, which counts as an error. Yield is 1 passed out of 1 passed plus 1 failed, so
// 0.5, with the error left out, and FailuresByKind files the process end under "station".
TEST(LineModel, CountsEachChipOnItsStationAndYieldLeavesStationFaultsOut) {
  LineModel model = TwoStations();
  model.ChipStarted(0, 0);
  EXPECT_EQ(Station(model, 0)["state"], "running");
  model.Apply(0, End(1, "pass"), 500);
  model.ChipStarted(0, 1000);
  model.Apply(0, End(2, "fail", "verify_mismatch"), 1200);
  model.ChipStarted(0, 2000);
  model.ProcessEnded(0, 3, "corvane_prog: port missing", 2100);

  const nlohmann::json station = Station(model, 0);
  EXPECT_EQ(station["passed"], 1);
  EXPECT_EQ(station["failed"], 1);
  EXPECT_EQ(station["errors"], 1);
  EXPECT_DOUBLE_EQ(station["yield"].get<double>(), 0.5);
  EXPECT_EQ(station["state"], "error");
  EXPECT_EQ(station["last_chip"]["result"], "error");
  EXPECT_EQ(station["last_chip"]["reason"], "corvane_prog: port missing");
  EXPECT_EQ(Station(model, 1)["passed"], 0);
  EXPECT_EQ(model.FailuresByKind(),
            (std::map<std::string, std::uint64_t>{{"station", 1}, {"verify_mismatch", 1}}));
}

// The chip was reported passed, but the run then ended with a nonzero code without a stop being
// asked, so the model counts one store error on Com2.
TEST(LineModel, AChipThatPassedInARunThatFailedIsAStoreError) {
  LineModel model = TwoStations();
  model.ChipStarted(1, 0);
  model.Apply(1, End(4, "pass"), 100);
  model.ProcessEnded(1, 1, "store locked", 120);
  EXPECT_NE(model.MetricsText(200).find("corvane_store_errors_total{station=\"Com2\"} 1"),
            std::string::npos);
}

// A station that runs for the whole line and is stopped after a good chip lost nothing.
TEST(LineModel, AStationStoppedAfterAPassedChipIsNoStoreError) {
  // Here Stopping comes before the process ends, so the nonzero code and the empty reason leave
  // the store error count at 0 and the station Stopped.
  LineModel model = TwoStations();
  model.ChipStarted(1, 0);
  model.Apply(1, End(4, "pass"), 100);
  model.Stopping(110);
  model.ProcessEnded(1, 130, "", 120);
  EXPECT_NE(model.MetricsText(200).find("corvane_store_errors_total{station=\"Com2\"} 0"),
            std::string::npos);
  EXPECT_EQ(model.Station(1).state, StationState::Stopped);
}

// ChipStarted and Apply each return exactly one event text here; the duration is the 250 ms from
// start to end, shown as 0.25 s, and the event carries both the line totals and the station
// status.
TEST(LineModel, TheEventsOfAChipCarryItsStationAndTheLineTotals) {
  LineModel model = TwoStations();
  const std::vector<std::string> start = model.ChipStarted(1, 0);
  ASSERT_EQ(start.size(), 1U);
  const std::vector<std::string> end = model.Apply(1, End(9, "pass"), 250);
  ASSERT_EQ(end.size(), 1U);
  const nlohmann::json event = nlohmann::json::parse(end[0]);
  EXPECT_EQ(event["event"], "chip_end");
  EXPECT_EQ(event["station"], "Com2");
  EXPECT_EQ(event["chip"]["serial"], 9);
  EXPECT_DOUBLE_EQ(event["chip"]["duration_s"].get<double>(), 0.25);
  EXPECT_EQ(event["totals"]["passed"], 1);
  EXPECT_EQ(event["status"]["passed"], 1);
}

// A 0.3 s chip is counted in the le="0.5" bucket but not in le="0.25"; once its chip has ended the
// station is idle, and its serial never appears in the metrics text.
TEST(LineModel, MetricsCountByStationAndResultWithoutSerials) {
  LineModel model = TwoStations();
  model.ChipStarted(0, 0);
  model.Apply(0, End(123456, "pass"), 300);
  const std::string metrics = model.MetricsText(400);
  EXPECT_NE(metrics.find("corvane_chips_total{station=\"Com1\",result=\"pass\"} 1"),
            std::string::npos);
  EXPECT_NE(metrics.find("corvane_chip_duration_seconds_bucket{station=\"Com1\",le=\"0.5\"} 1"),
            std::string::npos);
  EXPECT_NE(metrics.find("corvane_chip_duration_seconds_bucket{station=\"Com1\",le=\"0.25\"} 0"),
            std::string::npos);
  EXPECT_NE(metrics.find("corvane_station_state{station=\"Com1\",state=\"idle\"} 1"),
            std::string::npos);
  EXPECT_EQ(metrics.find("123456"), std::string::npos);
}

StationEvent StepStart(const char* step) {
  StationEvent event;
  event.kind = StationEvent::Kind::StepStart;
  event.step = step;
  return event;
}

StationEvent Progress(int percent) {
  StationEvent event;
  event.kind = StationEvent::Kind::Progress;
  event.percent = percent;
  return event;
}

// The card's bar: each of the job's steps an equal share of the chip, a step's own percent
// moving it through its share; nothing before the job's first step or after the chip's end.
TEST(LineModel, AChipsProgressRunsOverTheJobsSteps) {
  // Four steps give each a 25% share of the chip.
  JobInfo job;
  job.name = "line";
  job.steps = {"erase", "program", "verify", "lock"};
  LineModel model({{"Com1", "1"}}, job);
  const auto percent = [&] { return Station(model, 0)["running"]["percent"]; };
  model.ChipStarted(0, 0);
  EXPECT_TRUE(percent().is_null());
  EXPECT_TRUE(model.Apply(0, Progress(50), 5).empty());  // the signature check, before any step
  // A step the job does not list, such as the signature check, neither starts the bar nor yields
  // an event.
  EXPECT_TRUE(model.Apply(0, StepStart("signature"), 8).empty());
  model.Apply(0, StepStart("erase"), 10);
  EXPECT_EQ(percent(), 0);
  model.Apply(0, StepStart("program"), 20);
  EXPECT_EQ(percent(), 25);
  // Program is the second step, so it starts at 25; 50% of its 25-point share adds 12.5, and the
  // result is cut to 37.
  const std::vector<std::string> moved = model.Apply(0, Progress(50), 30);
  ASSERT_EQ(moved.size(), 1U);
  EXPECT_EQ(nlohmann::json::parse(moved[0])["status"]["running"]["percent"], 37);
  // 51% gives 25 + 12.75 = 37.75, still 37 once cut, so Apply returns no event.
  EXPECT_TRUE(model.Apply(0, Progress(51), 31).empty());  // 37 again: nothing new to say
  EXPECT_EQ(Station(model, 0)["running"]["step"], "program");
  model.Apply(0, StepStart("lock"), 40);
  // Lock is the fourth step, starting at 75; 100% of its share adds 25, which makes 100.
  model.Apply(0, Progress(100), 50);
  EXPECT_EQ(percent(), 100);
  model.Apply(0, End(1, "pass"), 60);
  EXPECT_TRUE(Station(model, 0)["running"].is_null());
  EXPECT_TRUE(model.Apply(0, StepStart("erase"), 70).empty());  // no chip: nothing moves
  model.ChipStarted(0, 80);
  EXPECT_TRUE(percent().is_null());
}

// Stopping turns the idle Com2 to stopped at once, while Com1 keeps running until its process ends
// and then records its last chip as "stopped".
TEST(LineModel, StopMarksIdleStationsStoppedAndLeavesRunningChipsToEnd) {
  LineModel model = TwoStations();
  model.ChipStarted(0, 0);
  model.Stopping(10);
  EXPECT_EQ(Station(model, 0)["state"], "running");
  EXPECT_EQ(Station(model, 1)["state"], "stopped");
  model.ProcessEnded(0, 143, "", 20);
  EXPECT_EQ(Station(model, 0)["state"], "stopped");
  EXPECT_EQ(Station(model, 0)["last_chip"]["result"], "stopped");
}

// A prefix, a longer string and a one-character difference are all refused, and an empty expected
// token matches nothing, not even an empty one.
TEST(TokensEqual, OnlyTheWholeTokenOpens) {
  EXPECT_TRUE(TokensEqual("abc123", "abc123"));
  EXPECT_FALSE(TokensEqual("abc124", "abc123"));
  EXPECT_FALSE(TokensEqual("abc12", "abc123"));
  EXPECT_FALSE(TokensEqual("abc1234", "abc123"));
  EXPECT_FALSE(TokensEqual("", "abc123"));
  EXPECT_FALSE(TokensEqual("", ""));
}

}  // namespace
}  // namespace corvane::line
