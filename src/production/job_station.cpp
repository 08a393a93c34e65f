/*
 * Checks a job before any port opens, turns it into batch and automatic options, and sets up a
 * session for it. ActiveJob and ChipGuard are scope objects: each takes or changes session state
 * in its constructor and gives it back in its destructor, so each must live exactly as long as its
 * job or chip. PortLabelOf and ReconnectLink both read the comm port's state and keep the
 * reporter's port label in step with it.
 */
#include "production/job_station.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/commands/device_commands.h"
#include "app/commands/file_commands.h"
#include "app/session/device_setup.h"
#include "app/session/own_settings.h"
#include "devices/catalogue.h"
#include "production/chip_run.h"
#include "production/production_texts.h"
#include "text/text.h"

namespace corvane::production {

// Runs the three checks in order and returns the first error, so an unknown device is reported
// before the steps or the image are looked at.
std::string CheckJob(const Job& job, const app::Edition& edition) {
  std::string (*const checks[])(const Job&, const app::Edition&) = {&CheckDevice, &CheckSteps,
                                                                    &CheckImageFile};
  for (const auto check : checks) {
    if (std::string error = check(job, edition); !error.empty()) return error;
  }
  return {};
}

// Taken by value: every option the job does not name passes through unchanged.
app::BatchOptions JobRunOptions(app::BatchOptions options, const Job& job) {
  options.device = job.device;
  options.load = job.ImagePath().string();
  options.lockLevel = job.lockLevel;
  options.sparse = job.sparse;
  return options;
}

app::AutoExecOptions JobAutoOptions(const Job& job) {
  return app::AutoOptionsOf(JobRunOptions({}, job));
}

// The user's options and sparse setting are copied before anything changes, so the destructor
// restores them even when the job never becomes ready.
ActiveJob::ActiveJob(app::Session& session, const Job& job)
    : session_(session), savedOptions_(session.autoExec), savedSparse_(session.sparseTransfer) {
  const auto* device = devices::FindDeviceByName(session.deviceTable, job.device);
  if (device == nullptr) {
    // An unknown device sets refusal_ from the same check CheckJob runs; a failed load below
    // leaves refusal_ empty.
    refusal_ = CheckDevice(job, session.edition);
    return;
  }
  session.device.SelectedDeviceIndex = static_cast<std::int16_t>(device->DeviceIndex);
  app::InitSysForNewDevice(session);
  // A load that fails has told the user why in its own box.
  if (app::LoadProgramFile(session, job.ImagePath().string(),
                           text::Tr(session.edition.hexAddressText)) != app::LoadOutcome::Loaded) {
    return;
  }
  // Options change only after the load succeeded, and ready_ is set last.
  session.autoExec = JobAutoOptions(job);
  session.sparseTransfer = job.sparse;
  ready_ = true;
}

ActiveJob::~ActiveJob() {
  session_.autoExec = savedOptions_;
  session_.sparseTransfer = savedSparse_;
}

ChipGuard::ChipGuard(app::Session& session, Stops stops)
    : session_(session), stops_(stops), running_(session) {
  // The waits pump events, so a key may arrive while a chip runs.
  if (refused()) return;
  // PerChip clears at both ends, so a stop asked of one chip never reaches the next; EndTheRun
  // keeps any pending stop so that it ends the run.
  if (stops_ == Stops::PerChip) session.stop.Clear();
  // The chip in the socket is new, so its blank state is unknown.
  session.chipBlankness = app::Session::ChipBlankness::Unknown;
}

ChipGuard::~ChipGuard() {
  if (refused()) return;
  if (stops_ == Stops::PerChip) session_.stop.Clear();
}

namespace {

constexpr const char* kOperatorKey = "Operator";

}  // namespace

std::string LoginName() {
  // Tries the effective user's account name first, then USER, then falls back to empty.
  if (const passwd* entry = ::getpwuid(::geteuid());
      entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

std::string SavedOperator(const app::Session& session) {
  const auto saved = session.machine.settings.Get(session.edition.settingsApplication,
                                                  app::kOwnSettingsSection, kOperatorKey);
  // An empty saved name counts as none.
  return saved && !saved->empty() ? *saved : LoginName();
}

void SaveOperator(app::Session& session, const std::string& name) {
  session.machine.settings.Set(session.edition.settingsApplication, app::kOwnSettingsSection,
                               kOperatorKey, name);
}

std::string PortLabelOf(const app::Session& session) {
  const std::string port = "Com" + std::to_string(session.commPort.CurrentCommPort());
  if (session.commPort.CommPortReady()) return port;
  return text::Format(kPortLostLabel, {port});
}

bool ReconnectLink(app::Session& session) {
  link::CommPort& commPort = session.commPort;
  if (!commPort.CommPortReady()) {
    // A current port number of 0 means no port is current, so the chosen one is tried: current 0
    // with chosen 3 opens Com3.
    const std::uint8_t number =
        commPort.CurrentCommPort() != 0 ? commPort.CurrentCommPort() : session.chosenCommPort;
    commPort.Close();
    if (!commPort.InitCommPort(number)) {
      session.reporter.SetPortLabel(PortLabelOf(session));
      return false;
    }
    session.chosenPortFailed = false;
    app::RefreshPGMSysInfo(session);
  }
  // The online test also runs when the port was already ready, and the label is refreshed on every
  // path.
  const bool answers = app::OnLineTestCommand(session);
  session.reporter.SetPortLabel(PortLabelOf(session));
  return answers;
}

}  // namespace corvane::production
