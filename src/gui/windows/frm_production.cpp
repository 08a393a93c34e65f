/*
 * Runs production mode from the main window. OpenJobInWindow asks for a job file and checks the
 * job and its image. It then opens the job's results store and spool, sends anything spooled
 * earlier, and prepares a ChipRunner. A modal FrmProduction then drives that runner chip by chip.
 * AddProductionItems binds the window's save-range, open-job, save-job and export commands; open
 * and export share, through one shared string, the results URI of the job opened last. The dialog
 * shows the next serial, the local and store counts, and the last outcome. While a chip runs,
 * leaving is deferred: LeaveNow requests a stop, and the chip loops call it again once idle.
 */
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
#include "app/failure/failure_report.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/program_file.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/common/step_names.h"
#include "gui/windows/gang_job.h"
#include "gui/windows/main_window_shell.h"
#include "gui/windows/save_range.h"
#include "production/chip_change.h"
#include "production/job.h"
#include "production/job_station.h"
#include "production/production_texts.h"
#include "production/serial_number.h"
#include "production/spool.h"
#include "protocol/frame_protocol.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

// Makes a bold, centred label at the given point size, owned by parent. The production view builds
// its serial, count, result and detail labels with it.
QLabel* BigLabel(const QString& text, int pointSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPointSize(pointSize);
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// Each check that fails shows an error and returns before anything later is built. The order is:
// job file, CheckJob against the edition, CheckImage, results store, runner setup, runner Check.
// openedStore is written only after the store opened.
void OpenJobInWindow(QWidget* parent, app::Session& session, std::string* openedStore) {
  // Nothing happens while another command is running.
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
  // The path is remembered before CheckJob, so a job that CheckJob rejects is still remembered.
  RememberJobPath(session, path.toStdString());  // 多机编程 offers it
  if (std::string error = production::CheckJob(job, session.edition); !error.empty()) {
    ShowError(session, text::Format(kJobInvalid, {error}));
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
  // The job's way of running, for as long as the production view is open.
  const production::ActiveJob active(session, job);
  if (!active.ready()) {
    if (!active.refusal().empty()) ShowError(session, active.refusal());
    return;
  }
  // Every outcome goes through the store's spool, as in batch mode: a store that hiccups after
  // a chip loses nothing. What an earlier run left there goes first.
  production::Spool spool(production::SpoolPathOf(job.ResultsUri()));
  if (!spool.error().empty()) {
    ShowError(session, spool.error());
    return;
  }
  // Results left in the spool by an earlier run go to the store before this run's first chip.
  spool.Deliver(*opening.store);
  // The runner gets its station from StationOf(session). It keeps references to job and store,
  // which both outlive it in this function.
  production::ChipRunner runner(session, job, *opening.store, production::StationOf(session));
  if (std::string error = runner.Check(); !error.empty()) {
    ShowError(session, error);
    return;
  }
  runner.recordLanguage = TranslatorOf(production::RecordLanguageOf(job));
  // runner.spool points at the local spool. The spool is declared before runner, so it is
  // destroyed after it.
  runner.spool = &spool;
  // Every line the runner says goes both to the main window's operation line and to its log note.
  runner.said = [&session](const std::string& line) {
    session.view().SetOperationLine(line);
    session.view().AddLogNote(line);
  };
  {
    FrmProduction view(session, runner, *opening.store, parent);
    view.exec();
  }
  // Leaving production mode never waits on the store: what it could not take stays in the spool.
  if (const std::string left = runner.EndRun(false); !left.empty()) ShowError(session, left);
}

// Each action receives the session when its command runs. Each lambda captures the window by
// reference, so the window must outlive these actions.
void AddProductionItems(MainWindowShell& window) {
  // 保存地址范围…: the part of the buffer batch mode's --save @START:LENGTH writes.
  window.SetWindowAction(app::Command::SaveRange, [&window](app::Session& session) {
    SaveRangeFromWindow(&window, session);
  });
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

// The constructor only builds widgets and wiring; no chip runs until a button, key or detection
// starts one.
FrmProduction::FrmProduction(app::Session& session, production::ChipRunner& runner,
                             production::ResultsStore& store, QWidget* parent)
    : QDialog(parent), session_(session), runner_(runner), store_(store) {
  setObjectName("FrmProduction");
  SetTitleFollowing(this, kProductionCaption);
  setModal(true);
  // A lost link is the station's fault: the next chip opens the port again first.
  runner_.reconnectLostLink = true;
  const production::Job& job = runner.job();
  auto* layout = new QVBoxLayout(this);
  auto* what = new QLabel(this);
  // job is a reference into the runner, which outlives this dialog. The lambda reruns on each
  // language change and rebuilds the name, device and CRC line.
  FollowLanguage(what, [what, &job] {
    what->setText(Caption(kJobLine, {job.name, job.device, production::Crc32Text(job.imageCrc32)}));
  });
  what->setObjectName("LblJob");
  layout->addWidget(what);
  where_ = new QLabel(this);
  where_->setObjectName("LblWhere");
  where_->setWordWrap(true);
  layout->addWidget(where_);
  auto* who = new QFormLayout;
  operator_ = new QLineEdit(Caption(production::SavedOperator(session_)), this);
  operator_->setObjectName("TxtOperator");
  auto* whoLabel = new QLabel(this);
  SetTextFollowing(whoLabel, kOperatorCaption);
  who->addRow(whoLabel, operator_);
  layout->addLayout(who);
  // The operator name is saved trimmed each time editing finishes. The destructor disconnects this
  // before its own final save.
  connect(operator_, &QLineEdit::editingFinished, this, [this] {
    production::SaveOperator(session_, operator_->text().trimmed().toStdString());
  });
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
  prompt_ = BigLabel(QString(), 14, this);
  prompt_->setObjectName("LblPrompt");
  SetTextFollowing(prompt_, kInsertChipPrompt);
  layout->addWidget(prompt_);
  auto* buttons = new QHBoxLayout;
  // autoDefault is off for every button, so Enter never presses a focused button. keyPressEvent
  // instead turns Enter into the next chip.
  const auto button = [this](const char* name, const text::Text& caption) {
    auto* made = new QPushButton(this);
    SetTextFollowing(made, caption);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
  };
  next_ = button("CmdNextChip", kNextChipCaption);
  stop_ = button("CmdProductionStop", kStopCaption);
  // Stop is enabled only by Running(..., true) while a chip, reconnect or wait is under way.
  stop_->setEnabled(false);
  reconnect_ = button("CmdReconnect", kReconnectCaption);
  auto* exportResults = button("CmdProductionExport", kExportResultsItem);
  auto* leave = button("CmdLeaveProduction", kLeaveProductionCaption);
  detect_ = new QCheckBox(this);
  SetTextFollowing(detect_, kDetectChipChangeCaption);
  detect_->setObjectName("ChkDetectChipChange");
  for (QWidget* widget : {static_cast<QWidget*>(next_), static_cast<QWidget*>(stop_),
                          static_cast<QWidget*>(reconnect_), static_cast<QWidget*>(detect_)}) {
    buttons->addWidget(widget);
  }
  buttons->addStretch();
  buttons->addWidget(exportResults);
  buttons->addWidget(leave);
  layout->addLayout(buttons);
  connect(next_, &QPushButton::clicked, this, &FrmProduction::RunNextChip);
  connect(stop_, &QPushButton::clicked, this, [this] { session_.stop.Request(); });
  connect(reconnect_, &QPushButton::clicked, this, &FrmProduction::Reconnect);
  connect(exportResults, &QPushButton::clicked, this, [this] {
    if (!session_.commandRunning) ExportStore(this, session_, store_, runner_.job().ResultsUri());
  });
  connect(leave, &QPushButton::clicked, this, &FrmProduction::Leave);
  // Turning detection on runs DetectChips from a zero-delay timer, so this toggled handler returns
  // before the loop starts. Turning it off during a wait requests a stop, which ends the wait.
  connect(detect_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      QTimer::singleShot(0, this, &FrmProduction::DetectChips);
    } else if (session_.commandRunning) {
      session_.stop.Request();
    }
  });
  // The last result, the counts and the port in the language just chosen.
  FollowLanguage(this, [this] {
    Refresh();
    ShowOutcome();
  });
  resize(680, 480);
  Refresh();
}

FrmProduction::~FrmProduction() {
  // The field loses its focus while QDialog's part hides the window, after this part is gone:
  // its last words are kept here, and nothing of this object is reached from there.
  disconnect(operator_, nullptr, this, nullptr);
  production::SaveOperator(session_, operator_->text().trimmed().toStdString());
}

// The next button stays enabled while a serial exists, or while the store failed with an error
// that a retry may clear. It is off only when the numbers are used up with no error, or while
// busy. The same error string is then handed to Totals, which can overwrite it.
void FrmProduction::Refresh() {
  std::string error;
  const auto next = runner_.NextSerial(error);
  const bool idle = !session_.commandRunning;
  // Nothing to start once the numbers are used up; a store that failed to answer may be tried.
  next_->setEnabled((next.has_value() || !error.empty()) && idle);
  reconnect_->setEnabled(idle);
  operator_->setEnabled(idle);
  prompt_->setVisible(idle && next.has_value() && !detect_->isChecked());
  if (next) {
    nextSerial_->setText(Caption(kNextSerialText, {std::to_string(*next)}));
  } else {
    nextSerial_->setText(Caption(error.empty()
                                     ? text::Tr(production::kRangeUsedUpText)
                                     : text::Format(production::kStoreUnusableText, {error})));
  }
  passed_->setText(Caption(kPassedCount, {std::to_string(runner_.passed())}));
  failed_->setText(Caption(kFailedCount, {std::to_string(runner_.failed())}));
  const std::string port = production::PortLabelOf(session_);
  // A spool count above zero selects the other caption, which also shows how many results are
  // still waiting.
  const std::size_t spooled = production::SpoolCount(runner_.job().ResultsUri());
  where_->setText(spooled == 0 ? Caption(kProductionWhere, {port, store_.Name()})
                               : Caption(kProductionWhereSpooled,
                                         {port, store_.Name(), std::to_string(spooled)}));
  const auto totals = store_.Totals(runner_.job().name, error);
  if (totals) {
    totals_->setText(
        Caption(kStoreTotals, {std::to_string(totals->passed), std::to_string(totals->failed),
                               std::to_string(totals->reserved)}));
  } else {
    totals_->setText(Caption(text::Format(production::kStoreUnusableText, {error})));
  }
}

// Nothing is drawn when no outcome is kept, as after a successful reconnect. StationFailed is
// tested before the serial check, so a station fault without a serial still gets the station
// banner.
void FrmProduction::ShowOutcome() {
  if (!last_) return;
  const production::ChipOutcome& outcome = *last_;
  using Kind = production::ChipOutcome::Kind;
  const std::string serial = outcome.serial ? std::to_string(*outcome.serial) : "";
  // The failure's own words in the window's language; a refusal's as they were said.
  const std::string words = outcome.failure ? app::FailureWords(outcome.failure) : outcome.message;
  if (outcome.kind == Kind::Passed) {
    result_->setStyleSheet("color: white; background: #1a7f37");
    result_->setText(serial.empty() ? Caption(kChipPassed) : Caption(kSerialChipPassed, {serial}));
    detail_->clear();
  } else if (outcome.kind == Kind::StationFailed) {
    // The banner names the station's fault, never the chip's: no chip is charged with it.
    result_->setStyleSheet("color: white; background: #b26a00");
    result_->setText(Caption(kStationFaultBanner));
    // A lost-link line, when present, is put above the failure words, with the station advice
    // below.
    std::string said = outcome.linkLost.empty() ? words : outcome.linkLost + "\n" + words;
    detail_->setText(Caption(said + "\n" + text::Tr(kStationFaultAdvice)));
  } else if (outcome.kind == Kind::Refused || !outcome.serial) {
    result_->setStyleSheet("color: #c62828");
    result_->setText(Caption(kChipNotStarted));
    detail_->setText(Caption(words));
  } else {
    result_->setStyleSheet("color: white; background: #c62828");
    // The step in the window's words: "失败：校验", "Failed: Verify".
    const std::string step = StepCaption(outcome.failedStep).toStdString();
    result_->setText(serial.empty() ? Caption(kChipFailed, {step})
                                    : Caption(kSerialChipFailed, {serial, step}));
    detail_->setText(Caption(words));
  }
}

// While running, only Stop is enabled and the prompt is hidden. The result shows what is under way
// with no style. Ending restores the buttons but leaves the text; Refresh then corrects next_ and
// the prompt.
void FrmProduction::Running(const text::Text& what, bool running) {
  next_->setEnabled(!running);
  stop_->setEnabled(running);
  reconnect_->setEnabled(!running);
  operator_->setEnabled(!running);
  prompt_->setVisible(false);
  if (running) {
    result_->setStyleSheet(QString());
    result_->setText(Caption(what));
    detail_->clear();
  }
}

// The guard's scope ends before ShowOutcome, so by then the command no longer counts as running. A
// refused guard returns with nothing changed. The operator name is read at the start of each chip.
// last_ is set on every path past the guard, so it may be dereferenced below.
void FrmProduction::RunNextChip() {
  {
    const production::ChipGuard guard(session_, production::ChipGuard::Stops::PerChip);
    if (guard.refused()) return;
    runner_.trace.operatorName = operator_->text().trimmed().toStdString();
    Running(kChipRunning, true);
    last_ = runner_.RunNextChip();
    Running(kChipRunning, false);
  }
  ShowOutcome();
  if (!last_->storeError.empty()) ShowError(session_, last_->storeError);
  Refresh();
  // A leave asked for during the chip only set leaving_. Now idle, LeaveNow closes the dialog.
  if (leaving_) LeaveNow();
}

// Success clears last_, so a language change does not redraw an older outcome. Failure builds a
// StationFailed outcome from the session's last failure and the port: port 3 gives "Com3" with its
// path.
void FrmProduction::Reconnect() {
  bool answers = false;
  {
    const production::ChipGuard guard(session_, production::ChipGuard::Stops::PerChip);
    if (guard.refused()) return;
    Running(kReconnectCaption, true);
    answers = runner_.Reconnect();
    Running(kReconnectCaption, false);
  }
  if (answers) {
    last_.reset();
    result_->setStyleSheet("color: #1a7f37");
    result_->setText(Caption(kReconnectedText));
    detail_->clear();
  } else {
    production::ChipOutcome down;
    down.kind = production::ChipOutcome::Kind::StationFailed;
    down.failure = session_.lastFailure;
    down.linkLost = text::Format(production::kLinkLostText,
                                 {"Com" + std::to_string(session_.commPort.CurrentCommPort()),
                                  session_.commPort.PathOf(session_.commPort.CurrentCommPort())});
    last_ = down;
    ShowOutcome();
  }
  Refresh();
}

// A handshake refusal is shown and unchecks the box; the toggled handler does nothing while idle.
// Each loop turn waits for a chip under its own guard, then runs it through RunNextChip. Any
// signal other than Start clears the result and ends the loop.
void FrmProduction::DetectChips() {
  production::ChipHandshake handshake(session_, app::InsertMode::Detect);
  if (const std::string refusal = handshake.Refusal(); !refusal.empty()) {
    detail_->setText(Caption(refusal));
    detect_->setChecked(false);
    return;
  }
  // The loop also ends once leaving_ is set or a command is running. Unchecking the box requests a
  // stop, which makes the wait return.
  while (detect_->isChecked() && !leaving_ && !session_.commandRunning) {
    production::ChipSignal signal = production::ChipSignal::End;
    {
      production::ChipGuard guard(session_, production::ChipGuard::Stops::PerChip);
      Running(production::kWaitingForChipText, true);
      signal = handshake.WaitForChip({});
      Running(production::kWaitingForChipText, false);
    }
    if (signal != production::ChipSignal::Start) {
      result_->clear();
      break;
    }
    RunNextChip();
  }
  detect_->setChecked(false);
  Refresh();
  if (leaving_) LeaveNow();
}

// Ignored while a command runs; otherwise the user is asked, and only Yes leaves.
void FrmProduction::Leave() {
  if (session_.commandRunning) return;
  const auto answer =
      QMessageBox::question(this, Caption(kProductionCaption), Caption(kLeaveQuestion));
  if (answer == QMessageBox::Yes) LeaveNow();
}

// While busy, this only marks leaving_ and requests a stop. RunNextChip, DetectChips or closeEvent
// calls it again once the chip is done. When idle, accept() ends exec() in OpenJobInWindow.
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

// Enter, the keypad Enter and F5 start the next chip through the same path as the button,
// including its guard. Other keys go to QDialog.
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

// A close is accepted only once leaving_ is set and no command runs. Otherwise it is ignored; a
// close during a chip is taken up again when that chip's LeaveNow call accepts the dialog.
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
