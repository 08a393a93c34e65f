#pragma once

namespace corvane::app {

class Session;

inline constexpr const char* kSettingsSection = "SysInfo";
inline constexpr const char* kDeviceIdKey = "DeviceID";
inline constexpr const char* kComPortKey = "ComPortSetting";

// Start-up, before the window is shown: the saved device index and port, the port opened.
void StartUpBeforeShow(Session& session);
// Saves the port the user chose, and the device index when the user chose a device.
void ShutDown(Session& session);
// Opens the chosen port again when it failed to open (an adapter plugged in after the start):
// true when the link is ready. A port that was open and vanished is left to the link's report.
bool ReopenChosenPort(Session& session);

}  // namespace corvane::app
