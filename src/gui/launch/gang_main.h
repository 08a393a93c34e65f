#pragma once

#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/session/edition.h"

namespace corvane::gui {

// `program --batch --gang LIST ...`: the line run once per station, each in a child process of
// this program with --port in place of --gang, side by side; their lines relayed with the
// station's name in front, a stop signal passed to every one, a summary line each at the end.
// Returns the exit status. Needs the application object: the settings store reads through it.
int RunGang(const std::vector<std::string>& args, const app::BatchOptions& options,
            const app::Edition& edition);

}  // namespace corvane::gui
