/*
 * Keeps a bounded, timestamped record of what the main window showed during a run. LoggingView
 * sits between the session and the real MainView: for each operation-line text, message box and
 * note, it takes a time from its injected clock, adds an entry to OperationLog and forwards the
 * call. Every other view call passes straight through. OperationLog drops its oldest entry once
 * full and reports each change through onAdded and onCleared. Entries are stored one line each,
 * and message boxes carry the user's answer when they asked a question.
 */
#include "app/reports/operation_log.h"

#include <chrono>
#include <ctime>

#include "app/texts/common_texts.h"
#include "text/text.h"

namespace corvane::app {

namespace {

// One day is 86,400,000 ms, the modulus TimeOfDayText wraps by.
constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

// Box texts may run over several lines; the log keeps one line per entry.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  // A run of breaks, such as "\r\n" or a blank line, becomes one space: "a\r\n\r\nb" gives "a b".
  bool inBreak = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!inBreak) line.push_back(' ');
      inBreak = true;
      continue;
    }
    inBreak = false;
    line.push_back(c);
  }
  return line;
}

// Retry and TryAgain share one text, and a value outside the listed cases gives an empty string.
std::string AnswerText(platform::MessageAnswer answer) {
  using platform::MessageAnswer;
  switch (answer) {
    case MessageAnswer::Ok:
      return text::Tr(kOkCaption);
    case MessageAnswer::Yes:
      return text::Tr(kYesAnswer);
    case MessageAnswer::No:
      return text::Tr(kNoAnswer);
    case MessageAnswer::Cancel:
      return text::Tr(kCancelAnswer);
    case MessageAnswer::Abort:
      return text::Tr(kAbortAnswer);
    case MessageAnswer::Retry:
    case MessageAnswer::TryAgain:
      return text::Tr(kRetryAnswer);
    case MessageAnswer::Ignore:
      return text::Tr(kIgnoreAnswer);
    case MessageAnswer::Continue:
      return text::Tr(kContinueAnswer);
  }
  return {};
}

// Right only for 0 to 99; TimeOfDayText passes hours below 24 and minutes and seconds below 60.
std::string TwoDigits(std::int64_t value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

void OperationLog::Add(std::string time, std::string text) {
  // Checking before the push caps the size at kMaxLines, so the 10,001st Add first drops the
  // oldest entry.
  if (entries_.size() == kMaxLines) entries_.pop_front();
  entries_.push_back({std::move(time), OneLine(text)});
  // The callback gets the stored, flattened entry, so the window shows exactly what the log keeps.
  if (onAdded) onAdded(entries_.back());
}

void OperationLog::Clear() {
  entries_.clear();
  if (onCleared) onCleared();
}

std::string OperationLog::Text() const {
  std::string text;
  for (const LogEntry& entry : entries_) text += LineOf(entry) + "\n";
  return text;
}

std::string OperationLog::LineOf(const LogEntry& entry) {
  return entry.time + "  " + entry.text;
}

std::string TimeOfDayText(std::int64_t msOfDay) {
  // The double modulo also folds negative times into the day: -1000 gives 86,399,000 ms,
  // "23:59:59", and 90,000,000 gives "01:00:00".
  const std::int64_t seconds = ((msOfDay % kMsPerDay) + kMsPerDay) % kMsPerDay / 1000;
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
         TwoDigits(seconds % 60);
}

std::string LocalTimeOfDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
#if defined(_WIN32)
  // The Windows function takes its arguments in the opposite order to localtime_r.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // Only the time of day is kept; the date is dropped.
  return TimeOfDayText((local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000);
}

std::string MessageLogText(const platform::MessageRequest& request,
                           platform::MessageAnswer answer) {
  // A box with only an Ok button asks nothing, so its answer is left out of the line.
  if (request.buttons == platform::MessageButtons::Ok) {
    return text::Format(kLoggedBoxText, {request.title, request.text});
  }
  return text::Format(kLoggedQuestionText, {request.title, request.text, AnswerText(answer)});
}

LoggingView::LoggingView(platform::MainView& inner, OperationLog& log,
                         std::function<std::string()> now)
    : inner_(inner), log_(log), now_(std::move(now)) {}

void LoggingView::SetOperationLine(const std::string& text) {
  // The log entry is added before the window shows the text.
  log_.Add(now_(), text);
  inner_.SetOperationLine(text);
}

platform::MessageAnswer LoggingView::ShowMessage(const platform::MessageRequest& request) {
  // Stamped when the box opens: the time the fault was found, not when the user answered.
  const std::string time = now_();
  // The log entry is written only after the box returns, because the line includes the user's
  // answer.
  const platform::MessageAnswer answer = inner_.ShowMessage(request);
  log_.Add(time, MessageLogText(request, answer));
  return answer;
}

void LoggingView::AddLogNote(const std::string& text) {
  log_.Add(now_(), text);
  inner_.AddLogNote(text);
}

}  // namespace corvane::app
