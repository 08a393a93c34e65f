#pragma once

#include "text/text.h"

// What 多机编程 says when it runs a job.
namespace corvane::gui {

inline constexpr text::Text kGangJobLine = CORVANE_TEXT("gui", "作业：%1（%2）", "gang_job");
inline constexpr text::Text kGangNoJobLine =
    CORVANE_TEXT("gui", "无作业：各工位运行自动编程序列", "gang_no_job");
inline constexpr text::Text kGangChooseJob = CORVANE_TEXT("gui", "选择作业…", "gang_choose_job");
inline constexpr text::Text kGangDropJob = CORVANE_TEXT("gui", "不用作业", "gang_drop_job");
inline constexpr text::Text kGangJobUnusable =
    CORVANE_TEXT("gui", "作业不能用：%1", "gang_job_unusable");
// A station's button while it runs a job and waits for its operator.
inline constexpr text::Text kStationNextChip = CORVANE_TEXT("gui", "下一片", "gang_next_chip");
inline constexpr text::Text kStationInsertChip =
    CORVANE_TEXT("gui", "放入芯片后按“下一片”或 Enter", "gang_insert_chip");
inline constexpr text::Text kStationDetecting =
    CORVANE_TEXT("gui", "等待换片（自动检测）", "gang_detecting");
inline constexpr text::Text kStationChip = CORVANE_TEXT("gui", "芯片 %1：%2", "gang_chip");
inline constexpr text::Text kStationChipError = CORVANE_TEXT("gui", "错误：%1", "gang_chip_error");
inline constexpr text::Text kStationJobCounts =
    CORVANE_TEXT("gui", "通过 %1  失败 %2  错误 %3", "gang_job_counts");
// The store's own count of the job's chips, every station's and every earlier run's.
inline constexpr text::Text kGangStoreTotals = CORVANE_TEXT(
    "gui", "结果库合计：通过 %1，失败 %2，错误 %3，未完成 %4（%5）", "gang_store_totals");
inline constexpr text::Text kGangStoreUnreadable =
    CORVANE_TEXT("gui", "结果库读不出：%1", "gang_store_unreadable");
inline constexpr text::Text kGangLogChip =
    CORVANE_TEXT("gui", "多机编程 %1 芯片 %2：%3", "gang_log_chip");

}  // namespace corvane::gui
