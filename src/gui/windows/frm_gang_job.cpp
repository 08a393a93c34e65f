// 多机编程 running a job: each station a long-lived `--job --insert stdin|detect` run that takes
// its chips from the window, its results and the store's totals shown as they come.
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cerrno>
#include <cstring>

#include "app/reports/transfer_time.h"
#include "app/session/language.h"
#include "app/session/session.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/windows/frm_gang.h"
#include "gui/windows/gang_texts.h"

namespace corvane::gui {

namespace {

constexpr const char* kPassColour = "color: #1a7f37; font-weight: bold";
constexpr const char* kFailColour = "color: #c62828; font-weight: bold";

}  // namespace

QWidget* FrmGang::MakeJobBar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  jobLine_ = new QLabel(bar);
  jobLine_->setObjectName("LblJob");
  jobLine_->setWordWrap(true);
  jobLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  detectBox_ = new QCheckBox(bar);
  detectBox_->setObjectName("ChkDetectChipChange");
  SetTextFollowing(detectBox_, kDetectChipChangeCaption);
  auto* choose = new QPushButton(bar);
  choose->setObjectName("BtnChooseJob");
  SetTextFollowing(choose, kGangChooseJob);
  auto* drop = new QPushButton(bar);
  drop->setObjectName("BtnDropJob");
  SetTextFollowing(drop, kGangDropJob);
  for (QPushButton* button : {choose, drop}) button->setAutoDefault(false);
  row->addWidget(jobLine_, 1);
  row->addWidget(detectBox_);
  row->addWidget(choose);
  row->addWidget(drop);
  jobButtons_ = bar;
  connect(detectBox_, &QCheckBox::toggled, this, &FrmGang::SetDetect);
  connect(choose, &QPushButton::clicked, this, [this] {
    if (Running()) return;
    const QString path =
        QFileDialog::getOpenFileName(this, Caption(kGangChooseJob), QString(), Caption(kJobFilter));
    if (!path.isEmpty()) UseJob(path.toStdString());
  });
  connect(drop, &QPushButton::clicked, this, [this] {
    if (!Running()) UseJob({});
  });
  FollowLanguage(jobLine_, [this] { ShowJob(); });
  return bar;
}

bool FrmGang::UseJob(const std::string& path) {
  if (Running()) return false;
  if (path.empty()) {
    job_.reset();
  } else {
    std::string error;
    std::optional<GangJob> job = OpenGangJob(path, simulate_, error);
    if (!job) {
      session_.view().ShowMessage({text::Format(kGangJobUnusable, {error}),
                                   text::Tr(session_.edition.title), platform::MessageIcon::Error,
                                   platform::MessageButtons::Ok});
      return false;
    }
    job_ = std::move(job);
    RememberJobPath(session_, path);
  }
  for (Station& station : stations_) {
    station.result->clear();
    ShowWaiting(station);
    ShowCounts(station);
  }
  ShowJob();
  return true;
}

void FrmGang::SetDetect(bool on) {
  if (Running()) {
    detectBox_->setChecked(detect_);  // the stations run in the mode they were started in
    return;
  }
  detect_ = on;
  detectBox_->setChecked(on);
  for (Station& station : stations_) ShowWaiting(station);
}

void FrmGang::ShowJob() {
  if (jobLine_ == nullptr) return;
  detectBox_->setVisible(job_.has_value());
  jobButtons_->findChild<QPushButton*>("BtnDropJob")->setVisible(job_.has_value());
  for (Station& station : stations_) {
    station.restart->setText(Caption(job_ ? kStationNextChip : kStationRestart));
  }
  if (!job_) {
    jobLine_->setText(Caption(kGangNoJobLine));
    return;
  }
  jobLine_->setText(Caption(kGangJobLine, {job_->job.name, job_->path}) + "\n" +
                    Caption(GangTotalsText(*job_)));
}

void FrmGang::ShowWaiting(Station& station) {
  station.state->setText(job_ ? Caption(detect_ ? kStationDetecting : kStationInsertChip)
                              : Caption(kStationWaiting));
  station.bar->setRange(0, 1);
  station.bar->setValue(0);
}

// The station takes its next chip: started first when it has ended (it ends its run at a chip
// that did not pass); under detect it starts its chips itself.
void FrmGang::NextChip(std::size_t index) {
  Station& station = stations_[index];
  if (station.chipInHand) return;
  const bool keepInput = !detect_;
  if (!processes_.Running(index)) {
    const std::vector<std::string> args = GangJobArguments(
        *job_, detect_, simulate_, station.port.port, app::LanguageName(CurrentLanguage()));
    if (!StartProcess(index, args, keepInput)) return;
  }
  if (detect_) {
    ShowWaiting(station);
    return;
  }
  if (!processes_.WriteLine(index, "")) return;
  station.chipInHand = true;
  station.chipStarted = false;  // the last chip's result stays until this one's
  station.state->setText(Caption(kStationRunning));
  station.bar->setRange(0, 0);
  station.started.start();
  Tick();
}

void FrmGang::ChipEnded(Station& station, const std::string& serial, const std::string& result,
                        const std::string& failure) {
  station.chipInHand = false;
  station.chipEnded = true;
  const bool passed = result == "pass";
  std::string words;
  if (passed) {
    ++station.tally.passed;
    lastPassMs_ = station.started.elapsed();
    words = text::Tr(kStationPassed);
  } else if (result == "fail") {
    ++station.tally.failed;
    words = failure;
  } else {
    ++station.tally.errors;
    words = text::Format(kStationChipError, {failure});
  }
  station.result->setText(Caption(kStationChip, {serial, words}));
  station.result->setStyleSheet(passed ? kPassColour : kFailColour);
  session_.view().AddLogNote(text::Format(kGangLogChip, {station.port.label, serial, words}));
  station.time->setText(Caption(kBusyTimeText, {app::DurationText(station.started.elapsed())}));
  ShowWaiting(station);
  ShowCounts(station);
  ShowJob();
}

void FrmGang::JobExited(Station& station, int status) {
  const app::StationState& state = station.events->State();
  const bool stopped = station.stopAsked || state.result == "stopped";
  // Ended by itself, having said why (a summary, a usage error), or killed, or crashed.
  const bool said = state.exitStatus.has_value() || state.result == "usage_error";
  const std::string reason =
      said && !state.reason.empty() ? state.reason : text::Tr(kStationEndedUnexpectedly);
  const bool chipHadNoResult = station.chipInHand;
  station.chipInHand = false;
  if (stopped) {
    station.state->setText(Caption(kStationStopped));
    session_.view().AddLogNote(text::Format(kGangLogStopped, {station.port.label}));
  } else if (chipHadNoResult && (station.chipStarted || !said)) {
    // The station ended under its chip: a station fault, the chip's result unknown.
    ChipEnded(station, "-", "error", reason);
  } else if (!station.chipEnded && status != 0) {
    // It ended before any chip: the job, the store or the port refused it, in its own words.
    station.result->setText(Caption(kStationFailed, {reason}));
    station.result->setStyleSheet(kFailColour);
    session_.view().AddLogNote(text::Format(kGangLogFailed, {station.port.label, reason}));
  }
}

}  // namespace corvane::gui
