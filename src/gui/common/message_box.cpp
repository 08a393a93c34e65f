/*
 * Turns a platform message request into a QMessageBox and turns the click back into a platform
 * answer. The constructor converts the icon, shows the text as plain text and adds one button per
 * choice, recording each button with its answer in order. Run shows the box modally, then
 * AnswerFor maps the clicked button back, falling back to the escape button's answer. A spacer row
 * widens the box so a bold title bar can show the whole title.
 */
#include "gui/common/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

#include "gui/common/gui_texts.h"
#include "gui/common/qt_text.h"

namespace corvane::gui {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return QMessageBox::NoIcon;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
  }
  // Reached only for a value outside the enum.
  return QMessageBox::NoIcon;
}

struct ButtonChoice {
  MessageAnswer answer;
  text::Text caption;
  QMessageBox::ButtonRole role;
};

// The list order is the order the buttons appear in, and the first becomes the default:
// YesNoCancel gives Yes, No, Cancel with Yes as default. Several choices share AcceptRole, so
// answers are told apart by the recorded pairs, not by role.
std::vector<ButtonChoice> ButtonsOf(MessageButtons buttons) {
  const ButtonChoice ok{MessageAnswer::Ok, kOkCaption, QMessageBox::AcceptRole};
  const ButtonChoice yes{MessageAnswer::Yes, kYesButton, QMessageBox::YesRole};
  const ButtonChoice no{MessageAnswer::No, kNoButton, QMessageBox::NoRole};
  const ButtonChoice cancel{MessageAnswer::Cancel, kCancelCaption, QMessageBox::RejectRole};
  const ButtonChoice abort{MessageAnswer::Abort, kAbortButton, QMessageBox::RejectRole};
  const ButtonChoice retry{MessageAnswer::Retry, kRetryButton, QMessageBox::AcceptRole};
  const ButtonChoice ignore{MessageAnswer::Ignore, kIgnoreButton, QMessageBox::AcceptRole};
  const ButtonChoice tryAgain{MessageAnswer::TryAgain, kTryAgainButton, QMessageBox::AcceptRole};
  const ButtonChoice goOn{MessageAnswer::Continue, kContinueButton, QMessageBox::AcceptRole};
  switch (buttons) {
    case MessageButtons::Ok:
      return {ok};
    case MessageButtons::YesNo:
      return {yes, no};
    case MessageButtons::YesNoCancel:
      return {yes, no, cancel};
    case MessageButtons::AbortRetryIgnore:
      return {abort, retry, ignore};
    case MessageButtons::CancelTryAgainContinue:
      return {cancel, tryAgain, goOn};
  }
  return {ok};
}

// The button Escape and the close box press: Cancel where there is one, else the one that
// declines (No, Abort), else the only one.
MessageAnswer EscapeAnswerOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::AbortRetryIgnore:
      return MessageAnswer::Abort;
    case MessageButtons::CancelTryAgainContinue:
      return MessageAnswer::Cancel;
  }
  return MessageAnswer::Ok;
}

// Room a title bar takes beside its text: the window icon and three buttons.
constexpr int kTitleBarControlsWidth = 140;

// Qt sizes a box by its text, and allows for the title only by the width of its letters; a
// window manager's title bar sets it larger and bold, and cuts what does not fit.
void KeepTitleInSight(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  // Scales only a size given in points; a font sized in pixels reports a non-positive point size
  // and stays as it is.
  if (titleFont.pointSizeF() > 0) titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
  const int width =
      QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControlsWidth;
  // A zero-height spacer in a new bottom row spanning every column sets a minimum width without
  // adding visible space; a title 300 px wide asks for 440 px.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

MessageBox::MessageBox(const platform::MessageRequest& request, QWidget* parent)
    : box_(std::make_unique<QMessageBox>(parent)) {
  box_->setIcon(IconOf(request.icon));
  box_->setWindowTitle(Caption(request.title));
  // Keeps markup-like characters in the message from being read as rich text.
  box_->setTextFormat(Qt::PlainText);
  box_->setText(DisplayText(request.text));
  const MessageAnswer escape = EscapeAnswerOf(request.buttons);
  for (const ButtonChoice& kind : ButtonsOf(request.buttons)) {
    QPushButton* button = box_->addButton(Caption(kind.caption), kind.role);
    buttons_.emplace_back(button, kind.answer);
    if (kind.answer == escape) box_->setEscapeButton(button);
  }
  // ButtonsOf returns at least one choice for every case, so front() exists; addButton created it
  // as a QPushButton.
  box_->setDefaultButton(static_cast<QPushButton*>(buttons_.front().first));
  KeepTitleInSight(*box_);
}

MessageAnswer MessageBox::AnswerFor(const QAbstractButton* clicked) const {
  for (const auto& [button, answer] : buttons_) {
    if (button == clicked) return answer;
  }
  // A box closed by Escape or the close box may have no clicked button, so the escape button
  // decides.
  for (const auto& [button, answer] : buttons_) {
    if (button == box_->escapeButton()) return answer;
  }
  return buttons_.back().second;
}

MessageAnswer MessageBox::Run() {
  // exec's result is ignored; only the clicked button decides the answer.
  box_->exec();
  return AnswerFor(box_->clickedButton());
}

MessageAnswer RunMessageBox(const platform::MessageRequest& request, QWidget* parent) {
  MessageBox box(request, parent);
  return box.Run();
}

}  // namespace corvane::gui
