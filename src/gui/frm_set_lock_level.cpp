/*
 * Builds a modal dialog with one radio button for each lock level from 0 to 3. It opens on the
 * level that app::OpenLockLevelForm derives from the session's autoExec. On OK it hands the
 * checked id back to app::ConfirmLockLevelForm, which writes into that same autoExec. Cancel only
 * rejects, so autoExec changes only through Confirm.
 */
#include "gui/frm_set_lock_level.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/lock_level_dialog.h"
#include "app/session.h"
#include "gui/dialog_frame.h"
#include "gui/qt_text.h"

namespace corvane::gui {

FrmSetLockLevel::FrmSetLockLevel(app::Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName("FrmSetLockLevel");
  setWindowTitle(Caption(app::kLockLevelCaption));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(Caption(app::kLockLevelFrameCaption), this);
  frame->setObjectName("FrmSelectLockLevel");
  auto* frameLayout = new QVBoxLayout(frame);
  levels_ = new QButtonGroup(this);
  // Each button's id is its level number, so checkedId() in Confirm is the level itself;
  // kLockLevelOptionCaptions must hold at least four captions.
  for (int level = 0; level <= 3; ++level) {
    auto* option = new QRadioButton(Caption(app::kLockLevelOptionCaptions[level]), frame);
    option->setObjectName(QStringLiteral("OptSetLockLevel%1").arg(level));
    levels_->addButton(option, level);
    frameLayout->addWidget(option);
  }
  layout->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(Caption("确定"), this);
  ok->setObjectName("CMD_SetLockLevelOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(Caption("取消"), this);
  cancel->setObjectName("CMD_SetLockLevelCancel");
  buttons->addWidget(ok);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  FixDialogFrame(*this);

  // A level without a button leaves every button clear; confirming then changes nothing.
  const int opening = app::OpenLockLevelForm(session.autoExec);
  // A negative opening means there is no level to preselect.
  if (opening >= 0) levels_->button(opening)->setChecked(true);
  connect(ok, &QPushButton::clicked, this, &FrmSetLockLevel::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmSetLockLevel::Confirm() {
  // accept() comes after the write, so a caller that sees Accepted from exec() already finds the
  // new level in autoExec.
  app::ConfirmLockLevelForm(levels_->checkedId(), session_.autoExec);
  accept();
}

}  // namespace corvane::gui
