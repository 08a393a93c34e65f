#pragma once

#include "text/text.h"

// The titles and button words many of app's files share, each defined once.
namespace corvane::app {

inline constexpr text::Text kAttentionTitle = CORVANE_TEXT("app", "请注意", "attention_title");
inline constexpr text::Text kCheckTitle = CORVANE_TEXT("app", "请检查", "check_title");
// The bad-extension box's title: its trailing blank is its own.
inline constexpr text::Text kAttentionSpacedTitle =
    CORVANE_TEXT("app", "请注意 ", "attention_title_spaced");
inline constexpr text::Text kCheckSpacedTitle =
    CORVANE_TEXT("app", "请检查 ", "check_title_spaced");

// A message box's buttons as the operation log names the one chosen; 确定 is also the caption of
// the about box's and the on-line notice's single button.
inline constexpr text::Text kOkCaption = CORVANE_TEXT("app", "确定", "ok_caption");
inline constexpr text::Text kYesAnswer = CORVANE_TEXT("app", "是", "answer_yes");
inline constexpr text::Text kNoAnswer = CORVANE_TEXT("app", "否", "answer_no");
inline constexpr text::Text kCancelAnswer = CORVANE_TEXT("app", "取消", "answer_cancel");
inline constexpr text::Text kAbortAnswer = CORVANE_TEXT("app", "中止", "answer_abort");
inline constexpr text::Text kRetryAnswer = CORVANE_TEXT("app", "重试", "answer_retry");
inline constexpr text::Text kIgnoreAnswer = CORVANE_TEXT("app", "忽略", "answer_ignore");
inline constexpr text::Text kContinueAnswer = CORVANE_TEXT("app", "继续", "answer_continue");

// The operation log's line for a box: its title in brackets, its text and, when it asked, the
// answer.
inline constexpr text::Text kLoggedBoxText = CORVANE_TEXT("app", "【%1】%2", "log_box");
inline constexpr text::Text kLoggedQuestionText =
    CORVANE_TEXT("app", "【%1】%2（选择：%3）", "log_question");

}  // namespace corvane::app
