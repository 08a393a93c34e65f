/*
 * Shows the session's modal dialogs over the main window. Each Show method returns at once while
 * the main window is exiting. Otherwise it builds its dialog, parented to Owner(), and runs it
 * through Run. Run keeps a stack of open dialogs, so a dialog opened from inside another is owned
 * by the innermost one. AskSaveFileName uses the same stack and keeps the default suffix in step
 * with the chosen file type.
 */
#include "gui/launch/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/session/session.h"
#include "gui/dialogs/frm_about_soft.h"
#include "gui/windows/frm_main.h"
#include "gui/dialogs/frm_option.h"
#include "gui/dialogs/frm_port_map.h"
#include "gui/dialogs/frm_select_device.h"
#include "gui/dialogs/frm_set_auto_exec_option.h"
#include "gui/dialogs/frm_set_lock_level.h"
#include "gui/dialogs/frm_start.h"
#include "gui/common/qt_text.h"
#include "gui/launch/system_access.h"
#include "platform/qt/qt_serial_port_finder.h"

namespace corvane::gui {

// Delegates with the host's system access; the other constructor takes one from the caller, which
// the about box receives.
QtDialogs::QtDialogs(FrmMain& mainWindow) : QtDialogs(mainWindow, HostSystemAccess()) {}

QtDialogs::QtDialogs(FrmMain& mainWindow, app::SystemAccess system)
    : mainWindow_(mainWindow), system_(std::move(system)) {}

// The innermost open dialog, so a nested dialog sits on top of the one that opened it; the main
// window when none is open.
QWidget* QtDialogs::Owner() const {
  if (!open_.empty()) return open_.back();
  return &mainWindow_;
}

// True once the main window is exiting; from then on every Show and Ask method opens nothing, and
// AskSaveFileName returns no name.
bool QtDialogs::Closing() const {
  return mainWindow_.Exiting();
}

// exec blocks in its own event loop, and the pointer stays on the stack meanwhile. The push and
// pop pair up last-in, first-out.
void QtDialogs::Run(QDialog& dialog) {
  open_.push_back(&dialog);
  dialog.exec();
  open_.pop_back();
}

void QtDialogs::ShowOnLineCheck(app::Session& session) {
  if (Closing()) return;
  FrmStart dialog(session, *this, Owner());
  Run(dialog);
}

void QtDialogs::ShowOnLineNotice(app::Session&) {
  if (Closing()) return;
  FrmStartNotice dialog(Owner());
  // The notice is put into its failure state before it opens.
  dialog.ShowFailure();
  Run(dialog);
}

void QtDialogs::ShowPortOptions(app::Session& session) {
  if (Closing()) return;
  FrmOption dialog(session, Owner(), this);
  Run(dialog);
}

void QtDialogs::ShowPortMapping(app::Session& session) {
  if (Closing()) return;
  // A run without a finder of its own (the simulated one) maps the machine's real ports.
  platform::qt::QtSerialPortFinder machinePorts;
  platform::SerialPortFinder* finder = session.machine.portFinder;
  FrmPortMap dialog(session, finder != nullptr ? *finder : machinePorts, Owner());
  Run(dialog);
}

void QtDialogs::ShowSelectDevice(app::Session& session) {
  if (Closing()) return;
  FrmSelectDevice dialog(session, Owner());
  Run(dialog);
}

void QtDialogs::ShowAutoExecOptions(app::Session& session) {
  if (Closing()) return;
  FrmSetAutoExecOption dialog(session, Owner());
  Run(dialog);
}

void QtDialogs::ShowLockLevel(app::Session& session) {
  if (Closing()) return;
  FrmSetLockLevel dialog(session, Owner());
  Run(dialog);
}

void QtDialogs::ShowAbout(app::Session& session) {
  if (Closing()) return;
  FrmAboutSoft dialog(session.edition, system_, Owner());
  Run(dialog);
}

std::optional<std::string> QtDialogs::AskSaveFileName(const std::string& title,
                                                      const std::string& filter,
                                                      const std::string& startPath) {
  if (Closing()) return std::nullopt;
  QFileDialog dialog(Owner(), Caption(title), Caption(startPath), Caption(filter));
  dialog.setObjectName("SaveFileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension takes the first one of the chosen kind.
  const auto suffixOf = [](const QString& nameFilter) {
    // For example, "Logs (*.log *.txt)" finds "*." at 6 and the space at 11, giving mid(8, 3) =
    // "log". A filter without "*." gives an empty suffix.
    const qsizetype star = nameFilter.indexOf(QStringLiteral("*."));
    if (star < 0) return QString();
    const qsizetype end = nameFilter.indexOf(QRegularExpression(QStringLiteral("[ )]")), star);
    // With no space or ")" after the pattern, the suffix runs to the end of the filter.
    return nameFilter.mid(star + 2, end < 0 ? -1 : end - star - 2);
  };
  // The kind the suggested name already has is chosen at the start.
  const QString startSuffix = QFileInfo(Caption(startPath)).suffix();
  for (const QString& nameFilter : dialog.nameFilters()) {
    // The first filter containing "*." plus the start suffix, in any case, is chosen. With no
    // suffix or no match, the dialog's own selection stays.
    if (!startSuffix.isEmpty() &&
        nameFilter.contains(QStringLiteral("*.") + startSuffix, Qt::CaseInsensitive)) {
      dialog.selectNameFilter(nameFilter);
      break;
    }
  }
  // Set for the filter selected at the start; the connection below follows each later choice of
  // filter.
  dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog,
      [&dialog, suffixOf](const QString& chosen) { dialog.setDefaultSuffix(suffixOf(chosen)); });
  Run(dialog);
  // Cancelling, or accepting with no file, gives no name, just as a closing window does.
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return CoreText(dialog.selectedFiles().front());
}

}  // namespace corvane::gui
