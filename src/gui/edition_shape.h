#pragma once

#include "app/edition.h"

namespace corvane::gui {

// corvane_prog_p89c61x2: the boot-loader program with its lock-level and reset items.
inline bool IsBootLoaderWindow(const app::Edition& edition) {
  return edition.family == app::ProtocolFamily::BootLoader;
}

// corvane_prog_at29c256: the fixed automatic sequence, the repeated verify and the short
// "选项(&S)" menu.
inline bool IsAt29c256Window(const app::Edition& edition) {
  return edition.autoSequence == app::AutoSequence::Fixed;
}

}  // namespace corvane::gui
