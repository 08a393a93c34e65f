/*
 * Console entry that prints the edition's serial port report to standard output and opens no
 * window.
 */
#include "gui/list_ports_main.h"

#include <QCoreApplication>
#include <iostream>

#include "app/port_report.h"
#include "platform/qt/qt_serial_port_finder.h"
#include "platform/qt/qt_settings_store.h"

namespace corvane::gui {

int RunListPorts(int argc, char** argv, const app::Edition& edition) {
  QCoreApplication application(argc, argv);
  platform::qt::QtSettingsStore settings;
  platform::qt::QtSerialPortFinder finder;
  std::cout << app::PortListText(settings, edition.title, finder, platform::ProcessEnvironment);
  std::cout.flush();
  // Exits with 1 when writing the report to standard output failed, otherwise with 0.
  return std::cout ? 0 : 1;
}

}  // namespace corvane::gui
