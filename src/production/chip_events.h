#pragma once

#include "app/batch/json_events.h"
#include "production/chip_run.h"
#include "production/job.h"

namespace corvane::production {

// A chip's end as --json tells it: its result and its row's columns, as the store was given them.
app::ChipEnd ChipEventOf(const ChipOutcome& outcome, const Job& job);

}  // namespace corvane::production
