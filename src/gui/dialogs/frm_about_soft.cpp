/*
 * Builds the About dialog for one edition on a grid: the icon spans the first three rows, with the
 * title, version and description beside it, then a rule, then the disclaimer with OK and System
 * Information stacked to its right. All texts come from the edition's about texts. The System
 * Information button hands the stored system access to the app layer, which reports any failure
 * through a message box on this dialog.
 */
#include "gui/dialogs/frm_about_soft.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_frame.h"
#include "gui/common/message_box.h"
#include "gui/common/qt_text.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

// Plain text, so markup characters in a catalogue entry show as written; word wrap lets the fixed
// widths set below break long lines.
QLabel* Label(const std::string& text, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(Caption(text), parent);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The edition is kept by reference, so it must outlive the dialog; StartSysInfo reads its title on
// every click.
FrmAboutSoft::FrmAboutSoft(const app::Edition& edition, app::SystemAccess system, QWidget* parent)
    : QDialog(parent), edition_(edition), system_(std::move(system)) {
  const app::AboutTexts& texts = app::AboutTextsFor(edition);
  setObjectName("FrmAboutSoft");
  setWindowTitle(Caption(texts.caption));
  setModal(true);

  auto* layout = new QGridLayout(this);
  auto* picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  // With no window icon set, the style's computer icon is used so the picture cell is never empty.
  const QIcon icon =
      windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon();
  picIcon->setPixmap(icon.pixmap(48, 48));
  layout->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);

  QLabel* lblTitle = Label(texts.title, "lblTitle", this);
  QFont titleFont = lblTitle->font();
  // 1.4 times the label's own size, so a 9 pt font becomes 12.6 pt.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  layout->addWidget(lblTitle, 0, 1);
  layout->addWidget(Label(app::VersionText(), "lblVersion", this), 1, 1);
  QLabel* lblDescription = Label(texts.description, "lblDescription", this);
  // A fixed width makes the description wrap at 380 pixels instead of widening the dialog.
  lblDescription->setFixedWidth(380);
  layout->addWidget(lblDescription, 2, 1);

  auto* line = new QFrame(this);
  line->setObjectName("Line1");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line, 3, 0, 1, 3);

  QLabel* lblDisclaimer = Label(texts.disclaimer, "lblDisclaimer", this);
  lblDisclaimer->setFixedWidth(300);
  // The disclaimer spans rows 4 and 5 and columns 0 and 1, which leaves column 2 for the two
  // buttons stacked beside it.
  layout->addWidget(lblDisclaimer, 4, 0, 2, 2);

  auto* cmdOK = new QPushButton(Caption(text::Tr(app::kOkCaption)), this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  auto* cmdSysInfo = new QPushButton(Caption(text::Tr(app::kSysInfoButtonCaption)), this);
  cmdSysInfo->setObjectName("cmdSysInfo");
  // Without auto-default, the button does not take over Enter when it gets the focus, so Enter
  // keeps pressing OK.
  cmdSysInfo->setAutoDefault(false);
  layout->addWidget(cmdOK, 4, 2);
  layout->addWidget(cmdSysInfo, 5, 2);
  // Runs after the grid is installed, because FixDialogFrame fixes the size only when a layout
  // exists.
  FixDialogFrame(*this);

  // Enter presses the default button, Escape rejects: both close the dialog.
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &FrmAboutSoft::StartSysInfo);
}

// Returns the app layer's result; the button's connection ignores it.
bool FrmAboutSoft::StartSysInfo() {
  return app::StartSysInfo(
      system_, text::Tr(edition_.title),
      [this](const platform::MessageRequest& request) { RunMessageBox(request, this); });
}

}  // namespace corvane::gui
