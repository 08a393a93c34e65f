#pragma once

#include "app/texts/common_texts.h"
#include "app/texts/dialog_texts.h"

namespace corvane::app {

class Session;
class Dialogs;

// FrmStart's texts are in app/texts/dialog_texts.h.

// "重 试": runs the on-line test again. Returns whether the dialog closes (the test passed);
// a failure has been reported by the test itself.
bool RetryOnLineTest(Session& session);

// "配置系统": the port options with the port-setting messages around them. The check dialog
// stays open afterwards.
void ConfigureSystem(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
