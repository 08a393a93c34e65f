#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "production/job.h"
#include "production/results_store.h"

namespace corvane::app {
class Session;
}

namespace corvane::gui {

// A job the gang window runs on each ticked station: the job file, read, and the store its
// stations record in, which the window reads the job's totals from.
struct GangJob {
  std::string path;
  production::Job job;
  std::string storeUri;
  std::unique_ptr<production::ResultsStore> store;
};

// The job at `path`, its image checked and its store opened (a simulated run's own store under
// --simulate); none, with `error` in words, when it cannot run.
std::optional<GangJob> OpenGangJob(const std::string& path, bool simulate, std::string& error);

// A station's command line for the job: its chips start on a line of its input (`detect`
// false) or when it sees a chip change.
std::vector<std::string> GangJobArguments(const GangJob& job, bool detect, bool simulate,
                                          const std::string& port, const std::string& language);
// The stations' store, handed to them outside their command lines (a password in a URI).
std::vector<std::string> GangJobEnvironment(const GangJob& job);

// The store's totals of the job in words.
std::string GangTotalsText(GangJob& job);

// The job opened last in the main window (打开作业), which 多机编程 offers; empty when none.
std::string LastJobPath(app::Session& session);
void RememberJobPath(app::Session& session, const std::string& path);

}  // namespace corvane::gui
