#include "gui/launch/program_window.h"

#include <QApplication>
#include <QTimer>

#include "app/session/startup.h"
#include "gui/common/program_icon.h"

namespace corvane::gui {

ProgramWindow::ProgramWindow(const app::Edition& edition, const WindowMachine& machine,
                             bool simulate)
    : window(edition),
      dialogs(window, machine.system),
      view(window, log, machine.timeOfDay),
      session(edition, app::Machine{view, machine.port, machine.timing, machine.settings,
                                    machine.beeper, machine.diagnostics, machine.portFinder}) {
  // Every window of the program, boxes and dialogs too, carries its icon: the installed one of
  // this program, or a drawn one where it is not installed.
  QApplication::setWindowIcon(
      QIcon::fromTheme(QString::fromStdString(edition.programName), ProgramIcon()));
  if (simulate) window.MarkSimulated();
  window.AttachLog(log);
  window.Attach(session, dialogs);
}

bool ProgramWindow::Start() {
  app::StartUpBeforeShow(session);
  if (window.ShutDownDone()) return false;
  window.show();
  QTimer::singleShot(0, &window, [this] { window.StartUp(); });
  return true;
}

}  // namespace corvane::gui
