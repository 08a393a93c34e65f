#pragma once

#include <cstdint>
#include <span>

#include "app/session/edition.h"
#include "text/text.h"

namespace corvane::app {

class Session;
struct AutoExecOptions;

// What one step of an automatic sequence asks of the protocol.
enum class AutoStepKind { Signature, Erase, Blank, Program, Verify, Lock };

// One step of an automatic sequence and what the operation line says of it. A Signature step's
// `success` takes the signature read as %1 and its `failure` is the question on a mismatch; a
// Program step's `start` takes the buffer's first six bytes as %1.
struct AutoStep {
  AutoStepKind kind;
  // The option that switches the step on; always on when null. A Lock step with an option runs
  // only when its level is the chosen one.
  bool AutoExecOptions::*option;
  text::Text start;
  text::Text success;
  text::Text failure;
  std::uint8_t lockLevel = 0;  // the level a Lock step writes
};

// An automatic sequence: its steps in order and whether a failed step ends it.
struct AutoSequenceSteps {
  std::span<const AutoStep> steps;
  bool stopOnFailure;
};

const AutoSequenceSteps& StepsOf(AutoSequence sequence);

// Runs the steps in order. A stop ends the sequence before the next step, a Yes to the
// signature question at once; in batch mode so do a failed step and any fault box, whatever the
// table says. True when no step failed or was refused.
bool RunAutoSequence(Session& session, const AutoSequenceSteps& sequence);

// The automatic sequence of the program's edition, and the chip's reset after it where the
// edition asks for one.
bool AutoExecCommand(Session& session);

}  // namespace corvane::app
