#pragma once

#include "link/serial_link.h"

// The texts both protocol families show, word for word: the programmer's frames here, the boot
// loader's records in isp/.
namespace corvane::protocol {

inline constexpr const char* kOnLineStartText = "开始进行联机操作，请稍候......";
inline constexpr const char* kNotBlankText = "器件非空";
// Followed by the address of the first byte that differs.
inline constexpr const char* kVerifyMismatchText = "校验出错,Addr is ";
// The second line of the mismatch box: a locked chip reads back other bytes.
inline constexpr const char* kVerifyLockedHintText = "请检查器件是否已加密。";
// A reply that never came, and the title of that box and of the device's own errors.
using link::kCheckTitle;
inline constexpr const char* kReplyTimeoutText = link::kHeaderTimeoutText;

}  // namespace corvane::protocol
