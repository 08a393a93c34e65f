#pragma once

#include "app/dialogs/frm_about_soft_model.h"

namespace corvane::gui {

// The registry and program start the System Information button uses: the Windows registry
// where there is one; elsewhere none, so the tool is reported unavailable.
app::SystemAccess HostSystemAccess();

}  // namespace corvane::gui
