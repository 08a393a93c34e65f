#pragma once

#include <QDialog>

#include "app/dialogs/frm_port_map_model.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace corvane::gui {

// FrmPortMap: which device each of Com1 to Com8 leads to, and a new one for the selected number.
class FrmPortMap : public QDialog {
  Q_OBJECT

 public:
  // Discovers the devices before it is shown.
  FrmPortMap(app::Session& session, platform::SerialPortFinder& finder, QWidget* parent);

  const app::PortMappingDialog& model() const { return model_; }

 private:
  void FitTable();
  int SelectedPort() const;
  void ShowRow(int portNumber);
  void ShowSelection();
  void ChooseDevice(int index);
  void TypePath();
  void RestoreDefault();
  void Confirm();

  app::PortMappingDialog model_;
  QTableWidget* ports_;
  QComboBox* device_;
  QLabel* note_;
};

}  // namespace corvane::gui
