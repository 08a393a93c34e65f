#include "gui/windows/frm_production.h"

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
#include "gui/windows/gang_job.h"
#include "gui/windows/main_window_shell.h"
#include "production/chip_change.h"
#include "production/job.h"
#include "production/production_texts.h"
#include "production/serial_number.h"
#include "protocol/frame_protocol.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

void ShowError(app::Session& session, const std::string& text) {
  session.view().ShowMessage({text, text::Tr(session.edition.title), platform::MessageIcon::Error,
                              platform::MessageButtons::Ok});
}

QLabel* BigLabel(const QString& text, int pointSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPointSize(pointSize);
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The automatic options as job steps: the whole sequence when every step but the lock is on,
// else the steps that are on.
void StepsFromWindow(const app::Session& session, production::Job& job) {
  const app::AutoExecOptions& options = session.autoExec;
  if (options.AutoReadSignature && options.AutoEraseChip && options.AutoCheckBlank &&
      options.AutoProgram && options.AutoVerify) {
    job.steps = {"auto"};
    job.lockLevel = options.AutoLockBits ? options.AutoLockLevel : 0;
    return;
  }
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
  auto* label = new QLabel(field->parentWidget());
  SetTextFollowing(label, caption);
  form.addRow(label, field);
}

std::string Text(const QLineEdit* edit) {
  return edit->text().trimmed().toStdString();
}

}  // namespace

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
  size_->setCurrentIndex(3);
  if (propose) {
    const auto proposeFor = [this, propose] {
      if (addressTyped_) return;
      const std::uint32_t at = propose(size_->currentData().toInt());
      address_->setText(QStringLiteral("0x") +
                        QString::number(at, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    };
    proposeFor();
    connect(size_, &QComboBox::currentIndexChanged, this, proposeFor);
    connect(address_, &QLineEdit::textEdited, this, [this] { addressTyped_ = true; });
  }
  AddRow(*form, kSerialSizeCaption, size_);
  format_ = new QComboBox(this);
  format_->setObjectName("CboSerialFormat");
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
    connect(serialOn_, &QCheckBox::toggled, field, &QWidget::setEnabled);
  }
}

std::string FrmJob::Fill(production::Job& job) const {
  job.name = Text(name_);
  job.results = Text(results_);
  job.serial.reset();
  if (serialOn_->isChecked()) {
    production::SerialSettings serial;
    const auto address = production::ParseJobNumber(Text(address_));
    const auto start = production::ParseJobNumber(Text(start_));
    const auto step = production::ParseJobNumber(Text(step_));
    const auto last = Text(last_).empty() ? std::optional<std::uint64_t>(0)
                                          : production::ParseJobNumber(Text(last_));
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
  if (image.empty()) {
    ShowError(session, text::Tr(kNoImageText));
    return;
  }
  production::Job job;
  const auto* device =
      devices::FindDeviceByIndex(session.deviceTable, session.device.SelectedDeviceIndex);
  job.device = device != nullptr ? device->DeviceName : std::string();
  const auto crc = production::FileCrc32(data::PathFromUtf8(image));
  if (!crc) {
    ShowError(session, text::Format(kImageUnreadable, {image}));
    return;
  }
  job.imageCrc32 = *crc;
  job.sparse = session.sparseTransfer;
  StepsFromWindow(session, job);
  const std::filesystem::path imagePath = std::filesystem::absolute(data::PathFromUtf8(image));
  // Checked whole while the form is open; made relative to the job's folder once it is chosen.
  job.image = imagePath.generic_string();

  const std::span<const std::uint8_t> cells = session.buffer.Head(
      static_cast<std::size_t>(std::max<std::int32_t>(session.device.DeviceCapacity, 0)));
  FrmJob form(imagePath.stem().string(), parent,
              [cells](int size) { return production::ProposedSerialAddress(cells, size); });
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
  if (std::string error = production::WriteJob(job, jobPath); !error.empty()) {
    ShowError(session, error);
  }
}

void OpenJobInWindow(QWidget* parent, app::Session& session, std::string* openedStore) {
  if (session.commandRunning) return;
  const QString path = QFileDialog::getOpenFileName(parent, Caption(kOpenJobCaption), QString(),
                                                    Caption(kJobFilter));
  if (path.isEmpty()) return;
  const production::JobRead read = production::ReadJob(data::PathFromUtf8(path.toStdString()));
  if (!read.job) {
    ShowError(session, text::Format(kJobInvalid, {read.error}));
    return;
  }
  const production::Job& job = *read.job;
  RememberJobPath(session, path.toStdString());  // 多机编程 offers it
  const auto* device = devices::FindDeviceByName(session.deviceTable, job.device);
  if (device == nullptr) {
    ShowError(session, text::Format(kJobDeviceMissing, {job.device}));
    return;
  }
  if (std::string error = production::CheckImage(job); !error.empty()) {
    ShowError(session, error);
    return;
  }
  production::StoreOpening opening = production::OpenResultsStore(job.ResultsUri());
  if (!opening.store) {
    ShowError(session, text::Format(production::kStoreUnusableText, {opening.error}));
    return;
  }
  if (openedStore != nullptr) *openedStore = job.ResultsUri();
  session.device.SelectedDeviceIndex = static_cast<std::int16_t>(device->DeviceIndex);
  app::InitSysForNewDevice(session);
  if (app::LoadProgramFile(session, job.ImagePath().string(),
                           text::Tr(session.edition.hexAddressText)) != app::LoadOutcome::Loaded) {
    return;
  }
  // The job's way of running, for as long as the production view is open.
  const app::AutoExecOptions savedOptions = session.autoExec;
  const bool savedSparse = session.sparseTransfer;
  session.autoExec = app::AutoExecOptions{};
  if (job.lockLevel) {
    session.autoExec.AutoLockBits = *job.lockLevel != 0;
    if (*job.lockLevel != 0) {
      session.autoExec.AutoLockLevel = static_cast<std::uint8_t>(*job.lockLevel);
    }
  }
  session.sparseTransfer = job.sparse;
  production::ChipRunner runner(session, job, *opening.store, production::StationOf(session));
  if (std::string error = runner.Check(); !error.empty()) {
    ShowError(session, error);
  } else {
    runner.recordLanguage = TranslatorOf(production::RecordLanguageOf(job));
    FrmProduction view(session, runner, *opening.store, parent);
    view.exec();
  }
  session.autoExec = savedOptions;
  session.sparseTransfer = savedSparse;
}

namespace {

// Asks for a CSV file, writes every chip of `store` to it and says how many rows went where.
void ExportStore(QWidget* parent, app::Session& session, production::ResultsStore& store,
                 const std::string& uri) {
  const QString path = QFileDialog::getSaveFileName(
      parent, Caption(kExportResultsCaption), QStringLiteral("results.csv"), Caption(kCsvFilter));
  if (path.isEmpty()) return;
  std::string error;
  const auto rows = store.Rows(error);
  if (!rows) {
    ShowError(session, text::Format(production::kStoreUnusableText, {error}));
    return;
  }
  if (error = production::ExportCsv(store, path.toStdString()); !error.empty()) {
    ShowError(session, error);
    return;
  }
  const std::string said =
      text::Format(kExportedRows, {std::to_string(rows->size()), uri, path.toStdString()});
  session.view().SetOperationLine(said);
  session.view().AddLogNote(said);
  session.view().ShowMessage({said, text::Tr(kExportResultsCaption),
                              platform::MessageIcon::Information, platform::MessageButtons::Ok});
}

}  // namespace

void AddProductionItems(MainWindowShell& window) {
  // The store of the job opened last in this run, which 导出结果 exports.
  auto jobStore = std::make_shared<std::string>();
  window.SetWindowAction(app::Command::OpenJob, [&window, jobStore](app::Session& session) {
    // Every chip writes: a close during one asks first.
    window.SetChipWriting(true);
    OpenJobInWindow(&window, session, jobStore.get());
    window.SetChipWriting(false);
    // A close asked for during a chip (退出, a stop signal) left production mode; it ends now.
    window.FinishPendingExit();
  });
  window.SetWindowAction(app::Command::SaveJob,
                         [&window](app::Session& session) { SaveJobFromWindow(&window, session); });
  window.SetWindowAction(app::Command::ExportResults, [&window, jobStore](app::Session& session) {
    ExportResultsFromWindow(&window, session, *jobStore);
  });
}

void ExportResultsFromWindow(QWidget* parent, app::Session& session, std::string store) {
  if (store.empty()) {
    bool ok = false;
    const QString chosen =
        QInputDialog::getText(parent, Caption(kExportResultsCaption), Caption(kExportWhichStore),
                              QLineEdit::Normal, Caption(production::DefaultStoreUri()), &ok);
    if (!ok || chosen.trimmed().isEmpty()) return;
    store = chosen.trimmed().toStdString();
  }
  production::StoreOpening opening = production::OpenResultsStore(store);
  if (!opening.store) {
    ShowError(session, text::Format(production::kStoreUnusableText, {opening.error}));
    return;
  }
  ExportStore(parent, session, *opening.store, store);
}

FrmProduction::FrmProduction(app::Session& session, production::ChipRunner& runner,
                             production::ResultsStore& store, QWidget* parent)
    : QDialog(parent), session_(session), runner_(runner), store_(store) {
  setObjectName("FrmProduction");
  SetTitleFollowing(this, kProductionCaption);
  setModal(true);
  const production::Job& job = runner.job();
  auto* layout = new QVBoxLayout(this);
  auto* what = new QLabel(this);
  FollowLanguage(what, [what, &job] {
    what->setText(Caption(kJobLine, {job.name, job.device, production::Crc32Text(job.imageCrc32)}));
  });
  what->setObjectName("LblJob");
  layout->addWidget(what);
  nextSerial_ = BigLabel(QString(), 16, this);
  nextSerial_->setObjectName("LblNextSerial");
  layout->addWidget(nextSerial_);
  auto* counts = new QHBoxLayout;
  passed_ = BigLabel(QString(), 28, this);
  passed_->setObjectName("LblPassed");
  passed_->setStyleSheet("color: #1a7f37");
  failed_ = BigLabel(QString(), 28, this);
  failed_->setObjectName("LblFailed");
  failed_->setStyleSheet("color: #c62828");
  counts->addWidget(passed_);
  counts->addWidget(failed_);
  layout->addLayout(counts);
  totals_ = new QLabel(this);
  totals_->setObjectName("LblTotals");
  totals_->setAlignment(Qt::AlignCenter);
  layout->addWidget(totals_);
  result_ = BigLabel(QString(), 40, this);
  result_->setObjectName("LblResult");
  result_->setWordWrap(true);
  result_->setMinimumHeight(100);
  layout->addWidget(result_);
  detail_ = BigLabel(QString(), 14, this);
  detail_->setObjectName("LblResultDetail");
  detail_->setWordWrap(true);
  detail_->setStyleSheet("color: #c62828");
  layout->addWidget(detail_);
  auto* buttons = new QHBoxLayout;
  next_ = new QPushButton(this);
  SetTextFollowing(next_, kNextChipCaption);
  next_->setObjectName("CmdNextChip");
  stop_ = new QPushButton(this);
  SetTextFollowing(stop_, kStopCaption);
  stop_->setObjectName("CmdProductionStop");
  stop_->setEnabled(false);
  auto* exportResults = new QPushButton(this);
  SetTextFollowing(exportResults, kExportResultsItem);
  exportResults->setObjectName("CmdProductionExport");
  exportResults->setAutoDefault(false);
  auto* leave = new QPushButton(this);
  SetTextFollowing(leave, kLeaveProductionCaption);
  leave->setObjectName("CmdLeaveProduction");
  leave->setAutoDefault(false);
  stop_->setAutoDefault(false);
  next_->setAutoDefault(false);
  detect_ = new QCheckBox(this);
  SetTextFollowing(detect_, kDetectChipChangeCaption);
  detect_->setObjectName("ChkDetectChipChange");
  buttons->addWidget(next_);
  buttons->addWidget(stop_);
  buttons->addWidget(detect_);
  buttons->addStretch();
  buttons->addWidget(exportResults);
  buttons->addWidget(leave);
  layout->addLayout(buttons);
  connect(next_, &QPushButton::clicked, this, &FrmProduction::RunNextChip);
  connect(stop_, &QPushButton::clicked, this, [this] { session_.stop.Request(); });
  connect(exportResults, &QPushButton::clicked, this, [this] {
    if (!session_.commandRunning) ExportStore(this, session_, store_, runner_.job().ResultsUri());
  });
  connect(leave, &QPushButton::clicked, this, &FrmProduction::Leave);
  connect(detect_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      QTimer::singleShot(0, this, &FrmProduction::DetectChips);
    } else if (session_.commandRunning) {
      session_.stop.Request();
    }
  });
  resize(640, 420);
  Refresh();
}

void FrmProduction::Refresh() {
  std::string error;
  const auto next = runner_.NextSerial(error);
  // Nothing to start once the numbers are used up; a store that failed to answer may be tried.
  next_->setEnabled((next.has_value() || !error.empty()) && !session_.commandRunning);
  if (next) {
    nextSerial_->setText(Caption(kNextSerialText, {std::to_string(*next)}));
  } else {
    nextSerial_->setText(Caption(error.empty()
                                     ? text::Tr(production::kRangeUsedUpText)
                                     : text::Format(production::kStoreUnusableText, {error})));
  }
  passed_->setText(Caption(kPassedCount, {std::to_string(runner_.passed())}));
  failed_->setText(Caption(kFailedCount, {std::to_string(runner_.failed())}));
  const auto totals = store_.Totals(runner_.job().name, error);
  if (totals) {
    totals_->setText(
        Caption(kStoreTotals, {std::to_string(totals->passed), std::to_string(totals->failed),
                               std::to_string(totals->reserved)}));
  } else {
    totals_->setText(Caption(text::Format(production::kStoreUnusableText, {error})));
  }
}

void FrmProduction::ShowOutcome(const production::ChipOutcome& outcome) {
  using Kind = production::ChipOutcome::Kind;
  const std::string serial = outcome.serial ? std::to_string(*outcome.serial) : "";
  if (outcome.kind == Kind::Passed) {
    result_->setStyleSheet("color: white; background: #1a7f37");
    result_->setText(serial.empty() ? Caption(kChipPassed) : Caption(kSerialChipPassed, {serial}));
    detail_->clear();
  } else if (outcome.kind == Kind::Refused || !outcome.serial) {
    result_->setStyleSheet("color: #c62828");
    result_->setText(Caption(kChipNotStarted));
    detail_->setText(Caption(outcome.message));
  } else {
    result_->setStyleSheet("color: white; background: #c62828");
    // The step in the window's words: "失败：校验", "Failed: Verify".
    const std::string step = StepCaption(outcome.failedStep).toStdString();
    result_->setText(serial.empty() ? Caption(kChipFailed, {step})
                                    : Caption(kSerialChipFailed, {serial, step}));
    detail_->setText(Caption(outcome.message));
  }
  if (!outcome.storeError.empty()) ShowError(session_, outcome.storeError);
}

void FrmProduction::RunNextChip() {
  if (session_.commandRunning) return;
  session_.commandRunning = true;
  session_.stop.Clear();
  next_->setEnabled(false);
  stop_->setEnabled(true);
  result_->setStyleSheet(QString());
  result_->setText(Caption(kChipRunning));
  detail_->clear();
  const production::ChipOutcome outcome = runner_.RunNextChip();
  session_.commandRunning = false;
  session_.stop.Clear();
  stop_->setEnabled(false);
  next_->setEnabled(true);
  ShowOutcome(outcome);
  Refresh();
  if (leaving_) LeaveNow();
}

void FrmProduction::DetectChips() {
  production::ChipHandshake handshake(session_, app::InsertMode::Detect);
  if (const std::string refusal = handshake.Refusal(); !refusal.empty()) {
    detail_->setText(Caption(refusal));
    detect_->setChecked(false);
    return;
  }
  while (detect_->isChecked() && !leaving_ && !session_.commandRunning) {
    session_.commandRunning = true;
    session_.stop.Clear();
    next_->setEnabled(false);
    stop_->setEnabled(true);
    result_->setStyleSheet(QString());
    result_->setText(Caption(production::kWaitingForChipText));
    const production::ChipSignal signal = handshake.WaitForChip({});
    session_.commandRunning = false;
    stop_->setEnabled(false);
    next_->setEnabled(true);
    if (signal != production::ChipSignal::Start) {
      result_->clear();
      break;
    }
    RunNextChip();
  }
  detect_->setChecked(false);
  if (leaving_) LeaveNow();
}

void FrmProduction::Leave() {
  if (session_.commandRunning) return;
  const auto answer =
      QMessageBox::question(this, Caption(kProductionCaption), Caption(kLeaveQuestion));
  if (answer == QMessageBox::Yes) LeaveNow();
}

void FrmProduction::LeaveNow() {
  if (session_.commandRunning) {
    // Leaves once the chip is done, at its next boundary.
    leaving_ = true;
    session_.stop.Request();
    return;
  }
  leaving_ = true;
  accept();
}

void FrmProduction::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5:
      RunNextChip();
      return;
    case Qt::Key_Escape:
      // Esc stops a chip, as in the window; it never leaves production mode.
      if (session_.commandRunning) session_.stop.Request();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void FrmProduction::reject() {
  // The close box and Esc: production mode is left only through its own button.
}

void FrmProduction::closeEvent(QCloseEvent* event) {
  // The program ending (its main window closed, a stop signal) takes production mode with it,
  // once the chip stopped at its boundary.
  const auto* window = dynamic_cast<const MainWindowShell*>(parentWidget());
  if (!leaving_ && window != nullptr && window->Exiting()) LeaveNow();
  if (leaving_ && !session_.commandRunning) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace corvane::gui
