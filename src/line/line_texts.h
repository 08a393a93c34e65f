/*
 * Lists the dashboard's words as CORVANE_TEXT entries, each with the context "line", its Chinese
 * source text and an id. The server's Dashboard method walks the array, keys each text by its id,
 * and for an English reader uses the catalogue's translation where the catalogue is loaded and has
 * a non-empty one.
 */
#pragma once

#include <array>

#include "text/text.h"

// The line server's dashboard: its words, sent to the page in the reader's language.
namespace corvane::line {

// The element type and count are deduced from the entries, so adding an entry needs no other
// change here.
inline constexpr std::array kDashboardTexts = {
    CORVANE_TEXT("line", "生产线", "title"),
    CORVANE_TEXT("line", "空闲", "state_idle"),
    CORVANE_TEXT("line", "编程中", "state_running"),
    CORVANE_TEXT("line", "已停止", "state_stopped"),
    CORVANE_TEXT("line", "工位故障", "state_error"),
    CORVANE_TEXT("line", "合格", "passed"),
    CORVANE_TEXT("line", "不合格", "failed"),
    CORVANE_TEXT("line", "错误", "errors"),
    CORVANE_TEXT("line", "良率", "yield"),
    CORVANE_TEXT("line", "片/小时", "chips_per_hour"),
    CORVANE_TEXT("line", "上一片", "last_chip"),
    CORVANE_TEXT("line", "序列号", "serial"),
    CORVANE_TEXT("line", "原因", "reason"),
    CORVANE_TEXT("line", "全线合计", "totals"),
    CORVANE_TEXT("line", "失败类型", "failures_by_kind"),
    CORVANE_TEXT("line", "作业", "job"),
    CORVANE_TEXT("line", "器件", "device"),
    CORVANE_TEXT("line", "已连接", "connected"),
    CORVANE_TEXT("line", "连接中断，正在重连…", "disconnected"),
    CORVANE_TEXT("line", "尚无芯片", "no_chip"),
    CORVANE_TEXT("line", "结果库中的全部工位", "line_view"),
    CORVANE_TEXT("line", "主机", "host"),
    CORVANE_TEXT("line", "端口", "port"),
    CORVANE_TEXT("line", "未完成", "unfinished"),
};

}  // namespace corvane::line
