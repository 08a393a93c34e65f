#pragma once

#include "text/text.h"

namespace corvane::platform::qt {

// Why a path that is not a device does not open as a port.
inline constexpr text::Text kRegularFileNotDeviceText =
    CORVANE_TEXT("platform", "是普通文件，不是串口设备", "path_is_regular_file");
inline constexpr text::Text kFolderNotDeviceText =
    CORVANE_TEXT("platform", "是文件夹，不是串口设备", "path_is_folder");
inline constexpr text::Text kNotCharacterDeviceText =
    CORVANE_TEXT("platform", "不是串口设备", "path_is_not_serial_device");

}  // namespace corvane::platform::qt
