#pragma once

#include <QDockWidget>

class QAction;
class QPlainTextEdit;

namespace corvane::app {
class OperationLog;
}

namespace corvane::gui {

// The operation log's window, docked under the dump and hidden at start: every operation line
// and message box of the run with its time, to select, copy and clear.
class OperationLogWidget : public QDockWidget {
  Q_OBJECT

 public:
  explicit OperationLogWidget(QWidget* parent = nullptr);
  ~OperationLogWidget() override;

  // Shows `log` from now on, its lines so far first; the log must outlive this widget or be
  // detached by another Follow.
  void Follow(app::OperationLog& log);

  QPlainTextEdit* TextView() const { return text_; }
  QString Text() const;
  QAction* CopyAction() const { return copy_; }
  QAction* ClearAction() const { return clear_; }

 private:
  void Append(const QString& line);
  void ShowContextMenu(const QPoint& at);

  app::OperationLog* log_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* selectAll_ = nullptr;
  QAction* clear_ = nullptr;
};

}  // namespace corvane::gui
