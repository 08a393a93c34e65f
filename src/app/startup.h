#pragma once

#include <string>

namespace corvane::app {

class Session;
class Dialogs;

inline constexpr const char* kSettingsSection = "SysInfo";
inline constexpr const char* kDeviceIdKey = "DeviceID";
inline constexpr const char* kComPortKey = "ComPortSetting";

// Settings numbers: written with a blank before a non-negative number, read as the decimal
// number at the start of the text (leading blanks skipped), 0 when there is none.
std::string FormatSettingNumber(long value);
long ParseSettingNumber(const std::string& text);

// Start-up, before the window is shown: the saved device index and port, the port opened.
void StartUpBeforeShow(Session& session);
// Start-up with the window visible: on-line test (and its dialog), device set-up, defaults.
void StartUpAfterShow(Session& session, Dialogs& dialogs);
// Saves the device index and the port last opened.
void ShutDown(Session& session);

}  // namespace corvane::app
