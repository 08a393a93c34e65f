/*
 * Device selection dialog: three editable lists for class, maker and name, filled from the model.
 * Open loads the model's state and ShowLists fills all three lists. A user's pick in the class or
 * maker list goes to the model's click handler, after which only the name list is refilled.
 * Confirm hands whatever text is in the name box to the model, so a typed name counts as well as a
 * picked one.
 */
#include "gui/dialogs/frm_select_device.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/device_texts.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

// Entries are never inserted from typing, so each list's indices stay those of the model's
// entries.
QComboBox* EditableList(const char* objectName, const char* initialText, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  list->setMinimumWidth(140);
  // This text shows until the model's entries replace it in ShowLists.
  list->setEditText(Caption(initialText));
  return list;
}

void Fill(QComboBox* list, const std::vector<std::string>& entries, int position) {
  // Cleared first, so a refill replaces the old entries instead of adding to them.
  list->clear();
  for (const std::string& entry : entries) list->addItem(Caption(entry));
  list->setCurrentIndex(position);
  // A negative position leaves no entry chosen and an empty box.
  if (position < 0) list->setEditText(QString());
}

}  // namespace

FrmSelectDevice::FrmSelectDevice(app::Session& session, QWidget* parent)
    : QDialog(parent), model_(session) {
  setObjectName("FrmSelectDevice");
  setWindowTitle(Caption(text::Tr(app::kSelectDeviceCaption)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* lists = new QGridLayout;
  int column = 0;
  // Each heading sits in row 0 above its list in the same column, 0 to 2.
  for (const text::Text& heading : {kDeviceClassCaption, kMakerCaption, kDeviceNameCaption}) {
    auto* label = new QLabel(this);
    SetTextFollowing(label, heading);
    lists->addWidget(label, 0, column++);
  }
  cmbDeviceTypeID_ = EditableList("CmbDeviceTypeID", text::Tr(devices::kMicrocontrollerText).c_str(), this);
  cmbManufacturID_ = EditableList("CmbManufacturID", app::kInitialManufactureText, this);
  cmbDeviceNameID_ = EditableList("CmbDeviceNameID", app::kInitialDeviceNameText, this);
  // Without a completer, a typed name is not completed to a listed one.
  cmbDeviceNameID_->setCompleter(nullptr);
  lists->addWidget(cmbDeviceTypeID_, 1, 0);
  lists->addWidget(cmbManufacturID_, 1, 1);
  lists->addWidget(cmbDeviceNameID_, 1, 2);
  layout->addLayout(lists);

  QPushButton* ok = AddOkCancelRow(*this, *layout, "CmdOK", "CmdCancel");
  FixDialogFrame(*this);

  // A user's pick in a list runs its click handler; setting a selection from here does not.
  connect(cmbDeviceTypeID_, &QComboBox::activated, this, [this](int position) {
    model_.ClickDeviceType(position);
    ShowDeviceNames();
  });
  connect(cmbManufacturID_, &QComboBox::activated, this, [this](int position) {
    model_.ClickManufacture(position);
    ShowDeviceNames();
  });
  connect(ok, &QPushButton::clicked, this, &FrmSelectDevice::Confirm);

  // Open must come before ShowLists, which reads the model's entries and positions.
  model_.Open();
  ShowLists();
}

void FrmSelectDevice::ShowLists() {
  Fill(cmbDeviceTypeID_, model_.DeviceTypeEntries(), model_.DeviceTypePosition());
  Fill(cmbManufacturID_, model_.ManufactureEntries(), model_.ManufacturePosition());
  ShowDeviceNames();
}

void FrmSelectDevice::ShowDeviceNames() {
  Fill(cmbDeviceNameID_, model_.DeviceNameEntries(), model_.DeviceNamePosition());
}

void FrmSelectDevice::Confirm() {
  model_.SetDeviceNameText(CoreText(cmbDeviceNameID_->currentText()));
  model_.Confirm();
  // Closes with acceptance whatever the model's Confirm did with the name.
  accept();
}

}  // namespace corvane::gui
