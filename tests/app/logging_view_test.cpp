// The operation log's wrapper stands between the core and the window in every window run: each
// call of the view must reach the window as if the wrapper were not there.
#include <gtest/gtest.h>

#include <functional>

#include "app/reports/operation_log.h"
#include "platform/fakes/recording_view.h"

namespace corvane::app {
namespace {

using platform::MainView;
using platform::fakes::RecordingView;

// Each case drives one recording view directly and another through LoggingView, then requires the
// two call lists to match, so the wrapper may log but must not add, drop, reorder or alter window
// calls.
TEST(LoggingView, PassesEveryCallOnToTheWindow) {
  struct Call {
    const char* name;
    std::function<void(MainView&)> make;
  };
  // Covers messages, progress, spinner, labels, text panes, notes and both asking calls, with an
  // empty pass number as its own case.
  const Call calls[] = {
      {"SetOperationLine", [](MainView& v) { v.SetOperationLine("开始擦除芯片"); }},
      {"ShowMessage",
       [](MainView& v) {
         v.ShowMessage({"文本", "标题"});
       }},
      {"ProgressStart", [](MainView& v) { v.ProgressStart(256); }},
      {"ProgressStep", [](MainView& v) { v.ProgressStep(10, 4); }},
      {"ProgressFinish", [](MainView& v) { v.ProgressFinish(true); }},
      {"SetSpinner", [](MainView& v) { v.SetSpinner("/"); }},
      {"HideSpinner", [](MainView& v) { v.HideSpinner(); }},
      {"SetPassNumber", [](MainView& v) { v.SetPassNumber("3"); }},
      {"SetPassNumber empty", [](MainView& v) { v.SetPassNumber(""); }},
      {"SetPortLabel", [](MainView& v) { v.SetPortLabel("Com3"); }},
      {"SetDeviceLabel",
       [](MainView& v) { v.SetDeviceLabel("AT89S51", platform::DeviceLabelColour::Blue); }},
      {"SetSysInformation", [](MainView& v) { v.SetSysInformation("a\r\nb\r\nc"); }},
      {"SetDumpText", [](MainView& v) { v.SetDumpText("00000000 FF"); }},
      {"SetSysInformationTip", [](MainView& v) { v.SetSysInformationTip("校验和"); }},
      {"AddLogNote", [](MainView& v) { v.AddLogNote("注"); }},
      {"AskText", [](MainView& v) { v.AskText("提示", "标题", "预设"); }},
      {"AskOpenFileName", [](MainView& v) { v.AskOpenFileName("打开", "*.hex"); }},
  };
  for (const Call& call : calls) {
    // Names the case in any failure from this iteration.
    SCOPED_TRACE(call.name);
    RecordingView direct;
    call.make(direct);
    // Fresh views each time keep one case's calls out of the next.
    RecordingView window;
    OperationLog log;
    // The clock is fixed, so the log's time stamps do not vary between runs.
    LoggingView wrapper(window, log, [] { return std::string("12:00:00"); });
    call.make(wrapper);
    EXPECT_EQ(window.calls, direct.calls);
    // Guards against both lists being empty, which would match without proving anything.
    EXPECT_FALSE(window.calls.empty());
  }
}

}  // namespace
}  // namespace corvane::app
