/*
 * Saves the window's current image, device and automatic steps as a production job file, and
 * exports a results store to CSV. SaveJobFromWindow gathers the device name, the image's CRC, the
 * sparse flag and the steps from the session. It then runs the FrmJob form, whose Fill writes the
 * name, store and serial settings into the job and checks them by reparsing. Last it asks where to
 * save and makes the image path relative to that folder. ExportResultsFromWindow picks and opens a
 * store, then ExportStore asks for the CSV path, counts the rows, exports them and reports where
 * they went.
 */
#include "gui/windows/frm_job.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>

#include "app/commands/file_commands.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/program_file.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/common/step_names.h"
#include "gui/windows/main_window_shell.h"
#include "production/chip_change.h"
#include "production/job.h"
#include "production/production_texts.h"
#include "production/serial_number.h"
#include "protocol/frame_protocol.h"
#include "text/text.h"

namespace corvane::gui {

// Every failure below ends here: an error box titled with the edition's title, with an OK button
// only.
void ShowError(app::Session& session, const std::string& text) {
  session.view().ShowMessage({text, text::Tr(session.edition.title), platform::MessageIcon::Error,
                              platform::MessageButtons::Ok});
}

namespace {

// The automatic options as job steps: the whole sequence when every step but the lock is on,
// else the steps that are on.
void StepsFromWindow(const app::Session& session, production::Job& job) {
  const app::AutoExecOptions& options = session.autoExec;
  // Only when all five of signature, erase, blank, program and verify are on does the job get the
  // single step "auto"; otherwise the lock options are not read at all.
  if (options.AutoReadSignature && options.AutoEraseChip && options.AutoCheckBlank &&
      options.AutoProgram && options.AutoVerify) {
    job.steps = {"auto"};
    // Lock bits off gives level 0, whatever AutoLockLevel holds.
    job.lockLevel = options.AutoLockBits ? options.AutoLockLevel : 0;
    return;
  }
  // The table's order is the order of the steps in the job: with only erase and program on, steps
  // becomes {"erase", "program"}.
  const std::pair<bool, const char*> words[] = {{options.AutoReadSignature, "signature"},
                                                {options.AutoEraseChip, "erase"},
                                                {options.AutoCheckBlank, "blank"},
                                                {options.AutoProgram, "program"},
                                                {options.AutoVerify, "verify"}};
  for (const auto& [on, word] : words) {
    if (on) job.steps.push_back(word);
  }
}

// A form row whose label follows the language.
void AddRow(QFormLayout& form, const text::Text& caption, QWidget* field) {
  // The label is parented to the field's parent, so the field must already have one.
  auto* label = new QLabel(field->parentWidget());
  SetTextFollowing(label, caption);
  form.addRow(label, field);
}

std::string Text(const QLineEdit* edit) {
  // Surrounding blanks are dropped, so "  12 " reads as "12" and a field of spaces counts as
  // empty.
  return edit->text().trimmed().toStdString();
}

}  // namespace

// `propose` maps a serial size to a suggested address; when it is empty the address stays 0x0000
// until typed.
FrmJob::FrmJob(const std::string& name, QWidget* parent,
               std::function<std::uint32_t(int size)> propose)
    : QDialog(parent) {
  setObjectName("FrmJob");
  SetTitleFollowing(this, kSaveJobCaption);
  setModal(true);
  auto* form = new QFormLayout(this);
  name_ = new QLineEdit(Caption(name), this);
  name_->setObjectName("TxtJobName");
  AddRow(*form, kJobNameCaption, name_);
  serialOn_ = new QCheckBox(this);
  SetTextFollowing(serialOn_, kSerialOnCaption);
  serialOn_->setObjectName("ChkSerial");
  serialOn_->setChecked(true);
  form->addRow(serialOn_);
  address_ = new QLineEdit(QStringLiteral("0x0000"), this);
  address_->setObjectName("TxtSerialAddress");
  AddRow(*form, kSerialAddressCaption, address_);
  size_ = new QComboBox(this);
  size_->setObjectName("CboSerialSize");
  for (int size = production::kSmallestSerialSize; size <= production::kLargestSerialSize; ++size) {
    size_->addItem(QString::number(size), size);
  }
  // Starts on the fourth size counted from kSmallestSerialSize.
  size_->setCurrentIndex(3);
  if (propose) {
    const auto proposeFor = [this, propose] {
      // Once the user types an address, size changes no longer overwrite it; textEdited fires on
      // user edits only, so the setText below never sets this flag.
      if (addressTyped_) return;
      const std::uint32_t at = propose(size_->currentData().toInt());
      // Upper-case hex padded to at least four digits: 0x1F0 shows as "0x01F0", and 0x12345 keeps
      // all five digits.
      address_->setText(QStringLiteral("0x") +
                        QString::number(at, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    };
    // Called once now so the initial size already has a proposed address.
    proposeFor();
    connect(size_, &QComboBox::currentIndexChanged, this, proposeFor);
    connect(address_, &QLineEdit::textEdited, this, [this] { addressTyped_ = true; });
  }
  AddRow(*form, kSerialSizeCaption, size_);
  format_ = new QComboBox(this);
  format_->setObjectName("CboSerialFormat");
  // Fill dereferences the format lookup of the chosen text, so each name listed here must be one
  // SerialFormatNamed knows.
  for (const char* format : {"binary-le", "binary-be", "bcd", "ascii"}) {
    format_->addItem(QString::fromLatin1(format));
  }
  AddRow(*form, kSerialFormatCaption, format_);
  start_ = new QLineEdit(QStringLiteral("1"), this);
  start_->setObjectName("TxtSerialStart");
  AddRow(*form, kSerialStartCaption, start_);
  step_ = new QLineEdit(QStringLiteral("1"), this);
  step_->setObjectName("TxtSerialStep");
  AddRow(*form, kSerialStepCaption, step_);
  last_ = new QLineEdit(this);
  last_->setObjectName("TxtSerialLast");
  FollowLanguage(last_, [this] { last_->setPlaceholderText(Caption(kSerialNoLimit)); });
  AddRow(*form, kSerialLastCaption, last_);
  results_ = new QLineEdit(this);
  results_->setObjectName("TxtResults");
  // Only a placeholder: a field left empty gives the job an empty results store.
  results_->setPlaceholderText(Caption(production::DefaultStoreUri()));
  // The default store's whole path shows, not a clipped start of it.
  results_->setMinimumWidth(results_->fontMetrics().horizontalAdvance(results_->placeholderText()) +
                            16);
  AddRow(*form, kResultsStoreCaption, results_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(this);
  SetTextFollowing(ok, kOkCaption);
  ok->setObjectName("CmdJobOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  SetTextFollowing(cancel, kCancelCaption);
  cancel->setObjectName("CmdJobCancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QWidget* field : {static_cast<QWidget*>(address_), static_cast<QWidget*>(size_),
                         static_cast<QWidget*>(format_), static_cast<QWidget*>(start_),
                         static_cast<QWidget*>(step_), static_cast<QWidget*>(last_)}) {
    // Unticking the serial box disables every serial field, and ticking it enables them again.
    connect(serialOn_, &QCheckBox::toggled, field, &QWidget::setEnabled);
  }
}

// Returns an empty string when the job is usable, else the message to show. The serial is reset
// first, so an unticked box drops any serial an earlier attempt set.
std::string FrmJob::Fill(production::Job& job) const {
  job.name = Text(name_);
  job.results = Text(results_);
  job.serial.reset();
  if (serialOn_->isChecked()) {
    production::SerialSettings serial;
    const auto address = production::ParseJobNumber(Text(address_));
    const auto start = production::ParseJobNumber(Text(start_));
    const auto step = production::ParseJobNumber(Text(step_));
    // An empty "last" becomes 0 only to pass the check below; serial.last is set only when
    // something was typed, so empty means no limit.
    const auto last = Text(last_).empty() ? std::optional<std::uint64_t>(0)
                                          : production::ParseJobNumber(Text(last_));
    // The address must fit 32 bits: 0xFFFFFFFF passes, and 0x100000000 gives kSerialBadNumber.
    if (!address || !start || !step || !last || *address > 0xFFFFFFFFu) {
      return text::Tr(kSerialBadNumber);
    }
    serial.address = static_cast<std::uint32_t>(*address);
    serial.size = size_->currentData().toInt();
    serial.format = *production::SerialFormatNamed(format_->currentText().toStdString());
    serial.start = *start;
    serial.step = *step;
    if (!Text(last_).empty()) serial.last = *last;
    job.serial = serial;
  }
  // The reader's checks (ranges that fit, a step that moves) serve the window too.
  const production::JobRead again = production::ParseJob(production::JobText(job), job.folder);
  return again.job ? std::string() : text::Format(kSerialInvalid, {again.reason});
}

void SaveJobFromWindow(QWidget* parent, app::Session& session) {
  const std::string image = session.sysInfo.SysInfoFileName;
  // No image file name means nothing is loaded, so there is nothing to checksum.
  if (image.empty()) {
    ShowError(session, text::Tr(kNoImageText));
    return;
  }
  production::Job job;
  const auto* device =
      devices::FindDeviceByIndex(session.deviceTable, session.device.SelectedDeviceIndex);
  // With no device selected the job's device is empty.
  job.device = device != nullptr ? device->DeviceName : std::string();
  const auto crc = production::FileCrc32(data::PathFromUtf8(image));
  if (!crc) {
    ShowError(session, text::Format(kImageUnreadable, {image}));
    return;
  }
  job.imageCrc32 = *crc;
  job.sparse = session.sparseTransfer;
  StepsFromWindow(session, job);
  // Absolute so that the relative path computed later does not depend on the working directory.
  const std::filesystem::path imagePath = std::filesystem::absolute(data::PathFromUtf8(image));
  // Checked whole while the form is open; made relative to the job's folder once it is chosen.
  job.image = imagePath.generic_string();

  // A negative DeviceCapacity is clamped to 0, giving an empty span to the address proposer.
  const std::span<const std::uint8_t> cells = session.buffer.Head(
      static_cast<std::size_t>(std::max<std::int32_t>(session.device.DeviceCapacity, 0)));
  FrmJob form(imagePath.stem().string(), parent,
              [cells](int size) { return production::ProposedSerialAddress(cells, size); });
  // Cancel leaves without saving; a Fill error shows its message and reopens the same form with
  // its entries kept.
  while (true) {
    if (form.exec() != QDialog::Accepted) return;
    if (std::string error = form.Fill(job); !error.empty()) {
      ShowError(session, error);
      continue;
    }
    break;
  }
  const QString path = QFileDialog::getSaveFileName(
      parent, Caption(kSaveJobCaption), Caption(job.name + ".json"), Caption(kJobFilter));
  if (path.isEmpty()) return;
  const std::filesystem::path jobPath = data::PathFromUtf8(path.toStdString());
  // Paths in a job are its folder's, so the folder can move to a station as a whole.
  job.image = imagePath.lexically_proximate(std::filesystem::absolute(jobPath).parent_path())
                  .generic_string();
  // A write error is only shown; nothing else is undone.
  if (std::string error = production::WriteJob(job, jobPath); !error.empty()) {
    ShowError(session, error);
  }
}

void ExportStore(QWidget* parent, app::Session& session, production::ResultsStore& store,
                 const std::string& uri) {
  const QString path = QFileDialog::getSaveFileName(
      parent, Caption(kExportResultsCaption), QStringLiteral("results.csv"), Caption(kCsvFilter));
  if (path.isEmpty()) return;
  std::string error;
  // The rows are read first so the message can give their count, and an unreadable store stops the
  // export before any file is written.
  const auto rows = store.Rows(error);
  if (!rows) {
    ShowError(session, text::Format(production::kStoreUnusableText, {error}));
    return;
  }
  // The same error string is reused for the export's own message.
  if (error = production::ExportCsv(store, path.toStdString()); !error.empty()) {
    ShowError(session, error);
    return;
  }
  // A job without its own store uses the default one: the message names it, not a blank.
  const std::string named = uri.empty() ? production::DefaultStoreUri() : uri;
  const std::string said =
      text::Format(kExportedRows, {std::to_string(rows->size()), named, path.toStdString()});
  // The one sentence goes to the operation line, the log and a message box.
  session.view().SetOperationLine(said);
  session.view().AddLogNote(said);
  session.view().ShowMessage({said, text::Tr(kExportResultsCaption),
                              platform::MessageIcon::Information, platform::MessageButtons::Ok});
}

void ExportResultsFromWindow(QWidget* parent, app::Session& session, std::string store) {
  // With no store given, the user is asked, with the default store filled in; Cancel or a blank
  // answer ends without exporting.
  if (store.empty()) {
    bool ok = false;
    const QString chosen =
        QInputDialog::getText(parent, Caption(kExportResultsCaption), Caption(kExportWhichStore),
                              QLineEdit::Normal, Caption(production::DefaultStoreUri()), &ok);
    if (!ok || chosen.trimmed().isEmpty()) return;
    store = chosen.trimmed().toStdString();
  }
  // A store that cannot be opened is reported with the opener's own error.
  production::StoreOpening opening = production::OpenResultsStore(store);
  if (!opening.store) {
    ShowError(session, text::Format(production::kStoreUnusableText, {opening.error}));
    return;
  }
  ExportStore(parent, session, *opening.store, store);
}

}  // namespace corvane::gui
