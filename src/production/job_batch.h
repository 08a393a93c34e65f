#pragma once

#include "app/batch/batch.h"
#include "production/results_store.h"

namespace corvane::production {

// Batch mode with --job (or only --export-results): the job's device, image and steps on
// `count` chips one after another, each numbered and recorded in the results store; then the
// export, if asked. A usage error when an option contradicts the job; a failed status when the
// image changed or the store cannot be used, before any chip is touched.
int RunJobBatch(const app::BatchOptions& options, const app::Edition& edition,
                platform::SerialPort& port, platform::Timing timing,
                const platform::SettingsStore& saved, platform::Beeper& beeper, app::BatchIo io,
                StoreOptions storeOptions = {});

// True when the command line asks for a production run or an export, or names their options.
bool IsProductionRun(const app::BatchOptions& options);

}  // namespace corvane::production
