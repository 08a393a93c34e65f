#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/batch/json_events.h"
#include "platform/main_view.h"

namespace corvane::app {

// The batch mode's window: the operation line and every message box become lines on `out`
// ("[title] text"), or JSON events when `json` is set; progress a bar on `err` when that is a
// terminal. Every box gets its first button: what the command line answers (--continue, --fill)
// reaches the commands as values.
class ConsoleView : public platform::MainView {
 public:
  ConsoleView(std::ostream& out, std::ostream& err, bool progressBar)
      : out_(out), err_(err), progressBar_(progressBar) {}

  void SetOperationLine(const std::string& text) override;
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override;
  void ProgressStart(int maximum) override;
  void ProgressStep(int value, int percent) override;
  void ProgressFinish(bool showFull) override;
  void SetSpinner(const std::string&) override {}
  void HideSpinner() override {}
  void SetPassNumber(const std::string&) override {}
  void SetPortLabel(const std::string&) override {}
  void SetDeviceLabel(const std::string&, platform::DeviceLabelColour) override {}
  void SetSysInformation(const std::string&) override {}
  void SetDumpText(const std::string&) override {}
  void SetSysInformationTip(const std::string&) override {}
  // The log's own lines (a compare's differences, a file's description) are output too.
  void AddLogNote(const std::string& text) override;
  // Batch mode gives the fill its value outright; an input box asked for is cancelled.
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskOpenFileName(const std::string&, const std::string&) override {
    return std::nullopt;
  }

  // While set, nothing is written (the set-up before the first command).
  bool muted = false;
  // --json: every line becomes an event here, and progress too.
  JsonEvents* json = nullptr;

 private:
  void DrawBar(int percent);

  std::ostream& out_;
  std::ostream& err_;
  bool progressBar_;
  int lastPercent_ = -1;
};

}  // namespace corvane::app
