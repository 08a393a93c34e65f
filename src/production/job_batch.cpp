#include "production/job_batch.h"

#include <atomic>
#include <memory>
#include <sstream>

#include "app/batch/console_view.h"
#include "app/session/session.h"
#include "production/chip_events.h"
#include "production/chip_run.h"
#include "production/job.h"
#include "production/store_steps.h"

namespace corvane::production {

namespace {

// What an option given beside --job would change of the job; empty when nothing does.
std::string Contradiction(const app::BatchOptions& options, const Job& job) {
  if (options.device && *options.device != job.device) {
    return "--device " + *options.device + " contradicts the job's device " + job.device;
  }
  if (options.lockLevel && options.lockLevel != job.lockLevel) {
    return "--lock-level contradicts the job's lockLevel";
  }
  if (options.sparse && !job.sparse) return "--sparse contradicts the job (sparse is false)";
  if (options.load) return "--load: the job names its image";
  if (options.fill) return "--fill: the job's image is what the chips get";
  if (options.save) return "--save: a job's buffer holds no chip's number to save";
  if (!options.commands.empty()) return "command words: the job's steps are the commands";
  if (options.noSignature || options.noErase || options.noBlank || options.noProgram ||
      options.noVerify || options.noLock) {
    return "--no-...: the job's steps say what runs";
  }
  return {};
}

int Export(ResultsStore& store, const std::string& path, app::BatchIo io,
           const std::string& program) {
  if (std::string error = ExportCsv(store, path); !error.empty()) {
    io.err << program << ": " << error << '\n';
    return app::kBatchFailed;
  }
  return app::kBatchSucceeded;
}

// What the run says of a chip, one line on stdout (and the reason on stderr when it failed).
int Report(const ChipOutcome& outcome, app::BatchIo io, const std::string& program) {
  const std::string serial = outcome.serial ? std::to_string(*outcome.serial) : "-";
  switch (outcome.kind) {
    case ChipOutcome::Kind::Passed:
      io.out << "chip " << serial << ": pass\n";
      break;
    case ChipOutcome::Kind::Failed:
    case ChipOutcome::Kind::Stopped:
      io.out << "chip " << serial << ": fail at " << outcome.failedStep << ": " << outcome.message
             << '\n';
      break;
    case ChipOutcome::Kind::Refused:
      io.err << program << ": " << outcome.message << '\n';
      break;
  }
  io.out << std::flush;
  if (!outcome.storeError.empty()) {
    io.err << program << ": " << outcome.storeError << '\n';
    return app::kBatchFailed;
  }
  if (outcome.kind == ChipOutcome::Kind::Stopped) return app::kBatchStopped;
  return outcome.kind == ChipOutcome::Kind::Passed ? app::kBatchSucceeded : app::kBatchFailed;
}

}  // namespace

bool IsProductionRun(const app::BatchOptions& options) {
  return options.job || options.exportResults || options.chips || options.results ||
         IsStoreStep(options);
}

int RunJobBatch(const app::BatchOptions& options, const app::Edition& edition,
                platform::SerialPort& port, platform::Timing timing,
                const platform::SettingsStore& saved, platform::Beeper& beeper, app::BatchIo io,
                StoreOptions storeOptions) {
  const std::string& program = edition.programName;
  // A stop is honoured while the station waits on the store, once the run watches for one.
  auto stopRequest = std::make_shared<std::atomic<platform::StopRequest*>>(nullptr);
  storeOptions.stopRequested = [stopRequest] {
    const platform::StopRequest* request = stopRequest->load();
    return request != nullptr && request->Requested();
  };
  if (io.watchStop) {
    io.watchStop = [watch = io.watchStop, stopRequest](platform::StopRequest* request) {
      stopRequest->store(request);
      watch(request);
    };
  }
  if (IsStoreStep(options)) return RunStoreStep(options, edition, io, storeOptions);
  if (!options.job) {
    if (!options.exportResults) {
      return app::RefuseUsage(options, io, program,
                              "--chips and --results go with --job or --export-results");
    }
    if (options.chips || !options.commands.empty() || options.load || options.device) {
      return app::RefuseUsage(options, io, program, "without --job, --export-results only exports");
    }
    // An export reads a line's record: it never makes an empty one up.
    storeOptions.createIfMissing = false;
    StoreOpening opening = OpenResultsStore(GivenStoreUri(options), storeOptions);
    if (!opening.store) {
      io.err << program << ": " << opening.error << '\n';
      return app::kBatchFailed;
    }
    return Export(*opening.store, *options.exportResults, io, program);
  }

  const JobRead read = ReadJob(*options.job);
  if (!read.job) {
    return app::RefuseUsage(options, io, program, "--job " + *options.job + ": " + read.error);
  }
  const Job& job = *read.job;
  if (std::string error = Contradiction(options, job); !error.empty()) {
    return app::RefuseUsage(options, io, program, error);
  }
  // What the job itself gets wrong is a usage error, found before the port is opened.
  std::string (*const checks[])(const Job&, const app::Edition&) = {&CheckDevice, &CheckSteps,
                                                                    &CheckImageFile};
  for (const auto check : checks) {
    if (std::string error = check(job, edition); !error.empty()) {
      return app::RefuseUsage(options, io, program, "--job " + *options.job + ": " + error);
    }
  }
  if (std::string error = CheckImage(job); !error.empty()) {
    io.err << program << ": " << error << '\n';
    return app::kBatchFailed;
  }
  // The store and the image are checked before the port is opened: no chip is touched.
  const std::string given = GivenStoreUri(options);
  const std::string uri = !given.empty() ? given : job.ResultsUri();
  StoreOpening opening = OpenResultsStore(uri, storeOptions);
  if (!opening.store) {
    io.err << program << ": " << opening.error << '\n';
    return app::kBatchFailed;
  }
  ResultsStore& store = *opening.store;

  app::BatchOptions run = options;
  run.device = job.device;
  run.load = job.ImagePath().string();
  run.lockLevel = job.lockLevel;
  run.sparse = job.sparse;
  const int chips = options.chips.value_or(1);
  io.runInstead = [&](app::Session& session, app::ConsoleView& view) {
    ChipRunner runner(session, job, store, StationOf(session));
    if (std::string error = CheckSerialField(job, session.buffer); !error.empty()) {
      io.err << program << ": --job " << *options.job << ": " << error << '\n';
      return app::kBatchUsageError;
    }
    if (std::string error = runner.Check(); !error.empty()) {
      io.err << program << ": " << error << '\n';
      return app::kBatchFailed;
    }
    StepWatch watch;
    watch.lastSaid = [&view] { return view.LastSaid(); };
    // A failure found where the step went on (a select answered for another device) still
    // fails the chip; an error box of a step that words its own refusals does too.
    watch.fault = [&view, &session] {
      if (view.FaultShown()) return view.LastFault();
      return session.lastFailure ? view.LastSaid() : std::string();
    };
    watch.forgetFault = [&view, &session] {
      view.ForgetFault();
      session.lastFailure = {};
    };
    // --json: each chip's events in place of its line.
    std::ostringstream chipLines;
    app::BatchIo chipIo{view.json != nullptr ? chipLines : io.out, io.err, io.progressBar};
    if (view.json != nullptr) {
      watch.chipStarted = [&view](std::uint64_t serial) { view.json->ChipStarted(serial); };
    }
    for (int chip = 0; chip < chips; ++chip) {
      const ChipOutcome outcome = runner.RunNextChip(watch);
      if (view.json != nullptr && outcome.serial) view.json->ChipEnded(ChipEventOf(outcome, job));
      const int status = Report(outcome, chipIo, program);
      if (status != app::kBatchSucceeded) {
        if (status == app::kBatchStopped) session.commPort.Close();
        return status;
      }
    }
    return app::kBatchSucceeded;
  };
  const int status = app::RunBatch(run, edition, port, timing, saved, beeper, io);
  // A usage error (an export target that cannot be made among them) has said all there is.
  if (options.exportResults && status != app::kBatchUsageError) {
    const int exported = Export(store, *options.exportResults, io, program);
    if (status == app::kBatchSucceeded) return exported;
  }
  return status;
}

}  // namespace corvane::production
