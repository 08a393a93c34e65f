// The main window as the core's view: what a command shows and asks.

#include "gui/windows/frm_main.h"

#include <QApplication>
#include <QByteArray>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <algorithm>
#include <utility>

#include "app/commands/sparse_transfer.h"
#include "app/dialogs/frm_port_map_model.h"
#include "app/reports/operation_log.h"
#include "app/session/device_setup.h"
#include "app/session/file_history.h"
#include "app/session/own_settings.h"
#include "app/session/session.h"
#include "app/session/startup.h"
#include "app/texts/device_command_texts.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/menu_texts.h"
#include "gui/common/message_box.h"
#include "gui/common/qt_text.h"
#include "gui/widgets/operation_log_widget.h"
#include "gui/widgets/sys_info_label.h"
#include "gui/windows/frm_gang.h"
#include "gui/windows/frm_production.h"
#include "gui/windows/window_habits.h"
#include "platform/timing.h"
#include "text/text.h"

namespace corvane::gui {

using app::Command;
using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;

namespace {

// The answer that ends a command, for boxes asked after the window has closed.
MessageAnswer StoppingAnswer(MessageButtons buttons) {
  // Each button set maps to one answer it offers. The existing comment names that answer as the
  // one that ends a command. For example, YesNoCancel and CancelTryAgainContinue both give Cancel,
  // and AbortRetryIgnore gives Abort.
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::Yes;
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::AbortRetryIgnore:
      return MessageAnswer::Abort;
    case MessageButtons::CancelTryAgainContinue:
      return MessageAnswer::Cancel;
  }
  // Reached only for a value that none of the cases above names; Ok is the fallback.
  return MessageAnswer::Ok;
}

}  // namespace

// While a modal dialog is open, such as the production view, it becomes the parent of boxes and
// file dialogs. A question asked during a chip then stacks above that dialog rather than under it.
// Otherwise the main window is the parent.
QWidget* FrmMain::BoxOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return this;
}

// An unchanged text returns early, so repeated calls from tight loops cost no repaint. repaint()
// draws at once, unlike update(), which waits for the event loop.
void FrmMain::SetLabelText(QLabel* label, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  // Long loops do not pump events: show the change now.
  if (label->isVisible()) label->repaint();
}

// Any operation line clears greetingShown_, whatever the text.
void FrmMain::SetOperationLine(const std::string& text) {
  greetingShown_ = false;
  SetLabelText(lblOperationInfoDisp_, DisplayText(text));
}

// Once Exiting() holds, no box is shown at all. The command gets the answer from StoppingAnswer,
// as if the user had picked it.
MessageAnswer FrmMain::ShowMessage(const platform::MessageRequest& request) {
  if (Exiting()) return StoppingAnswer(request.buttons);
  return RunMessageBox(request, BoxOwner());
}

// The transfer timer starts only when a session exists. It is given the current clock in
// milliseconds and the same maximum as the bar. Value and ratio are reset so that a previous run's
// numbers never show on the new bar.
void FrmMain::ProgressStart(int maximum) {
  if (session_ != nullptr) transferTime_.Start(session_->machine.timing.clock.NowMs(), maximum);
  progressTime_->clear();
  progressTime_->show();
  progressBar_->setRange(0, maximum);
  progressBar_->setValue(0);
  progressRatio_->setText(QStringLiteral("0%"));
  progressPrompt_->show();
  progressBar_->show();
  progressRatio_->show();
  progressPrompt_->repaint();
  progressBar_->repaint();
  progressRatio_->repaint();
}

// value is the bar position in 0..maximum. The caller gives percent separately and this method
// does not compute it: value 512 with percent 25 shows "25%". The time text comes from
// transferTime_, given the current clock and value.
void FrmMain::ProgressStep(int value, int percent) {
  progressBar_->setValue(value);
  SetLabelText(progressRatio_, QString::number(percent) + QLatin1Char('%'));
  if (session_ != nullptr) {
    SetLabelText(progressTime_,
                 Caption(transferTime_.Text(session_->machine.timing.clock.NowMs(), value)));
  }
}

// With showFull, "100%" is painted while the label is still visible, just before all four progress
// widgets hide. ProgressStart resets the ratio to "0%" next time anyway.
void FrmMain::ProgressFinish(bool showFull) {
  if (showFull) SetLabelText(progressRatio_, QStringLiteral("100%"));
  progressPrompt_->hide();
  progressBar_->hide();
  progressRatio_->hide();
  progressTime_->hide();
}

// The spinner shares lblVerifyCountDisp_ with the pass number. HideSpinner puts the pass number
// back instead of always hiding the label.
void FrmMain::SetSpinner(const std::string& text) {
  lblVerifyCountDisp_->show();
  SetLabelText(lblVerifyCountDisp_, DisplayText(text));
}

// An empty passNumber_ hides the label. Otherwise the stored pass number replaces the spinner
// text.
void FrmMain::HideSpinner() {
  if (passNumber_.isEmpty()) {
    lblVerifyCountDisp_->hide();
    return;
  }
  SetLabelText(lblVerifyCountDisp_, passNumber_);
}

// The converted text is kept in passNumber_ so that HideSpinner can restore it after a spinner has
// used the same label.
void FrmMain::SetPassNumber(const std::string& text) {
  passNumber_ = DisplayText(text);
  if (passNumber_.isEmpty()) {
    lblVerifyCountDisp_->hide();
    return;
  }
  lblVerifyCountDisp_->show();
  SetLabelText(lblVerifyCountDisp_, passNumber_);
}

void FrmMain::SetPortLabel(const std::string& text) {
  SetLabelText(lblPrintPortNo_, DisplayText(text));
}

// The final return covers any value that the switch does not name, and uses the Default grey.
QColor FrmMain::ColourOf(DeviceLabelColour colour) {
  switch (colour) {
    case DeviceLabelColour::Default:
      return QColor(224, 224, 224);
    case DeviceLabelColour::Yellow:
      return QColor(255, 255, 0);
    // A blue that stays readable on the label's dark ground.
    case DeviceLabelColour::Blue:
      return QColor(51, 153, 255);
  }
  return QColor(224, 224, 224);
}

// The palette is set, and the label updated, only when the colour actually changes. The text then
// goes through SetLabelText, which skips an unchanged text.
void FrmMain::SetDeviceLabel(const std::string& text, DeviceLabelColour colour) {
  QPalette palette = lblDeviceName_->palette();
  const QColor wanted = ColourOf(colour);
  if (palette.color(QPalette::WindowText) != wanted) {
    palette.setColor(QPalette::WindowText, wanted);
    lblDeviceName_->setPalette(palette);
    lblDeviceName_->update();
  }
  SetLabelText(lblDeviceName_, DisplayText(text));
}

void FrmMain::SetSysInformation(const std::string& text) {
  lblSysInformationDisp_->SetLines(DisplayText(text));
  if (lblSysInformationDisp_->isVisible()) lblSysInformationDisp_->repaint();
}

// richDump_ is used when it exists, otherwise plainDump_. One of the two must be non-null, and
// DumpText reads from the same choice.
void FrmMain::SetDumpText(const std::string& text) {
  const QString shown = DisplayText(text);
  if (richDump_ != nullptr) {
    richDump_->setPlainText(shown);
  } else {
    plainDump_->setPlainText(shown);
  }
}

void FrmMain::SetSysInformationTip(const std::string& text) {
  lblSysInformationDisp_->SetNote(DisplayText(text));
}

// The operation log keeps the note; the window shows none.
void FrmMain::AddLogNote(const std::string&) {}

QString FrmMain::DumpText() const {
  return richDump_ != nullptr ? richDump_->toPlainText() : plainDump_->toPlainText();
}

// Returns nullopt when exiting or when the dialog is cancelled. An accepted empty field gives an
// empty string, not nullopt.
std::optional<std::string> FrmMain::AskText(const std::string& prompt, const std::string& title,
                                            const std::string& preset) {
  if (Exiting()) return std::nullopt;
  QInputDialog dialog(BoxOwner());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(Caption(title));
  // The label would take "&" as a shortcut marker: "&H" must show as written.
  dialog.setLabelText(DisplayText(prompt).replace(QLatin1Char('&'), QStringLiteral("&&")));
  dialog.setTextValue(Caption(preset));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return CoreText(dialog.textValue());
}

// The dialog opens in the session's last folder. Without a session the folder is empty and Qt
// picks the start folder. A cancelled dialog returns an empty path, which becomes nullopt.
std::optional<std::string> FrmMain::AskOpenFileName(const std::string& title,
                                                    const std::string& filter) {
  if (Exiting()) return std::nullopt;
  const QString folder = session_ != nullptr ? Caption(app::LastFolder(*session_)) : QString();
  const QString path =
      QFileDialog::getOpenFileName(BoxOwner(), Caption(title), folder, Caption(filter));
  if (path.isEmpty()) return std::nullopt;
  return CoreText(path);
}

// Returns the chosen file together with the offset field's raw text, unparsed. The placeholder
// "0x0000" is only a hint: an untouched field gives an empty string.
std::optional<platform::OpenFileChoice> FrmMain::AskOpenFile(const std::string& title,
                                                             const std::string& filter,
                                                             const std::string& offsetLabel) {
  if (Exiting()) return std::nullopt;
  const QString folder = session_ != nullptr ? Caption(app::LastFolder(*session_)) : QString();
  QFileDialog dialog(BoxOwner(), Caption(title), folder, Caption(filter));
  dialog.setObjectName("OpenFileDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt's own dialog, since a desktop's native one takes no extra field.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* offset = new QLineEdit(&dialog);
  offset->setObjectName("TxtOpenOffset");
  offset->setPlaceholderText(QStringLiteral("0x0000"));
  // The extra row is added only when Qt's dialog uses a QGridLayout. Otherwise the field is never
  // placed, and its text stays empty.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(Caption(offsetLabel), &dialog), row, 0);
    grid->addWidget(offset, row, 1);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return platform::OpenFileChoice{CoreText(dialog.selectedFiles().front()),
                                  CoreText(offset->text())};
}

}  // namespace corvane::gui
