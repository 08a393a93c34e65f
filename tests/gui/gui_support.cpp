/*
 * Sets up the test program's single offscreen QApplication through a global gtest environment,
 * with a watchdog that fails any test leaving a modal dialog unanswered and rejects that dialog.
 * WhenModal and AnswerNextBox poll for the next modal window and act on it from inside its event
 * loop. This is why tests register an answer before the click that opens a box. WindowFixture
 * builds a ProgramWindow on fakes and, for the programmer family, gives the session a
 * ScriptedProtocol while keeping a raw pointer to it. MenuOutline and MenuLines flatten the menu
 * bar into indented text lines.
 */
#include "gui_support.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace corvane::gui::testing {

namespace {

// One QApplication for the whole test program, offscreen, never quitting on its own.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // An explicitly set platform is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Static storage because QApplication keeps references to argc and argv for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A dialog no test answers would hang the run: fail the test and close it instead.
    watchdog_ = std::make_unique<QTimer>();
    watchdog_->setInterval(1500);
    // A modal window is judged stuck only if it is still the active one on the next tick. That
    // gives it between 1.5 and 3 seconds before the test is failed and the dialog is rejected.
    QObject::connect(watchdog_.get(), &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != nullptr && modal == lastModal_) {
        ADD_FAILURE() << "a modal window nobody answered: " << modal->windowTitle().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
        modal = nullptr;
      }
      lastModal_ = modal;
    });
    watchdog_->start();
  }
  // The timer is destroyed before the application it runs in.
  void TearDown() override {
    watchdog_.reset();
    application_.reset();
  }

 private:
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QTimer> watchdog_;
  QWidget* lastModal_ = nullptr;
};

// Registered during static initialisation, so the application exists before the first test; gtest
// takes ownership of the environment.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Recurses into submenus, indenting each level by two more spaces. An item counts as disabled if
// either its action or its submenu is disabled.
void MenuLines(const QMenu& menu, const std::string& indent, std::vector<std::string>& lines) {
  for (const QAction* action : menu.actions()) {
    std::string line = indent;
    if (action->isSeparator()) {
      line += "---";
      if (!action->objectName().isEmpty()) line += " " + action->objectName().toStdString();
    } else if (const QMenu* sub = action->menu()) {
      line += sub->objectName().toStdString() + " " + action->text().toStdString();
    } else {
      line += action->objectName().toStdString() + " " + action->text().toStdString();
    }
    if (!action->isEnabled() || (action->menu() && !action->menu()->isEnabled())) {
      line += " [disabled]";
    }
    if (!action->isVisible()) line += " [hidden]";
    lines.push_back(line);
    if (const QMenu* sub = action->menu()) MenuLines(*sub, indent + "  ", lines);
  }
}

}  // namespace

// Polls every 5 ms. The timer fires while the modal window's own loop runs, so `act` runs inside
// that loop. A widget matches by object name or by class name through inherits. The timer stops
// and deletes itself once it has acted, so each call handles one window.
void WhenModal(const QString& what, std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, what, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (modal->objectName() != what && !modal->inherits(what.toLatin1().constData())) return;
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start();
}

// Records the title, the text and every button caption. If no button matches `caption`, the box is
// rejected, so it still closes and `seen.shown` is still set.
void AnswerNextBox(const QString& caption, BoxAnswer& seen) {
  WhenModal("QMessageBox", [caption, &seen](QWidget* widget) {
    auto* box = static_cast<QMessageBox*>(widget);
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons.push_back(button->text());
      if (button->text() == caption) chosen = button;
    }
    if (chosen != nullptr) {
      chosen->click();
    } else {
      box->reject();
    }
  });
}

// The clock always reads 12:00:00. For the programmer family, the session owns the
// ScriptedProtocol and `protocol` points to it.
WindowFixture::WindowFixture(const app::Edition& edition, bool simulate)
    : program(
          edition,
          WindowMachine{port, timing.timing(), settings, beeper, platform::SilentLogger(), nullptr,
                        [] { return std::string("12:00:00"); }, app::PortableSystemAccess()},
          simulate) {
  // The boot-loader session's reset reaches into its own protocol, which stays.
  if (edition.family == app::ProtocolFamily::Programmer) {
    auto scripted = std::make_unique<ScriptedProtocol>();
    protocol = scripted.get();
    session.protocol = std::move(scripted);
  }
}

// Top-level actions without a menu are left out. Each menu line is followed by its items, indented
// by two spaces.
std::vector<std::string> MenuOutline(const QMainWindow& window) {
  std::vector<std::string> lines;
  for (const QAction* action : window.menuBar()->actions()) {
    const QMenu* menu = action->menu();
    if (menu == nullptr) continue;
    std::string line = menu->objectName().toStdString() + " " + action->text().toStdString();
    if (!action->isEnabled() || !menu->isEnabled()) line += " [disabled]";
    lines.push_back(line);
    MenuLines(*menu, "  ", lines);
  }
  return lines;
}

}  // namespace corvane::gui::testing
