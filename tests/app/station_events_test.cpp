// A station's --json events read back into its state and the failure in its own words.
#include "app/batch/station_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::app {
namespace {

// One run's event lines and the state expected once all have been fed: failed step, reason and
// result.
struct Case {
  const char* what;
  std::vector<std::string> lines;
  std::string failedStep;
  std::string reason;
  std::string result;
};

// A step_start for erase shared by several cases.
const std::string kStart = R"({"event":"step_start","time_ms":0,"step":"erase"})";

TEST(StationEvents, TheReasonIsTheFailedStepsOwnWordsNotTheLastLine) {
  // The reason is the failed step's error box, not a question box after it; without a box, that
  // step's last operation line; with neither, the failure's kind. Messages of other steps, of
  // passed steps or with a null step are ignored, the result stays empty without a summary, and
  // lines that are not event objects are skipped.
  const Case cases[] = {
      {"a time-out's box, not the question after it",
       {R"({"event":"step_start","time_ms":0,"step":"signature"})",
        R"({"event":"message","step":"signature","kind":"operation_line","text":"读器件特征字……"})",
        R"({"event":"message","step":"signature","kind":"box","icon":"error","text":"编程器没有响应，请检查"})",
        R"({"event":"message","step":"signature","kind":"box","icon":"question","text":"[请选择] 是否退出？"})",
        R"({"event":"step_end","step":"signature","result":"fail","failure":{"kind":"timeout"}})",
        R"({"event":"summary","exit_status":1,"result":"fail","failed_step":"signature","failure":{"kind":"timeout"}})"},
       "signature",
       "编程器没有响应，请检查",
       "fail"},
      {"without a box, the step's last operation line",
       {kStart, R"({"event":"message","step":"erase","kind":"operation_line","text":"开始擦除……"})",
        R"({"event":"message","step":"erase","kind":"operation_line","text":"擦除操作失败!"})",
        R"({"event":"step_end","step":"erase","result":"fail","failure":{"kind":"device_error"}})",
        R"({"event":"message","step":null,"kind":"operation_line","text":"later words"})",
        R"({"event":"summary","exit_status":1,"result":"fail","failed_step":"erase"})"},
       "erase",
       "擦除操作失败!",
       "fail"},
      {"nothing said: the failure's kind",
       {kStart, R"({"event":"step_end","step":"erase","result":"fail"})",
        R"({"event":"summary","exit_status":1,"result":"fail","failed_step":"erase","failure":{"kind":"timeout"}})"},
       "erase",
       "timeout",
       "fail"},
      {"a box of an earlier, passed step is not the reason",
       {kStart, R"({"event":"message","step":"erase","kind":"box","icon":"warning","text":"old"})",
        R"({"event":"step_end","step":"erase","result":"pass"})",
        R"({"event":"step_start","step":"program"})",
        R"({"event":"message","step":"program","kind":"operation_line","text":"写入出错"})",
        R"({"event":"step_end","step":"program","result":"fail"})"},
       "program",
       "写入出错",
       ""},
      {"a refused line",
       {R"({"event":"usage_error","program":"corvane_prog","message":"--port: no such port"})"},
       "",
       "--port: no such port",
       "usage_error"},
      {"lines that are no events are passed by",
       {"not json", "[1,2]", R"({"event":"summary","exit_status":0,"result":"pass"})"},
       "",
       "",
       "pass"},
  };
  for (const Case& c : cases) {
    // A fresh parser for each case, fed one line at a time as a station receives them.
    StationEvents events;
    for (const std::string& line : c.lines) events.Line(line);
    EXPECT_EQ(events.State().failedStep, c.failedStep) << c.what;
    EXPECT_EQ(events.State().reason, c.reason) << c.what;
    EXPECT_EQ(events.State().result, c.result) << c.what;
  }
}

TEST(StationEvents, TheRunningStepAndItsProgress) {
  StationEvents events;
  events.Line(R"({"event":"step_start","step":"program"})");
  EXPECT_TRUE(events.State().running);
  // percent stays -1 from step_start until a progress event arrives.
  EXPECT_EQ(events.State().percent, -1);
  events.Line(R"({"event":"progress","step":"program","percent":45})");
  EXPECT_EQ(events.State().step, "program");
  EXPECT_EQ(events.State().percent, 45);
  events.Line(R"({"event":"step_end","step":"program","result":"pass"})");
  // step_end clears `running`; only the summary sets the exit status.
  EXPECT_FALSE(events.State().running);
  events.Line(R"({"event":"summary","exit_status":0,"result":"pass"})");
  EXPECT_EQ(events.State().exitStatus, 0);
}

}  // namespace
}  // namespace corvane::app
