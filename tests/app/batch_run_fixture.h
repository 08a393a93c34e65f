#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/beeper.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"

namespace corvane::app {

// Whole batch runs of one program against the in-process programmer on virtual time, the
// programmer living from run to run as corvane_emu does: the set-up the batch fixtures share,
// each adding what its tests look at.
class BatchRunFixture : public ::testing::Test {
 protected:
  // Parses `args` for `edition` and runs them with `io` (the fixture's streams when it is
  // Streams()); a line that does not parse is a usage error, as in the program.
  int RunLine(const std::vector<std::string>& args, const Edition& edition, BatchIo io) {
    parse = ParseBatchArguments(args, edition);
    if (!parse.options) return kBatchUsageError;
    return RunBatch(*parse.options, edition, port, timing.timing(), settings, *beeperInUse, io);
  }
  // The fixture's streams, emptied: what the next run prints.
  BatchIo Streams() {
    out.str("");
    err.str("");
    return BatchIo{out, err, false};
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  platform::Beeper* beeperInUse = &beeper;  // a fixture may ring another
  std::ostringstream out;
  std::ostringstream err;
  BatchParse parse;
};

}  // namespace corvane::app
