/*
 * Runs the device commands without a window. It catches stop signals first, then creates the core
 * application object and starts the language. It parses the batch arguments and answers a usage
 * error, help or version before any port is built. A gang list is handed to RunGang. Otherwise the
 * run uses the real serial port or the built-in emulator, chosen by --simulate, and goes to either
 * the production job run or the plain batch run. Its status passes through io.exitStatus, which
 * turns a stop caused by a signal into 128 plus that signal's number.
 */
#include "gui/launch/batch_main.h"

#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/batch/console_beeper.h"
#include "app/batch/json_events.h"
#include "emulator/built_in.h"
#include "emulator/emulated_port.h"
#include "gui/launch/gang_main.h"
#include "gui/common/language.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_stop_signals.h"
#include "platform/qt/qt_timing.h"
#include "production/job_batch.h"

namespace corvane::gui {

int RunBatchProgram(int argc, char** argv, const app::Edition& edition) {
  // A stop asked for while the program starts still ends the run with its summary.
  platform::qt::StopSignals::CatchFromNow();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The serial port and the timers need its loop, the settings and the translations its object.
  QCoreApplication application(argc, argv);
  platform::qt::QtSettingsStore settings;
  // The language is started before the arguments are parsed, so every text printed below comes
  // after the translations are set up.
  StartLanguage(LanguageOption(args), settings, edition.settingsApplication);
  const app::BatchParse parse = app::ParseBatchArguments(args, edition);
  if (!parse.options) {
    std::cerr << edition.programName << ": " << parse.error << '\n';
    // With --json, the usage error also goes to standard output as an event, besides the plain
    // line on standard error.
    if (app::AsksForJson(args))
      app::JsonEvents::UsageError(std::cout, edition.programName, parse.error);
    return app::kBatchUsageError;
  }
  if (parse.options->help) {
    std::cout << app::CommandLineHelp(edition);
    return app::kBatchSucceeded;
  }
  if (parse.options->version) {
    std::cout << app::VersionText(edition);
    return app::kBatchSucceeded;
  }
  // A gang run hands over before the timing, beeper, ports and emulator below are built, so none
  // of them exists for it.
  if (!parse.options->gang.empty()) return RunGang(args, *parse.options, edition);

  platform::qt::QtTiming timing;
  // Whether standard error is a terminal is handed to both the beeper and the batch output.
  const bool errorsOnTerminal = isatty(STDERR_FILENO) != 0;
  app::ConsoleBeeper beeper(std::cerr, errorsOnTerminal);
  platform::qt::QtSerialPort serialPort;
  const auto emulator =
      emulator::MakeBuiltInEmulator(edition.family == app::ProtocolFamily::BootLoader);
  emulator::EmulatedPort emulatedPort(*emulator, timing.clock, timing.pump);
  // Both ports are built either way; only the one chosen here is handed to the run.
  platform::SerialPort& port =
      parse.options->simulate ? static_cast<platform::SerialPort&>(emulatedPort) : serialPort;

  platform::qt::StopSignals stopSignals;
  app::BatchIo io{std::cout, std::cerr, errorsOnTerminal};
  io.watchStop = [&stopSignals](platform::StopRequest* request) { stopSignals.Watch(request); };
  io.translatorOf = &TranslatorOf;
  // For example, a run that ends with kBatchStopped after SIGTERM (15) exits with 143. Any other
  // status, or a stop with no caught signal, passes through unchanged.
  io.exitStatus = [&stopSignals](int status) {
    return status == app::kBatchStopped && stopSignals.Caught() != 0 ? 128 + stopSignals.Caught()
                                                                     : status;
  };
  const int status =
      production::IsProductionRun(*parse.options)
          ? production::RunJobBatch(*parse.options, edition, port, timing.timing(), settings,
                                    beeper, io)
          : app::RunBatch(*parse.options, edition, port, timing.timing(), settings, beeper, io);
  // The same mapping is applied to the status of both run kinds.
  return io.exitStatus(status);
}

}  // namespace corvane::gui
