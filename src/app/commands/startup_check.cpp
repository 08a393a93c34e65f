#include "app/commands/startup_check.h"

#include "app/dialogs/dialogs.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"

namespace corvane::app {

void StartUpAfterShow(Session& session, Dialogs& dialogs) {
  // The on-line test pumps events while it waits: a click meanwhile must find a command running.
  const RunningCommand running(session);
  session.stop.Clear();
  // A stopped test asks nothing more: the user has already chosen to end it.
  if (session.edition.onLineTestAtStartup && session.protocol && !session.protocol->OnLineTest() &&
      !session.stop.Requested()) {
    if (session.edition.startupNotice == StartupNotice::Notice) {
      dialogs.ShowOnLineNotice(session);
    } else {
      dialogs.ShowOnLineCheck(session);
    }
  }
  InitSysForNewDevice(session);
  RefreshPGMSysInfo(session);
  session.autoExec = AutoExecOptions{};
}

}  // namespace corvane::app
