#pragma once

#include <QDialog>

#include "app/port_options_dialog.h"

class QButtonGroup;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace corvane::gui {

// FrmOption: the serial port, chosen among the ports the probe could open.
class FrmOption : public QDialog {
  Q_OBJECT

 public:
  // Probes the ports before it is shown.
  FrmOption(app::Session& session, QWidget* parent);

  const app::PortOptionsDialog& model() const { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Confirm();
  void ShowTab(int index);
  void NextTab();

  app::PortOptionsDialog model_;
  QTabBar* tbsOptions_;
  QStackedWidget* pages_;
  QButtonGroup* ports_;
};

}  // namespace corvane::gui
