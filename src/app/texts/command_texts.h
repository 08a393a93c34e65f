/*
 * Defines the wording of the command table as inline constexpr text::Text constants: menu
 * captions, the shorter tool-button labels, two messages the commands show, and the help lines of
 * the batch words. Most commands come as a Caption/Tool pair whose keys share a stem, such as
 * command_open_file and tool_open_file, so a button and its menu item can be worded and translated
 * apart. Because each constant is inline constexpr, it has a single definition however many files
 * include the header.
 */
#pragma once

#include "text/text.h"

// The words of the command table: menu items, tool buttons, and the batch words' help lines.
namespace corvane::app {

// Menu items and tool buttons.
inline constexpr text::Text kOpenFileCaption = CORVANE_TEXT("app", "装入文件", "command_open_file");
// The button says 打开 where the menu item says 装入文件, and its key is its own, so changing one leaves
// the other as it is.
inline constexpr text::Text kOpenFileTool = CORVANE_TEXT("app", "打开", "tool_open_file");
inline constexpr text::Text kSaveFileCaption = CORVANE_TEXT("app", "保存文件", "command_save_file");
inline constexpr text::Text kSaveFileTool = CORVANE_TEXT("app", "保存", "tool_save_file");
inline constexpr text::Text kSaveRangeItemCaption =
    CORVANE_TEXT("app", "保存地址范围…", "command_save_range");
inline constexpr text::Text kOpenJobItemCaption =
    CORVANE_TEXT("app", "打开作业…", "command_open_job");
inline constexpr text::Text kSaveJobItemCaption =
    CORVANE_TEXT("app", "保存作业…", "command_save_job");
inline constexpr text::Text kExportResultsItemCaption =
    CORVANE_TEXT("app", "导出结果…", "command_export_results");
// The &Q marks the menu mnemonic, in the same way as 系统信息(&S) does elsewhere; the tool label
// carries no mnemonic.
inline constexpr text::Text kExitCaption = CORVANE_TEXT("app", "退出(&Q)", "command_exit");
inline constexpr text::Text kExitTool = CORVANE_TEXT("app", "退出", "tool_exit");
inline constexpr text::Text kEditCaption = CORVANE_TEXT("app", "编辑", "command_edit");
inline constexpr text::Text kFillBufferCaption =
    CORVANE_TEXT("app", "填充缓冲区", "command_fill_buffer");
inline constexpr text::Text kFindCaption = CORVANE_TEXT("app", "查找", "command_find");
inline constexpr text::Text kSelectDeviceCommand =
    CORVANE_TEXT("app", "选择器件", "command_select_device");
// The label is clipped to 选器件 so the button stays narrow; the full wording is
// kSelectDeviceCommand's.
inline constexpr text::Text kSelectDeviceTool = CORVANE_TEXT("app", "选器件", "tool_select_device");
inline constexpr text::Text kReadSignatureCaption =
    CORVANE_TEXT("app", "读特征字", "command_read_signature");
inline constexpr text::Text kReadSignatureTool =
    CORVANE_TEXT("app", "特征字", "tool_read_signature");
inline constexpr text::Text kAutoExecCaption = CORVANE_TEXT("app", "自动操作", "command_auto");
inline constexpr text::Text kAutoExecTool = CORVANE_TEXT("app", "自动", "tool_auto");
inline constexpr text::Text kRunCaption = CORVANE_TEXT("app", "运行操作", "command_run");
// The caption and the tool label read the same, but their keys differ, so a translation can give
// the button a shorter word without touching the menu.
inline constexpr text::Text kProgramCaption = CORVANE_TEXT("app", "编程", "command_program");
inline constexpr text::Text kProgramTool = CORVANE_TEXT("app", "编程", "tool_program");
inline constexpr text::Text kReadCaption = CORVANE_TEXT("app", "读入", "command_read");
// The menu item says 读入 and the button 读出: they are two strings under two keys, and neither is
// taken from the other.
inline constexpr text::Text kReadTool = CORVANE_TEXT("app", "读出", "tool_read");
inline constexpr text::Text kVerifyCaption = CORVANE_TEXT("app", "校验", "command_verify");
// The texts match, as with kProgramTool, and their keys differ for the same reason.
inline constexpr text::Text kVerifyTool = CORVANE_TEXT("app", "校验", "tool_verify");
inline constexpr text::Text kCompareCaption = CORVANE_TEXT("app", "比较", "command_compare");
inline constexpr text::Text kLockCaption = CORVANE_TEXT("app", "加密", "command_lock");
// The texts match; the keys command_lock and tool_lock are kept apart in the same way.
inline constexpr text::Text kLockTool = CORVANE_TEXT("app", "加密", "tool_lock");
inline constexpr text::Text kEraseCaption = CORVANE_TEXT("app", "擦除", "command_erase");
// The texts match; the keys command_erase and tool_erase are kept apart in the same way.
inline constexpr text::Text kEraseTool = CORVANE_TEXT("app", "擦除", "tool_erase");
inline constexpr text::Text kCheckBlankCaption = CORVANE_TEXT("app", "查空", "command_blank_check");
inline constexpr text::Text kGangItemCaption = CORVANE_TEXT("app", "多机编程", "command_gang");
// The options menu's submenu, and the port options' item where that menu is short.
inline constexpr text::Text kSetupCaption = CORVANE_TEXT("app", "设置", "command_setup");
// The setup submenu's items below are captions only: none of them has a tool label.
inline constexpr text::Text kSetCommPortCaption =
    CORVANE_TEXT("app", "设置通讯端口", "command_serial_port");
// The trailing dots, like the … of the save and open items above, are part of the caption's text.
inline constexpr text::Text kMapPortsCaption =
    CORVANE_TEXT("app", "端口映射...", "command_port_mapping");
inline constexpr text::Text kAutoOptionsCaption =
    CORVANE_TEXT("app", "设置自动选项", "command_auto_options");
inline constexpr text::Text kBatchModeCaption =
    CORVANE_TEXT("app", "批量模式", "command_batch_mode");
inline constexpr text::Text kSetMusicCaption = CORVANE_TEXT("app", "设置音乐", "command_music");
inline constexpr text::Text kSetBackgroundCaption =
    CORVANE_TEXT("app", "设置背景", "command_background");
inline constexpr text::Text kLockLevelCommand =
    CORVANE_TEXT("app", "设置加密等级", "command_lock_level");
inline constexpr text::Text kOnLineTestCaption =
    CORVANE_TEXT("app", "联机测试", "command_connection_test");
inline constexpr text::Text kResetCaption = CORVANE_TEXT("app", "复位机器", "command_reset");
// This is the menu item behind the repeated verify that kVerifyTimesHelp describes for batch use.
inline constexpr text::Text kVerifyMuchTimesCaption =
    CORVANE_TEXT("app", "多次校验", "command_repeated_verify");
inline constexpr text::Text kHelpCaption = CORVANE_TEXT("app", "帮助", "command_help");
inline constexpr text::Text kContactUsCaption = CORVANE_TEXT("app", "联系我们", "command_contact");
inline constexpr text::Text kAboutCaption = CORVANE_TEXT("app", "关于编程器", "command_about");

// What the commands themselves say.
inline constexpr text::Text kSelectDeviceStartText =
    CORVANE_TEXT("app", "开始执行选择编程芯片操作", "select_device_start");
// A recent file moved or deleted since it was listed.
inline constexpr text::Text kFileGoneText = CORVANE_TEXT("app", "找不到文件：%1", "file_gone");

// The batch words' help lines in --help.
inline constexpr text::Text kOnlineHelp =
    CORVANE_TEXT("app", "the on-line test", "batch_help_online");
// From here on the source wording is English, not Chinese; each line follows its batch word in the
// --help listing.
inline constexpr text::Text kSignatureHelp =
    CORVANE_TEXT("app", "read and compare the signature", "batch_help_signature");
inline constexpr text::Text kEraseHelp = CORVANE_TEXT("app", "erase the chip", "batch_help_erase");
inline constexpr text::Text kBlankHelp =
    CORVANE_TEXT("app", "check that the chip is blank", "batch_help_blank");
inline constexpr text::Text kProgramHelp =
    CORVANE_TEXT("app", "program the buffer into the chip", "batch_help_program");
inline constexpr text::Text kVerifyHelp =
    CORVANE_TEXT("app", "compare the chip with the buffer", "batch_help_verify");
// The help names the exit condition: compare fails as soon as any byte differs, after it has
// listed them all.
inline constexpr text::Text kCompareHelp = CORVANE_TEXT(
    "app", "read the chip, list each byte that differs (fails if any does)", "batch_help_compare");
inline constexpr text::Text kReadHelp =
    CORVANE_TEXT("app", "read the chip into the buffer", "batch_help_read");
// The help says all three levels because the batch word writes each one rather than a chosen
// level.
inline constexpr text::Text kLockHelp =
    CORVANE_TEXT("app", "write all three lock levels", "batch_help_lock");
inline constexpr text::Text kAutoHelp =
    CORVANE_TEXT("app", "the automatic sequence", "batch_help_auto");
// The help quotes kRunCaption's Chinese word 运行操作 verbatim, so the two must be changed together
// for the help to keep naming the menu item.
inline constexpr text::Text kRunHelp =
    CORVANE_TEXT("app", "the window's 运行操作 (it only says so)", "batch_help_run");
inline constexpr text::Text kResetHelp =
    CORVANE_TEXT("app", "reset the chip through the port's lines", "batch_help_reset");
// The counted form adds one: N = 0 verifies once and N = 255 verifies 256 times; the 0 to 255
// range is the same one kBadVerifyCountText states.
inline constexpr text::Text kVerifyTimesHelp =
    CORVANE_TEXT("app", "verify N + 1 times (N 0 to 255)", "batch_help_verify_times");

}  // namespace corvane::app
