/*
 * Shows the elapsed and estimated remaining time of a transfer. Start records the start time and
 * the step count, and Text, given the current time and the steps done, projects the remaining time
 * linearly from the pace so far. DurationText renders the times as m:ss or h:mm:ss.
 */
#include "app/reports/transfer_time.h"

#include "app/texts/dialog_texts.h"
#include "text/text.h"

namespace corvane::app {

namespace {

// Right only for 0 to 99; the minutes and seconds passed here are below 60.
std::string TwoDigits(std::int64_t value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

void TransferTime::Start(std::int64_t nowMs, int maximum) {
  startMs_ = nowMs;
  maximum_ = maximum;
}

std::string TransferTime::Text(std::int64_t nowMs, int value) const {
  const std::int64_t elapsed = nowMs - startMs_;
  // Also guards the division below against a zero value.
  if (elapsed < kShowAfterMs || value <= 0 || maximum_ <= 0) return {};
  if (value >= maximum_) return text::Format(kElapsedText, {DurationText(elapsed)});
  // The steps so far set the pace of the ones to come.
  const std::int64_t remaining = elapsed * (maximum_ - value) / value;
  return text::Format(kElapsedRemainingText,
                      {DurationText(elapsed), DurationText(remaining + 999)});
}

std::string DurationText(std::int64_t ms) {
  // A negative duration shows as 0:00.
  const std::int64_t seconds = ms < 0 ? 0 : ms / 1000;
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60 % 60;
  if (hours > 0) {
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds % 60);
  }
  return std::to_string(minutes) + ":" + TwoDigits(seconds % 60);
}

}  // namespace corvane::app
