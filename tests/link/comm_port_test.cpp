/*
 * Checks where CommPort sends a failed opening: a missing port gets its own message box and no log
 * line, while a failure with no box of its own becomes one line for the logger.
 */
#include "link/comm_port.h"

#include <gtest/gtest.h>

#include <string>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "platform/fakes/recording_logger.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::link {
namespace {

using platform::OpenFailure;

// Port n opens /dev/fakeN, so port 3 gives /dev/fake3, the path the log line names.
std::string Path(int portNumber) {
  return "/dev/fake" + std::to_string(portNumber);
}

struct CommPortTest : ::testing::Test {
  platform::fakes::ScriptedPort port;
  platform::fakes::RecordingView view;
  platform::fakes::RecordingLogger log;
  app::ViewReporter reporter{view, "title"};
  CommPort commPort{port, reporter, Path, log};
};

// A failure with no box of its own reaches the user's log, never the core's own output.
TEST_F(CommPortTest, AFailureWithoutABoxGoesToTheLogger) {
  port.failures[Path(3)] = OpenFailure::Other;
  EXPECT_FALSE(commPort.InitCommPort(3));
  EXPECT_TRUE(view.messages.empty());
  ASSERT_EQ(log.lines.size(), 1u);
  // rfind from position 0 returns 0 only when the line begins with this prefix; the text after it
  // is not checked.
  EXPECT_EQ(log.lines[0].rfind("Com3 (/dev/fake3): ", 0), 0u) << log.lines[0];
}

TEST_F(CommPortTest, AMissingPortHasItsBoxAndNoLogLine) {
  port.failures[Path(2)] = OpenFailure::Missing;
  EXPECT_FALSE(commPort.InitCommPort(2));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, MissingPortText(2, Path(2)));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace corvane::link
