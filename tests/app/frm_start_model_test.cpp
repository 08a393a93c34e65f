/*
 * Tests the start-up line check and system setup. RetryOnLineTest asks the session's protocol once
 * per call and passes only when the line answers, and ConfigureSystem opens the port options
 * dialog between its two operation lines without testing the line.
 */
#include "app/dialogs/frm_start_model.h"

#include <gtest/gtest.h>

#include "session_fixture.h"

namespace corvane::app {
namespace {

using testing::RecordingDialogs;
using testing::SessionFixture;

TEST(OnLineCheck, RetryClosesOnlyWhenTheTestPasses) {
  SessionFixture fixture;
  fixture.protocol->onLine = false;
  EXPECT_FALSE(RetryOnLineTest(fixture.session));
  EXPECT_FALSE(RetryOnLineTest(fixture.session));
  fixture.protocol->onLine = true;
  EXPECT_TRUE(RetryOnLineTest(fixture.session));
  // Each retry makes exactly one on-line call, failed ones included.
  EXPECT_EQ(fixture.protocol->calls, (std::vector<std::string>{"online", "online", "online"}));
}

TEST(OnLineCheck, RetryWithoutAProtocolFails) {
  SessionFixture fixture;
  fixture.session.protocol.reset();
  // With no protocol the retry fails instead of calling through it.
  EXPECT_FALSE(RetryOnLineTest(fixture.session));
}

TEST(OnLineCheck, ConfigureSystemOpensThePortOptionsBetweenItsMessages) {
  SessionFixture fixture;
  RecordingDialogs dialogs;
  ConfigureSystem(fixture.session, dialogs);
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"port-options"});
  EXPECT_EQ(fixture.view.operationLines,
            (std::vector<std::string>{"正在查找串行通讯口，请稍候......", "设置操作完成"}));
  EXPECT_TRUE(fixture.protocol->calls.empty()) << "configuring does not test the line";
}

}  // namespace
}  // namespace corvane::app
