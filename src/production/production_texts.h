#pragma once

#include "text/text.h"

// What the production runner says to the operator, in the window and in batch mode alike.
namespace corvane::production {

// %1 the job's device, %2 the current one.
inline constexpr text::Text kWrongDeviceText =
    CORVANE_TEXT("production", "作业的器件是 %1，当前器件是 %2", "wrong_device");
// %1 the CRC-32 the job recorded, %2 the file's now.
inline constexpr text::Text kImageChangedText = CORVANE_TEXT(
    "production", "映像文件已改变，不能按此作业编程：作业记录的 CRC-32 为 %1，文件现在为 %2",
    "image_changed");
// %1: the image's path.
inline constexpr text::Text kImageUnreadableText =
    CORVANE_TEXT("production", "无法读取映像文件 %1", "image_unreadable");
// %1: the step as the job names it.
inline constexpr text::Text kBadStepText =
    CORVANE_TEXT("production", "作业中的步骤不可用：%1", "bad_step");
inline constexpr text::Text kSerialOutsideText =
    CORVANE_TEXT("production", "序列号的位置超出器件容量", "serial_outside");
inline constexpr text::Text kRangeUsedUpText =
    CORVANE_TEXT("production", "序列号已用完，不能再开始新的芯片", "range_used_up");
// %1: what the store said.
inline constexpr text::Text kStoreUnusableText =
    CORVANE_TEXT("production", "结果库无法使用：%1", "store_unusable");
inline constexpr text::Text kNotRecordedText =
    CORVANE_TEXT("production", "结果未能记入结果库：%1", "not_recorded");
// %1: the number the next chip will get.
inline constexpr text::Text kNextChipPromptText = CORVANE_TEXT(
    "production", "放入下一片芯片（序列号 %1），按 Enter 开始，输入 q 结束：", "next_chip_prompt");
inline constexpr text::Text kNextChipPromptPlainText = CORVANE_TEXT(
    "production", "放入下一片芯片，按 Enter 开始，输入 q 结束：", "next_chip_prompt_plain");
inline constexpr text::Text kWaitingForChipText =
    CORVANE_TEXT("production", "等待换片：请取出芯片并放入下一片", "waiting_for_chip");
// %1: the device.
inline constexpr text::Text kNoSignatureToDetectText = CORVANE_TEXT(
    "production", "器件 %1 没有可读的特征字，不能自动检测换片", "no_signature_to_detect");
// %1 how many chips ran, %2 how many passed.
inline constexpr text::Text kChipsRanText =
    CORVANE_TEXT("production", "共运行 %1 片芯片，%2 片通过", "chips_ran");
inline constexpr text::Text kStoppedStepText = CORVANE_TEXT("production", "已停止", "stopped");

}  // namespace corvane::production
