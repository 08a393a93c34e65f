/*
 * Lock level dialog: four radio buttons for levels 0 to 3, each button's id equal to its level,
 * preset from the session's auto-exec settings and written back there by Confirm.
 */
#include "gui/dialogs/frm_set_lock_level.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/frm_set_lock_level_model.h"
#include "app/session/session.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/common/qt_text.h"
#include "text/text.h"

namespace corvane::gui {

FrmSetLockLevel::FrmSetLockLevel(app::Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName("FrmSetLockLevel");
  setWindowTitle(Caption(text::Tr(app::kLockLevelCaption)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(Caption(text::Tr(app::kLockLevelFrameCaption)), this);
  frame->setObjectName("FrmSelectLockLevel");
  auto* frameLayout = new QVBoxLayout(frame);
  levels_ = new QButtonGroup(this);
  // kLockLevelOptionCaptions is read at indices 0 to 3, so it needs at least four entries.
  for (int level = 0; level <= 3; ++level) {
    auto* option = new QRadioButton(Caption(text::Tr(app::kLockLevelOptionCaptions[level])), frame);
    option->setObjectName(QStringLiteral("OptSetLockLevel%1").arg(level));
    levels_->addButton(option, level);
    frameLayout->addWidget(option);
  }
  layout->addWidget(frame);

  // With apart set, OK sits at the left edge and Cancel at the right.
  QPushButton* ok =
      AddOkCancelRow(*this, *layout, "CMD_SetLockLevelOK", "CMD_SetLockLevelCancel", true);
  FixDialogFrame(*this);

  // A level without a button leaves every button clear; confirming then changes nothing.
  const int opening = app::OpenLockLevelForm(session.autoExec);
  if (opening >= 0) levels_->button(opening)->setChecked(true);
  connect(ok, &QPushButton::clicked, this, &FrmSetLockLevel::Confirm);
}

void FrmSetLockLevel::Confirm() {
  // checkedId is the level itself, or -1 when no button is checked, and is passed on unchanged.
  app::ConfirmLockLevelForm(levels_->checkedId(), session_.autoExec);
  accept();
}

}  // namespace corvane::gui
