/*
 * Holds what the device commands and the automatic sequences put on the operation line and in
 * their questions, as inline constexpr text::Text constants whose %1 and %2 the caller fills. Most
 * single commands and automatic steps come as start, done and failed triplets; the stop texts, the
 * partial-read line and the sparse-transfer suffix cover runs that end early or skip blocks. The
 * step names at the end are joined by kStepListSeparatorText to fill kAutoStepsFailedText's %1.
 */
#pragma once

#include "text/text.h"

// What the device commands and the automatic sequences say on the operation line and in their
// questions. Their failures are worded in app/failure_texts.h.
namespace corvane::app {

inline constexpr text::Text kQuestionTitle = CORVANE_TEXT("app", "请选择", "question_title");

// The signature. %1 the selected device's signature, %2 the one read ("1E 21 FF").
inline constexpr text::Text kReadSignatureStartText =
    CORVANE_TEXT("app", "开始读取设备特征字...", "read_signature_start");
// %1 the signature read.
inline constexpr text::Text kSignatureReadText =
    CORVANE_TEXT("app", "读取到的设备特征字为:%1", "signature_read");
// The \r\n splits the message into two lines; %1 is the selected device's signature and %2 the one
// read, both written as "1E 21 FF".
inline constexpr text::Text kSignatureMismatchText =
    CORVANE_TEXT("app", "读取到的设备特征字与所选编程器件不符\r\n所选器件的特征字：%1，读到：%2",
                 "signature_mismatch");
// This is the question form of the same mismatch; it asks whether to quit, so a yes answer means
// quitting, and it takes the same two placeholders.
inline constexpr text::Text kMismatchQuestionText = CORVANE_TEXT(
    "app", "读取到的设备特征字与编程器件不符，是否退出？\r\n所选器件的特征字：%1，读到：%2",
    "signature_mismatch_question");

// A stop. %1 the address of the first byte not handled ("0x000180").
inline constexpr text::Text kStoppedText =
    CORVANE_TEXT("app", "操作已停止。器件保持现状，可能只完成了一部分。", "stopped");
// kStoppedText above takes no address, while the three texts here name where the stop came, for
// example "停在地址 0x000180".
inline constexpr text::Text kProgramStoppedText = CORVANE_TEXT(
    "app", "编程已停止，停在地址 %1。器件保持现状，可能只编程了一部分。", "program_stopped");
inline constexpr text::Text kVerifyStoppedText =
    CORVANE_TEXT("app", "校验已停止，停在地址 %1。器件保持现状。", "verify_stopped");
// The buffer keeps what was read. After a stop at 0x000180 the last byte read is 0x00017F, so
// kPartialReadText's %1 becomes "0x000000-0x00017F".
inline constexpr text::Text kReadStoppedText =
    CORVANE_TEXT("app", "读取已停止，停在地址 %1。缓冲区保留已读出的部分。", "read_stopped");
// The system information line's first line after a read that ended early; %1 the range read
// ("0x000000-0x00017F").
inline constexpr text::Text kPartialReadText =
    CORVANE_TEXT("app", "缓冲区为部分读出的数据：%1 读自器件，其余为原有内容", "partial_read");

// The single commands. %1 a lock level; the buffer's first six bytes ("FF FF FF FF FF FF").
inline constexpr text::Text kLockLevelStartText =
    CORVANE_TEXT("app", "开始写加密位%1", "lock_level_start");
// %1 is the same lock level as in kLockLevelStartText, so the start, done and failed lines of one
// write name the same level.
inline constexpr text::Text kLockLevelDoneText =
    CORVANE_TEXT("app", "写加密位%1操作成功。", "lock_level_done");
inline constexpr text::Text kLockLevelFailedText =
    CORVANE_TEXT("app", "写加密位%1操作失败!", "lock_level_failed");
// This line takes no placeholder: it ends the lock command whatever level was reached.
inline constexpr text::Text kLockEndedText = CORVANE_TEXT("app", "加密操作终止", "lock_ended");
inline constexpr text::Text kEraseStartText = CORVANE_TEXT("app", "开始擦除芯片", "erase_start");
inline constexpr text::Text kEraseDoneText = CORVANE_TEXT("app", "擦除操作成功。", "erase_done");
inline constexpr text::Text kEraseFailedLineText =
    CORVANE_TEXT("app", "擦除操作失败!", "erase_failed");
// The single blank check has only start and end lines here; its not-blank failure is worded with
// the failures.
inline constexpr text::Text kBlankStartText = CORVANE_TEXT("app", "开始查空操作", "blank_start");
inline constexpr text::Text kBlankEndText = CORVANE_TEXT("app", "完成查空操作", "blank_end");
// %1 is the buffer's first six bytes, as in "FF FF FF FF FF FF"; kReadDoneText shows the same six
// bytes after a read.
inline constexpr text::Text kProgramStartText =
    CORVANE_TEXT("app", "开始进行编程操作...编程数据缓冲区的起始6单元为:%1", "program_start");
inline constexpr text::Text kProgramDoneText =
    CORVANE_TEXT("app", "编程操作成功。", "program_done");
inline constexpr text::Text kProgramFailedText =
    CORVANE_TEXT("app", "编程操作失败!", "program_failed");
inline constexpr text::Text kVerifyStartText =
    CORVANE_TEXT("app", "开始进行编程数据的校验操作......", "verify_start");
inline constexpr text::Text kVerifyDoneText = CORVANE_TEXT("app", "校验通过。", "verify_done");
inline constexpr text::Text kVerifyFailedText = CORVANE_TEXT("app", "校验失败!", "verify_failed");
inline constexpr text::Text kReadStartText =
    CORVANE_TEXT("app", "开始执行读取芯片数据操作", "read_start");
inline constexpr text::Text kReadFailedText =
    CORVANE_TEXT("app", "读取芯片数据操作失败!", "read_failed");
inline constexpr text::Text kReadDoneText =
    CORVANE_TEXT("app", "读取数据操作成功,读取到的数据区前6单元为:%1", "read_done");
// This text takes no placeholder.
inline constexpr text::Text kRunText = CORVANE_TEXT("app", "执行编程的相关功能......", "run");
inline constexpr text::Text kOnLineTestStartText =
    CORVANE_TEXT("app", "正在测试联机操作", "online_test_start");
inline constexpr text::Text kOnLineTestDoneText =
    CORVANE_TEXT("app", "联机测试成功", "online_test_done");
inline constexpr text::Text kOnLineTestFailedText =
    CORVANE_TEXT("app", "联机测试失败", "online_test_failed");
inline constexpr text::Text kResetStartText =
    CORVANE_TEXT("app", "正在进行复位机器操作", "reset_start");
inline constexpr text::Text kResetFailedText = CORVANE_TEXT("app", "复位机器失败", "reset_failed");
inline constexpr text::Text kResetDoneText = CORVANE_TEXT("app", "复位机器成功", "reset_done");

// The automatic sequences, step by step: start, success and failure.
inline constexpr text::Text kAutoStartText =
    CORVANE_TEXT("app", "开始执行自动编程操作......", "auto_start");
inline constexpr text::Text kAutoSignatureStartText =
    CORVANE_TEXT("app", "开始读取设备特征字......", "auto_signature_start");
// Unlike kMismatchQuestionText, this question has no placeholders, so it does not show the two
// signatures.
inline constexpr text::Text kAutoSignatureQuestionText =
    CORVANE_TEXT("app", "特征字与编程器件不符，是否退出？", "auto_signature_question");
inline constexpr text::Text kAutoEraseStartText =
    CORVANE_TEXT("app", "开始进行芯片擦除操作......", "auto_erase_start");
inline constexpr text::Text kAutoEraseDoneText =
    CORVANE_TEXT("app", "芯片擦除操作成功。", "auto_erase_done");
inline constexpr text::Text kAutoEraseFailedText =
    CORVANE_TEXT("app", "芯片擦除操作失败!", "auto_erase_failed");
// These two are the automatic sequence's blank-check results; the single blank check words its
// result elsewhere.
inline constexpr text::Text kAutoBlankDoneText = CORVANE_TEXT("app", "器件为空", "auto_blank_done");
inline constexpr text::Text kAutoBlankFailedText =
    CORVANE_TEXT("app", "器件非空!", "auto_blank_failed");
// %1 is filled with the buffer's first six bytes, as in kProgramStartText, although the two
// wordings differ slightly.
inline constexpr text::Text kAutoProgramStartText =
    CORVANE_TEXT("app", "开始进行编程操作...编程缓冲区的起始6单元为:%1", "auto_program_start");
inline constexpr text::Text kAutoProgramDoneText =
    CORVANE_TEXT("app", "编程操作成功.", "auto_program_done");
// Levels 1 to 3 each have a start, done and failed line, and their punctuation differs from level
// to level.
inline constexpr text::Text kAutoLock1StartText =
    CORVANE_TEXT("app", "进行 1 级加密操作", "auto_lock1_start");
inline constexpr text::Text kAutoLock1DoneText =
    CORVANE_TEXT("app", "1 级加密操作成功.", "auto_lock1_done");
inline constexpr text::Text kAutoLock1FailedText =
    CORVANE_TEXT("app", "1 级加密位操作失败!", "auto_lock1_failed");
inline constexpr text::Text kAutoLock2StartText =
    CORVANE_TEXT("app", "进行 2 级加密操作", "auto_lock2_start");
inline constexpr text::Text kAutoLock2DoneText =
    CORVANE_TEXT("app", "2 级加密操作成功", "auto_lock2_done");
inline constexpr text::Text kAutoLock2FailedText =
    CORVANE_TEXT("app", "2 级加密操作失败!", "auto_lock2_failed");
inline constexpr text::Text kAutoLock3StartText =
    CORVANE_TEXT("app", "进行 3 级加密", "auto_lock3_start");
inline constexpr text::Text kAutoLock3DoneText =
    CORVANE_TEXT("app", "3 级加密操作成功。", "auto_lock3_done");
inline constexpr text::Text kAutoLock3FailedText =
    CORVANE_TEXT("app", "3 级加密操作失败!", "auto_lock3_failed");
// The fixed sequence's lock steps, word for word as they have always been.
inline constexpr text::Text kFixedLock1StartText =
    CORVANE_TEXT("app", "开始写加密位1", "fixed_lock1_start");
inline constexpr text::Text kFixedLock1DoneText =
    CORVANE_TEXT("app", "写加密位1操作成功.", "fixed_lock1_done");
inline constexpr text::Text kFixedLock1FailedText =
    CORVANE_TEXT("app", "写加密位1操作失败!", "fixed_lock1_failed");
inline constexpr text::Text kFixedLock2StartText =
    CORVANE_TEXT("app", "开始写加密位2", "fixed_lock2_start");
inline constexpr text::Text kFixedLock2DoneText =
    CORVANE_TEXT("app", "写加密位2操作成功", "fixed_lock2_done");
inline constexpr text::Text kFixedLock2FailedText =
    CORVANE_TEXT("app", "写加密位2操作失败!", "fixed_lock2_failed");
inline constexpr text::Text kFixedLock3StartText =
    CORVANE_TEXT("app", "开始写加密位3", "fixed_lock3_start");
inline constexpr text::Text kFixedLock3DoneText =
    CORVANE_TEXT("app", "写加密位3操作成功。", "fixed_lock3_done");
inline constexpr text::Text kFixedLock3FailedText =
    CORVANE_TEXT("app", "写加密位3操作失败!", "fixed_lock3_failed");

// The fixed sequence goes on past a failed step; at its end it names every step that failed.
inline constexpr text::Text kAutoStepsFailedText =
    CORVANE_TEXT("app", "自动编程结束，以下步骤失败：%1", "auto_steps_failed");
// For example, with the signature and verify steps failed, %1 reads "读特征字、校验".
inline constexpr text::Text kStepListSeparatorText =
    CORVANE_TEXT("app", "、", "auto_step_list_separator");
inline constexpr text::Text kStepNameSignatureText =
    CORVANE_TEXT("app", "读特征字", "auto_step_signature");
inline constexpr text::Text kStepNameEraseText = CORVANE_TEXT("app", "擦除", "auto_step_erase");
inline constexpr text::Text kStepNameBlankText = CORVANE_TEXT("app", "查空", "auto_step_blank");
inline constexpr text::Text kStepNameProgramText = CORVANE_TEXT("app", "编程", "auto_step_program");
inline constexpr text::Text kStepNameVerifyText = CORVANE_TEXT("app", "校验", "auto_step_verify");
// %1 is the lock level, so level 2 gives "写加密位2", which is the fixed start line's wording without
// 开始.
inline constexpr text::Text kStepNameLockText = CORVANE_TEXT("app", "写加密位%1", "auto_step_lock");

// corvane_prog_at29c256's repeated verify.
inline constexpr text::Text kBadVerifyCountText =
    CORVANE_TEXT("app", "校验次数必须是0到255之间的数字，请重新输入", "bad_verify_count");

// Sparse transfers: the window's item in 选项 and the automatic options dialog's check box, and
// what follows a successful program's text (%1) when no verify has proved the skipped blocks
// blank.
inline constexpr text::Text kSparseTransferCaption =
    CORVANE_TEXT("app", "跳过空白数据块", "sparse_transfer");
// %1 is the success text it follows; with kProgramDoneText it reads "编程操作成功。（跳过的空白数据块未经检查）".
inline constexpr text::Text kSkippedNotCheckedText =
    CORVANE_TEXT("app", "%1（跳过的空白数据块未经检查）", "skipped_not_checked");

}  // namespace corvane::app
