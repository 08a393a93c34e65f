#pragma once

#include <QObject>

class QMenu;

namespace corvane::gui {

class MainWindowShell;

// The main window's bench habits: keyboard shortcuts in the menus, the recent files under
// "文件(&F)", and program files dropped onto the window.
class WindowHabits : public QObject {
  Q_OBJECT

 public:
  explicit WindowHabits(MainWindowShell& window);

  // Rebuilds "最近的文件" from the settings; disabled while the list is empty.
  void RefreshRecentFiles();
  QMenu* RecentFilesMenu() const { return recent_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetShortcuts();
  MainWindowShell& window_;
  QMenu* recent_ = nullptr;
};

}  // namespace corvane::gui
