#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/windows/frm_job.h"
#include "production/chip_run.h"
#include "production/results_store.h"
#include "text/text.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QPushButton;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

class MainWindowShell;

// What 打开作业…, 保存作业… and 导出结果… do: rows of the command table the window runs itself.
void AddProductionItems(MainWindowShell& window);

// 文件 → 打开作业…: sets up the job's device and image, opens its results store and runs the
// production view until the operator leaves it. `openedStore`, when given, is set to the job's
// results store once it opened.
void OpenJobInWindow(QWidget* parent, app::Session& session, std::string* openedStore = nullptr);

// The operator's view of a job: what runs, the counts, the next number and the last result in
// large colour. Enter or F5 runs the next chip; only 退出生产模式 leaves.
class FrmProduction : public QDialog {
  Q_OBJECT

 public:
  FrmProduction(app::Session& session, production::ChipRunner& runner,
                production::ResultsStore& store, QWidget* parent);
  ~FrmProduction() override;

  void RunNextChip();
  // 重新连接: opens the programmer's port again and asks whether it answers.
  void Reconnect();
  // 自动检测换片: waits for each chip change and runs the chip, until unchecked.
  void DetectChips();
  // Asks, and leaves when the operator says yes.
  void Leave();
  // Without asking (tests, and the window's own exit).
  void LeaveNow();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();
  // The last outcome in the window's language, again after a language switch.
  void ShowOutcome();
  // The chip's banner while it runs (`what`), and the buttons a running chip leaves usable.
  void Running(const text::Text& what, bool running);

  std::optional<production::ChipOutcome> last_;
  app::Session& session_;
  production::ChipRunner& runner_;
  production::ResultsStore& store_;
  bool leaving_ = false;
  QLabel* nextSerial_;
  QLabel* passed_;
  QLabel* failed_;
  QLabel* totals_;
  QLabel* result_;
  QLabel* detail_;  // the failing step's text, or why no chip was started
  QLabel* prompt_;
  QLabel* where_;  // the port and the results store
  QLineEdit* operator_;
  QPushButton* next_;
  QPushButton* reconnect_;
  QPushButton* stop_;
  QCheckBox* detect_;
};

}  // namespace corvane::gui
