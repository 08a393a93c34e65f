#pragma once

#include "text/text.h"

// What opening, filling, saving and comparing the buffer say.
namespace corvane::app {

// Opening a file.
inline constexpr text::Text kOpenStartText =
    CORVANE_TEXT("app", "开始执行打开文件操作...", "file_open_start");
inline constexpr text::Text kOpenDialogTitle = CORVANE_TEXT("app", "打开", "file_open_title");
inline constexpr text::Text kOffsetLabel = CORVANE_TEXT("app", "偏移地址", "file_offset_label");
// %1: the offset as typed.
inline constexpr text::Text kBadOffsetText = CORVANE_TEXT(
    "app", "偏移地址无效（可写十进制数，或以0x、&H开头的十六进制数）：%1", "file_bad_offset");
inline constexpr text::Text kOffsetBeyondDeviceText =
    CORVANE_TEXT("app", "偏移地址超出器件的最大地址范围，文件未装入", "file_offset_beyond_device");
inline constexpr text::Text kBadFileNameText =
    CORVANE_TEXT("app", "文件名或文件名格式错误，请重新选择", "file_bad_name");
// %1: the path.
inline constexpr text::Text kNotRegularFileText =
    CORVANE_TEXT("app", "所选的不是普通文件，未装入：%1", "file_not_regular");
// The second line of the bad-extension box; %1: the extensions the formats take.
inline constexpr text::Text kAcceptedExtensionsText =
    CORVANE_TEXT("app", "只接受 %1 文件", "file_accepted_extensions");
// %1: the first six bytes of the buffer.
inline constexpr text::Text kOpenDoneText =
    CORVANE_TEXT("app", "打开编程数据文件操作成功,编程数据缓冲区前6单元为:%1", "file_open_done");
// Batch mode's last word on a file whose data ran past the device's end: the buffer holds only
// part of it, so the run ends here.
inline constexpr text::Text kOpenPartlyText =
    CORVANE_TEXT("app", "数据文件未完整装入：有数据超出器件的地址范围", "file_open_partly");

// The record files' loads. A file's word (%1 below) names it in the texts it shares.
inline constexpr text::Text kHexFileWord = CORVANE_TEXT("app", "HEX文件", "file_word_hex");
inline constexpr text::Text kSrecFileWord = CORVANE_TEXT("app", "S记录文件", "file_word_srec");
inline constexpr text::Text kHexConvertedText =
    CORVANE_TEXT("app", "完成转换HEX文件的操作", "file_hex_converted");
inline constexpr text::Text kNoDataRecordText =
    CORVANE_TEXT("app", "HEX文件中没有数据记录，文件未装入，请检查HEX文件", "file_hex_no_data");
inline constexpr text::Text kMissingEndRecordText = CORVANE_TEXT(
    "app", "HEX文件没有结束记录，文件可能不完整，未装入，请检查HEX文件", "file_hex_no_end");
// The HEX reader's message for data addressed at or beyond the device is the edition's
// (Edition::hexAddressText, edition_texts.h).
inline constexpr text::Text kSrecNoDataRecordText = CORVANE_TEXT(
    "app", "S记录文件中没有数据记录，文件未装入，请检查S记录文件", "file_srec_no_data");
inline constexpr text::Text kSrecMissingEndRecordText = CORVANE_TEXT(
    "app", "S记录文件没有结束记录，文件可能不完整，未装入，请检查S记录文件", "file_srec_no_end");
inline constexpr text::Text kSrecAddressBeyondDeviceText = CORVANE_TEXT(
    "app", "数据地址大于器件的最大地址范围，请检查S记录文件", "file_srec_beyond_device");
// %1: the file's S0 header.
inline constexpr text::Text kSrecHeaderText =
    CORVANE_TEXT("app", "S记录文件说明：%1", "file_srec_header");
// %1: the file's word, %2: the line number, %3: what is wrong with the record.
inline constexpr text::Text kBadRecordText =
    CORVANE_TEXT("app", "%1第%2行的记录有错（%3），文件未装入，请检查%1", "file_bad_record");
// What is wrong with a record, HEX and S-record alike.
inline constexpr text::Text kRecordNotHexDigitText =
    CORVANE_TEXT("app", "含有非十六进制字符", "record_not_hex_digit");
inline constexpr text::Text kRecordTooShortText =
    CORVANE_TEXT("app", "记录不完整", "record_too_short");
inline constexpr text::Text kRecordTrailingText =
    CORVANE_TEXT("app", "校验和之后有多余字符", "record_trailing_text");
inline constexpr text::Text kRecordBadChecksumText =
    CORVANE_TEXT("app", "校验和错误", "record_bad_checksum");
inline constexpr text::Text kRecordUnknownTypeText =
    CORVANE_TEXT("app", "未知的记录类型", "record_unknown_type");
inline constexpr text::Text kRecordCountDoesNotFitText =
    CORVANE_TEXT("app", "字节数与记录类型不符", "record_count_does_not_fit");
inline constexpr text::Text kRecordCountMismatchText =
    CORVANE_TEXT("app", "记录计数与数据记录数不符", "record_count_mismatch");
// The warning after a load that passed lines over: %1 the file's word, %2 the first such line's
// number, %3 its text, %4 how many lines were not records.
inline constexpr text::Text kSkippedLineText =
    CORVANE_TEXT("app", "%1第%2行不是记录，已跳过：%3", "file_skipped_line");
inline constexpr text::Text kSkippedLinesText =
    CORVANE_TEXT("app", "%1第%2行不是记录，已跳过：%3（共%4行不是记录）", "file_skipped_lines");
// %1 the file's word, %2 the end record's line, %3 how many records follow it, %4 the first
// one's line.
inline constexpr text::Text kRecordsAfterEndText =
    CORVANE_TEXT("app", "%1第%2行的记录结束了装入，其后还有%3条记录（自第%4行起）未装入",
                 "file_records_after_end");
// %1 the file's word, %2 the later record's line, %3 the earlier one's, %4 the first address both
// write, %5 how many bytes were written twice in the whole file.
inline constexpr text::Text kRecordsOverlapText = CORVANE_TEXT(
    "app", "%1第%2行的记录与第%3行的记录重叠（自地址 %4 起），装入的是后写的数据（共%5个字节重叠）",
    "file_records_overlap");
// The warning's last line; %1: the file's word.
inline constexpr text::Text kCheckFileText = CORVANE_TEXT("app", "请检查%1", "file_check");

// Binary images; sizes in bytes.
inline constexpr text::Text kEmptyBinText = CORVANE_TEXT(
    "app", "BIN文件是空的（0字节），器件容量为%1字节，文件未装入，请检查BIN文件", "file_bin_empty");
inline constexpr text::Text kBinTooLargeText = CORVANE_TEXT(
    "app", "BIN文件有%1字节，大于器件容量%2字节，文件未装入，请检查BIN文件", "file_bin_too_large");
// Loaded at an offset: %2 the offset (0x and hexadecimal digits), %3 the bytes from there to the
// device's end.
inline constexpr text::Text kBinTooLargeAtOffsetText =
    CORVANE_TEXT("app", "BIN文件有%1字节，大于地址%2起的剩余容量%3字节，文件未装入，请检查BIN文件",
                 "file_bin_too_large_at_offset");

// Saving.
inline constexpr text::Text kSaveRangeBeyondDeviceText = CORVANE_TEXT(
    "app", "保存的地址范围超出器件的最大地址范围，文件未写入", "file_save_range_beyond_device");
inline constexpr text::Text kSaveStartText =
    CORVANE_TEXT("app", "开始执行保存文件操作...", "file_save_start");
inline constexpr text::Text kSaveDialogTitle = CORVANE_TEXT("app", "保存", "file_save_title");
inline constexpr text::Text kSaveCancelledText =
    CORVANE_TEXT("app", "保存文件操作已取消", "file_save_cancelled");
// The first line of the box; the reason follows on the next. %1: the path.
inline constexpr text::Text kWriteFailedText =
    CORVANE_TEXT("app", "无法写入文件：%1", "file_write_failed");
inline constexpr text::Text kSaveFailedText =
    CORVANE_TEXT("app", "保存文件操作失败!", "file_save_failed");
// %1: the bytes written, %2: the path.
inline constexpr text::Text kSavedText =
    CORVANE_TEXT("app", "保存文件操作成功,%1字节已写入%2", "file_saved");

// Filling the buffer.
inline constexpr text::Text kFillPrompt =
    CORVANE_TEXT("app", "请输入准备填充到缓冲区的值，16进制以&H开头", "fill_prompt");
inline constexpr text::Text kFillTitle = CORVANE_TEXT("app", "请输入数字", "fill_title");
inline constexpr text::Text kNotNumberText =
    CORVANE_TEXT("app", "输入的数据不是有效数字,十六进行请用&H", "fill_not_number");
inline constexpr text::Text kOutOfRangeText = CORVANE_TEXT(
    "app", "输入的数值超出范围，填充值应在0到255（&H00到&HFF）之间", "fill_out_of_range");
// %1: the first six bytes of the buffer.
inline constexpr text::Text kFillDoneText =
    CORVANE_TEXT("app", "完成填充缓冲区操作,缓冲区前6个单元为:%1", "fill_done");

inline constexpr text::Text kEditText =
    CORVANE_TEXT("app", "开始执行编辑数据缓冲区操作", "edit_start");

// The buffer's checksum: %1 the bytes counted, %2 the sum, %3 the CRC-32.
inline constexpr text::Text kBufferChecksumText =
    CORVANE_TEXT("app", "缓冲区校验和(%1字节):累加和 %2,CRC-32 %3", "buffer_checksum");

// Comparing the chip with the buffer.
inline constexpr text::Text kCompareStartText =
    CORVANE_TEXT("app", "开始比较芯片与缓冲区的数据......", "compare_start");
inline constexpr text::Text kCompareFailedText =
    CORVANE_TEXT("app", "比较操作失败!", "compare_failed");
inline constexpr text::Text kIdenticalText =
    CORVANE_TEXT("app", "比较完成：芯片与缓冲区的数据完全相同。", "compare_identical");
// %1 the address, %2 the buffer's byte, %3 the chip's.
inline constexpr text::Text kDifferenceLineText =
    CORVANE_TEXT("app", "地址 %1：应为 %2，读出 %3", "compare_difference");
// %1: the path; the reason follows on the next line.
inline constexpr text::Text kDiffWriteFailedText =
    CORVANE_TEXT("app", "无法写入差异文件：%1", "compare_diff_write_failed");
inline constexpr text::Text kNotProgrammedText =
    CORVANE_TEXT("app", "只有应为0的位读出为1：这些单元没有编程进去。", "compare_not_programmed");
inline constexpr text::Text kNotErasedText = CORVANE_TEXT(
    "app", "只有应为1的位读出为0：芯片编程前没有擦除，留有旧数据。", "compare_not_erased");
// The same pattern where this run erased the chip and found it blank before it programmed.
inline constexpr text::Text kWrittenWrongText =
    CORVANE_TEXT("app", "只有应为1的位读出为0，而编程前已擦除并查空：这些单元被写错，请检查芯片。",
                 "compare_written_wrong");
// %1: the one value every byte read as.
inline constexpr text::Text kOneValueText = CORVANE_TEXT(
    "app", "读出的每个字节都是%1：没有芯片、器件选错或芯片已加密。", "compare_one_value");
inline constexpr text::Text kMixedText =
    CORVANE_TEXT("app", "应为0和应为1的位都有读错：请检查芯片和连接。", "compare_mixed");
// %1: how many differences the log does not list.
inline constexpr text::Text kUnlistedText =
    CORVANE_TEXT("app", "另有%1处不同未列出", "compare_unlisted");
// %1 how many bytes differ, %2 the first address, %3 the last, %4 what the pattern suggests.
inline constexpr text::Text kDifferentText =
    CORVANE_TEXT("app", "比较完成：%1字节不同，首地址 %2，末地址 %3。%4", "compare_different");
// %1 the block's address, %2 how many of its bytes differ.
inline constexpr text::Text kMismatchedBlockText =
    CORVANE_TEXT("app", "校验出错的数据块 %1 中有%2字节不同：", "compare_mismatched_block");

}  // namespace corvane::app
