#pragma once

#include "link/failure.h"

namespace corvane::app {

// The failure that ended the command running now, or the last one: the first failure found while
// it ran, since what follows tells of it again. Only Keep and Passed put a failure in, only Clear
// (as a command or a batch step starts) takes it out; only a stop (Supersede) replaces it.
class FailureRecord {
 public:
  const link::Failure& cause() const { return cause_; }
  explicit operator bool() const { return static_cast<bool>(cause_); }
  operator const link::Failure&() const { return cause_; }  // NOLINT: read as the value it keeps
  const link::Failure* operator->() const { return &cause_; }

  // Keeps `failure` as the cause, unless a cause is kept already.
  void Keep(const link::Failure& failure) {
    if (!cause_) cause_ = failure;
  }
  // Whether a step did what it said; a failure of its that is the command's first is kept.
  bool Passed(const link::Result& result) {
    if (!result) Keep(result.failure());
    return result.ok();
  }
  // What ends the command whatever its steps met before (a stop): the user is told of it.
  void Supersede(const link::Failure& failure) { cause_ = failure; }
  // A command starts: Execute, and batch mode before each step.
  void Clear() { cause_ = {}; }

 private:
  link::Failure cause_;
};

}  // namespace corvane::app
