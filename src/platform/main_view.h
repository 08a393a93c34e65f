#pragma once

#include <optional>
#include <string>

namespace corvane::platform {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel, AbortRetryIgnore, CancelTryAgainContinue };
enum class MessageAnswer { Ok, Yes, No, Cancel, Abort, Retry, Ignore, TryAgain, Continue };

struct MessageRequest {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  // The answer already given on the command line: a view without a user takes it.
  std::optional<MessageAnswer> answered = std::nullopt;
};

// Text colours the device label takes: yellow after set-up, blue once the signature matched.
// What the open dialog returns: the file and the text of its 偏移地址 field (empty: 0).
struct OpenFileChoice {
  std::string path;
  std::string offset;
};

enum class DeviceLabelColour { Default, Yellow, Blue };

// What the main window shows. The core writes to it and reads the user's answers back;
// FrmMain is the real one, RecordingView and the batch console view are the others.
class MainView {
 public:
  virtual ~MainView() = default;

  // LblOperationInfoDisp: a one-line log each command overwrites.
  virtual void SetOperationLine(const std::string& text) = 0;
  // A modal message box; blocks until the user answers.
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

  // The progress display: prompt "完成进度", bar and percentage label, hidden at rest.
  // Start shows all three with the bar at 0 of `maximum` and the percentage at "0%".
  virtual void ProgressStart(int maximum) = 0;
  // The bar's value and the percentage label's "<percent>%".
  virtual void ProgressStep(int value, int percent) = 0;
  // Shows "100%" first when `showFull`, then hides the three controls.
  virtual void ProgressFinish(bool showFull) = 0;

  // lblVerifyCountDisp: the busy spinner (and the AT29C256 pass counter).
  virtual void SetSpinner(const std::string& text) = 0;
  virtual void HideSpinner() = 0;
  // The AT29C256 pass number on the spinner's label: it stays there while the link turns and
  // hides the spinner, until empty text hides the label. Every call here is pure, so that a
  // view wrapping another cannot leave one out.
  virtual void SetPassNumber(const std::string& text) = 0;

  virtual void SetPortLabel(const std::string& text) = 0;  // lblPrintPortNo
  virtual void SetDeviceLabel(const std::string& text, DeviceLabelColour colour) = 0;
  virtual void SetSysInformation(const std::string& text) = 0;  // lblSysInformationDisp
  virtual void SetDumpText(const std::string& text) = 0;        // TxtDataBuffDispBox
  // lblSysInformationDisp's tool tip.
  virtual void SetSysInformationTip(const std::string& text) = 0;
  // A line for the operation log alone; the operation line keeps what the command last said.
  virtual void AddLogNote(const std::string& text) = 0;

  // An input box with a preset answer; nullopt when cancelled.
  virtual std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                             const std::string& preset) = 0;
  // The file-open dialog; `filter` is a list of "description (patterns)" separated by ";;".
  virtual std::optional<std::string> AskOpenFileName(const std::string& title,
                                                     const std::string& filter) = 0;
  // The file-open dialog with a field for the address the file is placed at; a view without one
  // shows the plain dialog and places the file at 0.
  virtual std::optional<OpenFileChoice> AskOpenFile(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& /*offsetLabel*/) {
    std::optional<std::string> path = AskOpenFileName(title, filter);
    if (!path) return std::nullopt;
    return OpenFileChoice{*path, {}};
  }
};

}  // namespace corvane::platform
