#pragma once

#include <vector>

#include "app/dialogs/dialogs.h"
#include "app/dialogs/frm_about_soft_model.h"

class QDialog;
class QWidget;

namespace corvane::gui {

class FrmMain;

// The program's modal dialogs, each created when opened and discarded when closed. A dialog
// opened from another dialog belongs to that one, every other one to the main window.
class QtDialogs : public app::Dialogs {
 public:
  explicit QtDialogs(FrmMain& mainWindow);
  QtDialogs(FrmMain& mainWindow, app::SystemAccess system);

  void ShowOnLineCheck(app::Session& session) override;
  void ShowOnLineNotice(app::Session& session) override;
  void ShowPortOptions(app::Session& session) override;
  void ShowPortMapping(app::Session& session) override;
  void ShowSelectDevice(app::Session& session) override;
  void ShowAutoExecOptions(app::Session& session) override;
  void ShowLockLevel(app::Session& session) override;
  void ShowAbout(app::Session& session) override;
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& filter,
                                             const std::string& startPath) override;

  // The dialog a new one belongs to: the innermost open one, else the main window.
  QWidget* Owner() const;

 private:
  // Once the main window is closing the program is ending: no dialog opens any more.
  bool Closing() const;
  // Runs `dialog` modally while it is the owner of dialogs opened from it.
  void Run(QDialog& dialog);

  FrmMain& mainWindow_;
  app::SystemAccess system_;
  std::vector<QDialog*> open_;
};

}  // namespace corvane::gui
