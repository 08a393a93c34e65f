#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/station_events.h"

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QProcess;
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
};
using GangMemory = std::map<std::string, GangCounts>;

// 操作器件 → 多机编程: the window's automatic sequence on several programmers at once. Each
// ticked port is a station that runs this program in batch mode with --json in a process of its
// own, as --gang does, so one station's fault or silence never holds up another; its panel
// shows what the station's events say.
class FrmGang : public QDialog {
 public:
  // `program` is the batch program each station runs; `ports` the ports to offer, or empty
  // under --simulate, where eight simulated stations are offered. `memory` keeps the counts
  // across openings; null: counts start at 0.
  FrmGang(app::Session& session, QString program, std::vector<GangPort> ports, bool simulate,
          QWidget* parent = nullptr, GangMemory* memory = nullptr);
  ~FrmGang() override;

  // 全部开始: every ticked station that is not running starts the sequence.
  void StartAll();
  // Its 重新开始: the station alone, once its chip has been replaced.
  void Restart(std::size_t station);
  // 停止: every running station stops at its next frame.
  void StopAll();
  bool Running() const;

  // The close box and 关闭: asks while stations run, and stops them when told to.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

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
    QProcess* process = nullptr;
    QElapsedTimer started;
    std::unique_ptr<app::StationEvents> events;
    QString pendingOut;
    QString pendingErr;
    QString lastErr;
    bool stopAsked = false;
    GangCounts tally;
  };
  bool WriteImage();
  void Start(Station& station);
  void ReadEvents(Station& station);
  void Finished(Station& station, int status, bool crashed);
  void ShowCounts(Station& station);
  void ShowStep(Station& station);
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
};

// The ports 多机编程 offers: Com1 to Com8 with what each leads to, then the devices the system
// finds that none of them leads to.
std::vector<GangPort> GangPorts(app::Session& session);

// What 多机编程 (a row of the command table the window runs itself) does: the gang on the
// machine's ports, or simulated stations when the window runs without a port finder (--simulate).
void AddGangItem(MainWindowShell& window);

}  // namespace corvane::gui
