#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

// FrmSetAutoExecOption: the automatic sequence's steps and lock level, written on "确定" only.
class FrmSetAutoExecOption : public QDialog {
  Q_OBJECT

 public:
  FrmSetAutoExecOption(app::Session& session, QWidget* parent);

 private:
  void Confirm();
  void FollowLockBits();

  app::Session& session_;
  QCheckBox* chkReadDeviceSignature_;
  QCheckBox* chkEraseChip_;
  QCheckBox* chkCheckBank_;
  QCheckBox* chkProgramCode_;
  QCheckBox* chkVerifyCode_;
  QCheckBox* chkLockBits_;
  QButtonGroup* levels_;
  QCheckBox* chkSparseTransfer_;  // the remembered 跳过空白数据块, not one of the steps
};

}  // namespace corvane::gui
