#include "gui/launch/program_main.h"

#include <QApplication>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/batch.h"
#include "app/batch/json_events.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/launch/batch_main.h"
#include "gui/launch/list_ports_main.h"
#include "gui/launch/program_window.h"
#include "gui/launch/simulation.h"
#include "platform/qt/qt_beeper.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_serial_port_finder.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_stop_signals.h"
#include "platform/qt/qt_timing.h"
#include "platform/stream_logger.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

constexpr std::string_view kBatchOption = "--batch";

bool HasOption(int argc, char** argv, std::initializer_list<std::string_view> options) {
  for (int i = 1; i < argc; ++i) {
    for (std::string_view option : options) {
      if (argv[i] == option) return true;
    }
  }
  return false;
}

// A window needs a display; without one Qt would only abort with its own words.
bool HasDisplay() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return true;
#else
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

int RunWindow(int argc, char** argv, const app::Edition& edition) {
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  platform::qt::QtSettingsStore storedSettings;
  StartLanguage(LanguageOption(std::vector<std::string>(argv + 1, argv + argc)), storedSettings,
                edition.settingsApplication);

  const app::BatchParse parse =
      app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), edition);
  if (!parse.options) {
    std::cerr << edition.programName << ": " << parse.error << '\n'
              << text::Format(kHelpListsOptionsText, {edition.programName}) << '\n';
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (app::AsksForJson(args))
      app::JsonEvents::UsageError(std::cout, edition.programName, parse.error);
    return app::kBatchUsageError;
  }
  const bool simulate = parse.options->simulate;

  platform::qt::QtTiming timing;
  platform::qt::QtBeeper beeper;
  std::unique_ptr<platform::SerialPort> serialPort;
  std::unique_ptr<SimulatedLine> simulatedLine;
  std::unique_ptr<SimulatedSettings> simulatedSettings;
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

  platform::StreamLogger diagnostics(std::cerr);
  // The simulated line opens whatever a number maps to, so only a real run has port states.
  platform::qt::QtSerialPortFinder portFinder;
  ProgramWindow run(edition,
                    WindowMachine{*port, timing.timing(), *settings, beeper, diagnostics,
                                  simulate ? nullptr : &portFinder},
                    simulate);
  // A logout or a shutdown ends the program as 退出 does, without asking: a transfer stops at
  // its boundary first, and the settings are written.
  platform::qt::StopSignals stopSignals;
  stopSignals.Watch(&run.session.stop);
  stopSignals.SetOnSignal([&run] { run.window.CloseAtOnce(); });
  const int status = run.Start() ? application.exec() : 0;
  return stopSignals.Caught() != 0 ? 128 + stopSignals.Caught() : status;
}

}  // namespace

int RunProgram(int argc, char** argv, const app::Edition& edition) {
  if (HasOption(argc, argv, {kListPortsOption})) return RunListPorts(argc, argv, edition);
  if (HasOption(argc, argv, {kBatchOption})) return RunBatchProgram(argc, argv, edition);
  // Asked before the display is: a help or version request, or the want of a display, needs no
  // window.
  const bool help = HasOption(argc, argv, {"--help", "-h"});
  if (!help && HasOption(argc, argv, {"--version"})) {
    std::cout << app::VersionText(edition);
    return 0;
  }
  if (help || !HasDisplay()) {
    QCoreApplication application(argc, argv);  // the settings and the translations need it
    const platform::qt::QtSettingsStore settings;
    StartLanguage(LanguageOption(std::vector<std::string>(argv + 1, argv + argc)), settings,
                  edition.settingsApplication);
    if (help) {
      std::cout << app::CommandLineHelp(edition);
      return 0;
    }
    std::cerr << text::Format(kNoDisplayText, {edition.programName}) << '\n';
    return 1;
  }
  return RunWindow(argc, argv, edition);
}

}  // namespace corvane::gui
