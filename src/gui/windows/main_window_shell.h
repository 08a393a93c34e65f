#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>

#include "app/commands/commands.h"

namespace corvane::app {
class Session;
}  // namespace corvane::app

namespace corvane::gui {

// What the main window's companions (production mode, 多机编程, its bench habits) may ask of it,
// so that they need not know the window itself and it can include them.
class MainWindowShell : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;

  // The run's state; null until the window is attached to one.
  virtual app::Session* AttachedSession() const = 0;
  // Loads a file dropped on the window or chosen among the recent files.
  virtual void LoadFile(const QString& path) = 0;
  // True from a close asked for while a command runs until the window has closed.
  virtual bool Exiting() const = 0;
  // Closes the window once a close asked for during a command can go on (the command ended).
  virtual void FinishPendingExit() = 0;
  // Set while every command that runs writes to the chip (production mode's chips), so that a
  // close asks first as it does during 编程.
  virtual void SetChipWriting(bool writing) = 0;
  // What the item of a row the window runs itself (CommandRow::byTheWindow: 打开作业, 多机编程)
  // does, given by the companion that owns it; run when chosen while no command runs.
  virtual void SetWindowAction(app::Command command, std::function<void(app::Session&)> action) = 0;
};

}  // namespace corvane::gui
