// A production run with --json: each chip a chip_start / chip_end pair with its steps between, its
// row's columns and its failure; the run ends with the job's summary, and every line is one the
// events schema takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../data/temp_dir.h"
#include "../events_schema.h"
#include "app/batch/batch.h"
#include "job_station_bench.h"
#include "production/job.h"
#include "production/job_batch.h"

namespace corvane::production {
namespace {

using Json = nlohmann::json;

// The shared station, its runs with --json.
class JobJson : public ::testing::Test, public Station {
 protected:
  // The run's events; every line must be an object the schema takes.
  std::vector<Json> Run(const std::vector<std::string>& extra, int& status) {
    // The command line is a simulated port, JSON output and a job freshly written by SaveJob; the
    // caller's options come after it, so a test can add to the job or contradict it.
    std::vector<std::string> args = {"--simulate", "--json", "--job", SaveJob()};
    args.insert(args.end(), extra.begin(), extra.end());
    status = Station::Run(args);
    // parse holds the station's last argument parse; when it refused the options there is nothing
    // to split, and the caller gets an empty vector.
    EXPECT_TRUE(parse.options) << parse.error;
    if (!parse.options) return {};
    // The schema check runs over the whole stdout before it is split, so any line the schema
    // rejects fails the run as a whole.
    EXPECT_TRUE(events_schema::MatchesSchema(out.str()));
    std::vector<Json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      // With no callback and exceptions off, parse returns a discarded value instead of throwing,
      // so a line that is not JSON fails the is_object check below with the line itself in the
      // message.
      events.push_back(Json::parse(line, nullptr, false));
      EXPECT_TRUE(events.back().is_object()) << "not JSON on stdout: " << line;
    }
    return events;
  }
  // The events from each chip_start to its chip_end.
  static std::vector<std::vector<Json>> Chips(const std::vector<Json>& events) {
    std::vector<std::vector<Json>> chips;
    // inside is true between a chip_start and its chip_end; events outside any chip, such as
    // run_start and job_summary, are left out of every group.
    bool inside = false;
    for (const Json& event : events) {
      if (event.at("event") == "chip_start") {
        EXPECT_FALSE(inside) << "a chip started inside another";
        chips.emplace_back();
        inside = true;
      }
      // The push comes after the start check and before the end check, so each group begins with
      // its chip_start and ends with its chip_end.
      if (inside) chips.back().push_back(event);
      if (event.at("event") == "chip_end") inside = false;
    }
    EXPECT_FALSE(inside) << "a chip never ended";
    return chips;
  }
};

TEST_F(JobJson, EachChipIsAPairWithItsStepsInsideAndTheJobSumsUp) {
  int status = -1;
  const std::vector<Json> events = Run({"--chips", "2", "--insert", "none"}, status);
  ASSERT_EQ(status, app::kBatchSucceeded) << out.str() << err.str();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().at("event"), "run_start");
  EXPECT_EQ(events.front().at("job"), dir.PathOf("line-a.json"));
  const auto chips = Chips(events);
  ASSERT_EQ(chips.size(), 2u);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const auto& chip = chips[i];
    // The number is taken from chip_start and compared with chip_end and its columns, so a chip
    // must end with the number it started with.
    const std::uint64_t serial = chip.front().at("serial");
    std::vector<std::string> steps;
    for (const Json& event : chip) {
      if (event.at("event") == "step_end") steps.push_back(event.at("step"));
    }
    // Only step_end events are collected, in the order they came, and they must match this list
    // exactly.
    EXPECT_EQ(steps, (std::vector<std::string>{"erase", "blank", "program", "verify"}));
    const Json& end = chip.back();
    EXPECT_EQ(end.at("serial"), serial);
    EXPECT_EQ(end.at("result"), "pass");
    EXPECT_TRUE(end.at("failure").is_null());
    EXPECT_EQ(end.at("columns").at("serial"), serial);
    EXPECT_EQ(end.at("columns").at("result"), "pass");
    EXPECT_EQ(end.at("columns").at("job"), "line-a");
    EXPECT_EQ(end.at("columns").at("device"), "AT89C2051");
    EXPECT_FALSE(end.at("columns").at("station").is_null());
    // A passed chip's failed_step column is JSON null, not an empty string.
    EXPECT_EQ(end.at("columns").at("failed_step"), nullptr);
  }
  const Json& summary = events.back();
  EXPECT_EQ(summary.at("event"), "job_summary");
  EXPECT_EQ(summary.at("exit_status"), 0);
  EXPECT_EQ(summary.at("passed"), 2);
  EXPECT_EQ(summary.at("failed"), 0);
  EXPECT_EQ(summary.at("errors"), 0);
  // The summary lists the numbers in the order the chips ran.
  EXPECT_EQ(summary.at("serials"),
            Json::array({chips[0].front().at("serial"), chips[1].front().at("serial")}));
  EXPECT_NE(summary.at("serials")[0], summary.at("serials")[1]) << "never a number twice";
}

TEST_F(JobJson, AChipThatFailsCarriesItsFailureAndTheJobCountsIt) {
  // The failure is then expected as a verify mismatch at this same address, 0x10.
  programmer.knobs.disturbedCell = 0x10;
  int status = -1;
  const std::vector<Json> events = Run({"--chips", "3", "--insert", "none"}, status);
  EXPECT_NE(status, app::kBatchSucceeded);
  const auto chips = Chips(events);
  // Three chips are asked for, yet only one group may appear.
  ASSERT_EQ(chips.size(), 1u) << "the first failure ends the run";
  const Json& end = chips[0].back();
  EXPECT_EQ(end.at("result"), "fail");
  EXPECT_EQ(end.at("failed_step"), "verify");
  ASSERT_TRUE(end.at("failure").is_object()) << end;
  EXPECT_EQ(end.at("failure").at("kind"), "verify_mismatch");
  EXPECT_EQ(end.at("failure").at("address"), 0x10);
  EXPECT_EQ(end.at("columns").at("result"), "fail");
  EXPECT_EQ(end.at("columns").at("failed_step"), "verify");
  EXPECT_FALSE(end.at("message").is_null());
  const Json& summary = events.back();
  EXPECT_EQ(summary.at("event"), "job_summary");
  // The summary's exit_status is the status the run returned.
  EXPECT_EQ(summary.at("exit_status"), status);
  EXPECT_EQ(summary.at("passed"), 0);
  EXPECT_EQ(summary.at("failed"), 1);
  EXPECT_EQ(summary.at("failed_step"), "verify");
  EXPECT_EQ(summary.at("serials").size(), 1u);
}

// A job refused before any chip (a contradicting option) is one usage_error object.
TEST_F(JobJson, ARefusedJobIsOneUsageError) {
  int status = -1;
  // The job is for AT89C2051, so naming another device must be refused before any chip event.
  const std::vector<Json> events = Run({"--device", "AT89C51"}, status);
  EXPECT_EQ(status, app::kBatchUsageError);
  ASSERT_EQ(events.size(), 1u) << out.str();
  EXPECT_EQ(events[0].at("event"), "usage_error");
  EXPECT_EQ(events[0].at("message"), "--device AT89C51 contradicts the job's device AT89C2051");
}

}  // namespace
}  // namespace corvane::production
