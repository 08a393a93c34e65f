/*
 * Renders catalogue entries into the strings tests compare with what the view shows, through
 * text::Tr and text::Format. Error entries whose text goes on with a number or address keep only
 * the part before %1, so a test can match a prefix or append its own value. Two hint texts are
 * plain literals rather than catalogue entries. Each constant is an inline variable, so every test
 * file sees the same single string. The link namespace part lets EXPECT_EQ compare a Result with
 * true or false and print it readably.
 */
#pragma once

#include <ostream>
#include <string>

#include "app/texts/device_command_texts.h"
#include "app/texts/failure_texts.h"
#include "link/failure.h"
#include "link/link_texts.h"
#include "protocol/texts.h"
#include "text/text.h"

// The words the link, the protocols and the device commands are told in, as the tests expect
// them on the view: rendered once from the catalogue, so that a test reads as it always has.
namespace corvane::failure_words {

// The part of an entry before its %1: what a test appends a number or address to.
inline std::string Head(const text::Text& entry) {
  // find gives npos when the entry has no %1, and substr(0, npos) then keeps the whole text; for
  // "A%1B" the head is "A".
  const std::string source = text::Tr(entry);
  return source.substr(0, source.find("%1"));
}

inline const std::string kAttentionTitle = text::Tr(app::kAttentionTitle);
inline const std::string kCheckTitle = text::Tr(app::kCheckTitle);
inline const std::string kQuestionTitle = text::Tr(app::kQuestionTitle);

inline const std::string kPortNotReadyText = text::Tr(app::kPortNotReadyText);
inline const std::string kBusyPortText = text::Tr(app::kBusyPortText);
inline const std::string kMissingPortText = text::Tr(app::kMissingPortText);
// Fills the entry's placeholders in order: the port number as decimal text, then the path as
// given.
inline std::string MissingPortText(int portNumber, const std::string& path) {
  return text::Format(app::kMissingPortPathText, {std::to_string(portNumber), path});
}
inline const std::string kStoppingText = text::Tr(link::kStoppingText);

inline const std::string kHeaderTimeoutText = text::Tr(app::kHeaderTimeoutText);
// A reply that never arrives is told with the same words as a missing header, so both names hold
// one text.
inline const std::string kReplyTimeoutText = kHeaderTimeoutText;
inline const std::string kBodyTimeoutText = text::Tr(app::kBodyTimeoutText);
inline const std::string kBadHeadText = text::Tr(app::kBadHeadText);
inline const std::string kDeviceCodeText = text::Tr(app::kDeviceCodeText);
inline const std::string kBadChecksumText = text::Tr(app::kBadChecksumText);
inline const std::string kUnaskedReplyText = text::Tr(app::kUnaskedReplyText);
inline const std::string kBusyTooLongText = text::Tr(app::kBusyTooLongText);

inline const std::string kOnLineStartText = text::Tr(protocol::kOnLineStartText);
// From here the error entries keep only their head: a test checks that the view's line starts with
// it or appends the code itself.
inline const std::string kOnLineErrorText = Head(app::kOnLineErrorText);
inline const std::string kSelectErrorText = Head(app::kSelectErrorText);
inline const std::string kSignatureErrorText = Head(app::kSignatureErrorText);
inline const std::string kEraseErrorText = Head(app::kEraseErrorText);
inline const std::string kBlankCheckErrorText = Head(app::kBlankCheckErrorText);
inline const std::string kLockErrorText = Head(app::kLockErrorText);
inline const std::string kReadErrorText = Head(app::kReadErrorText);
inline const std::string kWriteErrorText = Head(app::kWriteErrorText);
// Written out here rather than taken from the catalogue; a test appends the failing address after
// it.
inline const std::string kWriteErrorAddressText = "出错地址为:";
inline const std::string kSelectMismatchText = text::Tr(app::kSelectMismatchText);
inline const std::string kNotBlankText = text::Tr(app::kNotBlankText);
inline const std::string kVerifyMismatchText = Head(app::kVerifyMismatchText);
// Also a literal; a test appends it after a verify mismatch text.
inline const std::string kVerifyLockedHintText = "请检查器件是否已加密。";

inline const std::string kNoReplyText = text::Tr(app::kNoReplyText);
inline const std::string kWrongBaudText = text::Tr(app::kWrongBaudText);
inline const std::string kOnLineSuccessText = text::Tr(app::kOnLineSuccessText);
inline const std::string kReopenFailedText = text::Tr(app::kReopenFailedText);
inline const std::string kResetReopenFailedText = text::Tr(app::kResetReopenFailedText);
inline const std::string kEraseFailedText = text::Tr(app::kEraseFailedText);
inline const std::string kSignatureFailedText = text::Tr(app::kSignatureFailedText);
inline const std::string kStatusRefusedText = text::Tr(app::kStatusRefusedText);
inline const std::string kStatusNoReplyText = text::Tr(app::kStatusNoReplyText);
inline const std::string kLockRefusedText = text::Tr(app::kLockRefusedText);
inline const std::string kLockNoReplyText = text::Tr(app::kLockNoReplyText);
inline const std::string kBlankTimeoutText = text::Tr(app::kBlankTimeoutText);
inline const std::string kProgramRefusedText = text::Tr(app::kProgramRefusedText);
inline const std::string kGarbledDataText = text::Tr(app::kGarbledDataText);

inline const std::string kStoppedText = text::Tr(app::kStoppedText);
inline const std::string kBadVerifyCountText = text::Tr(app::kBadVerifyCountText);

}  // namespace corvane::failure_words

namespace corvane::link {

// A result compares with the success a test expects of it, and prints as its kind.
inline bool operator==(const Result& result, bool ok) {
  // Only success is compared, so two failures of different kinds both equal false.
  return result.ok() == ok;
}
// Found by gtest through argument-dependent lookup, so a failed expectation shows "ok" or the
// failure's kind name instead of raw bytes.
inline void PrintTo(const Result& result, std::ostream* out) {
  *out << (result ? "ok" : KindName(result.kind()));
}

}  // namespace corvane::link
