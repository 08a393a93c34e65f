#pragma once

// What the production runner says to the operator, in the window and in batch mode alike.
namespace corvane::production {

inline constexpr const char* kWrongDeviceText = "作业的器件是 ";
inline constexpr const char* kWrongDeviceTail = "，当前器件是 ";
inline constexpr const char* kImageChangedText =
    "映像文件已改变，不能按此作业编程：作业记录的 CRC-32 为 ";
inline constexpr const char* kImageChangedTail = "，文件现在为 ";
inline constexpr const char* kImageUnreadableText = "无法读取映像文件 ";
inline constexpr const char* kBadStepText = "作业中的步骤不可用：";
inline constexpr const char* kSerialOutsideText = "序列号的位置超出器件容量";
inline constexpr const char* kRangeUsedUpText = "序列号已用完，不能再开始新的芯片";
inline constexpr const char* kStoreUnusableText = "结果库无法使用：";
inline constexpr const char* kNotRecordedText = "结果未能记入结果库：";
inline constexpr const char* kStoppedStepText = "已停止";

}  // namespace corvane::production
