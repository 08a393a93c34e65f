/*
 * Opens a job for the gang window and turns it into what each station process needs. OpenGangJob
 * reads the job, checks its image, picks the store URI (the simulated one under `simulate`) and
 * opens the store. The GangJob it returns owns that store, which GangTotalsText later queries for
 * the job's counts. Each station then gets a command line from GangJobArguments and the store URI
 * through GangJobEnvironment. The last job file is kept in the program's own settings under one
 * key.
 */
#include "gui/windows/gang_job.h"

#include "app/session/own_settings.h"
#include "app/session/session.h"
#include "data/program_file.h"
#include "gui/windows/gang_texts.h"
#include "production/chip_run.h"
#include "production/job_batch.h"

namespace corvane::gui {

namespace {

// The last job's file, in the program's own settings.
constexpr const char* kLastJobKey = "LastJob";

}  // namespace

std::optional<GangJob> OpenGangJob(const std::string& path, bool simulate, std::string& error) {
  const production::JobRead read = production::ReadJob(data::PathFromUtf8(path));
  if (!read.job) {
    error = read.error;
    return std::nullopt;
  }
  // CheckImage gives an empty text when the image is usable; the assignment in the if-initialiser
  // leaves its words in `error` for the caller.
  if (error = production::CheckImage(*read.job); !error.empty()) return std::nullopt;
  GangJob job;
  job.path = path;
  job.job = *read.job;
  job.storeUri =
      simulate ? production::SimulatedStoreUri(job.job.ResultsUri()) : job.job.ResultsUri();
  production::StoreOpening opening = production::OpenResultsStore(job.storeUri);
  if (!opening.store) {
    // The opening error may quote the URI, so it is masked like every store text shown here.
    error = production::MaskSecrets(opening.error);
    return std::nullopt;
  }
  job.store = std::move(opening.store);
  return job;
}

std::vector<std::string> GangJobArguments(const GangJob& job, bool detect, bool simulate,
                                          const std::string& port, const std::string& language) {
  // For example, with detect true, path "a.job" and language "zh", this gives "--batch --job a.job
  // --insert detect --json --language zh". A simulated run then adds --simulate instead of a port.
  std::vector<std::string> args{
      "--batch", "--job",      job.path, "--insert", detect ? "detect" : "stdin",
      "--json",  "--language", language};
  if (simulate) {
    args.emplace_back("--simulate");
  } else {
    args.insert(args.end(), {"--port", port});
  }
  return args;
}

std::vector<std::string> GangJobEnvironment(const GangJob& job) {
  // A single NAME=URI entry for the station's environment.
  return {std::string(production::kResultsUriVariable) + "=" + job.storeUri};
}

std::string GangTotalsText(GangJob& job) {
  std::string error;
  const auto totals = job.store->Totals(job.job.name, error);
  // A store that cannot give totals still yields a line, carrying its masked error.
  if (!totals) return text::Format(kGangStoreUnreadable, {production::MaskSecrets(error)});
  return text::Format(kGangStoreTotals,
                      {std::to_string(totals->passed), std::to_string(totals->failed),
                       std::to_string(totals->errors), std::to_string(totals->reserved),
                       production::MaskSecrets(job.storeUri)});
}

std::string LastJobPath(app::Session& session) {
  // A key that was never set reads as an empty path.
  return session.machine.settings
      .Get(session.edition.settingsApplication, app::kOwnSettingsSection, kLastJobKey)
      .value_or(std::string());
}

void RememberJobPath(app::Session& session, const std::string& path) {
  session.machine.settings.Set(session.edition.settingsApplication, app::kOwnSettingsSection,
                               kLastJobKey, path);
}

}  // namespace corvane::gui
