#pragma once

#include "app/batch/batch.h"
#include "production/chip_change.h"
#include "production/results_store.h"

namespace corvane::production {

// Where a production run's chip signals come from, and who watches its chips.
struct ChipLoopIo {
  // enter's and stdin's lines; standard input when empty.
  LineSource lines;
  // Whether those lines come from a terminal (enter is then the default); standard input's when
  // unset.
  std::optional<bool> terminal;
  ChipLoopEvents events;
  // Whether nobody reads the run's output any more; standard output's pipe or socket when empty.
  std::function<bool()> outputGone;
};

// A production run ended between two chips because its output's reader went away (the line's
// supervisor died, a pipe's reader left): as a stop by SIGPIPE would end it.
inline constexpr int kOutputGoneStatus = 128 + 13;

// Batch mode with --job (or only --export-results): the job's device, image and steps on one
// chip, or with --chips N (or --insert) on each chip its signal starts, each numbered and
// recorded in the results store; then the export, if asked. A usage error when an option
// contradicts the job; a failed status when the image changed or the store cannot be used,
// before any chip is touched.
int RunJobBatch(const app::BatchOptions& options, const app::Edition& edition,
                platform::SerialPort& port, platform::Timing timing,
                const platform::SettingsStore& saved, platform::Beeper& beeper, app::BatchIo io,
                StoreOptions storeOptions = {}, ChipLoopIo loopIo = {});

// Where a simulated run of a job whose store is `jobUri` records its chips: simulated chips never
// mix with real ones.
std::string SimulatedStoreUri(const std::string& jobUri);

// True when the command line asks for a production run or an export, or names their options.
bool IsProductionRun(const app::BatchOptions& options);

}  // namespace corvane::production
