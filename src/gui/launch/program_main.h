#pragma once

#include "app/session/edition.h"

namespace corvane::gui {

// Starts the program of `edition`: the window (with --simulate, on emulated hardware), or the
// console run with --batch.
int RunProgram(int argc, char** argv, const app::Edition& edition);

}  // namespace corvane::gui
