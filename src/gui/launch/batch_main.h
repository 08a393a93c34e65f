#pragma once

#include "app/session/edition.h"

namespace corvane::gui {

// `program --batch ...`: the device commands without a window, on the real serial port or the
// built-in emulator. Returns the exit status.
int RunBatchProgram(int argc, char** argv, const app::Edition& edition);

}  // namespace corvane::gui
