#pragma once

namespace corvane::app {

struct AutoExecOptions;

inline constexpr const char* kLockLevelCaption = "设置加密等级";
inline constexpr const char* kLockLevelFrameCaption = "加密等级设定";
// OptSetLockLevel0 to OptSetLockLevel3; the half-width "(" with the full-width "）" is theirs.
inline constexpr const char* kLockLevelOptionCaptions[4] = {
    "不加密",
    "加密等级1 (禁止外部MOVC指令读代码）",
    "加密等级2 (禁止校验）",
    "加密等级3 (禁止执行外部存储器程序）",
};

// The button FrmSetLockLevel opens with: the lock level when the lock step is on, else 0
// ("不加密"); -1 (none) for a level that has no button.
int OpenLockLevelForm(const AutoExecOptions& options);
// "确定" with button `selectedLevel` (0 to 3): 0 turns the lock step off and keeps the level;
// with no button selected (-1) nothing changes.
void ConfirmLockLevelForm(int selectedLevel, AutoExecOptions& options);

}  // namespace corvane::app
