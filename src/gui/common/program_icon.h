#pragma once

#include <QIcon>

namespace corvane::gui {

// A chip in its socket, in every size a window manager asks for: the icon of a program run from
// its build folder, where the installed icons of dist/icons are not found.
QIcon ProgramIcon();

}  // namespace corvane::gui
