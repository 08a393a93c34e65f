#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/main_view.h"

namespace corvane::app {

struct LogEntry {
  std::string time;  // "HH:MM:SS"
  std::string text;  // one line
};

// What the operation line and the message boxes said during the run, with the time of each,
// so that an engineer can see afterwards what passed and what failed. Keeps the newest
// kMaxLines lines.
class OperationLog {
 public:
  static constexpr std::size_t kMaxLines = 10000;

  void Add(std::string time, std::string text);
  void Clear();

  const std::deque<LogEntry>& Entries() const { return entries_; }
  // Every line, oldest first, each ended by a line feed.
  std::string Text() const;
  // "HH:MM:SS  text"
  static std::string LineOf(const LogEntry& entry);

  // Called after every Add and Clear; the log window follows the log through them.
  std::function<void(const LogEntry&)> onAdded;
  std::function<void()> onCleared;

 private:
  std::deque<LogEntry> entries_;
};

// "HH:MM:SS" of a time of day in milliseconds; wraps at midnight.
std::string TimeOfDayText(std::int64_t msOfDay);
// The local wall-clock time as "HH:MM:SS".
std::string LocalTimeOfDay();

// The log's line for a message box: the title in brackets, the text, and the answer when the
// box asked a question.
std::string MessageLogText(const platform::MessageRequest& request, platform::MessageAnswer answer);

// Passes everything on to the window it wraps and keeps the operation line's texts, the
// message boxes and the notes in the log.
class LoggingView : public platform::MainView {
 public:
  LoggingView(platform::MainView& inner, OperationLog& log, std::function<std::string()> now);

  void SetOperationLine(const std::string& text) override;
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override;
  void AddLogNote(const std::string& text) override;

  void ProgressStart(int maximum) override { inner_.ProgressStart(maximum); }
  void ProgressStep(int value, int percent) override { inner_.ProgressStep(value, percent); }
  void ProgressFinish(bool showFull) override { inner_.ProgressFinish(showFull); }
  void SetSpinner(const std::string& text) override { inner_.SetSpinner(text); }
  void HideSpinner() override { inner_.HideSpinner(); }
  void SetPassNumber(const std::string& text) override { inner_.SetPassNumber(text); }
  void SetPortLabel(const std::string& text) override { inner_.SetPortLabel(text); }
  void SetDeviceLabel(const std::string& text, platform::DeviceLabelColour colour) override {
    inner_.SetDeviceLabel(text, colour);
  }
  void SetSysInformation(const std::string& text) override { inner_.SetSysInformation(text); }
  void SetSysInformationTip(const std::string& text) override { inner_.SetSysInformationTip(text); }
  void SetDumpText(const std::string& text) override { inner_.SetDumpText(text); }
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& preset) override {
    return inner_.AskText(prompt, title, preset);
  }
  std::optional<std::string> AskOpenFileName(const std::string& title,
                                             const std::string& filter) override {
    return inner_.AskOpenFileName(title, filter);
  }
  std::optional<platform::OpenFileChoice> AskOpenFile(const std::string& title,
                                                      const std::string& filter,
                                                      const std::string& offsetLabel) override {
    return inner_.AskOpenFile(title, filter, offsetLabel);
  }

 private:
  platform::MainView& inner_;
  OperationLog& log_;
  std::function<std::string()> now_;
};

}  // namespace corvane::app
