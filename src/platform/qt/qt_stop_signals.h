#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <utility>

#include "platform/stop_request.h"

namespace corvane::platform::qt {

// SIGINT, SIGTERM and SIGHUP ask the watched stop request to end the running command at its next
// frame or record boundary, and wake the event loop so that a wait sees the request at once.
// SIGPIPE is ignored: a reader that goes away must not end a chip halfway (a production run sees
// its reader gone between two chips and starts no more; a command ends whole). One instance at a
// time, created after the QCoreApplication, on its thread; the destructor puts the default actions
// of the three back.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Catches the three signals from now on, before there is an event loop to wake: a signal that
  // comes while the program starts is kept for the next instance, not the end of the process.
  static void CatchFromNow();

  // The request a signal sets; nullptr for none. A signal caught before there was one stops the
  // request as soon as it is given.
  void Watch(StopRequest* request);
  // Called from the event loop after each caught signal, where a window may close itself.
  void SetOnSignal(std::function<void()> onSignal) { onSignal_ = std::move(onSignal); }
  // The number of the last of the three signals caught; 0 when none came.
  int Caught() const;

 private:
  int wakePipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onSignal_;
};

}  // namespace corvane::platform::qt
