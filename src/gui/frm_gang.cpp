/*
 * Runs the gang dialog, which starts one child process per ticked station. Each process runs
 * program_ with the window's station arguments plus its own port or --simulate. When no station is
 * running, a start first calls WriteImage, which writes the device's worth of the session buffer
 * to image.bin in a temporary folder; every station started then is given that file. Each
 * process's output passes through LastLine, so the station keeps its last complete stdout and
 * stderr lines. When a process ends, Finished turns its status into passed, stopped or failed and
 * updates the counts. A 500 ms clock calls Tick, which paces each running bar against the time the
 * last passing chip took.
 */
#include "gui/frm_gang.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

#include "app/batch/gang.h"
#include "app/reports/transfer_time.h"
#include "app/session/session.h"
#include "data/bin_file.h"
#include "gui/frm_main.h"
#include "gui/gui_texts.h"
#include "gui/language.h"
#include "gui/qt_text.h"
#include "platform/serial_port_finder.h"

namespace corvane::gui {

namespace {

// Under simulate the stations are named Com1 to Com8 and are added after any ports given.
constexpr int kSimulatedStations = 8;
// Panel i goes to row i / 2, column i % 2: the sixth station (i = 5) sits at row 2, column 1.
constexpr int kPanelColumns = 2;
constexpr int kPaceSteps = 1000;

// Only text up to the last newline counts; the rest waits in pending for the next read. Example:
// an empty pending and bytes "a\nb\nc" give end 3 and lines "a" and "b", so "b" is returned and
// pending keeps "c". With no newline, or with only empty lines, the previous last line is returned
// unchanged.
QString LastLine(QString& pending, const QByteArray& bytes, const QString& last) {
  pending += QString::fromUtf8(bytes);
  QString found = last;
  const qsizetype end = pending.lastIndexOf('\n');
  if (end < 0) return found;
  for (const QString& line : pending.left(end).split('\n', Qt::SkipEmptyParts)) found = line;
  pending.remove(0, end + 1);
  return found;
}

QString UsedText(std::int64_t ms) {
  return Caption(kBusyTimeText, {app::DurationText(ms)});
}

}  // namespace

FrmGang::FrmGang(app::Session& session, QString program, std::vector<std::string> ports,
                 bool simulate, QWidget* parent)
    : QDialog(parent), session_(session), program_(std::move(program)), simulate_(simulate) {
  setObjectName("FrmGang");
  SetTitleFollowing(this, kGangCaption);
  if (simulate_) {
    for (int i = 1; i <= kSimulatedStations; ++i) ports.push_back("Com" + std::to_string(i));
  }

  auto* portBox = new QGroupBox(this);
  FollowLanguage(portBox, [portBox] { portBox->setTitle(Caption(kPortsCaption)); });
  auto* portList = new QVBoxLayout(portBox);
  auto* panels = new QWidget(this);
  auto* grid = new QGridLayout(panels);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    Station station;
    // A simulated station gets no port; Start passes --simulate instead.
    station.port = simulate_ ? std::string() : ports[i];
    station.label = QString::fromStdString(ports[i]);
    station.tick = new QCheckBox(station.label, portBox);
    station.tick->setObjectName(QString("ChkStation%1").arg(i));
    portList->addWidget(station.tick);
    station.panel = new QGroupBox(station.label, panels);
    station.panel->setObjectName(QString("PnlStation%1").arg(i));
    auto* rows = new QGridLayout(station.panel);
    station.state = new QLabel(Caption(kStationWaiting), station.panel);
    station.bar = new QProgressBar(station.panel);
    // Range 0..1 at value 0 is the empty rest state that Finished also returns to.
    station.bar->setRange(0, 1);
    station.bar->setValue(0);
    station.bar->setTextVisible(false);
    station.time = new QLabel(station.panel);
    station.time->setObjectName("LblTime");
    station.result = new QLabel(station.panel);
    station.result->setObjectName("LblResult");
    station.counts = new QLabel(station.panel);
    station.restart = new QPushButton(station.panel);
    SetTextFollowing(station.restart, kStationRestart);
    rows->addWidget(station.state, 0, 0);
    rows->addWidget(station.time, 0, 1);
    rows->addWidget(station.bar, 1, 0, 1, 2);
    rows->addWidget(station.result, 2, 0, 1, 2);
    rows->addWidget(station.counts, 3, 0);
    rows->addWidget(station.restart, 3, 1);
    grid->addWidget(station.panel, static_cast<int>(i) / kPanelColumns,
                    static_cast<int>(i) % kPanelColumns);
    station.panel->setVisible(false);
    stations_.push_back(station);
    ShowCounts(stations_.back());
  }
  portList->addStretch();
  // These are connected by index in a second loop because the first loop's push_back may
  // reallocate stations_, which would leave any captured Station reference dangling. stations_
  // does not change size after this, so the references that Start captures stay valid.
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    connect(stations_[i].tick, &QCheckBox::toggled, this,
            [this, i](bool on) { stations_[i].panel->setVisible(on); });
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
  connect(startAll, &QPushButton::clicked, this, &FrmGang::StartAll);
  connect(stop, &QPushButton::clicked, this, &FrmGang::StopAll);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(startAll);
  buttons->addWidget(stop);
  buttons->addWidget(close);

  auto* body = new QHBoxLayout;
  body->addWidget(portBox);
  body->addWidget(panels, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  clock_.setInterval(500);
  connect(&clock_, &QTimer::timeout, this, &FrmGang::Tick);
}

// StopAll only asks each process to end. The wait of up to 5 s per station gives each one time to
// finish before the QProcess children are destroyed with the dialog.
FrmGang::~FrmGang() {
  StopAll();
  for (Station& station : stations_) {
    if (station.process != nullptr) station.process->waitForFinished(5000);
  }
}

bool FrmGang::Running() const {
  return std::any_of(stations_.begin(), stations_.end(), [](const Station& s) {
    return s.process != nullptr && s.process->state() != QProcess::NotRunning;
  });
}

// The buffer goes to each station whole, as the window holds it now.
bool FrmGang::WriteImage() {
  // Fails without a usable temporary folder or while the session's device name is empty; otherwise
  // DeviceCapacity bytes from the start of the buffer go to the file.
  if (!folder_.isValid() || session_.sysInfo.SysInfoDeviceName.empty()) return false;
  image_ = folder_.filePath("image.bin");
  const auto capacity = static_cast<std::size_t>(session_.device.DeviceCapacity);
  return data::WriteBinFile(image_.toStdString(),
                            std::span<const std::uint8_t>(session_.buffer.data(), capacity));
}

void FrmGang::StartAll() {
  // While any station runs, image.bin is left as it is, so a station started then programs the
  // image written at the earlier start, not later buffer edits.
  if (!Running() && !WriteImage()) return;
  for (Station& station : stations_) {
    if (station.tick->isChecked()) Start(station);
  }
}

void FrmGang::Restart(std::size_t index) {
  if (index >= stations_.size()) return;
  if (!Running() && !WriteImage()) return;
  Start(stations_[index]);
}

void FrmGang::StopAll() {
  for (Station& station : stations_) {
    if (station.process != nullptr && station.process->state() != QProcess::NotRunning) {
      // Finished reports the station once its process has ended.
      station.process->terminate();  // the station's own stop path: its next frame
    }
  }
}

void FrmGang::Start(Station& station) {
  // A station that is already running is not started twice, so StartAll and Restart skip busy
  // stations.
  if (station.process != nullptr && station.process->state() != QProcess::NotRunning) return;
  std::vector<std::string> args = app::WindowStationArguments(session_, image_.toStdString());
  // The stations speak the window's language, whatever chose it.
  args.insert(args.begin() + 1, {"--language", app::LanguageName(CurrentLanguage())});
  if (simulate_) {
    args.insert(args.begin() + 1, "--simulate");
  } else {
    args.insert(args.begin() + 1, {"--port", station.port});
  }
  QStringList arguments;
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  // Any old process has ended, as checked above; deleting it drops its connections before the new
  // ones are made.
  delete station.process;
  station.process = new QProcess(this);
  station.lastOut.clear();
  station.lastErr.clear();
  // Each process gets its own partial-line buffers, kept alive by the lambdas that hold them.
  auto pendingOut = std::make_shared<QString>();
  auto pendingErr = std::make_shared<QString>();
  connect(station.process, &QProcess::readyReadStandardOutput, this, [&station, pendingOut] {
    station.lastOut =
        LastLine(*pendingOut, station.process->readAllStandardOutput(), station.lastOut);
  });
  connect(station.process, &QProcess::readyReadStandardError, this, [&station, pendingErr] {
    station.lastErr =
        LastLine(*pendingErr, station.process->readAllStandardError(), station.lastErr);
  });
  connect(station.process, &QProcess::finished, this,
          [this, &station](int code, QProcess::ExitStatus how) {
            // A crash gives no meaningful exit code, so it reports 137 (128 + 9), which Finished
            // treats as not passed.
            Finished(station, how == QProcess::NormalExit ? code : 128 + 9);
          });
  station.state->setText(Caption(kStationRunning));
  station.result->clear();
  // A station tells no progress: the last chip that passed sets the pace, else the bar only
  // shows that it runs.
  station.bar->setRange(0, lastPassMs_ > 0 ? kPaceSteps : 0);
  station.bar->setValue(0);
  station.started.start();
  station.process->start(program_, arguments);
  clock_.start();
  // Calling Tick here fills the time label at once instead of after half a second.
  Tick();
}

void FrmGang::Finished(Station& station, int status) {
  // The summary line for this one station is what tells a stop from a failure, by its ending.
  const std::vector<std::string> summary =
      app::GangSummary({{station.label.toStdString(), status, station.lastOut.toStdString(),
                         station.lastErr.toStdString()}});
  station.bar->setRange(0, 1);
  station.bar->setValue(status == 0 ? 1 : 0);
  if (status == 0) {
    ++station.passed;
    // This station's duration becomes the pace for every later start and Tick on all stations.
    lastPassMs_ = station.started.elapsed();
    station.state->setText(Caption(kStationDone));
    station.result->setText(Caption(kStationPassed));
    station.result->setStyleSheet("color: #1a7f37; font-weight: bold");
  } else if (summary.front().ends_with("] stopped")) {
    station.state->setText(Caption(kStationStopped));
    station.result->clear();
  } else {
    ++station.failed;
    station.state->setText(Caption(kStationDone));
    // The failure shows the last stdout line, or the last stderr line when stdout gave none.
    const QString line = station.lastOut.isEmpty() ? station.lastErr : station.lastOut;
    station.result->setText(Caption(kStationFailed, {CoreText(line)}));
    station.result->setStyleSheet("color: #c62828; font-weight: bold");
  }
  ShowCounts(station);
  station.time->setText(UsedText(station.started.elapsed()));
  // The clock runs only while some station runs.
  if (!Running()) clock_.stop();
}

void FrmGang::ShowCounts(Station& station) {
  station.counts->setText(
      Caption(kStationCounts, {std::to_string(station.passed), std::to_string(station.failed)}));
}

// With lastPassMs_ at 20000 and 5000 ms elapsed, the bar shows 5000 * 1000 / 20000 = 250. It stops
// at 999, so only Finished fills it. The estimate is given at least 1 step. When TransferTime
// gives no text, or no chip has passed yet, the used time shows instead.
void FrmGang::Tick() {
  for (Station& station : stations_) {
    if (station.process == nullptr || station.process->state() == QProcess::NotRunning) continue;
    const std::int64_t elapsed = station.started.elapsed();
    std::string text;
    if (lastPassMs_ > 0) {
      const int value = static_cast<int>(
          std::min<std::int64_t>(kPaceSteps - 1, elapsed * kPaceSteps / lastPassMs_));
      station.bar->setValue(value);
      app::TransferTime pace;
      pace.Start(0, kPaceSteps);
      text = pace.Text(elapsed, std::max(value, 1));
    }
    station.time->setText(text.empty() ? UsedText(elapsed) : QString::fromStdString(text));
  }
}

// Needs the MNU_Device menu to exist, so it runs after the window's menus are built. The item does
// nothing without an attached session or while a command runs. With no port finder the dialog gets
// no ports and simulates. The dialog runs modally and starts this same executable for each
// station.
void AddGangItem(FrmMain& window) {
  QMenu* device = window.findChild<QMenu*>("MNU_Device");
  auto* action = new QAction(device);
  SetTextFollowing(action, kGangCaption);
  action->setObjectName("MNU_Device_Gang");
  device->addSeparator()->setObjectName("MNU_Device_SeparateGang");
  device->addAction(action);
  QObject::connect(action, &QAction::triggered, &window, [&window] {
    app::Session* session = window.AttachedSession();
    if (session == nullptr || session->commandRunning) return;
    platform::SerialPortFinder* finder = session->machine.portFinder;
    std::vector<std::string> ports;
    if (finder != nullptr) {
      for (const platform::SerialDevice& found : finder->Devices()) ports.push_back(found.path);
    }
    FrmGang gang(*session, QCoreApplication::applicationFilePath(), ports, finder == nullptr,
                 &window);
    gang.exec();
  });
}

}  // namespace corvane::gui
