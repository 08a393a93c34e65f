#pragma once

#include "text/text.h"

// What the file formats and the saving of files say.
namespace corvane::data {

// A name that is none of the program file formats', for loading and saving alike.
inline constexpr text::Text kBadExtensionText =
    CORVANE_TEXT("data", "无效的文件扩展名", "bad_extension");

// The open and save dialogs' descriptions of the formats; the patterns follow in brackets.
inline constexpr text::Text kHexFormatName = CORVANE_TEXT("data", "Hex文件", "format_hex");
inline constexpr text::Text kSrecFormatName = CORVANE_TEXT("data", "S记录文件", "format_srec");
inline constexpr text::Text kBinFormatName = CORVANE_TEXT("data", "Bin文件", "format_bin");
inline constexpr text::Text kAllFilesName = CORVANE_TEXT("data", "所有文件", "format_all_files");

// Why a file cannot be written; %1: the path (or the folder). The system's reason, when there
// is one, follows on the next line.
inline constexpr text::Text kNotAFileText =
    CORVANE_TEXT("data", "不是普通文件，无法写入：%1", "save_not_a_file");
inline constexpr text::Text kReadOnlyText =
    CORVANE_TEXT("data", "文件是只读的，无法写入：%1", "save_read_only");
inline constexpr text::Text kNoTemporaryText =
    CORVANE_TEXT("data", "无法在文件夹中创建文件：%1", "save_no_temporary");
inline constexpr text::Text kNotSyncedText =
    CORVANE_TEXT("data", "文件已写入，但未能确认已存入磁盘：%1", "save_not_synced");
inline constexpr text::Text kNotReplacedText =
    CORVANE_TEXT("data", "无法替换文件：%1", "save_not_replaced");
inline constexpr text::Text kWriteFailedText =
    CORVANE_TEXT("data", "写入文件失败（磁盘可能已满），原文件未改动：%1", "save_write_failed");
inline constexpr text::Text kSrecRangeText = CORVANE_TEXT(
    "data", "地址超出该S记录格式的范围，请改用.s28、.s37或.srec：%1", "save_srec_range");
inline constexpr text::Text kEmptyNameText =
    CORVANE_TEXT("data", "文件名为空，只有扩展名：%1", "save_empty_name");
inline constexpr text::Text kNoFolderText =
    CORVANE_TEXT("data", "文件夹不存在：%1", "save_no_folder");

}  // namespace corvane::data
