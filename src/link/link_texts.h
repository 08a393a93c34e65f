#pragma once

#include "text/text.h"

// What the link says on the operation line that is not a failure; its failures are worded in
// app/failure_texts.h.
namespace corvane::link {

// After a stop, while the reply to what was already sent is still awaited (both link families).
inline constexpr text::Text kStoppingText =
    CORVANE_TEXT("link", "正在停止，等待已发出命令的应答......", "stopping");

}  // namespace corvane::link
