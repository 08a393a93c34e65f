/*
 * Answers --list-ports without a window. It parses the whole command line first and reports a
 * usage error, also as a JSON event when asked, before any Qt object exists. It then creates the
 * core application object and starts the language from the parsed option. Finally it prints the
 * port report built from the stored settings, the serial port finder and the process environment.
 */
#include "gui/launch/list_ports_main.h"

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/batch/json_events.h"
#include "app/reports/port_report.h"
#include "gui/common/language.h"
#include "platform/qt/qt_serial_port_finder.h"
#include "platform/qt/qt_settings_store.h"

namespace corvane::gui {

int RunListPorts(int argc, char** argv, const app::Edition& edition) {
  // The list is all such a run does: anything else on the line is refused, not ignored.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::BatchParse parse = app::ParseCommandLine(args, edition);
  if (!parse.options) {
    std::cerr << edition.programName << ": " << parse.error << '\n';
    if (app::AsksForJson(args))
      app::JsonEvents::UsageError(std::cout, edition.programName, parse.error);
    return app::kBatchUsageError;
  }
  // The application object is created only after a successful parse; the settings store and the
  // translations need it.
  QCoreApplication application(argc, argv);
  platform::qt::QtSettingsStore settings;
  StartLanguage(parse.options->language, settings, edition.settingsApplication);
  platform::qt::QtSerialPortFinder finder;
  std::cout << app::PortListText(settings, edition.settingsApplication, finder,
                                 platform::ProcessEnvironment);
  std::cout.flush();
  // The flush first makes a failed write show in the stream's state, which gives exit status 1.
  return std::cout ? 0 : 1;
}

}  // namespace corvane::gui
