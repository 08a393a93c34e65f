// The stop button, Esc and 退出 while a transfer runs, offscreen, on the programmer emulator in
// virtual time.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "gui_support.h"
#include "protocol/frames.h"

namespace corvane::gui::testing {
namespace {

// Finds a tool button by its object name anywhere under the window; `findChild` gives null when no
// child has that name.
QToolButton* Tool(FrmMain& window, const char* name) {
  return window.findChild<QToolButton*>(name);
}

// Reads the label the window uses to report how each command ended, so the tests can check the
// words a stop or a finished command leaves there.
QString OperationLine(FrmMain& window) {
  return window.findChild<QLabel*>("LblOperationInfoDisp")->text();
}

// An AT29C256 set up in a window over the paced programmer.
struct StopWindow {
  // The members `program` is built from are declared above it, so they exist before it takes
  // references to them. The emulator is paced before any command runs, so replies take virtual
  // time and the clock's pump hook gets to run inside each wait. `InitSysForNewDevice` runs only
  // after port 1 is set up and device index 1 is selected.
  StopWindow()
      : program(app::ProgrammerEdition(),
                WindowMachine{port, timing.timing(), settings, beeper, platform::SilentLogger(),
                              nullptr, app::LocalTimeOfDay, app::PortableSystemAccess()}) {
    programmer.knobs.paced = true;
    session.commPort.InitCommPort(1);
    session.device.SelectedDeviceIndex = 1;
    app::InitSysForNewDevice(session);
  }
  // Each read block is asked for in one frame, so counting the received frames whose command byte
  // (index 2) is the read-block command gives the number of blocks the read has asked for so far.
  std::size_t ReadFrames() const {
    const auto& frames = programmer.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(), [](const auto& f) {
      return f[2] == protocol::kReadBlockCommand;
    }));
  }
  std::size_t Frames(std::uint8_t command) const {
    const auto& frames = programmer.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [command](const auto& f) { return f[2] == command; }));
  }
  // Runs each act once, inside the wait for the reply to the `n`-th frame of `command`.
  void AtFrames(std::uint8_t command,
                std::vector<std::pair<std::size_t, std::function<void()>>> acts) {
    // The hook runs on each pump of the clock, which happens while a command waits for a reply.
    // `next` walks the acts in list order and fires at most one per pump, so thresholds must rise.
    // With {3, a}, {6, b}, `a` runs on the first pump after the third frame of `command`, and `b`
    // runs after the sixth.
    timing.clock.SetOnPump(
        [this, command, acts = std::move(acts), next = std::size_t{0}]() mutable {
          if (next == acts.size() || Frames(command) < acts[next].first) return;
          acts[next++].second();
        });
  }
  // Runs `act` once, inside the read's wait for the reply to its `n`-th block.
  void AtReadBlock(std::size_t n, std::function<void()> act) {
    // `done` makes `act` fire once, on the first pump after the n-th read frame has gone out, so
    // it runs while the read waits for that block's reply.
    timing.clock.SetOnPump([this, n, act = std::move(act), done = false]() mutable {
      if (done || ReadFrames() < n) return;
      done = true;
      act();
    });
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  CountingSettings settings;
  platform::fakes::CountingBeeper beeper;
  // `window`, `dialogs` and `session` below are references into `program`, so they are declared
  // after it and bound only once it is built.
  ProgramWindow program;
  FrmMain& window = program.window;
  QtDialogs& dialogs = program.dialogs;
  app::Session& session = program.session;
};

TEST(WindowStop, TheStopButtonWorksOnlyWhileACommandRuns) {
  StopWindow run;
  QToolButton* stop = Tool(run.window, "Cmd_Stop");
  EXPECT_FALSE(stop->isEnabled());
  bool enabledWhileRunning = false;
  bool othersKeptTheirHint = false;
  // Runs inside the wait for the third block's reply, so the checks see the buttons as they are in
  // the middle of the read, and the click reaches the stop while the command is still on the
  // stack.
  run.AtReadBlock(3, [&] {
    enabledWhileRunning = stop->isEnabled();
    othersKeptTheirHint = Tool(run.window, "Cmd_DeviceErase")->isEnabled() &&
                          !Tool(run.window, "Cmd_DeviceRead")->isEnabled();
    stop->click();
  });
  // The click returns only once the read has ended, so every check below sees the window at rest.
  Tool(run.window, "Cmd_DeviceRead")->click();

  EXPECT_TRUE(enabledWhileRunning);
  EXPECT_TRUE(othersKeptTheirHint);
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(run.ReadFrames(), 3u);
  // Three blocks of 128 bytes end at 0x180, which is the address the stop reports.
  EXPECT_EQ(OperationLine(run.window), "读取已停止，停在地址 0x000180。缓冲区保留已读出的部分。");

  // Clicking stop with no command running must leave no request behind that would cut the erase
  // short.
  stop->click();  // at rest: nothing to stop, and the next command runs whole
  Tool(run.window, "Cmd_DeviceErase")->click();
  EXPECT_EQ(OperationLine(run.window), "擦除操作成功。");
}

TEST(WindowStop, EscStopsTheRunningCommand) {
  StopWindow run;
  // The window is shown and made active so the Esc key event is delivered to it.
  run.window.show();
  run.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&run.window));
  run.AtReadBlock(2, [&] { QTest::keyClick(&run.window, Qt::Key_Escape); });
  Tool(run.window, "Cmd_DeviceRead")->click();
  EXPECT_EQ(run.ReadFrames(), 2u);
  // The stop request is still set after the read has unwound.
  EXPECT_TRUE(run.session.stop.Requested());
  run.window.close();
}

struct ExitCase {
  const char* name;
  bool closeBox;
};

class WindowExitDuringATransfer : public ::testing::TestWithParam<ExitCase> {};

// Whichever way the exit is asked for, the read must finish the block in flight and then unwind
// before the window saves and shuts down.
TEST_P(WindowExitDuringATransfer, StopsAtTheBlockBoundaryThenSavesAndCloses) {
  StopWindow run;
  // Marking the device as chosen is what lets the shutdown save a DeviceID, which the check on the
  // settings below relies on.
  run.session.device.SelectedDeviceIndex = 1;
  run.session.deviceChosen = true;
  std::int64_t exitAtMs = -1;
  // It starts true so that, if the act never runs, the EXPECT_FALSE below fails.
  bool shutDownInsideTheWait = true;
  run.AtReadBlock(5, [&] {
    exitAtMs = run.timing.clock.NowMs();
    if (GetParam().closeBox) {
      run.window.close();
    } else {
      Tool(run.window, "Cmd_AppExit")->click();
    }
    shutDownInsideTheWait = run.window.ShutDownDone();
  });
  Tool(run.window, "Cmd_DeviceRead")->click();

  EXPECT_FALSE(shutDownInsideTheWait) << "the exit waits for the command to unwind";
  EXPECT_EQ(run.ReadFrames(), 5u) << "no block after the exit";
  EXPECT_EQ(run.programmer.ReceivedFrames().back()[2], protocol::kReadBlockCommand);
  EXPECT_TRUE(run.window.ShutDownDone());
  EXPECT_FALSE(run.window.isVisible());
  // The value is stored with a leading space, as the window writes it.
  EXPECT_EQ(run.settings.writes, 2);
  EXPECT_EQ(run.settings.Get("Corvane仿真编程器KRT520", "SysInfo", "DeviceID"), " 1");
  EXPECT_LT(run.timing.clock.NowMs() - exitAtMs, 50) << "within one exchange";
}

// The name generator turns each case's `name` into the test name, for example
// WindowExitDuringATransfer/ExitButton.
INSTANTIATE_TEST_SUITE_P(WindowStop, WindowExitDuringATransfer,
                         ::testing::Values(ExitCase{"ExitButton", false},
                                           ExitCase{"CloseBox", true}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                           return info.param.name;
                         });

// The close box while 编程 writes: a question that holds nothing up, answered while the blocks go
// on; a stop signal's close asks nothing.
struct WritingExitCase {
  const char* name;
  // When this is set, it is also the object name of the button clicked at the sixth block.
  const char* button;  // the answer's object name; null: the close a stop signal makes
  bool exits;
};

class WindowExitWhileWriting : public ::testing::TestWithParam<WritingExitCase> {};

// At the third program block the close box is pressed, or `CloseAtOnce` is called. The question,
// if any, is looked up by object name as a child of the window, and at the sixth block it is
// answered. Meanwhile the write keeps sending blocks.
TEST_P(WindowExitWhileWriting, AsksFirstAndDoesWhatTheAnswerSays) {
  const WritingExitCase& c = GetParam();
  StopWindow run;
  run.session.deviceChosen = true;
  QMessageBox* question = nullptr;
  QString asked;
  run.AtFrames(protocol::kProgramBlockCommand,
               {{3,
                 [&] {
                   if (c.button == nullptr) {
                     run.window.CloseAtOnce();
                   } else {
                     run.window.close();
                   }
                   question = run.window.findChild<QMessageBox*>("ExitWhileWriting");
                   if (question != nullptr) asked = question->text();
                 }},
                {6, [&] {
                   if (question != nullptr) {
                     question->findChild<QPushButton*>(c.button)->click();
                   }
                 }}});
  Tool(run.window, "Cmd_DeviceProgram")->click();

  const std::size_t blocks = run.Frames(protocol::kProgramBlockCommand);
  if (c.button == nullptr) {
    EXPECT_EQ(question, nullptr) << "a signal ends the program without asking";
    EXPECT_EQ(blocks, 3u);
  } else {
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(asked.startsWith("正在写入芯片。")) << asked.toStdString();
    EXPECT_EQ(blocks,
              c.exits ? 6u : static_cast<std::size_t>(run.session.device.DeviceCapacity / 128))
        << "the blocks went on while the question was open";
  }
  EXPECT_EQ(run.window.ShutDownDone(), c.exits);
  if (!c.exits) {
    EXPECT_EQ(OperationLine(run.window).contains("成功"), true)
        << OperationLine(run.window).toStdString();
    // With no command running, `close` must shut down at once, with no question asked.
    run.window.close();  // at rest: closes without asking
    EXPECT_TRUE(run.window.ShutDownDone());
  }
}

// The three cases are stop and exit, go on writing, and a signal that closes without a question.
INSTANTIATE_TEST_SUITE_P(WindowStop, WindowExitWhileWriting,
                         ::testing::Values(WritingExitCase{"StopAndExit", "CmdStopAndExit", true},
                                           WritingExitCase{"GoOn", "CmdGoOnWriting", false},
                                           WritingExitCase{"Signal", nullptr, true}),
                         [](const ::testing::TestParamInfo<WritingExitCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace corvane::gui::testing
