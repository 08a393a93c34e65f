/*
 * Port options dialog: one tab whose page holds a radio button per serial port, each disabled
 * until the model's probe says it can be chosen. The model owns the choice. ShowPorts reloads it
 * and copies the enabled state, tool tip and selection onto the buttons, and Confirm passes the
 * checked port back and closes only if the model accepts it. When a Dialogs pointer is given, an
 * extra button opens the port mapping dialog and probes again once it closes.
 */
#include "gui/dialogs/frm_option.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/dialogs/dialogs.h"
#include "app/dialogs/frm_port_map_model.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "text/text.h"

namespace corvane::gui {

FrmOption::FrmOption(app::Session& session, QWidget* parent, app::Dialogs* dialogs)
    : QDialog(parent), session_(session), dialogs_(dialogs), model_(session) {
  setObjectName("FrmOption");
  setWindowTitle(Caption(text::Tr(app::kPortOptionsCaption)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  tbsOptions_ = new QTabBar(this);
  tbsOptions_->setObjectName("tbsOptions");
  const int tab = tbsOptions_->addTab(Caption(text::Tr(app::kPortTabCaption)));
  tbsOptions_->setTabToolTip(tab, Caption(text::Tr(app::kPortTabToolTip)));
  // The tab's data holds its stable key; its caption and tool tip are translated.
  tbsOptions_->setTabData(tab, Caption(app::kPortTabKey));
  layout->addWidget(tbsOptions_);

  pages_ = new QStackedWidget(this);
  auto* page = new QWidget(pages_);
  page->setObjectName("picOptions0");
  auto* pageLayout = new QVBoxLayout(page);
  auto* frame = new QGroupBox(Caption(text::Tr(app::kSelectPortFrameCaption)), page);
  frame->setObjectName("FraSelectPort");
  auto* grid = new QGridLayout(frame);
  // Button ids are the port numbers 1 to kPortOptionCount, so ShowPorts and Confirm can look
  // buttons up by port.
  ports_ = new QButtonGroup(this);
  for (int p = 1; p <= app::kPortOptionCount; ++p) {
    auto* option = new QRadioButton(Caption(app::PortOptionCaption(p)), frame);
    option->setObjectName(QStringLiteral("OptionCom%1").arg(p));
    // Stays disabled until ShowPorts learns from the probe whether this port can be opened.
    option->setEnabled(false);
    ports_->addButton(option, p);
    // Com1 to Com4 on the left, Com5 to Com8 on the right.
    grid->addWidget(option, (p - 1) % 4, (p - 1) / 4);
  }
  pageLayout->addWidget(frame);
  pages_->addWidget(page);
  layout->addWidget(pages_);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(this);
  SetTextFollowing(ok, kOkCaption);
  ok->setObjectName("CmdOK");
  auto* cancel = new QPushButton(this);
  SetTextFollowing(cancel, kCancelCaption);
  cancel->setObjectName("CmdCancel");
  auto* apply = new QPushButton(this);
  SetTextFollowing(apply, kApplyCaption);
  apply->setObjectName("CmdApply");
  // Auto-default is off on all three, so focus never moves Enter away from OK.
  for (QPushButton* button : {ok, cancel, apply}) button->setAutoDefault(false);
  ok->setDefault(true);  // Enter confirms the port chosen
  // The mapping button exists only with a Dialogs pointer, which is what lets MapPorts dereference
  // dialogs_ without a check.
  if (dialogs_ != nullptr) {
    auto* mapping = new QPushButton(Caption(text::Tr(app::kPortMappingMenuText)), this);
    mapping->setObjectName("CmdPortMapping");
    mapping->setAutoDefault(false);
    buttons->addWidget(mapping);
    connect(mapping, &QPushButton::clicked, this, &FrmOption::MapPorts);
  }
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  layout->addLayout(buttons);
  FixDialogFrame(*this);

  connect(ok, &QPushButton::clicked, this, &FrmOption::Confirm);
  // Apply runs the same Confirm as OK, so it also closes the dialog once the model accepts.
  connect(apply, &QPushButton::clicked, this, &FrmOption::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(tbsOptions_, &QTabBar::currentChanged, this, &FrmOption::ShowTab);
  // Control+Tab reaches the dialog whichever control has the focus.
  auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(nextTab, &QShortcut::activated, this, &FrmOption::NextTab);

  // Probes in the constructor, so the buttons are already correct when the dialog first appears.
  ShowPorts();
}

void FrmOption::ShowPorts() {
  model_.Load();
  for (int p = 1; p <= app::kPortOptionCount; ++p) {
    ports_->button(p)->setEnabled(model_.OptionEnabled(p));
    ports_->button(p)->setToolTip(Caption(model_.ToolTipOf(p)));
  }
  // A selected port of 0 means none, and every button is left unchecked.
  if (model_.SelectedPort() != 0) ports_->button(model_.SelectedPort())->setChecked(true);
}

void FrmOption::MapPorts() {
  // The mapping can change which ports open, so ShowPorts probes again afterwards.
  dialogs_->ShowPortMapping(session_);
  ShowPorts();
}

void FrmOption::Confirm() {
  const int checked = ports_->checkedId();
  // checkedId is -1 when no button is checked; the model receives 0 for that case.
  model_.SelectPort(checked > 0 ? checked : 0);
  if (model_.Confirm()) accept();
}

void FrmOption::ShowTab(int index) {
  // Only the page at the tab's index is enabled; an index of -1 disables every page and leaves the
  // current one in place.
  for (int i = 0; i < pages_->count(); ++i) pages_->widget(i)->setEnabled(i == index);
  if (index >= 0 && index < pages_->count()) pages_->setCurrentIndex(index);
}

void FrmOption::NextTab() {
  const int count = tbsOptions_->count();
  // Wraps to the first tab: with three tabs, index 2 goes to (2 + 1) % 3 = 0, and a single tab
  // stays where it is.
  if (count > 0) tbsOptions_->setCurrentIndex((tbsOptions_->currentIndex() + 1) % count);
}

void FrmOption::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* shown = screen()) {
    // Centred on the screen's available area each time it is shown, after the base handler has run
    // so the dialog's size is final.
    move(shown->availableGeometry().center() - rect().center());
  }
}

}  // namespace corvane::gui
