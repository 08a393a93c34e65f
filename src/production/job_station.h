#pragma once

#include <string>

#include "app/batch/batch.h"
#include "app/session/session.h"
#include "production/job.h"

namespace corvane::production {

// What the job itself gets wrong, found before a port or a store is opened: a device this
// program lacks, steps it cannot run or that leave a write unproven, an image that is no file or
// too large. Empty when nothing is wrong.
std::string CheckJob(const Job& job, const app::Edition& edition);

// The command line a job runs with: its device, its image, its lock level and its sparse
// transfers in place of what `options` says.
app::BatchOptions JobRunOptions(app::BatchOptions options, const Job& job);

// The automatic options a job's steps run with, in batch mode and in the window alike.
app::AutoExecOptions JobAutoOptions(const Job& job);

// A job set up in a session for as long as it lives: its device selected, its image loaded, its
// automatic options and sparse transfers. The user's options and sparse setting come back at its
// end; the device and the buffer stay the job's, as they would after a load.
class ActiveJob {
 public:
  ActiveJob(app::Session& session, const Job& job);
  ~ActiveJob();
  ActiveJob(const ActiveJob&) = delete;
  ActiveJob& operator=(const ActiveJob&) = delete;

  // The job's device is selected and its image loaded.
  bool ready() const { return ready_; }
  // Why not, when the load did not tell the user itself (empty when it did, or when ready).
  const std::string& refusal() const { return refusal_; }

 private:
  app::Session& session_;
  app::AutoExecOptions savedOptions_;
  bool savedSparse_;
  bool ready_ = false;
  std::string refusal_;
};

// One chip, or one wait for one, at a time, as one command runs at a time: refused while a
// command or another chip runs; the chip in the socket is a new one.
class ChipGuard {
 public:
  enum class Stops {
    PerChip,    // the window's: a stop asked of one chip does not carry over to the next
    EndTheRun,  // batch mode's: a signal, whenever it came, ends the run
  };
  ChipGuard(app::Session& session, Stops stops);
  ~ChipGuard();
  ChipGuard(const ChipGuard&) = delete;
  ChipGuard& operator=(const ChipGuard&) = delete;

  bool refused() const { return !running_; }

 private:
  app::Session& session_;
  Stops stops_;
  app::RunningCommand running_;  // the session's one command slot, for the chip
};

// Who runs the line when nobody said: the login name.
std::string LoginName();
// The operator the window writes into every row: the one last typed at this station
// ([Corvane] Operator), else the login name.
std::string SavedOperator(const app::Session& session);
void SaveOperator(app::Session& session, const std::string& name);

// The station's port as the port label shows it: "Com1", or "Com1 已断开" once the port closed
// underneath (its cable pulled, the programmer's adapter gone).
std::string PortLabelOf(const app::Session& session);

// The programmer's link after a station fault: the port opened again where it closed underneath,
// and the programmer asked whether it answers, as 联机测试 asks. True once it does; the port
// label says which it is.
bool ReconnectLink(app::Session& session);

}  // namespace corvane::production
