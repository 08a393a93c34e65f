#include "production/job_batch.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/batch/console_view.h"
#include "app/session/session.h"
#include "production/chip_events.h"
#include "production/chip_run.h"
#include "production/job.h"
#include "production/job_station.h"
#include "production/production_texts.h"
#include "production/spool.h"
#include "production/store_common.h"
#include "production/store_steps.h"
#include "text/text.h"

namespace corvane::production {

namespace {

// What an option given beside --job would change of the job; empty when nothing does.
std::string Contradiction(const app::BatchOptions& options, const Job& job) {
  if (options.device && *options.device != job.device) {
    return text::Format(kJobDeviceContradictedText, {*options.device, job.device});
  }
  if (options.lockLevel && options.lockLevel != job.lockLevel) {
    return text::Tr(kJobLockLevelContradictedText);
  }
  if (options.sparse && !job.sparse) return text::Tr(kJobSparseContradictedText);
  if (options.load) return text::Tr(kJobNamesImageText);
  if (options.fill) return text::Tr(kJobImageIsFillText);
  if (options.save) return text::Tr(kJobSavesNothingText);
  if (!options.commands.empty()) return text::Tr(kJobStepsAreCommandsText);
  if (options.noSignature || options.noErase || options.noBlank || options.noProgram ||
      options.noVerify || options.noLock) {
    return text::Tr(kJobStepsSayText);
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

// A message of several lines as one: a chip's line is read line by line (the line server, a gang).
std::string OneLine(const std::string& message) {
  std::string line;
  for (const char c : message) {
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// What the run says of a chip, one line on stdout (and the reason on stderr when it failed).
int Report(const ChipOutcome& outcome, app::BatchIo io, const std::string& program) {
  const std::string serial = outcome.serial ? std::to_string(*outcome.serial) : "-";
  const std::string message = OneLine(outcome.message);
  switch (outcome.kind) {
    case ChipOutcome::Kind::Passed:
      // A pass whose outcome is kept nowhere is the station's fault, never a pass.
      if (!outcome.storeError.empty() && outcome.spooled.empty()) {
        io.out << "chip " << serial << ": error at record: " << OneLine(outcome.storeError) << '\n';
      } else {
        io.out << "chip " << serial << ": pass\n";
      }
      break;
    case ChipOutcome::Kind::Failed:
    case ChipOutcome::Kind::Stopped:
      io.out << "chip " << serial << ": fail at " << outcome.failedStep << ": " << message << '\n';
      break;
    case ChipOutcome::Kind::StationFailed:
      if (outcome.serial) {
        io.out << "chip " << serial << ": error at " << outcome.failedStep << ": " << message
               << '\n';
      } else {
        io.err << program << ": " << outcome.message << '\n';
      }
      break;
    case ChipOutcome::Kind::Refused:
      io.err << program << ": " << outcome.message << '\n';
      break;
  }
  io.out << std::flush;
  if (!outcome.spooled.empty()) io.err << program << ": " << outcome.spooled << '\n';
  if (!outcome.storeError.empty()) io.err << program << ": " << outcome.storeError << '\n';
  return ExitStatusOf(outcome);
}

// CORVANE_STORE_RETRY_MS: how long a station waits before asking an unreachable store again,
// for tests whose outages must outlast it in well under the usual half second.
std::optional<int> StoreRetryMsFromEnvironment() {
  const char* given = std::getenv("CORVANE_STORE_RETRY_MS");
  if (given == nullptr || *given == '\0') return std::nullopt;
  char* end = nullptr;
  const long ms = std::strtol(given, &end, 10);
  if (*end != '\0' || ms < 1 || ms > 600'000) return std::nullopt;
  return static_cast<int>(ms);
}

// The SHA-256 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  return store_detail::Sha256Hex(bytes);
}

}  // namespace

// Simulated chips never mix with real ones: their own file beside the store the job names, or
// beside the default store when the job's is none or no file.
std::string SimulatedStoreUri(const std::string& jobUri) {
  constexpr std::string_view kSqlite = "sqlite:";
  constexpr const char* kName = "results-simulated.sqlite";
  std::string base = jobUri.rfind(kSqlite, 0) == 0 ? jobUri : std::string();
  if (base.size() <= kSqlite.size()) base = DefaultStoreUri();
  const std::filesystem::path file(base.substr(kSqlite.size()));
  return std::string(kSqlite) + (file.parent_path() / kName).string();
}

bool IsProductionRun(const app::BatchOptions& options) {
  return options.job || options.exportResults || options.chips || options.results ||
         IsStoreStep(options);
}

int RunJobBatch(const app::BatchOptions& options, const app::Edition& edition,
                platform::SerialPort& port, platform::Timing timing,
                const platform::SettingsStore& saved, platform::Beeper& beeper, app::BatchIo io,
                StoreOptions storeOptions, ChipLoopIo loopIo) {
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
      return app::RefuseUsage(options, io, program, text::Tr(kChipsResultsNeedJobText));
    }
    if (options.chips || !options.commands.empty() || options.load || options.device) {
      return app::RefuseUsage(options, io, program, text::Tr(kExportOnlyText));
    }
    // A target that cannot be written is a usage error, as with a job, told before the store
    // is opened.
    if (std::string problem = app::OutputTargetProblem("--export-results", *options.exportResults);
        !problem.empty()) {
      return app::RefuseUsage(options, io, program, problem);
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
    return app::RefuseUsage(options, io, program,
                            text::Format(kJobFileRefusedText, {*options.job, read.error}));
  }
  const Job& job = *read.job;
  if (std::string error = Contradiction(options, job); !error.empty()) {
    return app::RefuseUsage(options, io, program, error);
  }
  // What the job itself gets wrong is a usage error, found before the port is opened.
  if (std::string error = CheckJob(job, edition); !error.empty()) {
    return app::RefuseUsage(options, io, program,
                            text::Format(kJobFileRefusedText, {*options.job, error}));
  }
  if (std::string error = CheckImage(job); !error.empty()) {
    io.err << program << ": " << error << '\n';
    return app::kBatchFailed;
  }
  // The store and the image are checked before the port is opened: no chip is touched.
  const std::string given = GivenStoreUri(options);
  const std::string uri = !given.empty()     ? given
                          : options.simulate ? SimulatedStoreUri(job.ResultsUri())
                                             : job.ResultsUri();
  StoreOpening opening = OpenResultsStore(uri, storeOptions);
  if (!opening.store) {
    io.err << program << ": " << opening.error << '\n';
    return app::kBatchFailed;
  }
  ResultsStore& store = *opening.store;
  // A file-size limit reached is a full disk to the station: a write's error it spools past or
  // stops on, not its end by SIGXFSZ with a chip in hand.
  std::signal(SIGXFSZ, SIG_IGN);
  // Every outcome goes through the store's spool: written there before its chip is reported.
  Spool spool(SpoolPathOf(uri));
  if (!spool.error().empty()) {
    io.err << program << ": " << spool.error() << '\n';
    return app::kBatchFailed;
  }
  // What an earlier run left in it goes first.
  spool.Deliver(store);
  // The job as it was read, before any chip: a later edit of the file does not change the rows.
  const std::string jobSha256 = FileSha256(*options.job);

  const app::BatchOptions run = JobRunOptions(options, job);
  // Without --chips or --insert the command itself is the one chip's signal.
  const bool signalled = options.chips || options.insert;
  const bool terminal = loopIo.terminal.value_or(isatty(STDIN_FILENO) != 0);
  const InsertMode mode = options.insert.value_or(terminal ? InsertMode::Enter : InsertMode::Stdin);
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
    ChipHandshake handshake(session, signalled ? mode : InsertMode::None);
    if (std::string error = handshake.Refusal(); !error.empty()) {
      io.err << program << ": --insert " << InsertModeName(mode) << ": " << error << '\n';
      return app::kBatchUsageError;
    }
    // Nobody sees what the station does any more: the chip in hand ends whole, none starts after.
    // A job's one chip without a count is the command's own, as any command is: it ends whole.
    const std::function<bool()> outputGone = !signalled ? [] { return false; }
                                             : loopIo.outputGone
                                                 ? loopIo.outputGone
                                                 : [] { return ReaderGone(STDOUT_FILENO); };
    handshake.readerGone = outputGone;
    handshake.lines =
        loopIo.lines ? loopIo.lines : DescriptorLines(STDIN_FILENO, session.stop, outputGone);
    handshake.prompt = [&io](const std::string& text) { io.err << text << std::flush; };
    if (io.translatorOf) runner.recordLanguage = io.translatorOf(RecordLanguageOf(job));
    runner.trace.simulated = options.simulate;
    runner.trace.operatorName = options.operatorName.value_or(LoginName());
    runner.trace.program = edition.programName;
    runner.trace.version = CORVANE_VERSION;
    runner.trace.jobSha256 = jobSha256;
    runner.spool = &spool;
    if (const auto retry = StoreRetryMsFromEnvironment()) runner.storeRetryMs = *retry;
    runner.said = [&io, &program](const std::string& line) {
      io.err << program << ": " << line << '\n' << std::flush;
    };
    // --json: each chip's events in place of its line.
    std::ostringstream chipLines;
    app::BatchIo chipIo{view.json != nullptr ? chipLines : io.out, io.err, io.progressBar};
    runner.chipStarted = [&view, started = loopIo.events.started](std::uint64_t serial) {
      started(serial);
      if (view.json != nullptr) view.json->ChipStarted(serial);
    };
    int ran = 0;
    // The last line of a run whose chips were signalled says how many ran.
    auto tally = [&](int status) {
      if (signalled) {
        chipIo.out << text::Format(kChipsRanText,
                                   {std::to_string(ran), std::to_string(runner.passed())})
                   << '\n'
                   << std::flush;
      }
      return status;
    };
    const std::optional<int> limit = signalled ? options.chips : std::optional<int>(1);
    const auto chips = [&]() -> int {
      for (int chip = 0; !limit || chip < *limit; ++chip) {
        if (outputGone()) return kOutputGoneStatus;
        std::string error;
        const auto next = runner.NextSerial(error);
        const std::string nextText = next ? std::to_string(*next) : std::string();
        loopIo.events.waiting(nextText);
        const ChipSignal signal = handshake.WaitForChip(nextText);
        if (signal == ChipSignal::Stopped) {
          session.commPort.Close();
          return app::kBatchStopped;
        }
        if (outputGone()) return kOutputGoneStatus;
        // q or the end of input before the count: what ran stands, if anything ran.
        if (signal == ChipSignal::End) return ran > 0 ? app::kBatchSucceeded : app::kBatchFailed;
        ++ran;
        const ChipOutcome outcome = [&runner, &session] {
          const ChipGuard guard(session, ChipGuard::Stops::EndTheRun);
          return runner.RunNextChip();
        }();
        if (view.json != nullptr && outcome.serial) {
          view.json->ChipEnded(ChipEventOf(outcome, job));
        }
        const int status = Report(outcome, chipIo, program);
        if (status != app::kBatchSucceeded) {
          if (status == app::kBatchStopped) session.commPort.Close();
          return status;
        }
      }
      return app::kBatchSucceeded;
    };
    int status = chips();
    // The lease's unused numbers void, and the store given every outcome the spool holds.
    if (const std::string left = runner.EndRun(); !left.empty()) {
      io.err << program << ": " << left << '\n' << std::flush;
      if (status == app::kBatchSucceeded) status = app::kBatchStationFailed;
    }
    return tally(status);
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
