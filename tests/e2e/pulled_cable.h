#pragma once

#include <signal.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "e2e_support.h"
#include "platform/fakes/recording_view.h"

namespace corvane::e2e {

// corvane_emu serving at a path the test chooses, so that a second one can take the first's
// place there, and killed as a pulled cable goes.
class EmulatorAt {
 public:
  EmulatorAt() = default;
  ~EmulatorAt() { Kill(); }
  EmulatorAt(const EmulatorAt&) = delete;
  EmulatorAt& operator=(const EmulatorAt&) = delete;

  // The programmer, quick to erase, or with {"--isp"} the boot loader; true once it serves.
  bool Start(const std::string& link, const QStringList& kind = {}) {
    const QStringList arguments =
        kind.isEmpty() ? QStringList{"--erase-busy", "1", "--busy-interval", "2"} : kind;
    process_.start(QString::fromStdString(BinaryPath("corvane_emu")),
                   arguments + QStringList{"--link", QString::fromStdString(link)});
    if (!process_.waitForStarted(5000)) return false;
    // Its first line names the pseudo-terminal, once the link is in place.
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(5000)) return false;
    }
    return true;
  }

  // SIGKILL: no clean-up, the pseudo-terminal's master side simply goes, as a cable does.
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(5000);
  }

 private:
  QProcess process_;
};

// The recording view, with a hook into the progress of a transfer: where a test pulls the cable.
class ProgressHookView : public platform::fakes::RecordingView {
 public:
  void ProgressStep(int value, int percent) override {
    RecordingView::ProgressStep(value, percent);
    if (onStep) onStep(value);
  }
  std::function<void(int value)> onStep;
};

}  // namespace corvane::e2e
