#pragma once

#include "text/text.h"

// What the production runner says to the operator, in the window and in batch mode alike.
namespace corvane::production {

// %1 the job's device, %2 the current one.
inline constexpr text::Text kWrongDeviceText =
    CORVANE_TEXT("production", "作业的器件是 %1，当前器件是 %2", "wrong_device");
// %1 the CRC-32 the job recorded, %2 the file's now.
inline constexpr text::Text kImageChangedText = CORVANE_TEXT(
    "production", "映像文件已改变，不能按此作业编程：作业记录的 CRC-32 为 %1，文件现在为 %2",
    "image_changed");
// %1: the image's path.
inline constexpr text::Text kImageUnreadableText =
    CORVANE_TEXT("production", "无法读取映像文件 %1", "image_unreadable");
// %1: the step as the job names it.
inline constexpr text::Text kBadStepText =
    CORVANE_TEXT("production", "作业中的步骤不可用：%1", "bad_step");
// %1 the job's device, %2 the program.
inline constexpr text::Text kUnknownDeviceText =
    CORVANE_TEXT("production", "作业的器件 %1 不是 %2 的器件", "unknown_device");
// %1: the image's path.
inline constexpr text::Text kImageNotAFileText =
    CORVANE_TEXT("production", "映像 %1 不是普通文件", "image_not_a_file");
// %1 the image's path, %2 its size in bytes, %3 the device, %4 the most it may hold.
inline constexpr text::Text kImageTooLargeText = CORVANE_TEXT(
    "production", "映像文件 %1 有 %2 字节，器件 %3 的映像最多 %4 字节", "image_too_large");
inline constexpr text::Text kReadStepText = CORVANE_TEXT(
    "production", "read 不能作为作业的步骤：它用芯片的内容替换映像，之后的校验对任何芯片都通过",
    "read_step");
// %1: the step, program or auto.
inline constexpr text::Text kUnprovenStepText =
    CORVANE_TEXT("production",
                 "作业最后的编程步骤 %1 之后没有校验：请在其后加入 verify、compare 或带校验的 auto",
                 "unproven_step");
// %1 the address, %2 the image's byte there.
inline constexpr text::Text kSerialOverImageText =
    CORVANE_TEXT("production",
                 "序列号会覆盖映像中地址 %1 的字节 %2（不是 FF）；确要覆盖时在作业的 serial 中写 "
                 "\"overwrite\": true",
                 "serial_over_image");
inline constexpr text::Text kSerialOutsideText =
    CORVANE_TEXT("production", "序列号的位置超出器件容量", "serial_outside");
inline constexpr text::Text kRangeUsedUpText =
    CORVANE_TEXT("production", "序列号已用完，不能再开始新的芯片", "range_used_up");
// %1: what the store said.
inline constexpr text::Text kStoreUnusableText =
    CORVANE_TEXT("production", "结果库无法使用：%1", "store_unusable");
inline constexpr text::Text kNotRecordedText =
    CORVANE_TEXT("production", "结果未能记入结果库：%1", "not_recorded");
// %1: the store and its reason.
inline constexpr text::Text kStoreWaitText = CORVANE_TEXT(
    "production", "无法连接结果库（%1）：本工位在其恢复之前不取新芯片，正在等待……", "store_wait");
inline constexpr text::Text kStoreBackText =
    CORVANE_TEXT("production", "结果库已恢复，继续", "store_back");
// %1 the chip's number, %2 the store's reason.
inline constexpr text::Text kOutcomeSpooledText = CORVANE_TEXT(
    "production", "芯片 %1 的结果已存入本地队列，结果库恢复后送出（%2）", "outcome_spooled");
// %1 how many, %2 the command that sends them.
inline constexpr text::Text kSpoolLeftText =
    CORVANE_TEXT("production", "本地队列中还有 %1 个结果未送到结果库：请运行 %2", "spool_left");
// %1 the store's refusals, %2 the file that keeps them.
inline constexpr text::Text kOutcomeRefusedText =
    CORVANE_TEXT("production", "结果库拒收结果：%1（保存在 %2）", "outcome_refused");
// %1 how many were sent, %2 the store.
inline constexpr text::Text kSpoolFlushedText =
    CORVANE_TEXT("production", "已将 %1 个结果送到结果库 %2，本地队列已空", "spool_flushed");
// %1: the number the next chip will get.
inline constexpr text::Text kNextChipPromptText = CORVANE_TEXT(
    "production", "放入下一片芯片（序列号 %1），按 Enter 开始，输入 q 结束：", "next_chip_prompt");
inline constexpr text::Text kNextChipPromptPlainText = CORVANE_TEXT(
    "production", "放入下一片芯片，按 Enter 开始，输入 q 结束：", "next_chip_prompt_plain");
inline constexpr text::Text kWaitingForChipText =
    CORVANE_TEXT("production", "等待换片：请取出芯片并放入下一片", "waiting_for_chip");
// Detect mode's word that the chip was taken out: the operator sees the removal was noticed.
// %1: the next chip's serial.
inline constexpr text::Text kSocketEmptyText =
    CORVANE_TEXT("production", "插座已空，放入下一片芯片（序列号 %1）", "socket_empty");
inline constexpr text::Text kSocketEmptyPlainText =
    CORVANE_TEXT("production", "插座已空，放入下一片芯片", "socket_empty_plain");
// %1: the device.
inline constexpr text::Text kNoSignatureToDetectText = CORVANE_TEXT(
    "production", "器件 %1 没有可读的特征字，不能自动检测换片", "no_signature_to_detect");
// %1 how many chips ran, %2 how many passed.
inline constexpr text::Text kChipsRanText =
    CORVANE_TEXT("production", "共运行 %1 片芯片，%2 片通过", "chips_ran");
// The port label once the port closed underneath. %1: the port, "Com1".
inline constexpr text::Text kPortLostLabel =
    CORVANE_TEXT("production", "%1 已断开", "port_lost_label");
// A station fault of the link: %1 the port, "Com1", %2 its path.
inline constexpr text::Text kLinkLostText =
    CORVANE_TEXT("production", "与编程器的连接中断（%1，%2）", "link_lost");
inline constexpr text::Text kStoppedStepText = CORVANE_TEXT("production", "已停止", "stopped");

// Why a job file or a job's command line is refused: English words, translated like every other
// text (the keys and option names in them are the file's and the command line's own).
// A refusal and the line of the file it is on. %1 the line, %2 the refusal.
inline constexpr text::Text kJobLineText = CORVANE_TEXT("production", "line %1: %2", "job_line");
// %1 the key as written, %2 the keys there are.
inline constexpr text::Text kJobUnknownKeyText =
    CORVANE_TEXT("production", "unknown key \"%1\" (a job's keys are %2)", "job_unknown_key");
inline constexpr text::Text kSerialUnknownKeyText =
    CORVANE_TEXT("production", "unknown key \"%1\" (serial's keys are %2)", "serial_unknown_key");
// %1: the key.
inline constexpr text::Text kJobNotANumberText =
    CORVANE_TEXT("production", "%1 is not a number (e.g. 4096 or \"0x1000\")", "job_not_a_number");
inline constexpr text::Text kJobNotATextText =
    CORVANE_TEXT("production", "%1 is not a non-empty text", "job_not_a_text");
inline constexpr text::Text kJobNeedsKeyText =
    CORVANE_TEXT("production", "the job needs %1", "job_needs_key");
inline constexpr text::Text kSerialNotObjectText =
    CORVANE_TEXT("production", "serial is not an object", "serial_not_object");
inline constexpr text::Text kSerialNeedsAddressText =
    CORVANE_TEXT("production", "serial needs an address", "serial_needs_address");
inline constexpr text::Text kSerialAddressText =
    CORVANE_TEXT("production", "serial address is too large", "serial_address");
inline constexpr text::Text kSerialSizeText =
    CORVANE_TEXT("production", "serial size is 1 to 8 bytes", "serial_size");
inline constexpr text::Text kSerialFormatText = CORVANE_TEXT(
    "production", "serial format is binary-le, binary-be, bcd or ascii", "serial_format");
inline constexpr text::Text kSerialOverwriteText =
    CORVANE_TEXT("production", "serial overwrite is true or false", "serial_overwrite");
inline constexpr text::Text kSerialStepText = CORVANE_TEXT(
    "production", "serial step is 0: every chip would get the same number", "serial_step");
// %1 the largest number, %2 the serial's size in bytes, %3 its format.
inline constexpr text::Text kSerialFitText = CORVANE_TEXT(
    "production", "serial numbers above %1 do not fit a %2-byte %3 serial", "serial_fit");
// %1: the largest number a store keeps.
inline constexpr text::Text kSerialStorableText =
    CORVANE_TEXT("production", "serial numbers above %1 cannot be stored", "serial_storable");
inline constexpr text::Text kSerialLastText =
    CORVANE_TEXT("production", "serial last is below start", "serial_last");
// %1: the line the syntax breaks on.
inline constexpr text::Text kNotJsonLineText =
    CORVANE_TEXT("production", "not JSON (line %1)", "not_json_line");
inline constexpr text::Text kNotJsonText = CORVANE_TEXT("production", "not JSON", "not_json");
inline constexpr text::Text kNotJsonObjectText =
    CORVANE_TEXT("production", "not a JSON object", "not_json_object");
// %1 the line, %2 the key, %3 its first line.
inline constexpr text::Text kJobKeyTwiceText = CORVANE_TEXT(
    "production", "line %1: \"%2\" is given twice (first on line %3)", "job_key_twice");
inline constexpr text::Text kJobLanguageText =
    CORVANE_TEXT("production", "language is \"zh_CN\" or \"en\"", "job_language");
inline constexpr text::Text kJobCrcText =
    CORVANE_TEXT("production", "imageCrc32 is not eight hex digits", "job_crc");
inline constexpr text::Text kJobStepsText =
    CORVANE_TEXT("production", "the job needs steps, a list of command words", "job_steps");
inline constexpr text::Text kJobStepNotWordText = CORVANE_TEXT(
    "production", "steps holds something that is not a command word", "job_step_not_word");
inline constexpr text::Text kJobLockLevelText =
    CORVANE_TEXT("production", "lockLevel is 0 to 3", "job_lock_level");
inline constexpr text::Text kJobSparseText =
    CORVANE_TEXT("production", "sparse is true or false", "job_sparse");
// %1: the largest lease.
inline constexpr text::Text kJobLeaseText =
    CORVANE_TEXT("production", "lease is 1 to %1 numbers", "job_lease");
inline constexpr text::Text kJobUnreadableText =
    CORVANE_TEXT("production", "cannot read it", "job_unreadable");
// A job file that could not be written whole. %1: the file.
inline constexpr text::Text kJobUnwritableText =
    CORVANE_TEXT("production", "cannot write %1", "job_unwritable");
// The job file refused. %1 the file, %2 why.
inline constexpr text::Text kJobFileRefusedText =
    CORVANE_TEXT("production", "--job %1: %2", "job_file_refused");
// An option that contradicts the job. %1 the device given, %2 the job's.
inline constexpr text::Text kJobDeviceContradictedText = CORVANE_TEXT(
    "production", "--device %1 contradicts the job's device %2", "job_device_contradicted");
inline constexpr text::Text kJobLockLevelContradictedText = CORVANE_TEXT(
    "production", "--lock-level contradicts the job's lockLevel", "job_lock_level_contradicted");
inline constexpr text::Text kJobSparseContradictedText = CORVANE_TEXT(
    "production", "--sparse contradicts the job (sparse is false)", "job_sparse_contradicted");
inline constexpr text::Text kJobNamesImageText =
    CORVANE_TEXT("production", "--load: the job names its image", "job_names_image");
inline constexpr text::Text kJobImageIsFillText = CORVANE_TEXT(
    "production", "--fill: the job's image is what the chips get", "job_image_is_fill");
inline constexpr text::Text kJobSavesNothingText = CORVANE_TEXT(
    "production", "--save: a job's buffer holds no chip's number to save", "job_saves_nothing");
inline constexpr text::Text kJobStepsAreCommandsText = CORVANE_TEXT(
    "production", "command words: the job's steps are the commands", "job_steps_are_commands");
inline constexpr text::Text kJobStepsSayText =
    CORVANE_TEXT("production", "--no-...: the job's steps say what runs", "job_steps_say");
inline constexpr text::Text kChipsResultsNeedJobText =
    CORVANE_TEXT("production", "--chips and --results go with --job or --export-results",
                 "chips_results_need_job");
inline constexpr text::Text kExportOnlyText =
    CORVANE_TEXT("production", "without --job, --export-results only exports", "export_only");

}  // namespace corvane::production
