#include "app/commands/auto_sequence.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/device_commands.h"
#include "app/commands/sparse_transfer.h"
#include "app/session/session.h"
#include "app/texts/device_command_texts.h"
#include "data/dump.h"
#include "text/text.h"

namespace corvane::app {

namespace {

using Options = AutoExecOptions;

// The steps both sequences share, word for word.
constexpr AutoStep kSignatureStep{AutoStepKind::Signature, &Options::AutoReadSignature,
                                  kAutoSignatureStartText, kSignatureReadText,
                                  kAutoSignatureQuestionText};
constexpr AutoStep kEraseStep{AutoStepKind::Erase, &Options::AutoEraseChip, kAutoEraseStartText,
                              kAutoEraseDoneText, kAutoEraseFailedText};
constexpr AutoStep kBlankStep{AutoStepKind::Blank, &Options::AutoCheckBlank, kBlankStartText,
                              kAutoBlankDoneText, kAutoBlankFailedText};
constexpr AutoStep kProgramStep{AutoStepKind::Program, &Options::AutoProgram, kAutoProgramStartText,
                                kAutoProgramDoneText, kProgramFailedText};
constexpr AutoStep kVerifyStep{AutoStepKind::Verify, &Options::AutoVerify, kVerifyStartText,
                               kVerifyDoneText, kVerifyFailedText};

// The same step with no option: always run.
constexpr AutoStep Always(AutoStep step) {
  step.option = nullptr;
  return step;
}

// The options' steps; of the lock steps only the chosen level runs.
constexpr AutoStep kConfigurableSteps[] = {
    kSignatureStep,
    kEraseStep,
    kBlankStep,
    kProgramStep,
    kVerifyStep,
    {AutoStepKind::Lock, &Options::AutoLockBits, kAutoLock1StartText, kAutoLock1DoneText,
     kAutoLock1FailedText, 1},
    {AutoStepKind::Lock, &Options::AutoLockBits, kAutoLock2StartText, kAutoLock2DoneText,
     kAutoLock2FailedText, 2},
    {AutoStepKind::Lock, &Options::AutoLockBits, kAutoLock3StartText, kAutoLock3DoneText,
     kAutoLock3FailedText, 3},
};

// Every step but the blank check, then all three lock levels.
constexpr AutoStep kFixedSteps[] = {
    Always(kSignatureStep),
    Always(kEraseStep),
    Always(kProgramStep),
    Always(kVerifyStep),
    {AutoStepKind::Lock, nullptr, kFixedLock1StartText, kFixedLock1DoneText, kFixedLock1FailedText,
     1},
    {AutoStepKind::Lock, nullptr, kFixedLock2StartText, kFixedLock2DoneText, kFixedLock2FailedText,
     2},
    {AutoStepKind::Lock, nullptr, kFixedLock3StartText, kFixedLock3DoneText, kFixedLock3FailedText,
     3},
};

const AutoSequenceSteps kConfigurable{kConfigurableSteps, true};
const AutoSequenceSteps kFixed{kFixedSteps, false};

bool IsOn(const AutoStep& step, const AutoExecOptions& options) {
  if (step.option == nullptr) return true;
  if (!(options.*step.option)) return false;
  return step.kind != AutoStepKind::Lock || options.AutoLockLevel == step.lockLevel;
}

void Say(Session& session, const std::string& text) {
  session.view().SetOperationLine(text);
}

// Whether a verify step runs after `from`: a program step's reminder about skipped blocks is
// needed only when none does.
bool VerifyFollows(const AutoSequenceSteps& sequence, std::size_t from,
                   const AutoExecOptions& options) {
  for (std::size_t i = from + 1; i < sequence.steps.size(); ++i) {
    const AutoStep& step = sequence.steps[i];
    if (step.kind == AutoStepKind::Verify && IsOn(step, options)) return true;
  }
  return false;
}

// The command word that runs the step alone, its name in batch mode's events.
std::string_view WordOf(AutoStepKind kind) {
  switch (kind) {
    case AutoStepKind::Signature:
      return "signature";
    case AutoStepKind::Erase:
      return "erase";
    case AutoStepKind::Blank:
      return "blank";
    case AutoStepKind::Program:
      return "program";
    case AutoStepKind::Verify:
      return "verify";
    case AutoStepKind::Lock:
      return "lock";
  }
  return "auto";
}

// The step's name in the closing list of failed steps.
std::string NameOf(const AutoStep& step) {
  switch (step.kind) {
    case AutoStepKind::Signature:
      return text::Tr(kStepNameSignatureText);
    case AutoStepKind::Erase:
      return text::Tr(kStepNameEraseText);
    case AutoStepKind::Blank:
      return text::Tr(kStepNameBlankText);
    case AutoStepKind::Program:
      return text::Tr(kStepNameProgramText);
    case AutoStepKind::Verify:
      return text::Tr(kStepNameVerifyText);
    case AutoStepKind::Lock:
      return text::Format(kStepNameLockText, {std::to_string(step.lockLevel)});
  }
  return {};
}

// The sequence's last word when it went on past failed steps: the operation line (and so the
// log) ends on what failed rather than on the last step's success, and a warning box says it.
void SayFailedSteps(Session& session, const std::vector<std::string>& failed) {
  std::string names;
  for (const std::string& name : failed) {
    if (!names.empty()) names += text::Tr(kStepListSeparatorText);
    names += name;
  }
  const std::string said = text::Format(kAutoStepsFailedText, {names});
  Say(session, said);
  session.view().ShowMessage(
      {said, text::Tr(session.edition.title), platform::MessageIcon::Warning});
}

// Ended: the sequence ends here, the operation line already says why.
enum class Outcome { Done, Failed, Ended };

// The signature step: a mismatch is not a failure, but the user may end the sequence on it.
Outcome RunSignatureStep(Session& session, const AutoStep& step) {
  Say(session, text::Tr(step.start));
  const SignatureRead signature = ReadSignature(session);
  if (EndedByStop(session)) return Outcome::Ended;
  // A batch run ends on the failure the read reported: no signature came to be asked about.
  if (!signature.read && EndedByFault(session)) return Outcome::Ended;
  if (!signature.matches) {
    if (session.view().ShowMessage(SignatureQuestion(session, text::Tr(step.failure))) ==
        platform::MessageAnswer::Yes) {
      if (signature.read) RecordWrongSignature(session, signature.text);
      return Outcome::Ended;
    }
  } else if (session.edition.autoSignatureConfirms) {
    MarkSignatureMatched(session);
  }
  Say(session, text::Format(step.success, {signature.text}));
  return Outcome::Done;
}

// One step: its start text, its call and its outcome's text.
Outcome RunStep(Session& session, const AutoStep& step, bool verifyFollows) {
  protocol::DeviceProtocol& protocol = *session.protocol;
  bool ok = false;
  std::string successText = text::Tr(step.success);
  switch (step.kind) {
    case AutoStepKind::Signature:
      return RunSignatureStep(session, step);
    case AutoStepKind::Erase:
      Say(session, text::Tr(step.start));
      ok = session.lastFailure.Passed(protocol.EraseChip());
      if (!ok && EndedByStop(session)) return Outcome::Ended;
      NoteErase(session, ok);
      break;
    case AutoStepKind::Blank:
      Say(session, text::Tr(step.start));
      ok = session.lastFailure.Passed(protocol.CheckBlank(0, session.device.DeviceCapacity));
      if (!ok && EndedByStop(session)) return Outcome::Ended;
      NoteBlankCheck(session, ok);
      break;
    case AutoStepKind::Program:
      Say(session, text::Format(step.start, {data::BufferHeadBytes(session.buffer)}));
      ok = ProgramCapacity(session);
      if (!ok && TransferStopped(session, TransferKind::Program)) return Outcome::Ended;
      if (ok) successText = ProgramSuccessText(session, step.success, verifyFollows);
      break;
    case AutoStepKind::Verify:
      Say(session, text::Tr(step.start));
      ok = VerifyCapacity(session);
      if (!ok && TransferStopped(session, TransferKind::Verify)) return Outcome::Ended;
      break;
    case AutoStepKind::Lock:
      Say(session, text::Tr(step.start));
      ok = session.lastFailure.Passed(protocol.WriteLockBits(step.lockLevel));
      if (!ok && EndedByStop(session)) return Outcome::Ended;
      break;
  }
  Say(session, ok ? successText : text::Tr(step.failure));
  return ok ? Outcome::Done : Outcome::Failed;
}

}  // namespace

const AutoSequenceSteps& StepsOf(AutoSequence sequence) {
  return sequence == AutoSequence::Fixed ? kFixed : kConfigurable;
}

bool RunAutoSequence(Session& session, const AutoSequenceSteps& sequence) {
  const AutoExecOptions& options = session.autoExec;
  Say(session, text::Tr(kAutoStartText));
  std::vector<std::string> failed;
  for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
    const AutoStep& step = sequence.steps[i];
    if (!IsOn(step, options)) continue;
    // The signature is read first thing; a stop before it is seen when the read returns.
    if (step.kind != AutoStepKind::Signature && EndedByStop(session)) return false;
    if (session.innerStepStarted) session.innerStepStarted(WordOf(step.kind));
    const Outcome outcome = RunStep(session, step, VerifyFollows(sequence, i, options));
    if (session.innerStepEnded) session.innerStepEnded(outcome == Outcome::Done);
    if (outcome == Outcome::Ended) return false;
    if (outcome == Outcome::Failed) {
      // Batch mode ends every sequence at its first failure; the window keeps the table's way.
      if (sequence.stopOnFailure || session.rules.endAtFirstFailure) return false;
      failed.push_back(NameOf(step));
    }
    // In batch mode a fault box ends the sequence even after a step that went on past it (a
    // select answered for another device before a signature read).
    if (EndedByFault(session)) return false;
  }
  if (failed.empty()) return true;
  SayFailedSteps(session, failed);
  return false;
}

bool AutoExecCommand(Session& session) {
  const bool done = RunAutoSequence(session, StepsOf(session.edition.autoSequence));
  if (!session.edition.resetAfterAutoSequence) return done;
  return done && !EndedByStop(session) && ResetMachineCommand(session);
}

}  // namespace corvane::app
