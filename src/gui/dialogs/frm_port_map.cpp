/*
 * Port mapping dialog: a read-only table with one row per mapped port number, an editable box
 * listing the devices found, and a button that restores a number's default. Selecting a row puts
 * its path in the box. Picking a device, finishing an edit or restoring changes the model for the
 * selected number, then redraws that row and the selection. The model holds every change until
 * Confirm commits it. The constructor loads the devices before the dialog is shown and selects the
 * row of the port open now.
 */
#include "gui/dialogs/frm_port_map.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "app/reports/port_report.h"
#include "app/session/session.h"
#include "gui/common/qt_text.h"
#include "gui/dialogs/dialog_frame.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

// Column order must match the headers and the cells array built in ShowRow.
enum Column { kPortColumn, kDeviceColumn, kSourceColumn, kStateColumn, kDetailsColumn };

// Shows the mapped path, followed by the device it leads to when that is known and differs from
// the path.
QString DeviceText(const app::PortRow& row) {
  QString text = Caption(row.mapping.path);
  if (!row.status.devicePath.empty() && row.status.devicePath != row.mapping.path) {
    text += QStringLiteral(" → ") + Caption(row.status.devicePath);
  }
  return text;
}

}  // namespace

FrmPortMap::FrmPortMap(app::Session& session, platform::SerialPortFinder& finder, QWidget* parent)
    : QDialog(parent), model_(session, finder) {
  setObjectName("FrmPortMap");
  setWindowTitle(Caption(text::Tr(app::kPortMappingCaption)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  // Row index is the port number minus one throughout the dialog.
  ports_ = new QTableWidget(app::kMappedPortCount, int(std::size(app::kPortMappingHeaders)), this);
  ports_->setObjectName("TblPorts");
  QStringList headers;
  for (const text::Text& header : app::kPortMappingHeaders) headers << Caption(text::Tr(header));
  ports_->setHorizontalHeaderLabels(headers);
  ports_->verticalHeader()->hide();
  ports_->setSelectionBehavior(QAbstractItemView::SelectRows);
  ports_->setSelectionMode(QAbstractItemView::SingleSelection);
  ports_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ports_->horizontalHeader()->setStretchLastSection(true);
  ports_->horizontalHeader()->setMinimumSectionSize(60);
  // No scroll bars: FitTable sizes the table to hold every row and column at once.
  ports_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ports_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(ports_);

  auto* choice = new QHBoxLayout;
  auto* prompt = new QLabel(Caption(text::Tr(app::kMapToDeviceText)), this);
  choice->addWidget(prompt);
  device_ = new QComboBox(this);
  device_->setObjectName("CmbDevice");
  device_->setEditable(true);
  // Typed paths are not added to the list, so item indices keep matching model_.Devices(), which
  // is what ChooseDevice passes on.
  device_->setInsertPolicy(QComboBox::NoInsert);
  device_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  prompt->setBuddy(device_);
  choice->addWidget(device_, 1);
  auto* restore = new QPushButton(Caption(text::Tr(app::kRestoreDefaultText)), this);
  restore->setObjectName("CmdDefault");
  restore->setAutoDefault(false);
  choice->addWidget(restore);
  layout->addLayout(choice);

  note_ = new QLabel(this);
  note_->setObjectName("LblEnvironmentNote");
  note_->setStyleSheet(QStringLiteral("color: #b00000"));
  note_->hide();
  layout->addWidget(note_);

  QPushButton* ok = AddOkCancelRow(*this, *layout, "CmdOK", "CmdCancel");
  ok->setAutoDefault(false);
  ok->setDefault(false);  // Enter in the path box maps the number, it does not close the dialog
  FixDialogFrame(*this);

  model_.Load();
  for (const platform::SerialDevice& device : model_.Devices()) {
    // Each item shows the device's saved name; its tool tip holds the device's details.
    device_->addItem(Caption(app::PortMappingDialog::SavedName(device)));
    device_->setItemData(device_->count() - 1, Caption(app::DeviceDetails(device)),
                         Qt::ToolTipRole);
  }
  for (int p = 1; p <= app::kMappedPortCount; ++p) ShowRow(p);
  FitTable();

  connect(ports_, &QTableWidget::itemSelectionChanged, this, &FrmPortMap::ShowSelection);
  connect(device_, &QComboBox::activated, this, &FrmPortMap::ChooseDevice);
  connect(device_->lineEdit(), &QLineEdit::editingFinished, this, &FrmPortMap::TypePath);
  connect(restore, &QPushButton::clicked, this, &FrmPortMap::RestoreDefault);
  connect(ok, &QPushButton::clicked, this, &FrmPortMap::Confirm);

  const int open = session.commPort.CurrentCommPort();
  // A current port outside 1 to kMappedPortCount selects the first row.
  ports_->selectRow(open >= 1 && open <= app::kMappedPortCount ? open - 1 : 0);
}

void FrmPortMap::FitTable() {
  // All eight numbers in view at once; a long by-id name widens the dialog up to a limit.
  ports_->horizontalHeader()->setStretchLastSection(false);
  ports_->resizeColumnsToContents();
  // The details column is at least 200 pixels wide even when its texts are shorter.
  ports_->setColumnWidth(kDetailsColumn, std::max(ports_->columnWidth(kDetailsColumn), 200));
  ports_->horizontalHeader()->setStretchLastSection(true);
  ports_->resizeRowsToContents();
  const int frame = 2 * ports_->frameWidth();
  int width = frame;
  for (int column = 0; column < ports_->columnCount(); ++column) {
    width += ports_->columnWidth(column);
  }
  int height = frame + ports_->horizontalHeader()->sizeHint().height();
  for (int row = 0; row < ports_->rowCount(); ++row) height += ports_->rowHeight(row);
  // Beyond the limit the cells are cut short; each cell's tool tip holds its whole text.
  ports_->setFixedSize(std::clamp(width + 4, 720, 1180), height);
}

int FrmPortMap::SelectedPort() const {
  // currentRow is -1 with nothing selected, which gives 0, and every handler returns early on 0.
  return ports_->currentRow() + 1;
}

void FrmPortMap::ShowRow(int portNumber) {
  const app::PortRow& row = model_.Row(portNumber);
  const QString cells[] = {
      QStringLiteral("Com%1").arg(portNumber),
      DeviceText(row),
      Caption(app::PortSourceText(row.mapping.source, portNumber)),
      Caption(app::PortStateText(row.status)),
      Caption(app::PortDetails(row)),
  };
  for (int column = 0; column < int(std::size(cells)); ++column) {
    auto* item = new QTableWidgetItem(cells[column]);
    item->setToolTip(cells[column]);
    // Replaces all five cells of the row; the table takes ownership of the new items.
    ports_->setItem(portNumber - 1, column, item);
  }
}

void FrmPortMap::ShowSelection() {
  const int p = SelectedPort();
  if (p < 1) return;
  // The box shows the mapped path, not the device's saved name.
  device_->setEditText(Caption(model_.Row(p).mapping.path));
  const std::string note = model_.EnvironmentNote(p);
  note_->setText(Caption(note));
  // The note is hidden when the model has nothing to say about this number.
  note_->setVisible(!note.empty());
}

void FrmPortMap::ChooseDevice(int index) {
  const int p = SelectedPort();
  // An index of -1 comes when the box has no current item and changes nothing.
  if (p < 1 || index < 0) return;
  model_.MapToDevice(p, static_cast<std::size_t>(index));
  ShowRow(p);
  ShowSelection();
}

void FrmPortMap::TypePath() {
  const int p = SelectedPort();
  if (p < 1) return;
  const std::string typed = CoreText(device_->currentText());
  // Text equal to the current path is ignored, so leaving the box after a selection or a pick
  // remaps nothing.
  if (typed == model_.Row(p).mapping.path) return;
  model_.MapToPath(p, typed);
  ShowRow(p);
  ShowSelection();
}

void FrmPortMap::RestoreDefault() {
  const int p = SelectedPort();
  if (p < 1) return;
  model_.MapToDefault(p);
  ShowRow(p);
  ShowSelection();
}

void FrmPortMap::Confirm() {
  TypePath();  // a path typed but not yet entered counts
  model_.Confirm();
  // Closes with acceptance whatever the model's Confirm returns.
  accept();
}

}  // namespace corvane::gui
