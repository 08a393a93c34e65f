/*
 * Dialog that runs one child process of program_ for each ticked station and shows each one in its
 * own panel. Without a job, starting writes the buffer to image.bin in folder_ and passes each
 * station its port and that image. With a job open, stations go through NextChip instead.
 * processes_ feeds each output line to Event and each exit to Exited, and a half-second timer
 * drives Tick while any station runs. Ticks are kept in the program's settings and pass/fail
 * tallies in the shared GangMemory. Closing while stations run asks first, then stops them and
 * waits.
 */
#include "gui/windows/frm_gang.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>

#include "app/batch/gang.h"
#include "app/dialogs/frm_port_map_model.h"
#include "app/reports/transfer_time.h"
#include "app/session/own_settings.h"
#include "app/session/session.h"
#include "data/bin_file.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/common/step_names.h"
#include "gui/windows/gang_texts.h"
#include "gui/windows/main_window_shell.h"
#include "line/station_events.h"
#include "platform/serial_port_finder.h"

namespace corvane::gui {

namespace {

// Simulation adds eight stations, Com1 to Com8, after any ports that were passed in.
constexpr int kSimulatedStations = 8;
constexpr int kPanelColumns = 2;
// Steps of the bar while it is paced by the last passing chip's time.
constexpr int kPaceSteps = 1000;
// Longest wait, in milliseconds, for stations to end after a stop, both on closing and in the
// destructor.
constexpr int kStopWaitMs = 5000;
// The ticked stations' ports, comma-separated, in the program's own settings.
constexpr const char* kTicksKey = "GangStations";

QString UsedText(std::int64_t ms) {
  return Caption(kBusyTimeText, {app::DurationText(ms)});
}

// A label whose long text wraps inside its panel instead of widening the window.
QLabel* WrappingLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  // The Ignored horizontal policy lets the label shrink below its text width, so word wrap takes
  // over instead of the panel growing.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

QScrollArea* Scrolling(QWidget* inside, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setWidget(inside);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  // With no horizontal bar and a resizable widget, the content is fitted to the area's width.
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return area;
}

}  // namespace

// Each station is identified by its index in processes_. Event and Exited rely on that index
// matching the station's place in stations_.
FrmGang::FrmGang(app::Session& session, QString program, std::vector<GangPort> ports, bool simulate,
                 QWidget* parent, GangMemory* memory)
    : QDialog(parent),
      session_(session),
      program_(std::move(program)),
      simulate_(simulate),
      memory_(memory),
      processes_({[this](std::size_t i, std::string_view line) { Event(i, line); },
                  [this](std::size_t i, int status) { Exited(i, status); }}) {
  setObjectName("FrmGang");
  SetTitleFollowing(this, kGangCaption);
  if (simulate_) {
    for (int i = 1; i <= kSimulatedStations; ++i) {
      ports.push_back({"Com" + std::to_string(i), std::string()});
    }
  }

  auto* portBox = new QGroupBox;
  FollowLanguage(portBox, [portBox] { portBox->setTitle(Caption(kPortsCaption)); });
  auto* portList = new QVBoxLayout(portBox);
  auto* panels = new QWidget;
  auto* grid = new QGridLayout(panels);
  stations_.reserve(ports.size());
  for (std::size_t i = 0; i < ports.size(); ++i) {
    Station station;
    station.port = ports[i];
    station.label = QString::fromStdString(ports[i].label);
    station.tick = new QCheckBox(station.label, portBox);
    station.tick->setObjectName(QString("ChkStation%1").arg(i));
    portList->addWidget(station.tick);
    station.panel = new QGroupBox(station.label, panels);
    station.panel->setObjectName(QString("PnlStation%1").arg(i));
    auto* rows = new QGridLayout(station.panel);
    station.state = WrappingLabel(station.panel);
    station.state->setObjectName("LblState");
    station.state->setText(Caption(kStationWaiting));
    station.bar = new QProgressBar(station.panel);
    // Range 0..1 at value 0 shows an empty bar until the station runs.
    station.bar->setRange(0, 1);
    station.bar->setValue(0);
    station.bar->setTextVisible(false);
    station.time = new QLabel(station.panel);
    station.time->setObjectName("LblTime");
    station.result = WrappingLabel(station.panel);
    station.result->setObjectName("LblResult");
    station.counts = new QLabel(station.panel);
    station.counts->setObjectName("LblCounts");
    station.restart = new QPushButton(station.panel);
    station.restart->setObjectName("BtnNext");
    station.restart->setAutoDefault(false);
    // The button reads next chip while a job is open and restart otherwise; the text is re-chosen
    // on each language change.
    FollowLanguage(station.restart, [this, button = station.restart] {
      button->setText(Caption(job_ ? kStationNextChip : kStationRestart));
    });
    rows->addWidget(station.state, 0, 0);
    rows->addWidget(station.time, 0, 1);
    rows->addWidget(station.bar, 1, 0, 1, 2);
    rows->addWidget(station.result, 2, 0, 1, 2);
    rows->addWidget(station.counts, 3, 0);
    rows->addWidget(station.restart, 3, 1);
    rows->setColumnStretch(0, 1);
    // Panels fill two columns row by row: station 5, for example, sits at row 2, column 1.
    grid->addWidget(station.panel, static_cast<int>(i) / kPanelColumns,
                    static_cast<int>(i) % kPanelColumns);
    // Hidden until the restored ticks decide which panels show.
    station.panel->setVisible(false);
    // With shared memory, a station takes up the tally kept under its label from an earlier
    // opening of the dialog.
    if (memory_ != nullptr) station.tally = (*memory_)[ports[i].label];
    stations_.push_back(std::move(station));
    // Stations are added to processes_ in the same order as stations_, so the indices agree.
    processes_.Add(ports[i].label);
    ShowCounts(stations_.back());
  }
  portList->addStretch();
  // A stretching row after the last panel keeps the panels packed at the top.
  grid->setRowStretch(grid->rowCount(), 1);
  // Restored before the toggled handlers are connected, so restoring neither writes the settings
  // back nor runs the handlers.
  RestoreTicks();
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    stations_[i].panel->setVisible(stations_[i].tick->isChecked());
    connect(stations_[i].tick, &QCheckBox::toggled, this, [this, i](bool on) {
      stations_[i].panel->setVisible(on);
      SaveTicks();
    });
    connect(stations_[i].restart, &QPushButton::clicked, this, [this, i] { Restart(i); });
  }

  auto* startAll = new QPushButton(this);
  SetTextFollowing(startAll, kStartAllCaption);
  startAll->setObjectName("BtnStartAll");
  auto* stop = new QPushButton(this);
  SetTextFollowing(stop, kStopCaption);
  stop->setObjectName("BtnStop");
  auto* close = new QPushButton(this);
  SetTextFollowing(close, kCloseCaption);
  close->setObjectName("BtnClose");
  // No button is auto-default, so Enter reaches keyPressEvent rather than clicking one.
  for (QPushButton* button : {startAll, stop, close}) button->setAutoDefault(false);
  connect(startAll, &QPushButton::clicked, this, &FrmGang::StartAll);
  connect(stop, &QPushButton::clicked, this, &FrmGang::StopAll);
  connect(close, &QPushButton::clicked, this, &FrmGang::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(startAll);
  buttons->addWidget(stop);
  buttons->addWidget(close);

  // Many ports and stations scroll; the window keeps the size it opened with.
  auto* body = new QHBoxLayout;
  QScrollArea* portArea = Scrolling(portBox, this);
  portArea->setObjectName("ScrPorts");
  portArea->setMinimumWidth(portBox->sizeHint().width() + 24);
  portArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  QScrollArea* panelArea = Scrolling(panels, this);
  panelArea->setObjectName("ScrStations");
  body->addWidget(portArea);
  body->addWidget(panelArea, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeJobBar());
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  // Without any screen a 1024x768 area is assumed. The size is capped at 900x600 and keeps 40 and
  // 80 pixels of the free area clear: a free area of 900x768 gives 860x600.
  const QRect free = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(std::min(900, free.width() - 40), std::min(600, free.height() - 80));

  // Tick refreshes elapsed times and paced bars every 500 ms while the timer runs.
  clock_.setInterval(500);
  connect(&clock_, &QTimer::timeout, this, &FrmGang::Tick);
  if (const std::string last = LastJobPath(session_); !last.empty()) {
    std::string error;
    // The error text is discarded: a last job that no longer opens just leaves job_ empty.
    job_ = OpenGangJob(last, simulate_, error);  // a last job gone since is no error to show
  }
  ShowJob();
}

FrmGang::~FrmGang() {
  // Stops every station and waits up to kStopWaitMs, so the children get a chance to end before
  // the panels and processes_ are destroyed.
  StopAll();
  processes_.WaitAll(kStopWaitMs);
}

bool FrmGang::Running() const {
  return processes_.AnyRunning();
}

bool FrmGang::ChipsInHand() const {
  return std::any_of(stations_.begin(), stations_.end(),
                     [](const Station& s) { return s.chipInHand; });
}

void FrmGang::SignalStation(std::size_t station, int number) {
  // An index past the last station is ignored.
  if (station < stations_.size()) processes_.Signal(station, number);
}

void FrmGang::SaveTicks() const {
  std::string ticked;
  for (const Station& station : stations_) {
    if (!station.tick->isChecked()) continue;
    // The result lists ticked labels in station order, for example Com1,Com3.
    if (!ticked.empty()) ticked += ',';
    ticked += station.port.label;
  }
  // Written on every toggle, so the ticks survive the next opening.
  session_.machine.settings.Set(session_.edition.settingsApplication, app::kOwnSettingsSection,
                                kTicksKey, ticked);
}

void FrmGang::RestoreTicks() {
  const auto saved = session_.machine.settings.Get(session_.edition.settingsApplication,
                                                   app::kOwnSettingsSection, kTicksKey);
  // With nothing saved, every tick stays as built, unchecked.
  if (!saved) return;
  // SkipEmptyParts makes an empty saved list tick nothing.
  const QStringList ticked = QString::fromStdString(*saved).split(',', Qt::SkipEmptyParts);
  for (Station& station : stations_) {
    // Ticks match by port label, so a station whose label changed comes back unticked.
    station.tick->setChecked(ticked.contains(QString::fromStdString(station.port.label)));
  }
}

bool FrmGang::MayClose() {
  if (!Running()) return true;
  QMessageBox box(QMessageBox::Question, windowTitle(), Caption(kGangCloseWhileRunning),
                  QMessageBox::NoButton, this);
  QPushButton* yes = box.addButton(Caption(kYesButton), QMessageBox::YesRole);
  QPushButton* no = box.addButton(Caption(kNoButton), QMessageBox::NoRole);
  // No is both the default and the escape button, so Enter or Esc keeps the stations running.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  // Any way of closing the box other than Yes counts as no.
  if (box.clickedButton() != yes) return false;
  StopAll();
  processes_.WaitAll(kStopWaitMs);
  return true;
}

void FrmGang::reject() {
  // The Close button and Esc both come here, so every way out passes through MayClose.
  if (MayClose()) QDialog::reject();
}

void FrmGang::closeEvent(QCloseEvent* event) {
  if (MayClose()) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

// Enter starts the next chip on every ticked station that waits for one, as 全部开始 does.
void FrmGang::keyPressEvent(QKeyEvent* event) {
  // Enter starts chips only with a job open and detect_ unset; any other key, or Enter without
  // that state, goes to the dialog as usual.
  if (job_ && !detect_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    StartAll();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The buffer goes to each station whole, as the window holds it now.
bool FrmGang::WriteImage() {
  // Without a valid folder or a device in the system information, nothing is written and the start
  // is abandoned.
  if (!folder_.isValid() || session_.sysInfo.SysInfoDeviceName.empty()) return false;
  image_ = folder_.filePath("image.bin");
  // Exactly DeviceCapacity bytes from the start of the buffer are written.
  const auto capacity = static_cast<std::size_t>(session_.device.DeviceCapacity);
  return data::WriteBinFile(image_.toStdString(),
                            std::span<const std::uint8_t>(session_.buffer.data(), capacity));
}

void FrmGang::StartAll() {
  const bool anyTicked = std::any_of(stations_.begin(), stations_.end(),
                                     [](const Station& s) { return s.tick->isChecked(); });
  if (!anyTicked) {
    session_.view().ShowMessage({text::Tr(kGangNothingTicked), text::Tr(session_.edition.title),
                                 platform::MessageIcon::Information, platform::MessageButtons::Ok});
    return;
  }
  // With a job, each ticked station gets NextChip and no image is written.
  if (job_) {
    for (std::size_t i = 0; i < stations_.size(); ++i) {
      if (stations_[i].tick->isChecked()) NextChip(i);
    }
    return;
  }
  // The image is rewritten only while no station runs, so a start while others are running reuses
  // the image_ written earlier.
  if (!Running() && !WriteImage()) return;
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    if (stations_[i].tick->isChecked()) Start(i);
  }
}

void FrmGang::Restart(std::size_t index) {
  // An index past the last station is ignored.
  if (index >= stations_.size()) return;
  if (job_) {
    NextChip(index);
    return;
  }
  if (!Running() && !WriteImage()) return;
  Start(index);
}

void FrmGang::StopAll() {
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    if (!processes_.Running(i)) continue;
    // stopAsked lets Exited report the station as stopped rather than failed.
    stations_[i].stopAsked = true;
    // Only running stations get the signal; the others are left as they are.
    processes_.Signal(i, SIGTERM);  // the station's own stop path: its next frame
  }
}

bool FrmGang::StartProcess(std::size_t index, const std::vector<std::string>& args,
                           bool keepInput) {
  Station& station = stations_[index];
  // Each process gets a fresh StationEvents, so nothing from the previous run's state carries
  // over.
  station.events = std::make_unique<app::StationEvents>();
  station.stopAsked = false;
  station.chipEnded = false;
  // In job mode the last chip's result stays on the panel across process starts.
  if (!job_) {
    station.result->clear();
    station.result->setStyleSheet(QString());
  }
  const std::vector<std::string> environment =
      job_ ? GangJobEnvironment(*job_) : std::vector<std::string>{};
  if (!processes_.Start(index, program_.toStdString(), args, keepInput, environment)) {
    // errno is read straight after the failed start, before any other call can change it.
    const std::string failure = text::Format(kStationFailed, {std::strerror(errno)});
    station.result->setText(Caption(failure));
    station.result->setStyleSheet("color: #c62828; font-weight: bold");
    return false;
  }
  // The timer starts with the first running station; Exited stops it once none are left.
  clock_.start();
  return true;
}

void FrmGang::Start(std::size_t index) {
  if (processes_.Running(index)) return;
  Station& station = stations_[index];
  std::vector<std::string> args = app::WindowStationArguments(session_, image_.toStdString());
  // The stations speak the window's language, whatever chose it, in events the panel reads.
  args.insert(args.begin() + 1, {"--json", "--language", app::LanguageName(CurrentLanguage())});
  if (simulate_) {
    args.insert(args.begin() + 1, "--simulate");
  } else {
    args.insert(args.begin() + 1, {"--port", station.port.port});
  }
  station.state->setText(Caption(kStationRunning));
  // Until a step tells its percent, the last chip that passed sets the pace, else the bar only
  // shows that it runs.
  station.bar->setRange(0, lastPassMs_ > 0 ? kPaceSteps : 0);
  station.bar->setValue(0);
  station.started.start();
  // When the start fails, the panel shows done with an empty bar and Tick is not called.
  if (!StartProcess(index, args, false)) {
    station.state->setText(Caption(kStationDone));
    station.bar->setRange(0, 1);
    return;
  }
  // Called at once so the elapsed time shows without waiting for the timer.
  Tick();
}

void FrmGang::Event(std::size_t index, std::string_view line) {
  Station& station = stations_[index];
  // Lines for a station that was never started have no events object and are dropped.
  if (station.events == nullptr) return;
  station.events->Line(line);
  if (job_) {
    const std::optional<line::StationEvent> event = line::ParseStationLine(line);
    // In job mode each chip restarts the station's timer and bar, so times and pace are counted
    // per chip.
    if (event && event->kind == line::StationEvent::Kind::ChipStart) {
      station.chipInHand = true;
      station.chipStarted = true;
      station.started.start();
      station.state->setText(Caption(kStationRunning));
      station.bar->setRange(0, lastPassMs_ > 0 ? kPaceSteps : 0);
      station.bar->setValue(0);
    } else if (event && event->kind == line::StationEvent::Kind::ChipEnd) {
      // A chip end without a serial number shows as "-".
      const std::string serial = event->serial ? std::to_string(*event->serial) : "-";
      // A failed chip in its failed step's name and its own words; a fault in its words alone.
      std::string failure = event->reason;
      // Only a result of fail gets the failed wording; any other result keeps its reason as given.
      if (event->result == "fail") {
        failure =
            event->step.empty()
                ? text::Format(kStationFailed, {failure})
                : text::Format(kStationFailedIn, {StepCaption(event->step).toStdString(), failure});
      }
      ChipEnded(station, serial, event->result, failure);
      return;
    }
  }
  // Steps are shown only while the process runs; a chip end has already returned above.
  if (processes_.Running(index)) ShowStep(station);
}

void FrmGang::ShowStep(Station& station) {
  const app::StationState& state = station.events->State();
  // Lines before the first step leave the panel unchanged.
  if (state.step.empty()) return;
  const std::string step = StepCaption(state.step).toStdString();
  // A known percent switches the bar to 0..100. Without one, only the text changes and the bar
  // keeps its paced or busy mode.
  if (state.running && state.percent >= 0) {
    station.state->setText(Caption(kStationStepPercent, {step, std::to_string(state.percent)}));
    station.bar->setRange(0, 100);
    station.bar->setValue(state.percent);
  } else {
    station.state->setText(Caption(kStationStep, {step}));
  }
}

void FrmGang::Exited(std::size_t index, int code) {
  Station& station = stations_[index];
  if (job_) {
    JobExited(station, code);
    if (!Running()) clock_.stop();
    return;
  }
  // Its summary says how it ended; a program that ended without one was killed or crashed.
  const app::StationState state =
      station.events != nullptr ? station.events->State() : app::StationState{};
  const std::string label = station.port.label;
  station.bar->setRange(0, 1);
  // A state without exitStatus means no summary arrived, which counts as a crash.
  const bool crashed = !state.exitStatus;
  // A pass needs all three: a summary, exit code 0 and result pass. Exit 0 with result fail, for
  // example, counts as failed.
  const bool passed = !crashed && code == 0 && state.result == "pass";
  station.bar->setValue(passed ? 1 : 0);
  station.state->setText(Caption(kStationDone));
  if (passed) {
    ++station.tally.passed;
    // This run's time sets the pace for the bars of later starts.
    lastPassMs_ = station.started.elapsed();
    station.result->setText(Caption(kStationPassed));
    station.result->setStyleSheet("color: #1a7f37; font-weight: bold");
    session_.view().AddLogNote(text::Format(kGangLogPassed, {label}));
  } else if (station.stopAsked || state.result == "stopped") {
    station.state->setText(Caption(kStationStopped));
    station.result->clear();
    session_.view().AddLogNote(text::Format(kGangLogStopped, {label}));
  } else {
    ++station.tally.failed;
    std::string failure;
    if (crashed) {
      failure = text::Tr(kStationEndedUnexpectedly);
      if (!state.step.empty()) {
        failure = text::Format(kStationFailedIn, {StepCaption(state.step).toStdString(), failure});
      }
    } else {
      failure = state.failedStep.empty()
                    ? text::Format(kStationFailed, {state.reason})
                    : text::Format(kStationFailedIn,
                                   {StepCaption(state.failedStep).toStdString(), state.reason});
    }
    station.result->setText(Caption(failure));
    station.result->setStyleSheet("color: #c62828; font-weight: bold");
    session_.view().AddLogNote(text::Format(kGangLogFailed, {label, failure}));
  }
  ShowCounts(station);
  station.time->setText(UsedText(station.started.elapsed()));
  if (!Running()) clock_.stop();
}

void FrmGang::ShowCounts(Station& station) {
  // Each count update is also written back to the shared memory under the station's label.
  if (memory_ != nullptr) (*memory_)[station.port.label] = station.tally;
  const std::string passed = std::to_string(station.tally.passed);
  const std::string failed = std::to_string(station.tally.failed);
  // Job counts show errors as well as passes and fails.
  station.counts->setText(
      job_ ? Caption(kStationJobCounts, {passed, failed, std::to_string(station.tally.errors)})
           : Caption(kStationCounts, {passed, failed}));
}

void FrmGang::Tick() {
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    Station& station = stations_[i];
    // Skips stations that are not running and, in job mode, those without a chip in hand.
    if (!processes_.Running(i) || (job_ && !station.chipInHand)) continue;
    const std::int64_t elapsed = station.started.elapsed();
    const bool told = station.events != nullptr && station.events->State().percent >= 0;
    std::string text;
    if (lastPassMs_ > 0 && !told) {
      // Example: with lastPassMs_ 20000 and 5000 ms elapsed, the value is 250. It is capped at
      // 999, so the paced bar stops short of full until the station exits.
      const int value = static_cast<int>(
          std::min<std::int64_t>(kPaceSteps - 1, elapsed * kPaceSteps / lastPassMs_));
      station.bar->setValue(value);
      app::TransferTime pace;
      pace.Start(0, kPaceSteps);
      // At least 1 is passed, so the estimate has progress to work from even in the first moments.
      text = pace.Text(elapsed, std::max(value, 1));
    }
    // Without pacing, or once a step has told its percent, only the elapsed time shows.
    station.time->setText(text.empty() ? UsedText(elapsed) : QString::fromStdString(text));
  }
}

std::vector<GangPort> GangPorts(app::Session& session) {
  std::vector<GangPort> ports;
  platform::SerialPortFinder* finder = session.machine.portFinder;
  // No port finder means an empty list; in simulation the dialog adds its own stations.
  if (finder == nullptr) return ports;
  app::PortMappingDialog mapping(session, *finder);
  mapping.Load();
  // Every mapped number from 1 to kMappedPortCount is listed, labelled with its key and path and
  // passed to the station as the number. Devices without a mapping follow, their path serving as
  // both label and port.
  for (int number = 1; number <= app::kMappedPortCount; ++number) {
    const app::PortRow& row = mapping.Row(number);
    ports.push_back(
        {platform::PortSettingsKey(number) + " → " + row.mapping.path, std::to_string(number)});
  }
  for (const platform::SerialDevice& device : mapping.Unmapped()) {
    ports.push_back({device.path, device.path});
  }
  return ports;
}

void AddGangItem(MainWindowShell& window) {
  // The memory is shared by every opening through the captured pointer, so tallies last as long as
  // the action.
  auto memory = std::make_shared<GangMemory>();
  window.SetWindowAction(app::Command::Gang, [&window, memory](app::Session& session) {
    // A session without a port finder is taken as a simulated run.
    const bool simulate = session.machine.portFinder == nullptr;
    FrmGang gang(session, QCoreApplication::applicationFilePath(), GangPorts(session), simulate,
                 &window, memory.get());
    // Runs modally; when it returns, gang is destroyed, which stops and waits for its stations.
    gang.exec();
  });
}

}  // namespace corvane::gui
