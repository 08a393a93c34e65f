#pragma once

#include <functional>
#include <string>

#include "app/reports/operation_log.h"
#include "app/session/session.h"
#include "gui/windows/frm_main.h"
#include "gui/launch/qt_dialogs.h"
#include "gui/launch/system_access.h"

namespace corvane::gui {

// What a window run is given: the real machine in the programs, fakes in the tests.
struct WindowMachine {
  platform::SerialPort& port;
  platform::Timing timing;
  platform::SettingsStore& settings;
  platform::Beeper& beeper;
  platform::Logger& diagnostics = platform::SilentLogger();
  platform::SerialPortFinder* portFinder = nullptr;
  std::function<std::string()> timeOfDay = app::LocalTimeOfDay;
  app::SystemAccess system = HostSystemAccess();
};

// The window, its dialogs, the operation log and the session, wired as the program runs them:
// the core talks to the window through the log's wrapper, so a test built on this sees every
// call pass the same chain the user's window does.
class ProgramWindow {
 public:
  ProgramWindow(const app::Edition& edition, const WindowMachine& machine, bool simulate = false);

  // Start-up up to showing the window; its on-line test and device set-up follow in the event
  // loop, where closing the window meanwhile ends the program. False when a signal closed the
  // window while a box of the first half was open: then there is no loop to run.
  bool Start();

  // Declared in the order they depend on each other; the window follows the log.
  app::OperationLog log;
  FrmMain window;
  QtDialogs dialogs;
  app::LoggingView view;
  app::Session session;
};

}  // namespace corvane::gui
