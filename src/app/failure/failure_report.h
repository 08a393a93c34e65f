#pragma once

#include <functional>
#include <string>

#include "app/failure/failure_record.h"
#include "link/failure.h"
#include "link/reporter.h"
#include "platform/main_view.h"
#include "text/text.h"

namespace corvane::app {

// How the user is told of a failure: its message box, or a line on the operation line; nothing
// for a failure with no notice of its own (a stop, or one its caller words).
struct FailureTelling {
  enum class Where { Nowhere, OperationLine, Box };
  Where where = Where::Nowhere;
  platform::MessageRequest message;  // the line's text is message.text
};

// The one place a failure becomes words: its exact text, title and icon. `programTitle` is the
// title of the boxes the program words as its own (the edition's title).
FailureTelling TellFailure(const link::Failure& failure, const std::string& programTitle);

// A failure's own words, whether or not it is told in a message of its own: what a record
// keeps of it, in the language installed now (text::TranslatorScope picks another).
std::string FailureWords(const link::Failure& failure);

// The station failed, not the chip: the port, the link, a time-out, a garbled reply. No chip is
// charged with it, and the station takes no more chips until its link answers again.
bool IsStationFault(const link::Failure& failure);

// The link and protocols' reporting port over the window's view: failures told as TellFailure
// says, at the moment they are found, and the first one of each command kept in `record`.
class ViewReporter : public link::Reporter {
 public:
  // The program's title, said in the interface's language of the moment each time.
  ViewReporter(platform::MainView& view, const text::Text& programTitle,
               FailureRecord* record = nullptr);
  // A title fixed in its words.
  ViewReporter(platform::MainView& view, std::string programTitle, FailureRecord* record = nullptr);

  void SetOperationLine(const std::string& text) override { view_.SetOperationLine(text); }
  void ProgressStart(int maximum) override { view_.ProgressStart(maximum); }
  void ProgressStep(int value, int percent) override { view_.ProgressStep(value, percent); }
  void ProgressFinish(bool showFull) override { view_.ProgressFinish(showFull); }
  void SetSpinner(const std::string& text) override { view_.SetSpinner(text); }
  void HideSpinner() override { view_.HideSpinner(); }
  void SetPortLabel(const std::string& text) override { view_.SetPortLabel(text); }
  void Found(const link::Failure& failure) override;
  void OnLineSucceeded() override;

  // While set (a socket watched for its next chip), failures are expected: neither told nor
  // kept as a command's cause.
  bool muted = false;

 private:
  platform::MainView& view_;
  std::function<std::string()> programTitle_;
  FailureRecord* record_;
};

}  // namespace corvane::app
