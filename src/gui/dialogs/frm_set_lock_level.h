#pragma once

#include <QDialog>

class QButtonGroup;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

// FrmSetLockLevel: no lock or level 1 to 3 for the automatic sequence, written on "确定" only.
class FrmSetLockLevel : public QDialog {
  Q_OBJECT

 public:
  FrmSetLockLevel(app::Session& session, QWidget* parent);

 private:
  void Confirm();

  app::Session& session_;
  QButtonGroup* levels_;
};

}  // namespace corvane::gui
