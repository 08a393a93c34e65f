/*
 * Builds two modal start-up dialogs. FrmStart offers three ways on after a failed on-line test:
 * its first button accepts at once, the second runs app::ConfigureSystem and leaves the dialog
 * open, and the third reruns app::RetryOnLineTest and accepts only on a pass. Around either long
 * call SetBusy greys all three buttons and sets busy_, which reject() checks, so neither Escape
 * nor the close box ends the dialog while a call runs. FrmStartNotice starts with a bold testing
 * line, and ShowFailure swaps it for a hidden red notice and an OK button that accepts.
 */
#include "gui/dialogs/frm_start.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/frm_start_model.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/common/qt_text.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

constexpr double kNoticePointSize = 13.8;

// autoDefault is off, so moving focus between the buttons does not move Enter's target; the
// constructor picks the default button itself.
QPushButton* Button(const char* caption, const char* objectName, QWidget* parent) {
  auto* button = new QPushButton(Caption(caption), parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

FrmStart::FrmStart(app::Session& session, app::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs) {
  setObjectName("FrmStart");
  setWindowTitle(Caption(text::Tr(app::kOnLineCaption)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  // Two lines, broken after the blanks: word wrap would break Chinese text between any two
  // characters, in the middle of a word.
  const QString notice = Caption(text::Tr(app::kOnLineFailedText));
  // Splits after the last blank and keeps the blank at the end of the first line: "ab cd" gives
  // index 2, so left(3) is "ab " and mid(3) is "cd". With no blank lastIndexOf gives -1,
  // secondLine is 0, and the first line comes out empty.
  const qsizetype secondLine = notice.lastIndexOf(QLatin1Char(' ')) + 1;
  auto* lblErrDisp =
      new QLabel(notice.left(secondLine) + QLatin1Char('\n') + notice.mid(secondLine), this);
  lblErrDisp->setObjectName("lblErrDisp");
  lblErrDisp->setTextFormat(Qt::PlainText);
  QFont noticeFont = lblErrDisp->font();
  noticeFont.setPointSizeF(kNoticePointSize);
  lblErrDisp->setFont(noticeFont);
  layout->addWidget(lblErrDisp, 0, Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout;
  cmdOnLineOK_ = Button(text::Tr(app::kOnLineOkCaption).c_str(), "CmdOnLineOK", this);
  cmdSetup_ = Button(text::Tr(app::kOnLineSetupCaption).c_str(), "CmdSetup", this);
  cmdOnLineRetry_ = Button(text::Tr(app::kOnLineRetryCaption).c_str(), "CmdOnLineRetry", this);
  buttons->addWidget(cmdOnLineOK_);
  buttons->addWidget(cmdSetup_);
  buttons->addWidget(cmdOnLineRetry_);
  layout->addLayout(buttons);
  FixDialogFrame(*this);

  cmdOnLineOK_->setDefault(true);  // Enter goes on, as the button on the left says
  connect(cmdOnLineOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSetup_, &QPushButton::clicked, this, &FrmStart::Setup);
  connect(cmdOnLineRetry_, &QPushButton::clicked, this, &FrmStart::Retry);
}

void FrmStart::SetBusy(bool busy) {
  busy_ = busy;
  for (QPushButton* button : {cmdOnLineOK_, cmdSetup_, cmdOnLineRetry_}) button->setEnabled(!busy);
}

void FrmStart::Retry() {
  // The test pumps events while it waits; a second click must not start a second exchange.
  SetBusy(true);
  const bool passed = app::RetryOnLineTest(session_);
  SetBusy(false);
  // A failed retry leaves the dialog open with its buttons enabled again, for another choice.
  if (passed) accept();
}

void FrmStart::Setup() {
  SetBusy(true);
  // Set-up does not close the dialog; going on or retrying afterwards is left to the other two
  // buttons.
  app::ConfigureSystem(session_, dialogs_);
  SetBusy(false);
}

void FrmStart::reject() {
  // busy_ is true only between the two SetBusy calls in Retry or Setup.
  if (!busy_) QDialog::reject();
}

FrmStartNotice::FrmStartNotice(QWidget* parent) : QDialog(parent) {
  setObjectName("FrmStart");
  setWindowTitle(Caption(text::Tr(app::kOnLineCaption)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  lblSysInfo_ = new QLabel(Caption(text::Tr(app::kOnLineTestingText)), this);
  lblSysInfo_->setObjectName("LblSysInfo");
  QFont testingFont = lblSysInfo_->font();
  testingFont.setPointSize(15);
  testingFont.setBold(true);
  lblSysInfo_->setFont(testingFont);
  layout->addWidget(lblSysInfo_, 0, Qt::AlignHCenter);

  lblErrDisp_ = new QLabel(Caption(text::Tr(app::kOnLineNoticeText)), this);
  lblErrDisp_->setObjectName("lblErrDisp");
  QFont noticeFont = lblErrDisp_->font();
  noticeFont.setPointSizeF(kNoticePointSize);
  lblErrDisp_->setFont(noticeFont);
  QPalette red = lblErrDisp_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblErrDisp_->setPalette(red);
  // Hidden until ShowFailure, so the testing line shows alone first.
  lblErrDisp_->hide();
  layout->addWidget(lblErrDisp_, 0, Qt::AlignHCenter);

  cmdCheckErr_ = new QPushButton(Caption(text::Tr(app::kOkCaption)), this);
  cmdCheckErr_->setObjectName("CmdCheckErr");
  cmdCheckErr_->hide();
  layout->addWidget(cmdCheckErr_, 0, Qt::AlignHCenter);
  FixDialogFrame(*this);

  connect(cmdCheckErr_, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmStartNotice::ShowFailure() {
  lblSysInfo_->hide();
  lblErrDisp_->show();
  cmdCheckErr_->show();
  // From here Enter presses the OK button, which accepts.
  cmdCheckErr_->setDefault(true);
}

}  // namespace corvane::gui
