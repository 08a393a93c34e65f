/*
 * Runs the device menu's single commands against the session's protocol. Each command reports on
 * the operation line and passes every protocol result through session.lastFailure.Passed. Erase,
 * blank check, program, verify and read first call SignatureCheck, which reads the signature only
 * until it has matched once, then sets SignatureChecked and turns the device label blue. A
 * boot-loader reset, including the one after programming, clears that flag and turns the label
 * yellow, so the next command checks again. User stops are detected after a step by EndedByStop or
 * TransferStopped, which supersede earlier failures, and EndedByFault lets batch mode end at the
 * first failure.
 */
#include "app/commands/device_commands.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/commands/sparse_transfer.h"
#include "app/reports/buffer_report.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "app/texts/device_command_texts.h"
#include "app/texts/failure_texts.h"
#include "data/dump.h"
#include "text/text.h"

namespace corvane::app {

namespace {

using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

platform::MainView& View(Session& session) {
  return session.view();
}

void Say(Session& session, const std::string& text) {
  View(session).SetOperationLine(text);
}

}  // namespace

// When rules.quitAtSignatureMismatch is set, the request carries batch mode's answer: Yes to quit,
// No to go on. Otherwise `answered` is left as built.
platform::MessageRequest SignatureQuestion(const Session& session, const std::string& question) {
  platform::MessageRequest request{question, text::Tr(kQuestionTitle), MessageIcon::Question,
                                   MessageButtons::YesNo};
  if (const std::optional<bool> quit = session.rules.quitAtSignatureMismatch) {
    request.answered = *quit ? MessageAnswer::Yes : MessageAnswer::No;
  }
  return request;
}

namespace {

// Only Yes quits; any other answer lets the command go on.
bool AskToQuit(Session& session, const std::string& question) {
  return View(session).ShowMessage(SignatureQuestion(session, question)) == MessageAnswer::Yes;
}

std::string MismatchQuestion(const Session& session, const std::string& read) {
  return text::Format(kMismatchQuestionText, {session.device.ExpectedSignature, read});
}

}  // namespace

// strtoul skips the blanks between bytes, and each byte is shifted into the low end. For "1E 21
// FF" the value goes 0x1E, then 0x1E21, then 0x1E21FF. An empty text, a token with no hex digits,
// or one above 0xFF gives no value.
std::optional<std::uint32_t> PackedSignature(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  std::uint32_t packed = 0;
  const char* at = text.c_str();
  while (*at != '\0') {
    const unsigned long byte = std::strtoul(at, &end, 16);
    // An end that did not move means no digits were read; without this check the loop would never
    // advance.
    if (end == at || byte > 0xFF) return std::nullopt;
    packed = packed << 8 | static_cast<std::uint32_t>(byte);
    at = end;
  }
  return packed;
}

void RecordWrongSignature(Session& session, const std::string& read) {
  link::Failure failure = link::MakeFailure(link::FailureKind::WrongSignature);
  failure.expected = PackedSignature(session.device.ExpectedSignature);
  failure.found = PackedSignature(read);
  session.lastFailure.Keep(failure);
}

void MarkSignatureMatched(Session& session) {
  session.device.SignatureChecked = true;
  View(session).SetDeviceLabel(DeviceLabel(session), DeviceLabelColour::Blue);
}

// The text is cleared after a failed read, so whatever the protocol left there is never compared
// or stored. chipSignature changes only on a read that succeeded.
SignatureRead ReadSignature(Session& session) {
  SignatureRead read;
  read.read = session.lastFailure.Passed(session.protocol->ReadDeviceSignature(read.text));
  if (!read.read) read.text.clear();
  if (read.read) session.chipSignature = read.text;
  read.matches = read.read && read.text == session.device.ExpectedSignature;
  return read;
}

std::string StoppedAtText(TransferKind kind, std::int32_t address) {
  char hex[16];
  // The address is printed as six uppercase hex digits, for example 384 as "0x000180".
  std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(address));
  switch (kind) {
    case TransferKind::Program:
      return text::Format(kProgramStoppedText, {hex});
    case TransferKind::Verify:
      return text::Format(kVerifyStoppedText, {hex});
    case TransferKind::Read:
      return text::Format(kReadStoppedText, {hex});
  }
  // Reached only for a kind outside the enumerators.
  return text::Tr(kStoppedText);
}

namespace {

void RecordStop(Session& session, std::optional<std::int32_t> boundary) {
  link::Failure failure = link::MakeFailure(link::FailureKind::Stopped);
  // Without a boundary the address stays as MakeFailure left it.
  if (boundary) failure.address = static_cast<std::uint32_t>(*boundary);
  // A stop ends the command, whatever its steps met before: it is what the user is told.
  session.lastFailure.Supersede(failure);
}

}  // namespace

bool EndedByStop(Session& session) {
  if (!session.stop.Requested()) return false;
  Say(session, text::Tr(kStoppedText));
  RecordStop(session, std::nullopt);
  return true;
}

bool EndedByFault(const Session& session) {
  // True only when batch mode asked to end at the first failure and the session already holds one.
  return session.rules.endAtFirstFailure && session.lastFailure;
}

bool TransferStopped(Session& session, TransferKind kind) {
  if (!session.stop.Requested()) return false;
  // TransferEnd gives the address the stopped transfer reached, both for the text and for the
  // recorded failure.
  Say(session, StoppedAtText(kind, session.protocol->TransferEnd()));
  RecordStop(session, session.protocol->TransferEnd());
  return true;
}

namespace {

void ResetAfterProgramming(Session& session) {
  // Without a boot loader nothing is reset, yet the sync and the signature flag are still dropped.
  if (session.bootLoader != nullptr) session.bootLoader->ResetMachine();
  // The chip now runs its user program: the next command must hand-shake again.
  ForgetDeviceSync(session);
  session.device.SignatureChecked = false;
  View(session).SetDeviceLabel(DeviceLabel(session), DeviceLabelColour::Yellow);
}

// Levels 1 to 3 are written in order, and a stop or a batch fault is checked before each one. A
// failed level does not skip the later ones unless batch mode ends the loop. The result is true
// only when all three were written.
bool WriteLockLevels(Session& session) {
  bool allLocked = true;
  for (int level = 1; level <= 3; ++level) {
    if (EndedByStop(session) || EndedByFault(session)) return false;
    const std::string n = std::to_string(level);
    Say(session, text::Format(kLockLevelStartText, {n}));
    const bool ok = session.lastFailure.Passed(
        session.protocol->WriteLockBits(static_cast<std::uint8_t>(level)));
    Say(session, text::Format(ok ? kLockLevelDoneText : kLockLevelFailedText, {n}));
    allLocked = allLocked && ok;
  }
  return allLocked;
}

}  // namespace

bool SignatureCheck(Session& session) {
  // Once matched, later commands do not read the signature again until a reset clears the flag.
  if (session.device.SignatureChecked) return true;
  const SignatureRead signature = ReadSignature(session);
  if (EndedByStop(session)) return false;
  // A select answered for another device is no selected device, whatever the read says.
  if (EndedByFault(session)) return false;
  // No answer is no signature to ask about: the link has said what went wrong.
  if (!signature.read) return false;
  if (signature.matches) {
    MarkSignatureMatched(session);
    return true;
  }
  // A user who chooses to go on gets true, yet the device is not marked as matched, so the next
  // command asks again.
  if (!AskToQuit(session, MismatchQuestion(session, signature.text))) return true;
  RecordWrongSignature(session, signature.text);
  return false;
}

// Always reads, even after an earlier match, and never asks whether to go on.
bool ReadSignatureCommand(Session& session) {
  Say(session, text::Tr(kReadSignatureStartText));
  std::string signature;
  if (!session.lastFailure.Passed(session.protocol->ReadDeviceSignature(signature))) {
    // A failed read ends the command whether or not it was stopped; EndedByStop only records the
    // stop.
    EndedByStop(session);
    return false;
  }
  session.chipSignature = signature;
  Say(session, text::Format(kSignatureReadText, {signature}));
  if (signature != session.device.ExpectedSignature) {
    // On a mismatch it beeps, records both signatures and shows a box. The box's answer is not
    // used and the command fails.
    session.machine.beeper.Beep(1000, 10);
    RecordWrongSignature(session, signature);
    View(session).ShowMessage(
        {text::Format(kSignatureMismatchText, {session.device.ExpectedSignature, signature}),
         text::Tr(kAttentionTitle), MessageIcon::Question, MessageButtons::CancelTryAgainContinue});
    return false;
  }
  MarkSignatureMatched(session);
  return true;
}

bool EraseCommand(Session& session) {
  Say(session, text::Tr(kEraseStartText));
  if (!SignatureCheck(session)) return false;
  // The stop is checked only after a failed erase. NoteErase is told the outcome either way.
  const bool erased = session.lastFailure.Passed(session.protocol->EraseChip());
  if (!erased && EndedByStop(session)) return false;
  NoteErase(session, erased);
  Say(session, text::Tr(erased ? kEraseDoneText : kEraseFailedLineText));
  return erased;
}

bool CheckBlankCommand(Session& session) {
  Say(session, text::Tr(kBlankStartText));
  if (!SignatureCheck(session)) return false;
  // A device that is not blank is reported in the protocol's own box.
  const bool blank =
      session.lastFailure.Passed(session.protocol->CheckBlank(0, session.device.DeviceCapacity));
  if (!blank && EndedByStop(session)) return false;
  NoteBlankCheck(session, blank);
  Say(session, text::Tr(kBlankEndText));
  return blank;
}

bool ProgramCommand(Session& session) {
  Say(session, text::Format(kProgramStartText, {data::BufferHeadBytes(session.buffer)}));
  // Taken before SignatureCheck, because a match there sets the flag.
  const bool confirmedBefore = session.device.SignatureChecked;
  if (!SignatureCheck(session)) return false;
  const bool programmed = ProgramCapacity(session);
  if (!programmed && TransferStopped(session, TransferKind::Program)) return false;
  // The boot loader hands the chip back to its program only when nothing was asked this time.
  if (programmed && confirmedBefore && session.edition.resetAfterProgramming) {
    ResetAfterProgramming(session);
  }
  Say(session, programmed ? ProgramSuccessText(session, kProgramDoneText, false)
                          : text::Tr(kProgramFailedText));
  return programmed;
}

bool VerifyCommand(Session& session) {
  Say(session, text::Tr(kVerifyStartText));
  if (!SignatureCheck(session)) return false;
  const bool verified = VerifyCapacity(session);
  if (!verified && TransferStopped(session, TransferKind::Verify)) return false;
  Say(session, text::Tr(verified ? kVerifyDoneText : kVerifyFailedText));
  return verified;
}

std::string PartialReadText(std::int32_t end) {
  char range[32];
  // `end` is exclusive and the printed range inclusive: an end of 0x180 reads "0x000000-0x00017F".
  std::snprintf(range, sizeof range, "0x000000-0x%06X", static_cast<unsigned>(end - 1));
  return text::Format(kPartialReadText, {range});
}

void ShowPartialRead(Session& session, std::int32_t end) {
  // The guard also keeps an end of 0 from printing 0x-1.
  if (end <= 0) return;  // nothing was read: the buffer is as it was
  // The information line's file name is replaced, so it no longer names the loaded file.
  session.sysInfo.SysInfoFileName = PartialReadText(end);
  RefreshPGMSysInfo(session);
  View(session).SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                                  session.edition.dumpLayout, View(session)));
  RefreshBufferChecksumTip(session);
}

bool ReadCommand(Session& session) {
  Say(session, text::Tr(kReadStartText));
  if (!SignatureCheck(session)) return false;
  if (!session.lastFailure.Passed(
          session.protocol->ReadProgramCode(session.device.DeviceCapacity))) {
    // A stop already put its own text with the address on the line; only a plain failure gets
    // kReadFailedText.
    const bool stopped = TransferStopped(session, TransferKind::Read);
    if (!stopped) Say(session, text::Tr(kReadFailedText));
    // The blocks read so far are in the buffer: what 保存 and 编程 take is what the dump shows.
    ShowPartialRead(session, session.protocol->TransferEnd());
    return false;
  }
  Say(session, text::Format(kReadDoneText, {data::BufferHeadBytes(session.buffer)}));
  View(session).SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                                  session.edition.dumpLayout, View(session)));
  return true;
}

// Reads the signature itself instead of calling SignatureCheck, so a mismatch always ends the
// command. Declining to quit only adds kLockEndedText to the line. Batch faults are checked by
// WriteLockLevels before the first level.
bool LockCommand(Session& session) {
  if (!session.device.SignatureChecked) {
    const SignatureRead signature = ReadSignature(session);
    if (EndedByStop(session)) return false;
    if (!signature.read) return false;
    if (!signature.matches) {
      if (!AskToQuit(session, MismatchQuestion(session, signature.text))) {
        Say(session, text::Tr(kLockEndedText));
      }
      RecordWrongSignature(session, signature.text);
      return false;  // a mismatch never leads to writing lock bits
    }
    MarkSignatureMatched(session);
  }
  return WriteLockLevels(session);
}

// Only shows a text; it never touches the device and always succeeds.
bool RunCommand(Session& session) {
  Say(session, text::Tr(kRunText));
  return true;
}

// Needs no signature and checks for no stop.
bool OnLineTestCommand(Session& session) {
  Say(session, text::Tr(kOnLineTestStartText));
  const bool onLine = session.lastFailure.Passed(session.protocol->OnLineTest());
  Say(session, text::Tr(onLine ? kOnLineTestDoneText : kOnLineTestFailedText));
  return onLine;
}

bool ResetMachineCommand(Session& session) {
  Say(session, text::Tr(kResetStartText));
  if (session.bootLoader == nullptr) {
    // Without a boot loader there is nothing to reset; the failure is recorded as Other.
    session.lastFailure.Keep(link::MakeFailure(link::FailureKind::Other));
    Say(session, text::Tr(kResetFailedText));
    return false;
  }
  if (!session.lastFailure.Passed(session.bootLoader->ResetMachine())) {
    Say(session, text::Tr(kResetFailedText));
    return false;
  }
  Say(session, text::Tr(kResetDoneText));
  // After a reset the chip runs its program, so the next command must hand-shake and check the
  // signature again.
  ForgetDeviceSync(session);
  session.device.SignatureChecked = false;
  View(session).SetDeviceLabel(DeviceLabel(session), DeviceLabelColour::Yellow);
  return true;
}

}  // namespace corvane::app
