#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "production/job.h"
#include "production/results_store.h"

class QLineEdit;
class QComboBox;
class QCheckBox;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

// 文件 → 保存作业…: the device, the loaded image, the automatic options and the serial settings
// the user fills in, to a job file.
void SaveJobFromWindow(QWidget* parent, app::Session& session);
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

// Asks for a CSV file, writes every chip of `store` (named `uri`) to it and says how many rows
// went where.
void ExportStore(QWidget* parent, app::Session& session, production::ResultsStore& store,
                 const std::string& uri);
// A box with the program's title and an error icon.
void ShowError(app::Session& session, const std::string& text);

}  // namespace corvane::gui
