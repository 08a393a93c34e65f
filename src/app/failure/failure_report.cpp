/*
 * Turns a link failure into what the user is told, and reports link progress onto the main view.
 * TellFailure picks, by the failure's notice, the text, the title and icon, and whether it goes to
 * a message box or the operation line. FailureWords reuses that text for a record, and falls back
 * on the failure's kind when the notice tells nothing. IsStationFault sorts failure kinds into
 * faults of the station rather than of the chip. ViewReporter is the link's reporter over the
 * view: it forwards progress and labels, keeps each failure in an optional record, and shows it
 * where TellFailure says unless muted.
 */
#include "app/failure/failure_report.h"

#include <cstdio>

#include <utility>

#include "app/texts/device_command_texts.h"
#include "app/texts/failure_texts.h"
#include "text/text.h"

namespace corvane::app {

namespace {

using link::Notice;
using platform::MessageIcon;
using Where = FailureTelling::Where;

// An absent number is shown as 0.
std::string Decimal(const std::optional<std::uint32_t>& value) {
  return std::to_string(value.value_or(0));
}

// An address in a failure text, in the notation the language's texts use.
std::string HexAddress(const std::optional<std::uint32_t>& value) {
  char hex[16];
  // At least four upper-case hex digits: 0x1F becomes 0x001F, 0x12345 stays 0x12345, and an absent
  // value shows as 0x0000. The 16-byte buffer holds the longest 32-bit form, 0xFFFFFFFF, plus its
  // terminator.
  std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(value.value_or(0)));
  return hex;
}

std::string Address(const std::optional<std::uint32_t>& value) {
  // The address is hex only when the translation of kAddressNotationText is exactly "0x". Any
  // other translation gets plain decimal, with an absent address shown as 0.
  if (text::Tr(kAddressNotationText) != "0x") return Decimal(value);
  return HexAddress(value);
}

// Operation-line tellings carry no title. Only the text is shown.
FailureTelling Line(std::string text) {
  return {Where::OperationLine, {std::move(text), {}}};
}

// Boxes get no icon unless the caller asks for one.
FailureTelling Box(std::string text, std::string title, MessageIcon icon = MessageIcon::None) {
  return {Where::Box, {std::move(text), std::move(title), icon}};
}

// The boxes the link and the boot loader's records headline 请检查 with an error icon.
FailureTelling CheckBox(std::string text) {
  return Box(std::move(text), text::Tr(kCheckTitle), MessageIcon::Error);
}

// The same error icon as CheckBox, under the kAttentionTitle heading instead.
FailureTelling AttentionBox(std::string text) {
  return Box(std::move(text), text::Tr(kAttentionTitle), MessageIcon::Error);
}

// On Windows the text is fixed. Elsewhere the failure's number and path are formatted into it.
std::string MissingPortText(const link::Failure& failure) {
#ifdef _WIN32
  (void)failure;
  return text::Tr(kMissingPortText);
#else
  return text::Format(kMissingPortPathText, {Decimal(failure.number), failure.path});
#endif
}

// The message a kind is told in where its failure came without one (a command recorded it).
Notice NoticeOfKind(link::FailureKind kind) {
  using Kind = link::FailureKind;
  switch (kind) {
    case Kind::PortNotReady:
      return Notice::PortNotReady;
    case Kind::PortMissing:
      return Notice::PortMissing;
    case Kind::PortBusy:
      return Notice::PortBusy;
    case Kind::HeaderTimeout:
      return Notice::HeaderTimeout;
    case Kind::BodyTimeout:
      return Notice::BodyTimeout;
    case Kind::BadHead:
      return Notice::BadHead;
    case Kind::WrongDeviceCode:
      return Notice::WrongDeviceCode;
    case Kind::BadChecksum:
      return Notice::BadChecksum;
    case Kind::StrayReply:
      return Notice::StrayReply;
    case Kind::BusyTooLong:
      return Notice::BusyTooLong;
    case Kind::NotBlank:
      return Notice::NotBlank;
    case Kind::VerifyMismatch:
      return Notice::VerifyMismatch;
    // The two enums name these differently: NoHandshake is told as NoReply, and GarbledReply as
    // GarbledData.
    case Kind::NoHandshake:
      return Notice::NoReply;
    case Kind::GarbledReply:
      return Notice::GarbledData;
    // Kinds without a notice of their own, None among them, give Notice::None. FailureWords then
    // falls back on the step-failed text.
    default:
      return Notice::None;
  }
}

// A signature packed big-endian, as the device commands show it: "1E 51 FF".
std::string SignatureText(const std::optional<std::uint32_t>& packed) {
  // An absent signature gives empty text. The width starts at two bytes and grows while a higher
  // byte is set, up to four. For example, 0x1E51FF grows to three bytes, "1E 51 FF", while 0x0095
  // stays at two, "00 95".
  if (!packed) return {};
  int bytes = 2;  // the shortest signature a device of ours has
  while (bytes < 4 && (*packed >> (8 * bytes)) != 0) ++bytes;
  std::string text;
  for (int i = bytes - 1; i >= 0; --i) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Byte i counts from the least significant end, so running i downward prints the most
    // significant byte first.
    const unsigned byte = (*packed >> (8 * i)) & 0xFFu;
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xFu];
  }
  return text;
}

}  // namespace

// Each notice has its own case, so adding a Notice value needs a case here, or the new value is
// told nowhere. The numbered texts share the number formatted once below.
FailureTelling TellFailure(const link::Failure& failure, const std::string& programTitle) {
  const std::string number = Decimal(failure.number);
  switch (failure.notice) {
    case Notice::None:
      // No notice leaves the default telling, Where::Nowhere. FailureWords reads this as "ask the
      // kind instead".
      return {};
    case Notice::PortNotReady:
      return Line(text::Tr(kPortNotReadyText));
    case Notice::PortMissing:
      return Box(MissingPortText(failure), programTitle);
    case Notice::PortBusy:
      return Box(text::Tr(kBusyPortText), programTitle);
    case Notice::HeaderTimeout:
      return CheckBox(text::Tr(kHeaderTimeoutText));
    case Notice::BodyTimeout:
      return CheckBox(text::Tr(kBodyTimeoutText));
    case Notice::BusyTooLong:
      return CheckBox(text::Tr(kBusyTooLongText));
    case Notice::BadHead:
      return AttentionBox(text::Tr(kBadHeadText));
    case Notice::WrongDeviceCode:
      return AttentionBox(text::Tr(kDeviceCodeText));
    case Notice::BadChecksum:
      return AttentionBox(text::Tr(kBadChecksumText));
    case Notice::StrayReply:
      return AttentionBox(text::Tr(kUnaskedReplyText));
    case Notice::OnLineError:
      return AttentionBox(text::Format(kOnLineErrorText, {number}));
    case Notice::SelectError:
      return CheckBox(text::Format(kSelectErrorText, {number}));
    case Notice::SignatureError:
      return CheckBox(text::Format(kSignatureErrorText, {number}));
    case Notice::EraseError:
      return CheckBox(text::Format(kEraseErrorText, {number}));
    case Notice::BlankCheckError:
      return CheckBox(text::Format(kBlankCheckErrorText, {number}));
    case Notice::LockError:
      return CheckBox(text::Format(kLockErrorText, {number}));
    case Notice::ReadError:
      return CheckBox(text::Format(kReadErrorText, {number}));
    case Notice::WriteError:
      // A write error carries both the number and the address, the address in the language's
      // notation.
      return CheckBox(text::Format(kWriteErrorText, {number, Address(failure.address)}));
    case Notice::SelectMismatch:
      return Box(text::Tr(kSelectMismatchText), programTitle);
    case Notice::NotBlank:
      return Box(text::Tr(kNotBlankText), programTitle);
    case Notice::VerifyMismatch:
      return Box(text::Format(kVerifyMismatchText, {Address(failure.address)}), programTitle);
    // The skipped-run texts give the range from address to last, always in hex, whatever the
    // notation text says.
    case Notice::SkippedRunNotBlank:
      return Box(text::Format(kSkippedRunNotBlankText,
                              {HexAddress(failure.address), HexAddress(failure.last)}),
                 programTitle);
    // Unlike the not-blank run, a run left unerased is boxed with the error icon.
    case Notice::SkippedRunNotErased:
      return Box(text::Format(kSkippedRunNotErasedText,
                              {HexAddress(failure.address), HexAddress(failure.last)}),
                 programTitle, MessageIcon::Error);
    case Notice::NoReply:
      return Box(text::Tr(kNoReplyText), programTitle);
    case Notice::WrongBaud:
      return CheckBox(text::Tr(kWrongBaudText));
    case Notice::ReopenFailed:
      return Line(text::Tr(kReopenFailedText));
    case Notice::ResetReopenFailed:
      return Line(text::Tr(kResetReopenFailedText));
    case Notice::EraseFailed:
      return CheckBox(text::Tr(kEraseFailedText));
    case Notice::SignatureFailed:
      return CheckBox(text::Tr(kSignatureFailedText));
    case Notice::StatusRefused:
      return CheckBox(text::Tr(kStatusRefusedText));
    case Notice::StatusNoReply:
      return CheckBox(text::Tr(kStatusNoReplyText));
    case Notice::LockRefused:
      return CheckBox(text::Tr(kLockRefusedText));
    case Notice::LockNoReply:
      return CheckBox(text::Tr(kLockNoReplyText));
    case Notice::BlankTimeout:
      return Box(text::Tr(kBlankTimeoutText), programTitle);
    case Notice::ProgramRefused:
      return CheckBox(text::Tr(kProgramRefusedText));
    case Notice::DisplayRefused:
      return CheckBox(text::Format(
          kDisplayRefusedText, {HexAddress(failure.address),
                                std::string(1, static_cast<char>(failure.found.value_or('?')))}));
    case Notice::GarbledData:
      return CheckBox(text::Tr(kGarbledDataText));
  }
  // Reached only for a notice value outside the named cases. It is told nowhere.
  return {};
}

std::string FailureWords(const link::Failure& failure) {
  using Kind = link::FailureKind;
  // The title is left empty because only the text is used here.
  const FailureTelling telling = TellFailure(failure, std::string());
  if (telling.where != Where::Nowhere) return telling.message.text;
  switch (failure.kind) {
    case Kind::None:
      return {};
    case Kind::WrongSignature:
      // A signature mismatch is worded from the expected and found signatures, each printed as
      // SignatureText lays them out.
      return text::Format(kSignatureMismatchText,
                          {SignatureText(failure.expected), SignatureText(failure.found)});
    case Kind::Stopped:
      return text::Tr(kStoppedText);
    default:
      break;
  }
  // A kind recorded by a command without a notice is told through the notice it maps to. A kind
  // with no such notice gets the generic step-failed text.
  const Notice notice = NoticeOfKind(failure.kind);
  if (notice == Notice::None) return text::Tr(kStepFailedText);
  // The mapped notice is never None here, so TellFailure reaches one of its wording cases.
  return TellFailure(link::Told(failure, notice), std::string()).message.text;
}

// These are exactly the kinds NoticeOfKind maps, except NotBlank and VerifyMismatch, which lay the
// fault on the chip. Every other kind, None included, gives false.
bool IsStationFault(const link::Failure& failure) {
  using Kind = link::FailureKind;
  switch (failure.kind) {
    case Kind::PortNotReady:
    case Kind::PortMissing:
    case Kind::PortBusy:
    case Kind::HeaderTimeout:
    case Kind::BodyTimeout:
    case Kind::BadHead:
    case Kind::WrongDeviceCode:
    case Kind::BadChecksum:
    case Kind::StrayReply:
    case Kind::BusyTooLong:
    case Kind::NoHandshake:
    case Kind::GarbledReply:
      return true;
    default:
      return false;
  }
}

// The lambda holds a reference to programTitle, so that text must outlive the reporter. Tr runs on
// every call, so a change of language shows in the next box.
ViewReporter::ViewReporter(platform::MainView& view, const text::Text& programTitle,
                           FailureRecord* record)
    : view_(view),
      programTitle_([&programTitle] { return text::Tr(programTitle); }),
      record_(record) {}

// The title string is captured by value, so the reporter keeps its own copy.
ViewReporter::ViewReporter(platform::MainView& view, std::string programTitle,
                           FailureRecord* record)
    : view_(view), programTitle_([programTitle] { return programTitle; }), record_(record) {}

void ViewReporter::Found(const link::Failure& failure) {
  // Muting returns before the record is touched, so a muted failure can never become a command's
  // cause.
  if (muted) return;
  // The first failure of a command is its cause; what follows tells of it again.
  if (record_ != nullptr) record_->Keep(failure);
  // The title is asked for anew for each failure.
  const FailureTelling telling = TellFailure(failure, programTitle_());
  switch (telling.where) {
    // A failure told nowhere has still been kept in the record above.
    case Where::Nowhere:
      return;
    case Where::OperationLine:
      view_.SetOperationLine(telling.message.text);
      return;
    case Where::Box:
      view_.ShowMessage(telling.message);
      return;
  }
}

void ViewReporter::OnLineSucceeded() {
  // The success box has the program's title and no icon.
  view_.ShowMessage({text::Tr(kOnLineSuccessText), programTitle_()});
}

}  // namespace corvane::app
