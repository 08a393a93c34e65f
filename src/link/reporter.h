#pragma once

#include <string>

#include "link/failure.h"

namespace corvane::link {

// What the link and the protocols tell the user while a step runs: the few things they see
// happen (the operation line, the progress, the busy spinner, the port label) and each failure
// at the moment it is found. The app turns a failure into its words; the window and batch mode
// show them.
class Reporter {
 public:
  virtual ~Reporter() = default;

  virtual void SetOperationLine(const std::string& text) = 0;
  virtual void ProgressStart(int maximum) = 0;
  virtual void ProgressStep(int value, int percent) = 0;
  virtual void ProgressFinish(bool showFull) = 0;
  virtual void SetSpinner(const std::string& text) = 0;
  virtual void HideSpinner() = 0;
  virtual void SetPortLabel(const std::string& text) = 0;
  // Told as soon as it is found, so that the user reads it where it happened, in order with the
  // rest; the failure also travels back to the caller as a value.
  virtual void Found(const Failure& failure) = 0;
  // The boot loader answered the on-line test's handshake.
  virtual void OnLineSucceeded() = 0;
};

}  // namespace corvane::link
