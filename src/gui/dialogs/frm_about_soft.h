#pragma once

#include <QDialog>

#include "app/dialogs/frm_about_soft_model.h"

namespace corvane::gui {

// FrmAboutSoft: title, version, description and disclaimer; "确定" and the System Information
// button.
class FrmAboutSoft : public QDialog {
  Q_OBJECT

 public:
  FrmAboutSoft(const app::Edition& edition, app::SystemAccess system, QWidget* parent);

  // Starts the System Information tool, or says in a box that it is unavailable.
  bool StartSysInfo();

 private:
  const app::Edition& edition_;
  app::SystemAccess system_;
};

}  // namespace corvane::gui
