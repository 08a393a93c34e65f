/*
 * Handles the start-up check dialog's two buttons. Retrying reopens the chosen port before running
 * the on-line test, and configuring runs the port-setting command.
 */
#include "app/dialogs/frm_start_model.h"

#include "app/dialogs/frm_option_model.h"
#include "app/session/session.h"
#include "app/session/startup.h"

namespace corvane::app {

bool RetryOnLineTest(Session& session) {
  ReopenChosenPort(session);
  // Without a protocol the retry fails and the dialog stays open.
  return session.protocol != nullptr && session.protocol->OnLineTest();
}

void ConfigureSystem(Session& session, Dialogs& dialogs) {
  RunPortSetting(session, dialogs);
}

}  // namespace corvane::app
