#pragma once

#include "text/text.h"

// The device classes as the selection dialog and the system information name them. The makers'
// names are shown as they are written and are no texts.
namespace corvane::devices {

inline constexpr text::Text kMicrocontrollerText =
    CORVANE_TEXT("devices", "单片机", "class_microcontroller");
inline constexpr text::Text kMemoryText = CORVANE_TEXT("devices", "存储器", "class_memory");
inline constexpr text::Text kProgrammableLogicText =
    CORVANE_TEXT("devices", "可编程逻辑器件", "class_programmable_logic");

}  // namespace corvane::devices
