#pragma once

#include "text/text.h"

// What the window and its dialogs say themselves; the core's texts live in its own catalogues.
namespace corvane::gui {

// Dialog buttons.
inline constexpr text::Text kOkCaption = CORVANE_TEXT("gui", "确定", "ok");
inline constexpr text::Text kCancelCaption = CORVANE_TEXT("gui", "取消", "cancel");
inline constexpr text::Text kApplyCaption = CORVANE_TEXT("gui", "应用", "apply");
inline constexpr text::Text kCloseCaption = CORVANE_TEXT("gui", "关闭", "close");
inline constexpr text::Text kStopCaption = CORVANE_TEXT("gui", "停止", "stop");

// Message box buttons, their shortcut letters marked by "&".
inline constexpr text::Text kYesButton = CORVANE_TEXT("gui", "是(&Y)", "box_yes");
inline constexpr text::Text kNoButton = CORVANE_TEXT("gui", "否(&N)", "box_no");
inline constexpr text::Text kAbortButton = CORVANE_TEXT("gui", "中止(&A)", "box_abort");
inline constexpr text::Text kRetryButton = CORVANE_TEXT("gui", "重试(&R)", "box_retry");
inline constexpr text::Text kIgnoreButton = CORVANE_TEXT("gui", "忽略(&I)", "box_ignore");
inline constexpr text::Text kTryAgainButton = CORVANE_TEXT("gui", "重试(&T)", "box_try_again");
inline constexpr text::Text kContinueButton = CORVANE_TEXT("gui", "继续(&C)", "box_continue");

// The main window.
inline constexpr text::Text kOperationLogCaption = CORVANE_TEXT("gui", "操作日志", "operation_log");
inline constexpr text::Text kClearLogCaption =
    CORVANE_TEXT("gui", "清除操作日志", "clear_operation_log");
inline constexpr text::Text kCopyCaption = CORVANE_TEXT("gui", "复制", "copy");
inline constexpr text::Text kSelectAllCaption = CORVANE_TEXT("gui", "全选", "select_all");
inline constexpr text::Text kSysInformationCaption =
    CORVANE_TEXT("gui", "系统信息", "system_information");
inline constexpr text::Text kProgressCaption = CORVANE_TEXT("gui", "完成进度", "progress");
// The widest the time beside the progress gets, to size its label.
inline constexpr text::Text kWidestTimeText =
    CORVANE_TEXT("gui", "已用 00:00，剩余 00:00", "widest_progress_time");
// Beside the progress while a command waits without a transfer: "已用 0:12".
inline constexpr text::Text kBusyTimeText = CORVANE_TEXT("gui", "已用 %1", "time_used");
inline constexpr text::Text kOperationInfoCaption =
    CORVANE_TEXT("gui", "操作信息", "operation_information");
// The operation line before the first command has said anything.
inline constexpr text::Text kGreetingText = CORVANE_TEXT("gui", "梦想成就未来", "greeting");
// What the window shows a user whose click arrived while another command still runs.
inline constexpr text::Text kCommandRefusedText =
    CORVANE_TEXT("gui", "正在执行操作，请等待当前操作结束", "command_refused");
inline constexpr text::Text kRecentFilesCaption = CORVANE_TEXT("gui", "最近的文件", "recent_files");
// A close asked for while a command writes to the chip.
inline constexpr text::Text kExitWhileWritingText = CORVANE_TEXT(
    "gui",
    "正在写入芯片。现在退出会使芯片只写入一半（一次性编程的芯片将无法再用）。要停止并退出吗？",
    "exit_while_writing");
inline constexpr text::Text kStopAndExitButton = CORVANE_TEXT("gui", "停止并退出", "stop_and_exit");
inline constexpr text::Text kGoOnWritingButton = CORVANE_TEXT("gui", "继续", "go_on_writing");
// Marks the title of a run on the built-in emulator.
inline constexpr text::Text kSimulatedTitleText =
    CORVANE_TEXT("gui", "（仿真）", "simulated_title");

// The language menu under 选项; each language's own name is never translated.
inline constexpr text::Text kLanguageMenuCaption = CORVANE_TEXT("gui", "语言", "language_menu");
inline constexpr const char* kChineseLanguageName = "简体中文";  // in its own words
inline constexpr const char* kEnglishLanguageName = "English";

// The device selection.
inline constexpr text::Text kDeviceClassCaption = CORVANE_TEXT("gui", "器件类别", "device_class");
inline constexpr text::Text kMakerCaption = CORVANE_TEXT("gui", "厂商名称", "maker");
inline constexpr text::Text kDeviceNameCaption = CORVANE_TEXT("gui", "器件名称", "device_name");

// The automatic options.
inline constexpr text::Text kPleaseChooseCaption = CORVANE_TEXT("gui", "请选择", "please_choose");
inline constexpr text::Text kCheckSignatureCaption =
    CORVANE_TEXT("gui", "检查特征字", "auto_check_signature");
inline constexpr text::Text kEraseStepCaption = CORVANE_TEXT("gui", "擦除操作", "auto_erase");
inline constexpr text::Text kBlankStepCaption = CORVANE_TEXT("gui", "查空", "auto_blank_check");
inline constexpr text::Text kProgramStepCaption = CORVANE_TEXT("gui", "编程", "auto_program");
inline constexpr text::Text kVerifyStepCaption = CORVANE_TEXT("gui", "校验", "auto_verify");
inline constexpr text::Text kLockStepCaption = CORVANE_TEXT("gui", "加密", "auto_lock");
inline constexpr text::Text kLockLevelFrameCaption =
    CORVANE_TEXT("gui", "加密等级设定", "auto_lock_level_frame");
inline constexpr text::Text kLockLevelOption = CORVANE_TEXT("gui", "加密等级%1", "auto_lock_level");

// Gang programming.
inline constexpr text::Text kGangCaption = CORVANE_TEXT("gui", "多机编程", "gang");
inline constexpr text::Text kPortsCaption = CORVANE_TEXT("gui", "端口", "gang_ports");
inline constexpr text::Text kStationWaiting = CORVANE_TEXT("gui", "等待", "gang_waiting");
inline constexpr text::Text kStationRestart = CORVANE_TEXT("gui", "重新开始", "gang_restart");
inline constexpr text::Text kStartAllCaption = CORVANE_TEXT("gui", "全部开始", "gang_start_all");
inline constexpr text::Text kStationRunning = CORVANE_TEXT("gui", "运行中", "gang_running");
inline constexpr text::Text kStationDone = CORVANE_TEXT("gui", "完成", "gang_done");
inline constexpr text::Text kStationPassed = CORVANE_TEXT("gui", "通过", "gang_passed");
inline constexpr text::Text kStationStopped = CORVANE_TEXT("gui", "已停止", "gang_stopped");
inline constexpr text::Text kStationFailed = CORVANE_TEXT("gui", "失败：%1", "gang_failed");
inline constexpr text::Text kStationCounts = CORVANE_TEXT("gui", "通过 %1  失败 %2", "gang_counts");
// A station's running step from its events, with its transfer's percent where it has one.
inline constexpr text::Text kStationStep = CORVANE_TEXT("gui", "运行中：%1", "gang_step");
inline constexpr text::Text kStationStepPercent =
    CORVANE_TEXT("gui", "运行中：%1 %2%", "gang_step_percent");
// A failed station: its failed step and the failure in the station's own words.
inline constexpr text::Text kStationFailedIn =
    CORVANE_TEXT("gui", "失败（%1）：%2", "gang_failed_in");
// A station's program ended without its summary (killed, crashed).
inline constexpr text::Text kStationEndedUnexpectedly =
    CORVANE_TEXT("gui", "工位程序意外结束", "gang_ended_unexpectedly");
inline constexpr text::Text kGangNothingTicked =
    CORVANE_TEXT("gui", "请先勾选要开始的工位。", "gang_nothing_ticked");
inline constexpr text::Text kGangCloseWhileRunning =
    CORVANE_TEXT("gui", "多机编程正在运行。要停止所有工位并关闭吗？", "gang_close_while_running");
// Each station's result in the operation log.
inline constexpr text::Text kGangLogPassed =
    CORVANE_TEXT("gui", "多机编程 %1：通过", "gang_log_passed");
inline constexpr text::Text kGangLogFailed =
    CORVANE_TEXT("gui", "多机编程 %1：%2", "gang_log_failed");
inline constexpr text::Text kGangLogStopped =
    CORVANE_TEXT("gui", "多机编程 %1：已停止", "gang_log_stopped");

// Production runs.
inline constexpr text::Text kJobFilter = CORVANE_TEXT("gui", "作业文件 (*.json)", "job_filter");
inline constexpr text::Text kCsvFilter = CORVANE_TEXT("gui", "CSV 文件 (*.csv)", "csv_filter");
inline constexpr text::Text kNoImageText =
    CORVANE_TEXT("gui", "请先装入要编程的文件", "job_no_image");
inline constexpr text::Text kLeaveQuestion =
    CORVANE_TEXT("gui", "退出生产模式？", "leave_production_question");
inline constexpr text::Text kSaveJobCaption = CORVANE_TEXT("gui", "保存作业", "save_job");
inline constexpr text::Text kOpenJobCaption = CORVANE_TEXT("gui", "打开作业", "open_job");
inline constexpr text::Text kExportResultsCaption =
    CORVANE_TEXT("gui", "导出结果", "export_results");
inline constexpr text::Text kExportResultsItem =
    CORVANE_TEXT("gui", "导出结果…", "export_results_item");
inline constexpr text::Text kJobNameCaption = CORVANE_TEXT("gui", "作业名称", "job_name");
inline constexpr text::Text kSerialOnCaption =
    CORVANE_TEXT("gui", "每片写入序列号", "job_serial_on");
inline constexpr text::Text kSerialAddressCaption =
    CORVANE_TEXT("gui", "序列号地址", "job_serial_address");
inline constexpr text::Text kSerialSizeCaption = CORVANE_TEXT("gui", "字节数", "job_serial_size");
inline constexpr text::Text kSerialFormatCaption = CORVANE_TEXT("gui", "格式", "job_serial_format");
inline constexpr text::Text kSerialStartCaption =
    CORVANE_TEXT("gui", "起始序列号", "job_serial_start");
inline constexpr text::Text kSerialStepCaption = CORVANE_TEXT("gui", "步长", "job_serial_step");
inline constexpr text::Text kSerialNoLimit = CORVANE_TEXT("gui", "不限", "job_serial_no_limit");
inline constexpr text::Text kSerialLastCaption =
    CORVANE_TEXT("gui", "最后序列号", "job_serial_last");
inline constexpr text::Text kResultsStoreCaption = CORVANE_TEXT("gui", "结果库", "results_store");
// 导出结果 with no job opened in this run: which store, the default offered.
inline constexpr text::Text kExportWhichStore =
    CORVANE_TEXT("gui", "要导出哪个结果库？", "export_which_store");
inline constexpr text::Text kExportedRows =
    CORVANE_TEXT("gui", "已从结果库 %2 导出 %1 行到 %3", "exported_rows");
inline constexpr text::Text kSerialBadNumber =
    CORVANE_TEXT("gui", "序列号设置中有无效的数", "job_serial_bad_number");
inline constexpr text::Text kSerialInvalid =
    CORVANE_TEXT("gui", "序列号设置无效：%1", "job_serial_invalid");
inline constexpr text::Text kImageUnreadable =
    CORVANE_TEXT("gui", "无法读取映像文件 %1", "job_image_unreadable");
inline constexpr text::Text kJobInvalid = CORVANE_TEXT("gui", "作业文件无效：%1", "job_invalid");
inline constexpr text::Text kProductionCaption = CORVANE_TEXT("gui", "生产模式", "production");
inline constexpr text::Text kJobLine =
    CORVANE_TEXT("gui", "作业：%1　器件：%2　映像 CRC-32：%3", "production_job_line");
inline constexpr text::Text kNextChipCaption =
    CORVANE_TEXT("gui", "下一片 (Enter/F5)", "production_next_chip");
inline constexpr text::Text kLeaveProductionCaption =
    CORVANE_TEXT("gui", "退出生产模式", "production_leave");
inline constexpr text::Text kNextSerialText =
    CORVANE_TEXT("gui", "下一序列号：%1", "production_next_serial");
inline constexpr text::Text kPassedCount = CORVANE_TEXT("gui", "通过 %1", "production_passed");
inline constexpr text::Text kFailedCount = CORVANE_TEXT("gui", "失败 %1", "production_failed");
inline constexpr text::Text kStoreTotals =
    CORVANE_TEXT("gui", "结果库合计：通过 %1，失败 %2，未完成 %3", "production_store_totals");
inline constexpr text::Text kChipPassed = CORVANE_TEXT("gui", "通过", "production_chip_passed");
inline constexpr text::Text kSerialChipPassed =
    CORVANE_TEXT("gui", "%1　通过", "production_serial_chip_passed");
inline constexpr text::Text kChipNotStarted =
    CORVANE_TEXT("gui", "未开始", "production_chip_not_started");
inline constexpr text::Text kChipFailed = CORVANE_TEXT("gui", "失败：%1", "production_chip_failed");
inline constexpr text::Text kSerialChipFailed =
    CORVANE_TEXT("gui", "%1　失败：%2", "production_serial_chip_failed");
// Production mode starts each chip once the socket was seen empty and then holding a chip.
inline constexpr text::Text kDetectChipChangeCaption =
    CORVANE_TEXT("gui", "自动检测换片", "production_detect_chip_change");
inline constexpr text::Text kChipRunning =
    CORVANE_TEXT("gui", "编程中……", "production_chip_running");
// The station failed, not the chip: its link, its port or its store.
inline constexpr text::Text kStationFaultBanner =
    CORVANE_TEXT("gui", "工位故障", "production_station_fault");
inline constexpr text::Text kStationFaultAdvice = CORVANE_TEXT(
    "gui", "本片不计入通过或失败。检查编程器的连接后按“重新连接”，或按下一片重新打开端口。",
    "production_station_fault_advice");
inline constexpr text::Text kReconnectCaption =
    CORVANE_TEXT("gui", "重新连接", "production_reconnect");
inline constexpr text::Text kReconnectedText =
    CORVANE_TEXT("gui", "连接已恢复", "production_reconnected");
inline constexpr text::Text kInsertChipPrompt =
    CORVANE_TEXT("gui", "放入芯片后按 Enter", "production_insert_chip");
// %1 the port ("Com1", or that it is lost), %2 the results store.
inline constexpr text::Text kProductionWhere =
    CORVANE_TEXT("gui", "端口：%1　结果库：%2", "production_where");
// The port and store line, %3 the outcomes written to the local spool and not yet in the store.
inline constexpr text::Text kProductionWhereSpooled =
    CORVANE_TEXT("gui", "端口：%1　结果库：%2　本地队列中有 %3 个结果尚未送到结果库",
                 "production_where_spooled");
// 文件 → 保存地址范围…
inline constexpr text::Text kSaveRangeCaption = CORVANE_TEXT("gui", "保存地址范围", "save_range");
inline constexpr text::Text kSaveRangePrompt =
    CORVANE_TEXT("gui", "起始地址:长度（十进制，或以 0x、&H 开头的十六进制）", "save_range_prompt");
// %1: what was typed.
inline constexpr text::Text kSaveRangeBad =
    CORVANE_TEXT("gui", "地址范围无效：%1（应为 起始地址:长度）", "save_range_bad");
inline constexpr text::Text kOperatorCaption = CORVANE_TEXT("gui", "操作员", "production_operator");

// The command line's words on stderr; %1 the program's name.
inline constexpr text::Text kHelpListsOptionsText =
    CORVANE_TEXT("gui", "(%1 --help 列出全部选项)", "help_lists_options");
inline constexpr text::Text kNoDisplayText =
    CORVANE_TEXT("gui",
                 "%1：没有可打开窗口的显示（未设置 DISPLAY 和 WAYLAND_DISPLAY）。\n"
                 "请在桌面上运行，或在 xvfb-run 下运行，或用 --batch 在控制台运行。",
                 "no_display");
inline constexpr text::Text kGangCannotRestartText =
    CORVANE_TEXT("gui", "%1：--gang：找不到本程序，无法为各工位再次启动它", "gang_cannot_restart");

}  // namespace corvane::gui
