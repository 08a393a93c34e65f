/*
 * Tests the port-options dialog model against a SessionFixture whose port records every opening
 * and can be made to fail per path. Load probes ports 1 to kPortOptionCount and enables those that
 * open. It also preselects the session's current port and reopens it after the probe. SelectPort
 * and Confirm then switch the session's port or, if that fails, report the failure and keep the
 * previous port. The file also checks the option captions and the order of RunPortSetting's
 * messages around the dialog.
 */
#include "app/dialogs/frm_option_model.h"

#include <gtest/gtest.h>

#include "../failure_words.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using platform::OpenFailure;
using testing::RecordingDialogs;
using testing::SessionFixture;

class PortOptions : public ::testing::Test, public SessionFixture {
 protected:
  std::string Path(int p) const { return session.commPort.PathOf(p); }
  // Only the listed ports exist; the rest are missing.
  void Present(std::initializer_list<int> ports) {
    // Marks every port missing first and then removes the listed ones, so calling Present again
    // replaces the previous set rather than adding to it.
    for (int p = 1; p <= kPortOptionCount; ++p) port.failures[Path(p)] = OpenFailure::Missing;
    for (int p : ports) port.failures.erase(Path(p));
  }
  std::vector<int> Enabled(const PortOptionsDialog& dialog) const {
    std::vector<int> enabled;
    for (int p = 1; p <= kPortOptionCount; ++p) {
      if (dialog.OptionEnabled(p)) enabled.push_back(p);
    }
    return enabled;
  }

  PortOptionsDialog dialog{session};
};

TEST_F(PortOptions, TheProgramsOwnPortIsOfferedSelectedAndOpenAgainAfterTheProbe) {
  Present({1, 3});
  ASSERT_TRUE(session.commPort.InitCommPort(1));
  // Forgets the opening done by InitCommPort so the check below sees only the openings Load makes.
  port.opened.clear();

  dialog.Load();

  EXPECT_EQ(Enabled(dialog), (std::vector<int>{1, 3}));
  EXPECT_EQ(dialog.SelectedPort(), 1);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.path, Path(1));
  EXPECT_TRUE(session.commPort.CommPortReady());
  EXPECT_EQ(port.opened, (std::vector<std::string>{Path(1), Path(3), Path(1)}))
      << "each available port opened once by the probe, then the program's port again";
  EXPECT_TRUE(view.messages.empty()) << "the probe reports nothing";
}

TEST_F(PortOptions, BusyAndMissingPortsAreDisabledSilently) {
  Present({2, 5, 8});
  // Busy and Other failures disable the option without a message, just as Missing does.
  port.failures[Path(5)] = OpenFailure::Busy;
  port.failures[Path(8)] = OpenFailure::Other;
  dialog.Load();
  EXPECT_EQ(Enabled(dialog), std::vector<int>{2});
  EXPECT_FALSE(dialog.PortAvailable(5));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(port.IsOpen()) << "nothing was open before, nothing is open after";
}

TEST_F(PortOptions, APortThatWentAwaySinceTheLastOpeningIsDisabled) {
  Present({2, 4});
  dialog.Load();
  EXPECT_EQ(Enabled(dialog), (std::vector<int>{2, 4}));
  Present({2});
  // A fresh dialog probes again on Load, so availability is not carried over from an earlier
  // dialog.
  PortOptionsDialog again(session);
  again.Load();
  EXPECT_EQ(Enabled(again), std::vector<int>{2});
}

TEST_F(PortOptions, NoPortOpenedYetMeansNoPreselection) {
  Present({1, 2});
  dialog.Load();
  // 0 stands for no selection.
  EXPECT_EQ(dialog.SelectedPort(), 0);
}

TEST_F(PortOptions, ACurrentPortTheProbeCannotOpenIsStillSelected) {
  Present({4});
  ASSERT_TRUE(session.commPort.InitCommPort(4));
  // Port 4 is still open, yet every path now fails, so the probe's reopening of it fails too.
  Present({});
  dialog.Load();
  EXPECT_TRUE(Enabled(dialog).empty());
  EXPECT_EQ(dialog.SelectedPort(), 4);
  EXPECT_FALSE(session.commPort.CommPortReady())
      << "a port that cannot be taken back is not left marked ready";
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(PortOptions, ConfirmOpensTheChosenPortAndShowsItEverywhere) {
  Present({1, 3});
  ASSERT_TRUE(session.commPort.InitCommPort(1));
  dialog.Load();
  dialog.SelectPort(3);
  // Cleared after Load so the checks below see only what Confirm changes.
  view.Clear();

  EXPECT_TRUE(dialog.Confirm());

  EXPECT_EQ(port.path, Path(3));
  EXPECT_EQ(session.commPort.CurrentCommPort(), 3);
  // Confirm copies the new number into the system-information panel as well as the current port
  // and the port label.
  EXPECT_EQ(session.commPort.SysInfoPortNo(), 3);
  EXPECT_EQ(view.portLabel, "Com3");
  EXPECT_NE(view.sysInformation.find("通讯端口号：Com3"), std::string::npos);
}

TEST_F(PortOptions, AFailingChoiceKeepsTheDialogOpenAndThePreviousPort) {
  Present({1, 3});
  ASSERT_TRUE(session.commPort.InitCommPort(1));
  dialog.Load();
  port.failures[Path(3)] = OpenFailure::Busy;  // taken by another program meanwhile
  dialog.SelectPort(3);
  view.Clear();

  EXPECT_FALSE(dialog.Confirm());

  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, failure_words::kBusyPortText);
  EXPECT_EQ(port.path, Path(1));
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(session.commPort.CurrentCommPort(), 1);
  // No system-information call is made when the new port fails to open.
  EXPECT_TRUE(view.CallsStartingWith("sysinfo").empty());
}

TEST_F(PortOptions, ConfirmWithoutSelectionChangesNothing) {
  Present({});
  dialog.Load();
  view.Clear();
  // With nothing selected, Confirm still returns true and makes no view calls at all.
  EXPECT_TRUE(dialog.Confirm());
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(session.commPort.CurrentCommPort(), 0);
}

TEST_F(PortOptions, OutOfRangeSelectionsMeanNone) {
  // 9 is above the option range and -1 below it; both clear the selection rather than clamp it.
  dialog.SelectPort(9);
  EXPECT_EQ(dialog.SelectedPort(), 0);
  dialog.SelectPort(-1);
  EXPECT_EQ(dialog.SelectedPort(), 0);
  EXPECT_FALSE(dialog.OptionEnabled(0));
  EXPECT_FALSE(dialog.OptionEnabled(9));
}

TEST(PortOptionCaptions, ComOneEndsInAnIdeographicSpace) {
  // Only Com1's caption carries the trailing full-width space.
  EXPECT_EQ(PortOptionCaption(1), "Com1　");
  EXPECT_EQ(PortOptionCaption(2), "Com2");
  EXPECT_EQ(PortOptionCaption(8), "Com8");
}

TEST(PortSetting, TheDialogSitsBetweenTheTwoMessages) {
  SessionFixture fixture;
  RecordingDialogs dialogs;
  RunPortSetting(fixture.session, dialogs);
  EXPECT_EQ(fixture.view.operationLines,
            (std::vector<std::string>{"正在查找串行通讯口，请稍候......", "设置操作完成"}));
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"port-options"});
}

}  // namespace
}  // namespace corvane::app
