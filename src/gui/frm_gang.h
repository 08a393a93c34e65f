#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

class FrmMain;

// 操作器件 → 多机编程: the window's automatic sequence on several programmers at once. Each
// ticked port is a station that runs this program in batch mode in a process of its own, as
// --gang does, so one station's fault or silence never holds up another.
class FrmGang : public QDialog {
 public:
  // `program` is the batch program each station runs; `ports` the ports to offer (device paths),
  // or empty under --simulate, where eight simulated stations are offered.
  FrmGang(app::Session& session, QString program, std::vector<std::string> ports, bool simulate,
          QWidget* parent = nullptr);
  ~FrmGang() override;

  // 全部开始: every ticked station that is not running starts the sequence.
  void StartAll();
  // Its 重新开始: the station alone, once its chip has been replaced.
  void Restart(std::size_t station);
  // 停止: every running station stops at its next frame.
  void StopAll();
  bool Running() const;

 private:
  struct Station {
    std::string port;  // its device path; empty when simulated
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
    QString lastOut;
    QString lastErr;
    int passed = 0;
    int failed = 0;
  };
  bool WriteImage();
  void Start(Station& station);
  void Finished(Station& station, int status);
  void ShowCounts(Station& station);
  void Tick();

  app::Session& session_;
  QString program_;
  bool simulate_;
  std::vector<Station> stations_;
  QTemporaryDir folder_;
  QString image_;
  QTimer clock_;
  qint64 lastPassMs_ = 0;  // how long the last chip that passed took, any station's
};

// Adds 多机编程 to the 操作器件 menu: the machine's ports, or simulated stations when the
// window runs without a port finder (--simulate).
void AddGangItem(FrmMain& window);

}  // namespace corvane::gui
