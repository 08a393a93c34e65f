#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/station_events.h"
#include "gui/windows/gang_job.h"
#include "gui/windows/gang_stations.h"

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

class MainWindowShell;

// A port the gang window offers: what it is called and what a station is given as --port (a
// number, which the station maps itself, or a device path).
struct GangPort {
  std::string label;
  std::string port;
};

// A station's counts, kept by the window between openings of 多机编程.
struct GangCounts {
  int passed = 0;
  int failed = 0;
  int errors = 0;  // a job's chips that ended in a station fault
};
using GangMemory = std::map<std::string, GangCounts>;

// 操作器件 → 多机编程: the window's automatic sequence, or a job, on several programmers at once.
// Each ticked port is a station that runs this program in batch mode with --json in a process of
// its own under the supervisor --gang uses, so one station's fault or silence never holds up
// another; its panel shows what the station's events say, and nothing else.
class FrmGang : public QDialog {
 public:
  // `program` is the batch program each station runs; `ports` the ports to offer, or empty
  // under --simulate, where eight simulated stations are offered. `memory` keeps the counts
  // across openings; null: counts start at 0.
  FrmGang(app::Session& session, QString program, std::vector<GangPort> ports, bool simulate,
          QWidget* parent = nullptr, GangMemory* memory = nullptr);
  ~FrmGang() override;

  // Runs the job at `path` in place of the automatic sequence (empty: the sequence again);
  // false, having said why, when it cannot.
  bool UseJob(const std::string& path);
  bool HasJob() const { return job_.has_value(); }
  // With a job: each station starts its chips itself when it sees a chip change.
  void SetDetect(bool on);

  // 全部开始: every ticked station that is not running starts the sequence; with a job, every
  // ticked station that waits for its chip starts it (Enter alike).
  void StartAll();
  // Its 重新开始 (下一片 with a job): the station alone, once its chip has been replaced.
  void Restart(std::size_t station);
  // 停止: every running station stops at its next frame.
  void StopAll();
  bool Running() const;
  // Whether a station is between starting a chip and its result.
  bool ChipsInHand() const;
  // Passes signal `number` to the station's process (a test's stand-in for a crash).
  void SignalStation(std::size_t station, int number);

  // The close box and 关闭: asks while stations run, and stops them when told to.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Station {
    GangPort port;
    QString label;
    QCheckBox* tick = nullptr;
    QGroupBox* panel = nullptr;
    QLabel* state = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* time = nullptr;
    QLabel* result = nullptr;
    QLabel* counts = nullptr;
    QPushButton* restart = nullptr;
    QElapsedTimer started;
    std::unique_ptr<app::StationEvents> events;
    bool stopAsked = false;
    bool chipInHand = false;   // a job's chip asked for and not yet ended
    bool chipStarted = false;  // the station said it began that chip
    bool chipEnded = false;    // the station's run saw a chip's result
    GangCounts tally;
  };
  bool WriteImage();
  void Start(std::size_t index);
  bool StartProcess(std::size_t index, const std::vector<std::string>& args, bool keepInput);
  void NextChip(std::size_t index);
  void Event(std::size_t index, std::string_view line);
  void Exited(std::size_t index, int status);
  void JobExited(Station& station, int status);
  void ChipEnded(Station& station, const std::string& serial, const std::string& result,
                 const std::string& failure);
  void ShowWaiting(Station& station);
  void ShowCounts(Station& station);
  void ShowStep(Station& station);
  void ShowJob();
  QWidget* MakeJobBar();
  void Tick();
  bool MayClose();
  void SaveTicks() const;
  void RestoreTicks();

  app::Session& session_;
  QString program_;
  bool simulate_;
  GangMemory* memory_;
  std::vector<Station> stations_;
  QTemporaryDir folder_;
  QString image_;
  QTimer clock_;
  qint64 lastPassMs_ = 0;  // how long the last chip that passed took, any station's
  std::optional<GangJob> job_;
  bool detect_ = false;
  QLabel* jobLine_ = nullptr;
  QCheckBox* detectBox_ = nullptr;
  QWidget* jobButtons_ = nullptr;
  // Last: its stations end before the panels they report to.
  GangStations processes_;
};

// The ports 多机编程 offers: Com1 to Com8 with what each leads to, then the devices the system
// finds that none of them leads to.
std::vector<GangPort> GangPorts(app::Session& session);

// What 多机编程 (a row of the command table the window runs itself) does: the gang on the
// machine's ports, or simulated stations when the window runs without a port finder (--simulate).
void AddGangItem(MainWindowShell& window);

}  // namespace corvane::gui
