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

// Start-up after the window is shown: saved device and port, on-line test, device set-up.
// `opened` runs between opening the port and the on-line test (the window shows itself there).
void StartUp(Session& session, Dialogs& dialogs);
// Saves the device index and the port last opened.
void ShutDown(Session& session);

}  // namespace corvane::app
