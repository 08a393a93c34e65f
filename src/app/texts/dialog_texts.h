#pragma once

#include "text/text.h"

// The dialogs' captions and labels, and what the about box, the on-line check, the system
// information and the transfer's clock say.
namespace corvane::app {

// FrmAboutSoft of corvane_prog and corvane_prog_at29c256.
inline constexpr text::Text kProgrammerAboutCaption =
    CORVANE_TEXT("app", "CV编程器", "about_caption_programmer");
inline constexpr text::Text kProgrammerAboutTitle =
    CORVANE_TEXT("app", "Corvane编程器_KRT520编程专用版", "about_title_programmer");
inline constexpr text::Text kProgrammerAboutDescription = CORVANE_TEXT(
    "app",
    "　　本程序用于与CV_KRT520仿真编程器配合完成单片机、存储器、PLD等器件的的编程操作。"
    "作者原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与"
    "服务。",
    "about_description_programmer");
inline constexpr text::Text kProgrammerAboutDisclaimer = CORVANE_TEXT(
    "app", "忠告: 编程器件不能插反，否则，可能会损坏你宝贵的芯片!", "about_disclaimer_programmer");
// FrmAboutSoft of corvane_prog_p89c61x2.
inline constexpr text::Text kBootLoaderAboutCaption =
    CORVANE_TEXT("app", "Corvane编程器", "about_caption_boot_loader");
inline constexpr text::Text kBootLoaderAboutTitle =
    CORVANE_TEXT("app", "Corvane编程器＿P89C61X2编程专用版", "about_title_boot_loader");
inline constexpr text::Text kBootLoaderAboutDescription = CORVANE_TEXT(
    "app",
    "　　本程序用于Corvane公司的USB评估板中使用的飞力蒲的单片机P89C61X2的串口下载编程操作。"
    "作者原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与"
    "服务。",
    "about_description_boot_loader");
inline constexpr text::Text kBootLoaderAboutDisclaimer = CORVANE_TEXT(
    "app", "忠告: 将芯片插入插座时一定要分清第1脚的位置，不能插反，否则，可能会损坏你宝贵的芯片!",
    "about_disclaimer_boot_loader");
inline constexpr text::Text kSysInfoButtonCaption =
    CORVANE_TEXT("app", "系统信息(&S)...", "about_sys_info_button");
inline constexpr text::Text kSysInfoUnavailableText =
    CORVANE_TEXT("app", "此时系统信息不可用", "about_sys_info_unavailable");
// lblVersion; %1: the build's major.minor.revision.
inline constexpr text::Text kVersionText = CORVANE_TEXT("app", "版本 %1", "about_version");
// The "联系我们" box; %1 the e-mail address, %2 the telephone.
inline constexpr text::Text kContactNoticeText =
    CORVANE_TEXT("app",
                 "感谢你的使用，请你提出宝貴的意见或建议\r\n"
                 "联系方式e_Mail: %1\r\n联系电话：%2",
                 "about_contact");

// FrmStart of corvane_prog and corvane_prog_p89c61x2's shared front end.
inline constexpr text::Text kOnLineCaption = CORVANE_TEXT("app", "联机", "online_caption");
inline constexpr text::Text kOnLineFailedText =
    CORVANE_TEXT("app", "     联机测试未通过       请检查硬件连接与软件配置！", "online_failed");
inline constexpr text::Text kOnLineOkCaption = CORVANE_TEXT("app", "确 定", "online_ok");
inline constexpr text::Text kOnLineSetupCaption = CORVANE_TEXT("app", "配置系统", "online_setup");
inline constexpr text::Text kOnLineRetryCaption = CORVANE_TEXT("app", "重 试", "online_retry");
// corvane_prog_at29c256's FrmStart: a notice with one button (kOkCaption).
inline constexpr text::Text kOnLineTestingText =
    CORVANE_TEXT("app", "正在进行联机测试...", "online_testing");
inline constexpr text::Text kOnLineNoticeText =
    CORVANE_TEXT("app", "联机测试未通过，请检查硬件连接与软件配置！", "online_notice");

// FrmSetLockLevel.
inline constexpr text::Text kLockLevelCaption =
    CORVANE_TEXT("app", "设置加密等级", "lock_level_caption");
inline constexpr text::Text kLockLevelFrameCaption =
    CORVANE_TEXT("app", "加密等级设定", "lock_level_frame");
// OptSetLockLevel0 to OptSetLockLevel3; the half-width "(" with the full-width "）" is theirs.
inline constexpr text::Text kLockLevelOptionCaptions[4] = {
    CORVANE_TEXT("app", "不加密", "lock_level_none"),
    CORVANE_TEXT("app", "加密等级1 (禁止外部MOVC指令读代码）", "lock_level_1"),
    CORVANE_TEXT("app", "加密等级2 (禁止校验）", "lock_level_2"),
    CORVANE_TEXT("app", "加密等级3 (禁止执行外部存储器程序）", "lock_level_3"),
};

// FrmSetAutoExecOption and FrmSelectDevice.
inline constexpr text::Text kAutoExecOptionsCaption =
    CORVANE_TEXT("app", "设置自动执行的操作", "auto_options_caption");
inline constexpr text::Text kSelectDeviceCaption =
    CORVANE_TEXT("app", "选择设备", "select_device_caption");

// Setting up a newly chosen device.
inline constexpr text::Text kUnknownDeviceText =
    CORVANE_TEXT("app", "未知的器件类型.系统出错", "device_unknown");
// %1: the first six bytes of the buffer.
inline constexpr text::Text kSetUpHeadText =
    CORVANE_TEXT("app", "打开编程数据文件，起始6单元内容为:%1", "device_set_up_head");
// The system information's second and third lines: %1 the device class (padded), %2 the maker,
// %3 the device; then %1 the port number, %2 whether an adapter is needed (是 or 否).
inline constexpr text::Text kSysInfoDeviceLine =
    CORVANE_TEXT("app", "器件类别：%1 制造厂商：%2  器件名称：%3", "sys_info_device");
inline constexpr text::Text kSysInfoPortLine =
    CORVANE_TEXT("app", "通讯端口号：Com%1         是否需适配器：%2", "sys_info_port");

// A long transfer's clock beside the progress bar: %1 the time so far, %2 the time left.
inline constexpr text::Text kElapsedText = CORVANE_TEXT("app", "已用 %1", "time_elapsed");
inline constexpr text::Text kElapsedRemainingText =
    CORVANE_TEXT("app", "已用 %1，剩余 %2", "time_elapsed_remaining");

}  // namespace corvane::app
