#pragma once

#include "app/edition.h"

namespace corvane::gui {

// Starts the program of `edition`: the window, or the console run when asked for one.
int RunProgram(int argc, char** argv, const app::Edition& edition);

}  // namespace corvane::gui
