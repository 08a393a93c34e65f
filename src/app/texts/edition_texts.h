#pragma once

#include "text/text.h"

// The words that differ between the three programs.
namespace corvane::app {

// The message boxes' caption.
inline constexpr text::Text kProgrammerTitle =
    CORVANE_TEXT("app", "Corvane仿真编程器KRT520", "edition_title");
// The main window's caption.
inline constexpr text::Text kProgrammerCaption =
    CORVANE_TEXT("app", "Corvane仿真编程器", "edition_caption");
inline constexpr text::Text kP89c61x2Caption =
    CORVANE_TEXT("app", "Corvane仿真编程器＿P89C61X2", "edition_caption_p89c61x2");
// The HEX reader's message for data addressed beyond the device.
inline constexpr text::Text kHexBeyondDeviceText = CORVANE_TEXT(
    "app", "数据地址大于器件的最大地址范围，请检查HEX文件", "hex_address_beyond_device");
inline constexpr text::Text kHexCounterFaultText =
    CORVANE_TEXT("app", "数据地址计数器有错，请检查HEX文件", "hex_address_counter");

// The application name the settings file is kept under, shared by the three programs and by
// earlier versions: a key on disk, never translated.
inline constexpr const char* kSettingsApplication = "Corvane仿真编程器KRT520";

}  // namespace corvane::app
