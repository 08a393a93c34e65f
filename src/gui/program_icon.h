#pragma once

#include <QIcon>

namespace corvane::gui {

// The programs' icon, drawn rather than shipped: a chip in its socket, in every size a window
// manager asks for.
QIcon ProgramIcon();

}  // namespace corvane::gui
