#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_view.h"

namespace corvane::platform::fakes {

// Records every call in order, one line each, and answers boxes and dialogs from a script.
// Lines: "op: <text>", "box[<title>|<icon>|<buttons>]: <text>", "progress.start <max>",
// "progress.step <value> <percent>%", "progress.finish <full|silent>", "spinner: <text>",
// "spinner.hide", "port: <text>", "device: <text> <colour>", "sysinfo: <text>", "dump: <n chars>",
// "ask: <prompt>", "open: <title>", "sysinfo.tip: <text>", "note: <text>".
class RecordingView : public MainView {
 public:
  void SetOperationLine(const std::string& text) override;
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  void ProgressStart(int maximum) override;
  void ProgressStep(int value, int percent) override;
  void ProgressFinish(bool showFull) override;
  void SetSpinner(const std::string& text) override;
  void HideSpinner() override;
  // Recorded as the spinner: "spinner: <n>", or "spinner.hide" for the empty text.
  void SetPassNumber(const std::string& text) override;
  void SetPortLabel(const std::string& text) override;
  void SetDeviceLabel(const std::string& text, DeviceLabelColour colour) override;
  void SetSysInformation(const std::string& text) override;
  void SetDumpText(const std::string& text) override;
  void SetSysInformationTip(const std::string& text) override;
  void AddLogNote(const std::string& text) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& preset) override;
  std::optional<std::string> AskOpenFileName(const std::string& title,
                                             const std::string& filter) override;
  std::optional<OpenFileChoice> AskOpenFile(const std::string& title, const std::string& filter,
                                            const std::string& offsetLabel) override;

  // Script: answers are taken in order; an empty script answers the box's first button
  // (Ok or Yes), an input box with its preset and a file dialog with "cancel".
  std::deque<MessageAnswer> answers;
  std::deque<std::optional<std::string>> textAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  // The open dialog's 偏移地址 field, one per file answered; empty when none is left.
  std::deque<std::string> offsetAnswers;

  // Everything, in order.
  std::vector<std::string> calls;
  // The same, by kind.
  std::vector<std::string> operationLines;
  std::vector<MessageRequest> messages;
  std::vector<std::string> spinnerTexts;
  std::string operationLine;
  std::string dumpText;
  std::string sysInformation;
  std::string sysInformationTip;
  std::vector<std::string> logNotes;
  std::string portLabel;
  std::string deviceLabel;
  DeviceLabelColour deviceColour = DeviceLabelColour::Default;
  bool spinnerVisible = false;
  bool progressVisible = false;
  int progressMaximum = 0;
  int progressValue = 0;
  std::string progressRatio;
  int dumpSets = 0;

  // Lines of `calls` that start with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  void Clear();
};

const char* ToString(MessageIcon icon);
const char* ToString(MessageButtons buttons);
const char* ToString(DeviceLabelColour colour);

}  // namespace corvane::platform::fakes
