/*
 * Implements the batch-mode view. Text goes to `out` as plain lines, or to a JsonEvents sink when
 * `json` is set. When `progressBar` is set, progress is drawn as a 40-column bar on `err`. Message
 * boxes are answered without asking. While `muted` is set, nothing is written, but ShowMessage
 * still returns its answer.
 */
#include "app/batch/console_view.h"

#include <algorithm>

namespace corvane::app {

namespace {

// A box's text on one line: each line break (CR LF, CR or LF) becomes one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping the CR of a CR LF pair makes "a\r\nb" come out as "a b" rather than "a  b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line.push_back(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
  }
  return line;
}

// The answers the command line gives are the session's; a question here takes its first one.
platform::MessageAnswer AnswerTo(platform::MessageButtons buttons) {
  switch (buttons) {
    case platform::MessageButtons::YesNo:
    case platform::MessageButtons::YesNoCancel:
      return platform::MessageAnswer::Yes;
    case platform::MessageButtons::AbortRetryIgnore:
      return platform::MessageAnswer::Abort;
    case platform::MessageButtons::CancelTryAgainContinue:
      return platform::MessageAnswer::Cancel;
    case platform::MessageButtons::Ok:
      break;
  }
  return platform::MessageAnswer::Ok;
}

}  // namespace

void ConsoleView::SetOperationLine(const std::string& text) {
  if (muted) return;
  if (json != nullptr) {
    json->OperationLine(text);
  } else {
    out_ << text << '\n' << std::flush;
  }
}

void ConsoleView::AddLogNote(const std::string& text) {
  if (muted) return;
  if (json != nullptr) {
    json->LogNote(text);
  } else {
    out_ << text << '\n' << std::flush;
  }
}

platform::MessageAnswer ConsoleView::ShowMessage(const platform::MessageRequest& request) {
  // An answer already set in the request wins; otherwise the box's first button is taken.
  const platform::MessageAnswer answer = request.answered.value_or(AnswerTo(request.buttons));
  if (muted) return answer;
  if (json != nullptr) {
    json->Box(request, answer);
  } else {
    out_ << '[' << request.title << "] " << OneLine(request.text) << '\n' << std::flush;
  }
  return answer;
}

void ConsoleView::ProgressStart(int) {
  lastPercent_ = -1;
  if (progressBar_ && !muted) DrawBar(0);
}

void ConsoleView::ProgressStep(int, int percent) {
  if (muted) return;
  if (json != nullptr) json->Progress(percent);
  // A percent is redrawn only when it changes. ProgressStart resets lastPercent_ to -1, so a new
  // run's 0 draws.
  if (progressBar_ && percent != lastPercent_) DrawBar(percent);
}

void ConsoleView::ProgressFinish(bool showFull) {
  if (!progressBar_ || muted) return;
  if (showFull) DrawBar(100);
  err_ << '\n' << std::flush;
}

void ConsoleView::DrawBar(int percent) {
  lastPercent_ = percent;
  constexpr int kWidth = 40;
  // 50 percent gives 20 '#'. Values outside 0 to 100 are clamped to 0 to 40 marks. The leading
  // '\r' makes each draw overwrite the last.
  const int filled = std::min(kWidth, std::max(0, percent * kWidth / 100));
  err_ << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << percent
       << '%' << std::flush;
}

}  // namespace corvane::app
