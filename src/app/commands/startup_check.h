#pragma once

namespace corvane::app {

class Session;
class Dialogs;

// Start-up with the window visible: on-line test (and its dialog), device set-up, defaults. Run
// as a command: a click meanwhile is refused, and 停止 ends a silent on-line test.
void StartUpAfterShow(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
