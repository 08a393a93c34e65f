#pragma once

#include "app/texts/common_texts.h"
#include "text/text.h"

// The words of every failure the link, the protocols and the device commands find, and the
// titles of their boxes. app/failure_report.cpp picks the one a failure is told in.
namespace corvane::app {

// Their boxes' titles are kAttentionTitle and kCheckTitle (common_texts.h).

// The port.
inline constexpr text::Text kPortNotReadyText =
    CORVANE_TEXT("app", "串口未初始化,通讯失败!", "failure_port_not_ready");
inline constexpr text::Text kMissingPortText = CORVANE_TEXT(
    "app", "无效的串口号，本机硬件不存在此串口\r\n请打开Windows的控制面板，检查机器配置的串口状况",
    "failure_port_missing_windows");
// Off Windows there is no control panel to open: it names the device that is missing and how to
// point the port number at another one. %1 the port number, %2 the device's path.
inline constexpr text::Text kMissingPortPathText =
    CORVANE_TEXT("app",
                 "无效的串口号，本机硬件不存在此串口\r\n"
                 "Com%1对应的设备 %2 不存在。\r\n"
                 "如需改用其它设备，请用 选项 菜单中的 端口映射... 为 Com%1 选择设备；"
                 "也可在设置的 [Ports] 段写入 Com%1=设备路径，"
                 "或设置环境变量 CORVANE_COM%1=设备路径。",
                 "failure_port_missing");
inline constexpr text::Text kBusyPortText =
    CORVANE_TEXT("app", "该串口已以被占用，请选择其它串口", "failure_port_busy");

// The programmer's frames.
inline constexpr text::Text kHeaderTimeoutText =
    CORVANE_TEXT("app", "发送命令到设备后，返回帧头信息出现超时错误", "failure_header_timeout");
inline constexpr text::Text kBodyTimeoutText =
    CORVANE_TEXT("app", "发送命令到设备后，返回数据体信息出现超时错误", "failure_body_timeout");
inline constexpr text::Text kBadHeadText =
    CORVANE_TEXT("app", "对接收到的数据进行合法性检查，发现数据帧头错误", "failure_bad_head");
inline constexpr text::Text kDeviceCodeText = CORVANE_TEXT(
    "app", "数据包中当前编程器件的特征编码不一致，请重新执行操作", "failure_wrong_device_code");
inline constexpr text::Text kBadChecksumText =
    CORVANE_TEXT("app", "对接收到的数据进行合法性检查，发现数据校验错误", "failure_bad_checksum");
// Bytes came when no reply was owed (a reply sent twice, an echo): replies and requests may no
// longer pair up, so nothing read since can be trusted.
inline constexpr text::Text kUnaskedReplyText = CORVANE_TEXT(
    "app", "收到了未请求的应答数据，应答与命令已无法对应，请重新执行操作", "failure_stray_reply");
inline constexpr text::Text kBusyTooLongText = CORVANE_TEXT(
    "app", "编程器持续忙碌超过120秒仍未完成，请检查编程器和器件", "failure_busy_too_long");

// The programmer's error replies: %1 its error number.
inline constexpr text::Text kOnLineErrorText =
    CORVANE_TEXT("app", "执行当前命令时出现错误，错误号为：%1", "failure_online_error");
inline constexpr text::Text kSelectErrorText =
    CORVANE_TEXT("app", "选择编程器件时发生错误，错误号为：%1", "failure_select_error");
inline constexpr text::Text kSignatureErrorText =
    CORVANE_TEXT("app", "读特征字操作发生错误，错误号为：%1", "failure_signature_error");
inline constexpr text::Text kEraseErrorText =
    CORVANE_TEXT("app", "擦除操作发生错误，错误号为：%1", "failure_erase_error");
inline constexpr text::Text kBlankCheckErrorText =
    CORVANE_TEXT("app", "查空操作发生错误，错误号为：%1", "failure_blank_check_error");
inline constexpr text::Text kLockErrorText =
    CORVANE_TEXT("app", "加密操作发生错误，错误号为：%1", "failure_lock_error");
inline constexpr text::Text kReadErrorText =
    CORVANE_TEXT("app", "读编程数据操作发生错误，错误号为：%1", "failure_read_error");
// %2 the address of the block, in decimal.
inline constexpr text::Text kWriteErrorText = CORVANE_TEXT(
    "app", "写编程数据操作发生错误，错误号为：%1\r\n出错地址为:%2", "failure_write_error");
inline constexpr text::Text kSelectMismatchText = CORVANE_TEXT(
    "app", "选择器件操作返回的器件标识编码与当前选择的器件不符", "failure_select_mismatch");

// Both families.
inline constexpr text::Text kNotBlankText = CORVANE_TEXT("app", "器件非空", "failure_not_blank");
// %1 the address of the first byte that differs, in decimal; a locked chip reads back other bytes.
inline constexpr text::Text kVerifyMismatchText =
    CORVANE_TEXT("app", "校验出错,Addr is %1\r\n请检查器件是否已加密。", "failure_verify_mismatch");
// How the failure texts write an address: the Chinese ones in decimal, as they always have; a
// translation whose entry reads "0x" has them in hexadecimal with 0x before them. Never shown.
inline constexpr text::Text kAddressNotationText =
    CORVANE_TEXT("app", "十进制", "failure_address_notation");
// A run a sparse verify skipped that does not read blank: most likely the chip was not erased
// (a locked chip fails on the image's own blocks first). Its first and last address, in hex.
inline constexpr text::Text kSkippedRunNotBlankText =
    CORVANE_TEXT("app", "校验出错,映像未写入的区域 %1-%2 非空\r\n请先擦除芯片并查空，再编程。",
                 "failure_skipped_run_not_blank");
// A run a sparse program would skip that is not blank: nobody erased the chip first. Its first and
// last address, in hex.
inline constexpr text::Text kSkippedRunNotErasedText =
    CORVANE_TEXT("app", "跳过的空白区 %1-%2 非空，未编程\r\n请先擦除芯片并查空。",
                 "failure_skipped_run_not_erased");

// The boot loader's records.
inline constexpr text::Text kNoReplyText =
    CORVANE_TEXT("app", "发送指令到设备后，无应答或应答数据长度不够", "failure_no_reply");
inline constexpr text::Text kWrongBaudText =
    CORVANE_TEXT("app", "以当前波率无法完成通讯！", "failure_wrong_baud");
inline constexpr text::Text kReopenFailedText =
    CORVANE_TEXT("app", "打开当前串口操作失败!", "failure_reopen");
inline constexpr text::Text kResetReopenFailedText =
    CORVANE_TEXT("app", "串口初始化失败,通讯失败!", "failure_reset_reopen");
inline constexpr text::Text kEraseFailedText =
    CORVANE_TEXT("app", "擦除操作发生错误!", "failure_erase");
inline constexpr text::Text kSignatureFailedText =
    CORVANE_TEXT("app", "读特征字操作发生错误", "failure_signature");
inline constexpr text::Text kStatusRefusedText =
    CORVANE_TEXT("app", "设置状态字发生错误!", "failure_status_refused");
inline constexpr text::Text kStatusNoReplyText =
    CORVANE_TEXT("app", "设置状态字操作发生错误!", "failure_status_no_reply");
inline constexpr text::Text kLockRefusedText =
    CORVANE_TEXT("app", "加密操作发生错误!", "failure_lock_refused");
inline constexpr text::Text kLockNoReplyText =
    CORVANE_TEXT("app", "加密操作发生错误，无应答或应答数据长度不符", "failure_lock_no_reply");
inline constexpr text::Text kBlankTimeoutText =
    CORVANE_TEXT("app", "读超时！", "failure_blank_timeout");
inline constexpr text::Text kProgramRefusedText =
    CORVANE_TEXT("app", "写编程数据操作发生错误", "failure_program_refused");
// A display record (read, verify) the boot loader refused: %1 the block's address in hex, %2 the
// character it answered.
inline constexpr text::Text kDisplayRefusedText =
    CORVANE_TEXT("app", "引导程序拒绝读出地址 %1 起的数据（应答 %2）", "failure_display_refused");
// A display reply whose data characters are not all hexadecimal digits.
inline constexpr text::Text kGarbledDataText =
    CORVANE_TEXT("app", "读出的数据中含有非十六进制字符", "failure_garbled_data");

// A step that failed without a message of its own (a refusal its command words in its box),
// as a record says it.
inline constexpr text::Text kStepFailedText =
    CORVANE_TEXT("app", "操作未完成", "failure_step_failed");

// Not a failure: the boot loader answered the on-line test, told in a box as its failures are.
inline constexpr text::Text kOnLineSuccessText =
    CORVANE_TEXT("app", "联机通讯成功", "online_success");

}  // namespace corvane::app
