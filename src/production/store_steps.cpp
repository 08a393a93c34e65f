/*
 * Runs the results store's own batch steps: setting a store up, verifying its hash chains, or
 * flushing its spool into it. RunStoreStep rejects more than one step at once and any device,
 * port, export or command option alongside one, then opens the store named by --results or the
 * environment. It then branches: init prints what opening did, flush hands the spool to the store
 * through Flush, and verify reads outcomes and checks every chain with VerifyChain. Each path ends
 * in a batch exit code, with texts from the store passed through MaskSecrets before they are
 * printed.
 */
#include "production/store_steps.h"

#include <cstdlib>
#include <filesystem>

#include "app/session/edition.h"
#include "data/program_file.h"
#include "production/job.h"
#include "production/production_texts.h"
#include "production/spool.h"
#include "text/text.h"

namespace corvane::production {

namespace {

// --job with --verify-results names a job: by its file when there is one, else by its name.
std::string JobNameOf(const std::string& given) {
  // The error_code overload keeps a bad path from throwing; any error counts as "not a file", so
  // the string is taken as a job name.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(data::PathFromUtf8(given), ignored)) {
    // A file that exists but yields no job also falls back to the given string.
    const JobRead read = ReadJob(given);
    if (read.job) return read.job->name;
  }
  return given;
}

// Sends what the store's spool holds: 0 once it is empty, 3 when the store cannot take it now,
// 1 when the store refused an outcome for good.
int Flush(const std::string& uri, ResultsStore& store, const std::string& program,
          app::BatchIo io) {
  Spool spool(SpoolPathOf(uri));
  if (!spool.error().empty()) {
    io.err << program << ": " << spool.error() << '\n';
    return app::kBatchStationFailed;
  }
  const SpoolDelivery delivery = spool.Deliver(store);
  for (const std::string& line : delivery.refused) {
    io.err << program << ": "
           << text::Format(kOutcomeRefusedText,
                           {store.Name() + ": " + line, spool.path() + ".refused"})
           << '\n';
  }
  // Anything left unsent outweighs refusals: the run reports station failure even if some lines
  // were also refused.
  if (delivery.remaining > 0) {
    io.err << program << ": results store " << store.Name() << ": "
           << MaskSecrets(delivery.unreachable) << '\n';
    io.err << program << ": "
           << text::Format(kSpoolLeftText,
                           {std::to_string(delivery.remaining),
                            program + " --batch --results " + store.Name() + " --flush-results"})
           << '\n';
    return app::kBatchStationFailed;
  }
  io.out << text::Format(kSpoolFlushedText, {std::to_string(delivery.sent), store.Name()}) << '\n';
  // The flushed count is printed either way, but a single refused line turns the exit into
  // kBatchFailed.
  return delivery.refused.empty() ? app::kBatchSucceeded : app::kBatchFailed;
}

}  // namespace

bool IsStoreStep(const app::BatchOptions& options) {
  return options.initResults || options.verifyResults || options.flushResults;
}

std::string GivenStoreUri(const app::BatchOptions& options) {
  // --results wins over the environment; an unset variable gives an empty URI.
  if (options.results) return *options.results;
  const char* handed = std::getenv(kResultsUriVariable);
  return handed != nullptr ? handed : "";
}

int RunStoreStep(const app::BatchOptions& options, const app::Edition& edition, app::BatchIo io,
                 StoreOptions storeOptions) {
  const std::string& program = edition.programName;
  const auto usage = [&](const std::string& error) {
    io.err << program << ": " << error << '\n';
    return app::kBatchUsageError;
  };
  // Each bool counts as 0 or 1, so any two steps together sum to 2 and are refused.
  if (int{options.initResults} + int{options.verifyResults} + int{options.flushResults} > 1) {
    return usage(
        "--init-results, --verify-results and --flush-results are steps of their own: one at a "
        "time");
  }
  // The last branch is taken whenever neither of the first two flags is set, not only when
  // --flush-results is.
  const char* step = options.initResults     ? "--init-results"
                     : options.verifyResults ? "--verify-results"
                                             : "--flush-results";
  // --job is tolerated only with --verify-results.
  if (options.chips || options.exportResults || !options.commands.empty() || options.load ||
      options.device || options.simulate || options.port || !options.gang.empty() ||
      (options.job && !options.verifyResults)) {
    return usage(std::string(step) + " goes only with --results" +
                 (options.verifyResults ? " and --job NAME" : ""));
  }
  const std::string uri = GivenStoreUri(options);
  // Only init may create or initialise; the other steps open an existing store, so a mistyped URI
  // fails at opening rather than making an empty store.
  if (options.initResults) {
    storeOptions.initialize = true;
  } else {
    storeOptions.createIfMissing = false;
  }
  StoreOpening opening = OpenResultsStore(uri, storeOptions);
  if (!opening.store) {
    io.err << program << ": " << MaskSecrets(opening.error) << '\n';
    return app::kBatchStationFailed;
  }
  if (options.initResults) {
    io.out << MaskSecrets(opening.done) << '\n';
    return app::kBatchSucceeded;
  }
  if (options.flushResults) return Flush(uri, *opening.store, program, io);
  // An empty job name asks for the outcomes of every job.
  const std::string job = options.job ? JobNameOf(*options.job) : std::string();
  std::string error;
  const auto rows = opening.store->Outcomes(job, error);
  if (!rows) {
    io.err << program << ": results store " << opening.store->Name() << ": " << MaskSecrets(error)
           << '\n';
    return app::kBatchStationFailed;
  }
  // Only a named job with no rows fails here; an empty store checked without --job goes on to
  // VerifyChain.
  if (!job.empty() && rows->empty()) {
    io.err << program << ": results store " << opening.store->Name() << ": job " << job
           << " has no outcomes\n";
    return app::kBatchFailed;
  }
  const ChainVerdict verdict = VerifyChain(*rows);
  // The last hash of each job is printed before the verdict, so it appears even when a chain is
  // broken.
  for (const auto& [name, hash] : verdict.lastHashes) {
    io.out << "job " << name << ": last hash " << hash << '\n';
  }
  if (!verdict.whole) {
    io.err << program << ": results store " << opening.store->Name() << ": " << verdict.firstBreak
           << '\n';
    return app::kBatchFailed;
  }
  io.out << verdict.outcomes << " outcomes, every chain whole\n";
  return app::kBatchSucceeded;
}

}  // namespace corvane::production
