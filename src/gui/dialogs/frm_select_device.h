#pragma once

#include <QDialog>

#include "app/dialogs/frm_select_device_model.h"

class QComboBox;

namespace corvane::gui {

// FrmSelectDevice: class, maker and name lists; "确定" picks the named device.
class FrmSelectDevice : public QDialog {
  Q_OBJECT

 public:
  FrmSelectDevice(app::Session& session, QWidget* parent);

  const app::SelectDeviceDialog& model() const { return model_; }

 private:
  void ShowLists();
  void ShowDeviceNames();
  void Confirm();

  app::SelectDeviceDialog model_;
  QComboBox* cmbDeviceTypeID_;
  QComboBox* cmbManufacturID_;
  QComboBox* cmbDeviceNameID_;
};

}  // namespace corvane::gui
