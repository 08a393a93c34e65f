#include "gui/program_main.h"

#include <QApplication>
#include <QMainWindow>

namespace corvane::gui {

int RunProgram(int argc, char** argv, const app::Edition& edition) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QString::fromStdString(edition.caption));
  window.show();
  return application.exec();
}

}  // namespace corvane::gui
