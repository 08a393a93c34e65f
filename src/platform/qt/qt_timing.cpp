/*
 * Provides a Qt reply timer and an event pump. The pump keeps pending wake times in a set and arms
 * one single-shot timer for the earliest of them.
 */
#include "platform/qt/qt_timing.h"

#include <QCoreApplication>
#include <algorithm>

namespace corvane::platform::qt {

QtReplyTimer::QtReplyTimer() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { timedOut_ = true; });
}

void QtReplyTimer::Start(int intervalMs) {
  timedOut_ = false;
  // A negative interval is started as 0.
  timer_.start(std::max(intervalMs, 0));
}

QtEventPump::QtEventPump(const Clock& clock) : clock_(clock) {
  wakeTimer_.setSingleShot(true);
  wakeTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wakeTimer_, &QTimer::timeout, &wakeTimer_, [this] { OnWake(); });
}

void QtEventPump::Pump() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtEventPump::WakeAt(std::int64_t atMs) {
  const bool earliest = wakes_.empty() || atMs < *wakes_.begin();
  wakes_.insert(atMs);
  if (earliest) Arm();
}

void QtEventPump::OnWake() {
  const std::int64_t now = clock_.NowMs();
  // upper_bound removes every wake at or before now. With wakes {100, 105} and now 100, {105} is
  // left and armed 5 ms ahead.
  wakes_.erase(wakes_.begin(), wakes_.upper_bound(now));
  // A wake still ahead (the timer rounds to whole milliseconds) is armed again, never dropped.
  if (!wakes_.empty()) Arm();
}

void QtEventPump::Arm() {
  const std::int64_t delay = *wakes_.begin() - clock_.NowMs();
  // The delay is held between 0 and one day. A wake further off fires the timer early, stays in
  // the set and is armed again from OnWake.
  wakeTimer_.start(static_cast<int>(std::clamp<std::int64_t>(delay, 0, 24 * 3600 * 1000)));
}

}  // namespace corvane::platform::qt
