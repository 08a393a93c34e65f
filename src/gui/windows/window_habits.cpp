#include "gui/windows/window_habits.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "app/session/file_history.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/windows/main_window_shell.h"

namespace corvane::gui {

namespace {

struct Shortcut {
  const char* item;
  const char* toolButton;  // nullptr: menu only
  QKeySequence keys;
};

// Ctrl and function keys only, so that none takes a menu's Alt letter.
const Shortcut kShortcuts[] = {
    {"MNU_Window_OperationLog", nullptr, QKeySequence(Qt::CTRL | Qt::Key_L)},
};

// The one local file a drag carries, or an empty text.
QString DraggedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return {};
  const QUrl url = mime->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

WindowHabits::WindowHabits(MainWindowShell& window) : QObject(&window), window_(window) {
  SetShortcuts();

  QMenu* file = window.findChild<QMenu*>("MNU_File");
  recent_ = new QMenu(file);
  FollowLanguage(recent_, [this] { recent_->setTitle(Caption(kRecentFilesCaption)); });
  recent_->setObjectName("MNU_File_Recent");
  // Below the file commands, above the job items and 退出(&Q).
  if (QAction* jobs = window.findChild<QAction*>("MNU_File_SeparateJobs"); jobs != nullptr) {
    file->insertMenu(jobs, recent_);
  } else {
    file->addMenu(recent_);
  }
  connect(recent_, &QMenu::aboutToShow, this, &WindowHabits::RefreshRecentFiles);
  RefreshRecentFiles();

  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

void WindowHabits::SetShortcuts() {
  for (const Shortcut& shortcut : kShortcuts) {
    if (auto* action = window_.findChild<QAction*>(shortcut.item)) {
      action->setShortcut(shortcut.keys);
    }
    if (shortcut.toolButton == nullptr) continue;
    if (auto* button = window_.findChild<QToolButton*>(shortcut.toolButton)) {
      button->setToolTip(button->text() + QStringLiteral(" (") +
                         shortcut.keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
  }
}

void WindowHabits::RefreshRecentFiles() {
  recent_->clear();
  const app::Session* session = window_.AttachedSession();
  const std::vector<std::string> files =
      session != nullptr ? app::RecentFiles(*session) : std::vector<std::string>{};
  int number = 0;
  for (const std::string& file : files) {
    ++number;
    const QString path = Caption(file);
    // An "&" in a name is text, not a mnemonic.
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = recent_->addAction(QStringLiteral("&%1 %2").arg(number).arg(shown));
    item->setObjectName(QStringLiteral("MNU_File_Recent_%1").arg(number));
    connect(item, &QAction::triggered, &window_, [this, path] { window_.LoadFile(path); });
  }
  recent_->menuAction()->setEnabled(!files.empty());
}

bool WindowHabits::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DraggedFile(drag->mimeData()).isEmpty()) return false;
      // A copy, never a move: a file manager must not delete the file it dragged here.
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DraggedFile(drop->mimeData());
      if (path.isEmpty()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // Loaded once the drop is over: the file manager is not kept waiting on a message box.
      QMetaObject::invokeMethod(
          &window_, [this, path] { window_.LoadFile(path); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace corvane::gui
