/*
 * RecordingView's calls each update the field for their kind and append one line to `calls`, while
 * boxes and dialogs take their answer from the front of the matching script deque, with a fixed
 * default once it is empty. The ToString helpers give the lowercase names used inside those lines,
 * and Clear empties the recorded lists so a test can check one step at a time.
 */
#include "platform/fakes/recording_view.h"

namespace corvane::platform::fakes {

const char* ToString(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return "none";
    case MessageIcon::Information:
      return "information";
    case MessageIcon::Warning:
      return "warning";
    case MessageIcon::Error:
      return "error";
    case MessageIcon::Question:
      return "question";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer,
  // which gives "?" rather than a null pointer.
  return "?";
}

const char* ToString(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return "ok";
    case MessageButtons::YesNo:
      return "yesno";
    case MessageButtons::YesNoCancel:
      return "yesnocancel";
    case MessageButtons::AbortRetryIgnore:
      return "abortretryignore";
    case MessageButtons::CancelTryAgainContinue:
      return "canceltryagaincontinue";
  }
  return "?";
}

const char* ToString(DeviceLabelColour colour) {
  switch (colour) {
    case DeviceLabelColour::Default:
      return "default";
    case DeviceLabelColour::Yellow:
      return "yellow";
    case DeviceLabelColour::Blue:
      return "blue";
  }
  return "?";
}

void RecordingView::SetOperationLine(const std::string& text) {
  operationLine = text;
  operationLines.push_back(text);
  calls.push_back("op: " + text);
}

MessageAnswer RecordingView::ShowMessage(const MessageRequest& request) {
  messages.push_back(request);
  // The line reads "box[<title>|<icon>|<buttons>]: <text>", for example
  // "box[Erase|question|yesno]: Sure?".
  calls.push_back(std::string("box[") + request.title + "|" + ToString(request.icon) + "|" +
                  ToString(request.buttons) + "]: " + request.text);
  // A scripted answer wins even when it is none of the box's buttons, so a test can return any
  // MessageAnswer.
  if (!answers.empty()) {
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // With no script left the first button is chosen: Ok, Yes, Abort or Cancel.
  switch (request.buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Yes;
    case MessageButtons::AbortRetryIgnore:
      return MessageAnswer::Abort;
    case MessageButtons::CancelTryAgainContinue:
      return MessageAnswer::Cancel;
  }
  return MessageAnswer::Ok;
}

void RecordingView::ProgressStart(int maximum) {
  progressVisible = true;
  progressMaximum = maximum;
  progressValue = 0;
  progressRatio = "0%";
  calls.push_back("progress.start " + std::to_string(maximum));
}

void RecordingView::ProgressStep(int value, int percent) {
  progressValue = value;
  progressRatio = std::to_string(percent) + "%";
  calls.push_back("progress.step " + std::to_string(value) + " " + progressRatio);
}

void RecordingView::ProgressFinish(bool showFull) {
  // A silent finish keeps the last stepped ratio, so a test can still read where the bar stopped.
  if (showFull) progressRatio = "100%";
  progressVisible = false;
  calls.push_back(std::string("progress.finish ") + (showFull ? "full" : "silent"));
}

void RecordingView::SetSpinner(const std::string& text) {
  spinnerVisible = true;
  spinnerTexts.push_back(text);
  calls.push_back("spinner: " + text);
}

void RecordingView::HideSpinner() {
  spinnerVisible = false;
  calls.push_back("spinner.hide");
}

// Delegates, so a pass number leaves a "spinner: <n>" line and a spinnerTexts entry, and empty
// text records "spinner.hide".
void RecordingView::SetPassNumber(const std::string& text) {
  if (text.empty()) {
    HideSpinner();
  } else {
    SetSpinner(text);
  }
}

void RecordingView::SetPortLabel(const std::string& text) {
  portLabel = text;
  calls.push_back("port: " + text);
}

void RecordingView::SetDeviceLabel(const std::string& text, DeviceLabelColour colour) {
  deviceLabel = text;
  deviceColour = colour;
  calls.push_back("device: " + text + " " + ToString(colour));
}

void RecordingView::SetSysInformation(const std::string& text) {
  sysInformation = text;
  calls.push_back("sysinfo: " + text);
}

void RecordingView::SetDumpText(const std::string& text) {
  dumpText = text;
  ++dumpSets;
  // Only the length is logged, which keeps `calls` short; the full text stays in dumpText.
  calls.push_back("dump: " + std::to_string(text.size()) + " chars");
}

void RecordingView::SetSysInformationTip(const std::string& text) {
  sysInformationTip = text;
  calls.push_back("sysinfo.tip: " + text);
}

void RecordingView::AddLogNote(const std::string& text) {
  logNotes.push_back(text);
  calls.push_back("note: " + text);
}

std::optional<std::string> RecordingView::AskText(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::string& preset) {
  // The line has the title in brackets: "ask[<title>]: <prompt>".
  calls.push_back("ask[" + title + "]: " + prompt);
  // An exhausted script answers with the preset; a queued nullopt stands for a cancelled box.
  if (textAnswers.empty()) return preset;
  auto answer = textAnswers.front();
  textAnswers.pop_front();
  return answer;
}

std::optional<std::string> RecordingView::AskOpenFileName(const std::string& title,
                                                          const std::string&) {
  calls.push_back("open: " + title);
  if (fileAnswers.empty()) return std::nullopt;
  auto answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

std::optional<OpenFileChoice> RecordingView::AskOpenFile(const std::string& title,
                                                         const std::string& filter,
                                                         const std::string&) {
  // Going through AskOpenFileName records "open: <title>" and consumes one fileAnswers entry.
  std::optional<std::string> path = AskOpenFileName(title, filter);
  if (!path) return std::nullopt;
  std::string offset;
  // An offset is taken only once a file was chosen, so a cancelled dialog leaves offsetAnswers
  // untouched.
  if (!offsetAnswers.empty()) {
    offset = offsetAnswers.front();
    offsetAnswers.pop_front();
  }
  return OpenFileChoice{*path, offset};
}

std::vector<std::string> RecordingView::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& call : calls) {
    // rfind at position 0 tests for a prefix without searching the rest of the line.
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  }
  return found;
}

// Labels, progress state and last-value fields such as operationLine keep their contents; only the
// lists and the dump counter are reset.
void RecordingView::Clear() {
  calls.clear();
  operationLines.clear();
  messages.clear();
  spinnerTexts.clear();
  logNotes.clear();
  dumpSets = 0;
}

}  // namespace corvane::platform::fakes
