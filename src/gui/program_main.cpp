/*
 * Program entry. A --batch anywhere on the command line goes to the console run; without a display
 * the program refuses to start. Otherwise RunWindow parses what Qt leaves of the options and
 * chooses either the real serial port with stored settings, or the simulated line with in-memory
 * settings. It then builds one Session over the main window and its dialogs and runs the Qt event
 * loop.
 */
#include "gui/program_main.h"

#include <QApplication>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/operation_log.h"
#include "app/session.h"
#include "app/startup.h"
#include "gui/batch_main.h"
#include "gui/frm_main.h"
#include "gui/qt_dialogs.h"
#include "gui/simulation.h"
#include "platform/qt/qt_beeper.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_timing.h"

namespace corvane::gui {

namespace {

constexpr std::string_view kSimulateOption = "--simulate";
constexpr std::string_view kBatchOption = "--batch";

void PrintUsage(std::ostream& out, const app::Edition& edition) {
  out << "usage: " << edition.programName << " [--simulate]\n"
      << "       " << edition.programName << " --batch ...\n"
      << "  --simulate  run against the built-in emulated hardware instead of a serial port\n"
      << "  --batch     run device commands from the command line, without a window\n";
}

// Matches every argument after the program name exactly. It runs before any QApplication exists,
// so Qt's own options are still present in argv.
bool HasOption(int argc, char** argv, std::string_view option) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == option) return true;
  }
  return false;
}

// A window needs a display; without one Qt would only abort with its own words.
bool HasDisplay() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return true;
#else
  // On other systems a display is assumed as soon as any one of these variables is non-empty.
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

int RunWindow(int argc, char** argv, const app::Edition& edition) {
  QApplication application(argc, argv);  // takes Qt's own options out of argv

  // Each argument that QApplication left must be --simulate or help; anything else prints usage
  // and exits with 2.
  bool simulate = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == kSimulateOption) {
      simulate = true;
    } else if (argument == "--help" || argument == "-h") {
      PrintUsage(std::cout, edition);
      return 0;
    } else {
      std::cerr << edition.programName << ": unknown option " << argument << "\n";
      PrintUsage(std::cerr, edition);
      return 2;
    }
  }

  platform::qt::QtTiming timing;
  platform::qt::QtSettingsStore storedSettings;
  platform::qt::QtBeeper beeper;
  std::unique_ptr<platform::SerialPort> serialPort;
  std::unique_ptr<SimulatedLine> simulatedLine;
  std::unique_ptr<SimulatedSettings> simulatedSettings;
  // Both pointers start at the real store. In simulate mode both are swapped for the simulated
  // ones, and the unique_ptrs keep whichever objects were made alive until the event loop returns.
  platform::SettingsStore* settings = &storedSettings;
  platform::SerialPort* port = nullptr;
  if (simulate) {
    simulatedLine = std::make_unique<SimulatedLine>(edition, timing.clock, timing.pump);
    simulatedSettings = std::make_unique<SimulatedSettings>(storedSettings, edition);
    settings = simulatedSettings.get();
    port = &simulatedLine->port();
  } else {
    serialPort = std::make_unique<platform::qt::QtSerialPort>();
    port = serialPort.get();
  }

  // Outlives the window, whose log view follows it.
  app::OperationLog log;
  FrmMain window(edition);
  if (simulate) window.setWindowTitle(window.windowTitle() + QStringLiteral(" [simulate]"));
  QtDialogs dialogs(window);
  // The session is given loggedWindow as its view rather than the bare window, together with the
  // log and the local time of day.
  app::LoggingView loggedWindow(window, log, app::LocalTimeOfDay);
  window.AttachLog(log);
  app::Session session(edition,
                       app::Machine{loggedWindow, *port, timing.timing(), *settings, beeper});
  window.Attach(session, dialogs);

  // Start-up is split: one part runs before the window is shown, the rest is queued to run after
  // it.
  app::StartUpBeforeShow(session);
  window.show();
  // The rest of start-up runs inside the event loop, so that closing the window meanwhile
  // ends the program as it should.
  QTimer::singleShot(0, &window, [&session, &dialogs] { app::StartUpAfterShow(session, dialogs); });
  // The event loop's return value becomes the program's exit code.
  return application.exec();
}

}  // namespace

int RunProgram(int argc, char** argv, const app::Edition& edition) {
  // --batch is checked before the display, so a console run works with no display at all.
  if (HasOption(argc, argv, kBatchOption)) return RunBatchProgram(argc, argv, edition);
  if (!HasDisplay()) {
    std::cerr << edition.programName
              << ": no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
              << "Run it on a desktop, under xvfb-run, or use --batch for a console run.\n";
    // Exit code 1 here, apart from the 2 that RunWindow gives for an unknown option.
    return 1;
  }
  return RunWindow(argc, argv, edition);
}

}  // namespace corvane::gui
