#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "data/data_buff.h"
#include "link/failure.h"
#include "production/job.h"
#include "production/results_store.h"
#include "production/spool.h"
#include "text/text.h"

namespace corvane::app {
class Session;
struct Edition;
struct AutoExecOptions;
}  // namespace corvane::app

namespace corvane::production {

// What one press of "next chip" came to.
struct ChipOutcome {
  enum class Kind {
    Passed,
    Failed,  // the chip keeps its number, recorded as failed
    // The station failed, not the chip (its port, link, a time-out, the store): recorded as
    // error where a number was taken; it takes no more chips until its link answers again.
    StationFailed,
    Stopped,  // by the user, between steps or at a block boundary; recorded as failed
    Refused,  // no chip was touched: the range or the job said no
  };
  Kind kind = Kind::Refused;
  std::optional<std::uint64_t> serial;
  std::string failedStep;  // the command word
  link::Failure failure;   // what ended the chip; none when it passed or never started
  std::string message;     // the failure's words in the run's language, or why nothing ran
  std::string storeError;  // the outcome could not be recorded (the row stays reserved)
  // The outcome is safe in the spool, not yet in the store: why, for the operator.
  std::string spooled;
  // The lost link, "与编程器的连接中断（Com1，/dev/ttyUSB0）", when the station's link failed.
  std::string linkLost;
  // What the chip's row was given.
  ChipStart start;
  ChipEnd end;
};

// The status a batch run ends with after `outcome`: the chip's failure's, or the station's fault
// where the store would not number or record it.
int ExitStatusOf(const ChipOutcome& outcome);

// The chips of one job, one after another, on a session whose device is the job's and whose
// buffer holds the job's image. Each chip gets a copy of that buffer with its number in it;
// the buffer itself is never changed.
class ChipRunner {
 public:
  ChipRunner(app::Session& session, Job job, ResultsStore& store, std::string station);

  // Why no chip may start (the device, the steps, the image's checksum, the number's place);
  // empty when all is well. Run before the first chip.
  std::string Check() const;
  // Takes the next number (from the lease, else from the store), runs the steps on a copy with
  // it, records the outcome: with a spool, first there, then in the store.
  ChipOutcome RunNextChip();
  // After the last chip: the lease's unused numbers recorded void, and the spool sent, waiting
  // for the store while it cannot be reached unless the run is stopped (or, with `waitForStore`
  // false, the window's: one try, the rest kept safe in the spool). What is left undone, in
  // words for the operator; empty when the store holds every outcome.
  std::string EndRun(bool waitForStore = true);
  // The number the next chip would get; nullopt past the range (error empty) or on an error.
  std::optional<std::uint64_t> NextSerial(std::string& error);

  const Job& job() const { return job_; }
  SerialRange Range() const;
  int passed() const { return passed_; }
  int failed() const { return failed_; }

  // The wall clock as ISO 8601 UTC; tests may set another.
  std::function<std::string()> now;
  // The catalogue's words in the record's language (the job's, the same for every station);
  // empty: the sources, Simplified Chinese.
  text::Translator recordLanguage;
  // What every chip's row says of how it was made: the job file's hash, the program and its
  // version, the operator, whether the chips are simulated. The rest is filled per chip.
  ChipStart trace;
  // Where outcomes wait for the store; none: straight to the store, a few tries.
  Spool* spool = nullptr;
  // Told while the station waits for its store, and when it answers again.
  std::function<void(const std::string& line)> said = [](const std::string&) {};
  // How long the station waits before asking an unreachable store again.
  int storeRetryMs = 500;
  // Told once a chip has its number, before any of its steps runs.
  std::function<void(std::uint64_t serial)> chipStarted = [](std::uint64_t) {};
  // The window's: once the link failed, the next chip first opens
  // the port again and asks whether the programmer answers; no number is taken until it does.
  // Batch mode ends at a station fault instead.
  bool reconnectLostLink = false;
  // The link failed at the last chip or reconnection and has not answered since.
  bool linkLost() const { return linkLost_; }
  // Opens the link again now (重新连接); true once the programmer answers.
  bool Reconnect();

 private:
  ChipOutcome Refuse(std::string message) const;
  std::string LinkLostWords() const;
  // What the chip's steps proved of it: the failure that ended them, and the checksum of the
  // bytes a step compared with the whole chip, since nothing wrote it again.
  struct StepsRun {
    link::Failure failure;
    std::string failedStep;
    std::optional<std::uint32_t> provenCrc32;
  };
  StepsRun RunSteps();
  StepsRun RunStepsInSequence();
  ChipOutcome Finish(ChipOutcome outcome, const StepsRun& run);
  // A number from the store, waited for while the store cannot be reached (with a spool).
  Reservation ReserveWaiting(const ChipStart& start);
  void Record(ChipOutcome& outcome, const ChipEnd& end);

  app::Session& session_;
  Job job_;
  ResultsStore& store_;
  std::string station_;
  std::string crcText_;
  data::DataBuff chipImage_;
  int passed_ = 0;
  int failed_ = 0;
  std::deque<std::uint64_t> leased_;  // numbers this station holds and has not used yet
  bool linkLost_ = false;
};

// The host's name, and the port, as a chip's station.
std::string StationOf(const app::Session& session);
// The current time as 2026-01-31T12:00:00.123Z.
std::string UtcNow();

// The job's device is one of this program's.
std::string CheckDevice(const Job& job, const app::Edition& edition);
// The steps a job may name: the command words that take no count and are the edition's, but
// read; and what the last programming step wrote is proven by a later step. `automatic` says
// what an auto step runs (in batch mode with a job: every step).
std::string CheckSteps(const Job& job, const app::Edition& edition);
std::string CheckSteps(const Job& job, const app::Edition& edition,
                       const app::AutoExecOptions& automatic);
// The image is a regular file (never a folder, a FIFO or a device, which are not read) and holds
// no more than the job's device takes. Call after CheckDevice.
std::string CheckImageFile(const Job& job, const app::Edition& edition);
// The image file is a regular file and still the one the job was saved with.
std::string CheckImage(const Job& job);
// A serial field covers only bytes of `image` that are 0xFF, unless the job says it overwrites.
std::string CheckSerialField(const Job& job, const data::DataBuff& image);

}  // namespace corvane::production
