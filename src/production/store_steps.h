#pragma once

#include "app/batch/batch.h"
#include "production/results_store.h"

namespace corvane::production {

// --init-results and --verify-results: the store's own steps, run without a port.
bool IsStoreStep(const app::BatchOptions& options);
int RunStoreStep(const app::BatchOptions& options, const app::Edition& edition, app::BatchIo io,
                 StoreOptions storeOptions);

// The store the run names: --results, else the one a gang handed down in the environment, else
// empty (the job's or the default).
std::string GivenStoreUri(const app::BatchOptions& options);

}  // namespace corvane::production
