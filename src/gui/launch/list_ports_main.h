#pragma once

#include "app/session/edition.h"

namespace corvane::gui {

inline constexpr const char* kListPortsOption = "--list-ports";

// --list-ports: prints what Com1 to Com8 lead to and the devices no number leads to, without a
// window; needs no display.
int RunListPorts(int argc, char** argv, const app::Edition& edition);

}  // namespace corvane::gui
