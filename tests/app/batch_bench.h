#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/batch/console_beeper.h"
#include "emulator/emulated_port.h"
#include "emulator/peer.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"

namespace corvane::app {

struct BatchResult {
  int exitCode = -1;
  std::vector<std::string> lines;                  // what the run printed
  std::vector<std::vector<std::uint8_t>> written;  // each write to the port, in order
};

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whole batch runs on virtual time, of one program against one in-process emulator that lives from
// run to run, as corvane_emu does between two runs of a program.
class BatchBench {
 public:
  BatchBench(const Edition& edition, emulator::Peer& peer)
      : edition_(edition), port_(peer, timing_.clock, timing_.clock) {}

  BatchResult Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"--simulate"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    BatchResult result;
    const BatchParse parse = ParseBatchArguments(args, edition_);
    if (!parse.options) {
      ADD_FAILURE() << parse.error;
      return result;
    }
    port_.writes.clear();
    ConsoleBeeper beeper(err, false);
    result.exitCode = RunBatch(*parse.options, edition_, port_, timing_.timing(), settings_, beeper,
                               BatchIo{out, err, false});
    result.lines = SplitLines(out.str());
    result.written = port_.writes;
    return result;
  }

 private:
  const Edition& edition_;
  platform::fakes::FakeTiming timing_;
  emulator::EmulatedPort port_;
  platform::fakes::MemorySettings settings_;
};

}  // namespace corvane::app
