#pragma once

#include "text/text.h"

// What both protocol families say on the operation line that is not a failure; their failures
// are worded in app/failure_texts.h.
namespace corvane::protocol {

inline constexpr text::Text kOnLineStartText =
    CORVANE_TEXT("protocol", "开始进行联机操作，请稍候......", "online_start");

}  // namespace corvane::protocol
