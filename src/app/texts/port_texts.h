#pragma once

#include "text/text.h"

// The serial ports as the options, the port mapping and --list-ports describe them.
namespace corvane::app {

// A port's state.
inline constexpr text::Text kPortFreeText = CORVANE_TEXT("app", "空闲", "port_free");
inline constexpr text::Text kPortInUseText = CORVANE_TEXT("app", "被其他程序占用", "port_in_use");
// %1: the process that holds the port.
inline constexpr text::Text kPortInUseByText =
    CORVANE_TEXT("app", "被其他程序占用（进程 %1）", "port_in_use_by");
inline constexpr text::Text kPortOursText = CORVANE_TEXT("app", "本程序正在使用", "port_ours");
inline constexpr text::Text kPortMissingText = CORVANE_TEXT("app", "不存在", "port_missing");
inline constexpr text::Text kPortNoAccessText =
    CORVANE_TEXT("app", "无权访问（请将用户加入 dialout 组）", "port_no_access");
inline constexpr text::Text kPortUnusableText = CORVANE_TEXT("app", "无法打开", "port_unusable");
// %1: the system's reason.
inline constexpr text::Text kPortUnusableBecauseText =
    CORVANE_TEXT("app", "无法打开（%1）", "port_unusable_because");

// Where a port number's device comes from; %1: the environment variable.
inline constexpr text::Text kSourceDefaultText = CORVANE_TEXT("app", "默认", "port_source_default");
inline constexpr text::Text kSourceSettingsText =
    CORVANE_TEXT("app", "设置", "port_source_settings");
inline constexpr text::Text kSourceEnvironmentText =
    CORVANE_TEXT("app", "环境变量 %1", "port_source_environment");
inline constexpr text::Text kUnmappedText = CORVANE_TEXT("app", "未映射", "port_unmapped");
// %1: a device's serial number.
inline constexpr text::Text kSerialNumberText =
    CORVANE_TEXT("app", "序列号 %1", "port_serial_number");
// What a port is by its node, where the device itself tells nothing.
inline constexpr text::Text kPseudoTerminalText =
    CORVANE_TEXT("app", "伪终端（模拟器或转接程序）", "port_kind_pseudo_terminal");
inline constexpr text::Text kBuiltInSerialText =
    CORVANE_TEXT("app", "主板串口", "port_kind_built_in");
inline constexpr text::Text kUsbSerialText =
    CORVANE_TEXT("app", "USB 串口转换器", "port_kind_usb_serial");
inline constexpr text::Text kUsbModemText =
    CORVANE_TEXT("app", "USB 通信设备（CDC ACM）", "port_kind_usb_modem");

// A USB adapter whose latency timer this user may not lower; %1: the timer in milliseconds.
inline constexpr text::Text kLatencyTimerHighText = CORVANE_TEXT(
    "app", "延迟定时器 %1 ms 且无法调低，每个应答都会推迟（调低方法见 README 中的 udev 规则）",
    "port_latency_timer_high");

// FrmOption.
inline constexpr text::Text kPortOptionsCaption =
    CORVANE_TEXT("app", "选项", "port_options_caption");
inline constexpr text::Text kPortTabCaption = CORVANE_TEXT("app", "设置串口", "port_tab");
inline constexpr text::Text kPortTabToolTip =
    CORVANE_TEXT("app", "设置编程器使用的串行端口号", "port_tab_tool_tip");
inline constexpr text::Text kSelectPortFrameCaption =
    CORVANE_TEXT("app", "选择串口（RS232口）", "port_select_frame");
inline constexpr text::Text kSearchingPortsText =
    CORVANE_TEXT("app", "正在查找串行通讯口，请稍候......", "port_searching");
inline constexpr text::Text kPortSetupDoneText =
    CORVANE_TEXT("app", "设置操作完成", "port_setup_done");
// A port button's tool tip: %1 the device, %2 its state.
inline constexpr text::Text kPortToolTipText = CORVANE_TEXT("app", "%1：%2", "port_tool_tip");
// Never translated: Com1's caption ends in an ideographic space, as the form always had it.
inline constexpr const char* kFirstPortCaptionPadding = "　";

// FrmPortMap.
inline constexpr text::Text kPortMappingMenuText =
    CORVANE_TEXT("app", "端口映射...", "port_mapping_menu");
inline constexpr text::Text kPortMappingCaption =
    CORVANE_TEXT("app", "端口映射", "port_mapping_caption");
inline constexpr text::Text kPortMappingHeaders[] = {
    CORVANE_TEXT("app", "端口", "port_mapping_header_port"),
    CORVANE_TEXT("app", "设备", "port_mapping_header_device"),
    CORVANE_TEXT("app", "来源", "port_mapping_header_source"),
    CORVANE_TEXT("app", "状态", "port_mapping_header_state"),
    CORVANE_TEXT("app", "说明", "port_mapping_header_details"),
};
inline constexpr text::Text kMapToDeviceText = CORVANE_TEXT("app", "映射到：", "port_map_to");
inline constexpr text::Text kRestoreDefaultText =
    CORVANE_TEXT("app", "恢复默认", "port_restore_default");
// %1 the port number, %2 where its device comes from ("环境变量 CORVANE_COM5").
inline constexpr text::Text kEnvironmentNoteText =
    CORVANE_TEXT("app", "Com%1 现由%2 决定，此处的设置在该变量取消后生效", "port_environment_note");

}  // namespace corvane::app
