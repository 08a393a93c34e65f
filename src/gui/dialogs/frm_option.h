#pragma once

#include <QDialog>

#include "app/dialogs/frm_option_model.h"

class QButtonGroup;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace corvane::gui {

// FrmOption: the serial port, chosen among the ports the probe could open.
class FrmOption : public QDialog {
  Q_OBJECT

 public:
  // Probes the ports before it is shown. With `dialogs`, "端口映射..." opens the mapping dialog
  // from here, where a user whose port is missing looks first.
  FrmOption(app::Session& session, QWidget* parent, app::Dialogs* dialogs = nullptr);

  const app::PortOptionsDialog& model() const { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Confirm();
  // Probes the ports and shows what it found; again after the mapping changed.
  void ShowPorts();
  void MapPorts();
  void ShowTab(int index);
  void NextTab();

  app::Session& session_;
  app::Dialogs* dialogs_;
  app::PortOptionsDialog model_;
  QTabBar* tbsOptions_;
  QStackedWidget* pages_;
  QButtonGroup* ports_;
};

}  // namespace corvane::gui
