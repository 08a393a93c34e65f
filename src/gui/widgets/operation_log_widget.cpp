/*
 * Dock window that mirrors an app::OperationLog in a read-only, wrapping plain-text view. Follow
 * loads the log's existing lines and installs the log's onAdded and onCleared callbacks, so later
 * lines arrive through Append. The destructor and any later Follow remove those callbacks, so the
 * log holds none that point into a widget that has gone or moved on. Copy and select-all work as
 * shortcuts inside the dock and share the right-click menu with clear.
 */
#include "gui/widgets/operation_log_widget.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextOption>

#include "app/reports/operation_log.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"

namespace corvane::gui {

OperationLogWidget::OperationLogWidget(QWidget* parent) : QDockWidget(parent) {
  // Sets the title now and again on each language change.
  FollowLanguage(this, [this] { setWindowTitle(Caption(kOperationLogCaption)); });
  setObjectName("OperationLogDock");
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("TxtOperationLog");
  text_->setReadOnly(true);
  // Long lines wrap: scrolled sideways, the log would hide the times at the start of its lines.
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Once the view holds as many blocks as app::OperationLog::kMaxLines, the oldest lines drop out.
  text_->setMaximumBlockCount(static_cast<int>(app::OperationLog::kMaxLines));
  // Text can be selected by mouse and keyboard but not edited.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Right-clicks reach ShowContextMenu instead of the editor's built-in menu.
  text_->setContextMenuPolicy(Qt::CustomContextMenu);
  setWidget(text_);

  copy_ = new QAction(this);
  SetTextFollowing(copy_, kCopyCaption);
  copy_->setObjectName("LogCopy");
  copy_->setShortcut(QKeySequence::Copy);
  // With this context the standard copy key fires only while focus is inside the dock, so it
  // leaves copying elsewhere in the main window alone.
  copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy_, &QAction::triggered, this, [this] {
    // Nothing selected: the whole log, which is what a bug report wants.
    if (!text_->textCursor().hasSelection()) {
      text_->selectAll();
      text_->copy();
      // After copying everything the selection is cleared again, so the view looks as it did
      // before.
      QTextCursor cursor = text_->textCursor();
      cursor.clearSelection();
      text_->setTextCursor(cursor);
      return;
    }
    text_->copy();
  });
  selectAll_ = new QAction(this);
  SetTextFollowing(selectAll_, kSelectAllCaption);
  selectAll_->setObjectName("LogSelectAll");
  selectAll_->setShortcut(QKeySequence::SelectAll);
  selectAll_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(selectAll_, &QAction::triggered, text_, &QPlainTextEdit::selectAll);
  clear_ = new QAction(this);  // as the 窗口 menu says
  SetTextFollowing(clear_, kClearLogCaption);
  clear_->setObjectName("LogClear");
  connect(clear_, &QAction::triggered, this, [this] {
    // With a log followed, clearing goes through the log, and its onCleared empties the view; with
    // none, only the view is emptied.
    if (log_ != nullptr) {
      log_->Clear();
    } else {
      text_->clear();
    }
  });
  // Added to the dock itself so their shortcuts work without the menu being open.
  addAction(copy_);
  addAction(selectAll_);
  connect(text_, &QWidget::customContextMenuRequested, this, &OperationLogWidget::ShowContextMenu);
  hide();
}

OperationLogWidget::~OperationLogWidget() {
  // Removes the callbacks that capture this, since the log may outlive the widget.
  if (log_ != nullptr) {
    log_->onAdded = nullptr;
    log_->onCleared = nullptr;
  }
}

void OperationLogWidget::Follow(app::OperationLog& log) {
  if (log_ != nullptr) {
    log_->onAdded = nullptr;
    log_->onCleared = nullptr;
  }
  log_ = &log;
  // Emptied before reloading, so after a switch only the new log's lines show.
  text_->clear();
  for (const app::LogEntry& entry : log.Entries()) {
    Append(DisplayText(app::OperationLog::LineOf(entry)));
  }
  log.onAdded = [this](const app::LogEntry& entry) {
    Append(DisplayText(app::OperationLog::LineOf(entry)));
  };
  log.onCleared = [this] { text_->clear(); };
}

QString OperationLogWidget::Text() const {
  return text_->toPlainText();
}

void OperationLogWidget::Append(const QString& line) {
  // Follow the newest line unless the user scrolled up to read.
  QScrollBar* bar = text_->verticalScrollBar();
  // Checked before the append: only a view already scrolled to the bottom keeps following.
  const bool atEnd = bar->value() == bar->maximum();
  text_->appendPlainText(line);
  if (atEnd) bar->setValue(bar->maximum());
}

// The menu is rebuilt on each request and exec blocks until it closes.
void OperationLogWidget::ShowContextMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(copy_);
  menu.addAction(selectAll_);
  menu.addSeparator();
  menu.addAction(clear_);
  menu.exec(text_->mapToGlobal(at));
}

}  // namespace corvane::gui
