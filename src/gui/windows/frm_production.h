#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "production/chip_run.h"
#include "production/results_store.h"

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

// 文件 → 保存作业…: the device, the loaded image, the automatic options and the serial settings
// the user fills in, to a job file.
void SaveJobFromWindow(QWidget* parent, app::Session& session);
// 文件 → 打开作业…: sets up the job's device and image, opens its results store and runs the
// production view until the operator leaves it. `openedStore`, when given, is set to the job's
// results store once it opened.
void OpenJobInWindow(QWidget* parent, app::Session& session, std::string* openedStore = nullptr);
// 文件 → 导出结果…: every chip of `store` (the last job's; asked for when empty, the default
// offered) to a CSV file, and how many rows went where.
void ExportResultsFromWindow(QWidget* parent, app::Session& session, std::string store = {});

// The serial settings and store of a job being saved.
class FrmJob : public QDialog {
  Q_OBJECT

 public:
  // `propose` gives the serial's address for a size until the user types one.
  FrmJob(const std::string& name, QWidget* parent,
         std::function<std::uint32_t(int size)> propose = {});
  // The job's serial and results from the fields; an error line when one is not valid.
  std::string Fill(production::Job& job) const;

 private:
  QLineEdit* name_;
  QCheckBox* serialOn_;
  QLineEdit* address_;
  QComboBox* size_;
  QComboBox* format_;
  QLineEdit* start_;
  QLineEdit* step_;
  QLineEdit* last_;
  QLineEdit* results_;
  bool addressTyped_ = false;
};

// The operator's view of a job: what runs, the counts, the next number and the last result in
// large colour. Enter or F5 runs the next chip; only 退出生产模式 leaves.
class FrmProduction : public QDialog {
  Q_OBJECT

 public:
  FrmProduction(app::Session& session, production::ChipRunner& runner,
                production::ResultsStore& store, QWidget* parent);

  void RunNextChip();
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
  void ShowOutcome(const production::ChipOutcome& outcome);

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
  QPushButton* next_;
  QPushButton* stop_;
  QCheckBox* detect_;
};

}  // namespace corvane::gui
