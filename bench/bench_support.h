#pragma once

#include <benchmark/benchmark.h>
#include <QCoreApplication>

#include <string>

#include "platform/fakes/null_view.h"

namespace corvane::bench {

// The Qt event loop the real port and timers need, made once for all benchmarks.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "corvane_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* application =
      QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  benchmark::DoNotOptimize(application);
}

// Takes the calls and answers every box with OK; remembers the last box's text.
class QuietView : public platform::fakes::NullView {
 public:
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override {
    lastMessage = request.text;
    return platform::MessageAnswer::Ok;
  }
  std::string lastMessage;
};

}  // namespace corvane::bench
