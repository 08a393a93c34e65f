#pragma once

namespace corvane::app {

class Session;

// Makes the catalogue row at device.SelectedDeviceIndex current, refreshes the view, the
// operation line and the system information line, and clears both device flags.
void InitSysForNewDevice(Session& session);
// Rebuilds the system information line from session.sysInfo and the port number.
void RefreshPGMSysInfo(Session& session);

}  // namespace corvane::app
