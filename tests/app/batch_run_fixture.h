#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "emulated_session.h"
#include "platform/beeper.h"

namespace corvane::app {

// Whole batch runs of one program against the in-process programmer on virtual time, the
// programmer living from run to run as corvane_emu does: the set-up the batch fixtures share,
// each adding what its tests look at.
class BatchRunFixture : public ::testing::Test, public EmulatedMachine {
 protected:
  // Parses `args` for `edition` and runs them with `io` (the fixture's streams when it is
  // Streams()); a line that does not parse is a usage error, as in the program.
  int RunLine(const std::vector<std::string>& args, const Edition& edition, BatchIo io) {
    return RunBatchLine(args, edition, io, beeperInUse);
  }
  // The fixture's streams, emptied: what the next run prints.
  BatchIo Streams() {
    out.str("");
    err.str("");
    return BatchIo{out, err, false};
  }

  platform::Beeper* beeperInUse = &beeper;  // a fixture may ring another
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace corvane::app
