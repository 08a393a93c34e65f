#include "app/online_check_dialog.h"

#include "app/port_options_dialog.h"
#include "app/session.h"
#include "app/startup.h"

namespace corvane::app {

bool RetryOnLineTest(Session& session) {
  ReopenChosenPort(session);
  return session.protocol != nullptr && session.protocol->OnLineTest();
}

void ConfigureSystem(Session& session, Dialogs& dialogs) {
  RunPortSetting(session, dialogs);
}

}  // namespace corvane::app
