/*
 * Auto-run options dialog: a tick box for each step of the automatic sequence, a lock step with
 * three level choices that are enabled only while the lock step is ticked, and a separate
 * sparse-transfer tick box. The form is read from the session's auto-exec settings once, in the
 * constructor, and written back only by Confirm, so Cancel leaves the session as it was. Most
 * captions follow the interface language through FollowLanguage and SetTextFollowing.
 */
#include "gui/dialogs/frm_set_auto_exec_option.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/commands/sparse_transfer.h"
#include "app/dialogs/frm_set_auto_exec_option_model.h"
#include "app/session/session.h"
#include "app/session/sparse_choice.h"
#include "app/texts/device_command_texts.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/dialogs/dialog_frame.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

// The caption is fixed at creation and does not follow a change of language.
QCheckBox* Check(const char* caption, const char* objectName, bool ticked, QWidget* parent) {
  auto* box = new QCheckBox(Caption(caption), parent);
  box->setObjectName(objectName);
  box->setChecked(ticked);
  return box;
}

// Starts with no caption; SetTextFollowing sets it and keeps it in the current language.
QCheckBox* Check(const text::Text& caption, const char* objectName, bool ticked, QWidget* parent) {
  QCheckBox* box = Check("", objectName, ticked, parent);
  SetTextFollowing(box, caption);
  return box;
}

}  // namespace

FrmSetAutoExecOption::FrmSetAutoExecOption(app::Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName("FrmSetAutoExecOption");
  setWindowTitle(Caption(text::Tr(app::kAutoExecOptionsCaption)));
  setModal(true);
  const app::AutoExecOptionsForm form = app::OpenAutoExecOptionsForm(session.autoExec);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  FollowLanguage(frame, [frame] { frame->setTitle(Caption(kPleaseChooseCaption)); });
  auto* columns = new QHBoxLayout(frame);
  auto* steps = new QVBoxLayout;
  chkReadDeviceSignature_ =
      Check(kCheckSignatureCaption, "ChkReadDeviceSignature", form.ChkReadDeviceSignature, frame);
  chkEraseChip_ = Check(kEraseStepCaption, "ChkEraseChip", form.ChkEraseChip, frame);
  chkCheckBank_ = Check(kBlankStepCaption, "ChkCheckBank", form.ChkCheckBank, frame);
  chkProgramCode_ = Check(kProgramStepCaption, "ChkProgramCode", form.ChkProgramCode, frame);
  chkVerifyCode_ = Check(kVerifyStepCaption, "ChkVerifyCode", form.ChkVerifyCode, frame);
  for (QCheckBox* box :
       {chkReadDeviceSignature_, chkEraseChip_, chkCheckBank_, chkProgramCode_, chkVerifyCode_}) {
    steps->addWidget(box);
  }
  steps->addStretch(1);
  columns->addLayout(steps);

  auto* lockColumn = new QVBoxLayout;
  chkLockBits_ = Check(kLockStepCaption, "ChkLockBits", form.ChkLockBits, frame);
  lockColumn->addWidget(chkLockBits_);
  auto* levelFrame = new QGroupBox(frame);
  FollowLanguage(levelFrame,
                 [levelFrame] { levelFrame->setTitle(Caption(kLockLevelFrameCaption)); });
  auto* levelLayout = new QVBoxLayout(levelFrame);
  levels_ = new QButtonGroup(this);
  // Button ids are the levels 1 to 3; this dialog has no button for level 0.
  for (int level = 1; level <= 3; ++level) {
    auto* option = new QRadioButton(levelFrame);
    FollowLanguage(option, [option, level] {
      option->setText(Caption(kLockLevelOption, {std::to_string(level)}));
    });
    option->setObjectName(QStringLiteral("OptLevel%1").arg(level));
    levels_->addButton(option, level);
    levelLayout->addWidget(option);
  }
  // A selected level of 0 leaves all three levels clear.
  if (form.selectedLevel != 0) levels_->button(form.selectedLevel)->setChecked(true);
  lockColumn->addWidget(levelFrame);
  lockColumn->addStretch(1);
  columns->addLayout(lockColumn);
  layout->addWidget(frame);
  // Translated once, when the dialog is built, unlike the step captions above.
  chkSparseTransfer_ = Check(text::Tr(app::kSparseTransferCaption).c_str(), "ChkSparseTransfer",
                             session.sparseTransfer, this);
  layout->addWidget(chkSparseTransfer_);

  QPushButton* ok = AddOkCancelRow(*this, *layout, "CmdOk", "CmdCancel");
  FixDialogFrame(*this);

  // Run once here, so the levels' enabled state matches the lock box's opening tick.
  FollowLockBits();
  // clicked comes only from the user, so the levels follow each change made by hand.
  connect(chkLockBits_, &QCheckBox::clicked, this, &FrmSetAutoExecOption::FollowLockBits);
  connect(ok, &QPushButton::clicked, this, &FrmSetAutoExecOption::Confirm);
}

void FrmSetAutoExecOption::FollowLockBits() {
  for (QAbstractButton* option : levels_->buttons()) option->setEnabled(chkLockBits_->isChecked());
}

void FrmSetAutoExecOption::Confirm() {
  app::AutoExecOptionsForm form;
  form.ChkReadDeviceSignature = chkReadDeviceSignature_->isChecked();
  form.ChkEraseChip = chkEraseChip_->isChecked();
  form.ChkCheckBank = chkCheckBank_->isChecked();
  form.ChkProgramCode = chkProgramCode_->isChecked();
  form.ChkVerifyCode = chkVerifyCode_->isChecked();
  form.ChkLockBits = chkLockBits_->isChecked();
  // checkedId is -1 when no level is checked, and that is stored as 0.
  form.selectedLevel = std::max(levels_->checkedId(), 0);
  app::ConfirmAutoExecOptionsForm(form, session_.autoExec);
  // SetSparseTransfer is called only when the tick differs from the session's value.
  if (chkSparseTransfer_->isChecked() != session_.sparseTransfer) {
    app::SetSparseTransfer(session_, chkSparseTransfer_->isChecked());
  }
  accept();
}

}  // namespace corvane::gui
