#include "app/commands/auto_sequence.h"

#include <string>

#include "app/commands/device_commands.h"
#include "app/commands/sparse_transfer.h"
#include "app/session/session.h"
#include "data/dump.h"

namespace corvane::app {

namespace {

using Options = AutoExecOptions;

// The steps both sequences share, word for word.
constexpr AutoStep kSignatureStep{AutoStepKind::Signature, &Options::AutoReadSignature,
                                  "开始读取设备特征字......", kSignatureReadPrefix,
                                  "特征字与编程器件不符，是否退出？"};
constexpr AutoStep kEraseStep{AutoStepKind::Erase, &Options::AutoEraseChip,
                              "开始进行芯片擦除操作......", "芯片擦除操作成功。",
                              "芯片擦除操作失败!"};
constexpr AutoStep kBlankStep{AutoStepKind::Blank, &Options::AutoCheckBlank, "开始查空操作",
                              "器件为空", "器件非空!"};
constexpr AutoStep kProgramStep{AutoStepKind::Program, &Options::AutoProgram,
                                "开始进行编程操作...编程缓冲区的起始6单元为:", "编程操作成功.",
                                "编程操作失败!"};
constexpr AutoStep kVerifyStep{AutoStepKind::Verify, &Options::AutoVerify,
                               "开始进行编程数据的校验操作......", "校验通过。", "校验失败!"};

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
    {AutoStepKind::Lock, &Options::AutoLockBits, "进行 1 级加密操作", "1 级加密操作成功.",
     "1 级加密位操作失败!", 1},
    {AutoStepKind::Lock, &Options::AutoLockBits, "进行 2 级加密操作", "2 级加密操作成功",
     "2 级加密操作失败!", 2},
    {AutoStepKind::Lock, &Options::AutoLockBits, "进行 3 级加密", "3 级加密操作成功。",
     "3 级加密操作失败!", 3},
};

// Every step but the blank check, then all three lock levels.
constexpr AutoStep kFixedSteps[] = {
    Always(kSignatureStep),
    Always(kEraseStep),
    Always(kProgramStep),
    Always(kVerifyStep),
    {AutoStepKind::Lock, nullptr, "开始写加密位1", "写加密位1操作成功.", "写加密位1操作失败!", 1},
    {AutoStepKind::Lock, nullptr, "开始写加密位2", "写加密位2操作成功", "写加密位2操作失败!", 2},
    {AutoStepKind::Lock, nullptr, "开始写加密位3", "写加密位3操作成功。", "写加密位3操作失败!", 3},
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

// Ended: the sequence ends here, the operation line already says why.
enum class Outcome { Done, Failed, Ended };

// The signature step: a mismatch is not a failure, but the user may end the sequence on it.
Outcome RunSignatureStep(Session& session, const AutoStep& step) {
  Say(session, step.start);
  const SignatureRead signature = ReadSignature(session);
  if (EndedByStop(session)) return Outcome::Ended;
  if (!signature.matches) {
    if (session.view().ShowMessage({step.failure, kQuestionTitle, platform::MessageIcon::Question,
                                    platform::MessageButtons::YesNo}) ==
        platform::MessageAnswer::Yes) {
      return Outcome::Ended;
    }
  } else if (session.edition.autoSignatureConfirms) {
    MarkSignatureMatched(session);
  }
  Say(session, step.success + signature.text);
  return Outcome::Done;
}

// One step: its start text, its call and its outcome's text.
Outcome RunStep(Session& session, const AutoStep& step, bool verifyFollows) {
  protocol::DeviceProtocol& protocol = *session.protocol;
  bool ok = false;
  std::string successText = step.success;
  switch (step.kind) {
    case AutoStepKind::Signature:
      return RunSignatureStep(session, step);
    case AutoStepKind::Erase:
      Say(session, step.start);
      ok = protocol.EraseChip();
      if (!ok && EndedByStop(session)) return Outcome::Ended;
      NoteErase(session, ok);
      break;
    case AutoStepKind::Blank:
      Say(session, step.start);
      ok = protocol.CheckBlank(0, session.device.DeviceCapacity);
      if (!ok && EndedByStop(session)) return Outcome::Ended;
      NoteBlankCheck(session, ok);
      break;
    case AutoStepKind::Program:
      Say(session, data::DataBuffHeadText(step.start, session.buffer));
      ok = ProgramCapacity(session);
      if (!ok && TransferStopped(session, TransferKind::Program)) return Outcome::Ended;
      if (ok) successText = ProgramSuccessText(session, step.success, verifyFollows);
      break;
    case AutoStepKind::Verify:
      Say(session, step.start);
      ok = VerifyCapacity(session);
      if (!ok && TransferStopped(session, TransferKind::Verify)) return Outcome::Ended;
      break;
    case AutoStepKind::Lock:
      Say(session, step.start);
      ok = protocol.WriteLockBits(step.lockLevel);
      if (!ok && EndedByStop(session)) return Outcome::Ended;
      break;
  }
  Say(session, ok ? successText : std::string(step.failure));
  return ok ? Outcome::Done : Outcome::Failed;
}

}  // namespace

const AutoSequenceSteps& StepsOf(AutoSequence sequence) {
  return sequence == AutoSequence::Fixed ? kFixed : kConfigurable;
}

bool RunAutoSequence(Session& session, const AutoSequenceSteps& sequence) {
  const AutoExecOptions& options = session.autoExec;
  Say(session, "开始执行自动编程操作......");
  bool allDone = true;
  for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
    const AutoStep& step = sequence.steps[i];
    if (!IsOn(step, options)) continue;
    // The signature is read first thing; a stop before it is seen when the read returns.
    if (step.kind != AutoStepKind::Signature && EndedByStop(session)) return false;
    const Outcome outcome = RunStep(session, step, VerifyFollows(sequence, i, options));
    if (outcome == Outcome::Ended) return false;
    if (outcome == Outcome::Failed) {
      // Batch mode ends every sequence at its first failure; the window keeps the table's way.
      if (sequence.stopOnFailure || session.faultShown) return false;
      allDone = false;
    }
    // In batch mode a fault box ends the sequence even after a step that went on past it (a
    // select answered for another device before a signature read).
    if (EndedByFault(session)) return false;
  }
  return allDone;
}

bool AutoExecCommand(Session& session) {
  const bool done = RunAutoSequence(session, StepsOf(session.edition.autoSequence));
  if (!session.edition.resetAfterAutoSequence) return done;
  return done && !EndedByStop(session) && ResetMachineCommand(session);
}

}  // namespace corvane::app
