#include "gui/launch/gang_main.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>

#include "app/batch/gang.h"
#include "app/batch/json_events.h"
#include "gui/common/gui_texts.h"
#include "platform/port_map.h"
#include "platform/qt/qt_settings_store.h"
#include "production/results_store.h"
#include "supervisor/station_supervisor.h"
#include "text/text.h"

namespace corvane::gui {

namespace {

constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// The handler only writes the signal's number here; the relay loop passes it on.
int gSignalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

void SetAction(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
}

// Writes all of `text`; a reader that went away is no reason to stop the stations.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A station's line relayed under its name: --json lines carry the name inside the object.
void RelayLine(const std::string& label, supervisor::Stream stream, std::string_view line,
               bool json) {
  if (stream == supervisor::Stream::Out && json) {
    if (!line.empty()) WriteAll(STDOUT_FILENO, app::WithStation(line, label) + "\n");
    return;
  }
  WriteAll(stream == supervisor::Stream::Out ? STDOUT_FILENO : STDERR_FILENO,
           "[" + label + "] " + std::string(line) + "\n");
}

// The stop signals caught since the last call, each passed on to every station still running.
int PassOnSignals(supervisor::StationSupervisor& stations, int stopSignal) {
  unsigned char byte = 0;
  while (::read(gSignalPipe[0], &byte, 1) == 1) {
    if (stopSignal == 0) stopSignal = byte;
    stations.SignalAll(byte);
  }
  return stopSignal;
}

// The gang's own input while it routes chip signals: each whole line starts the stations it
// names; its end (or q, typed at a terminal) ends every station's input.
struct Router {
  bool active = false;
  bool enter = false;  // q ends the run
  std::string pending;

  void Take(supervisor::StationSupervisor& stations, const std::vector<app::GangStation>& gang,
            std::string_view bytes) {
    pending.append(bytes);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      Route(stations, gang, line);
    }
  }
  void Route(supervisor::StationSupervisor& stations, const std::vector<app::GangStation>& gang,
             const std::string& line) {
    if (enter && (line == "q" || line == "quit")) {
      End(stations, gang);
      return;
    }
    std::string error;
    const auto chosen = app::StationsOfLine(line, gang, error);
    if (!chosen) {
      WriteAll(STDERR_FILENO, error + "\n");
      return;
    }
    for (const std::size_t i : *chosen) stations.WriteLine(i, "");
  }
  void End(supervisor::StationSupervisor& stations, const std::vector<app::GangStation>& gang) {
    if (!active) return;
    if (!pending.empty()) Route(stations, gang, std::exchange(pending, std::string()));
    active = false;
    for (std::size_t i = 0; i < stations.Size(); ++i) stations.CloseInput(i);
  }
};

// Relays every station's lines until all have ended, routing the gang's input meanwhile.
int RelayUntilDone(supervisor::StationSupervisor& stations,
                   const std::vector<app::GangStation>& gang, Router& router) {
  int stopSignal = 0;
  for (;;) {
    const std::vector<int> fds = stations.OutputFds();
    if (fds.empty()) break;
    std::vector<pollfd> polled{{gSignalPipe[0], POLLIN, 0},
                               {router.active ? STDIN_FILENO : -1, POLLIN, 0}};
    for (int fd : fds) polled.push_back({fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
    stopSignal = PassOnSignals(stations, stopSignal);
    if (stopSignal != 0) router.End(stations, gang);
    if (router.active && polled[1].revents != 0) {
      std::array<char, 1024> bytes{};
      const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
      if (count > 0) {
        router.Take(stations, gang,
                    std::string_view(bytes.data(), static_cast<std::size_t>(count)));
      } else if (count == 0 || errno != EINTR) {
        router.End(stations, gang);
      }
    }
    for (std::size_t i = 2; i < polled.size(); ++i) {
      if (polled[i].revents != 0) stations.Readable(polled[i].fd);
    }
  }
  return PassOnSignals(stations, stopSignal);
}

// The device each station leads to, as the system names it, so that two names of one device
// are found; a station that leads nowhere keeps its own name and fails when it opens.
std::vector<std::string> DevicesOf(const std::vector<app::GangStation>& stations,
                                   const app::Edition& edition) {
  platform::qt::QtSettingsStore settings;
  std::vector<std::string> devices;
  for (const app::GangStation& station : stations) {
    const bool numbered = station.port.find_first_not_of("0123456789") == std::string::npos;
    const std::string path = numbered ? platform::PortDevicePath(std::stoi(station.port), settings,
                                                                 edition.settingsApplication)
                                      : station.port;
    std::array<char, PATH_MAX> resolved{};
    devices.push_back(::realpath(path.c_str(), resolved.data()) != nullptr ? resolved.data()
                                                                           : path);
  }
  return devices;
}

}  // namespace

int RunGang(const std::vector<std::string>& args, const app::BatchOptions& options,
            const app::Edition& edition) {
  if (!options.simulate) {
    const std::string twice = app::SameDeviceTwice(options.gang, DevicesOf(options.gang, edition));
    if (!twice.empty()) {
      std::cerr << edition.programName << ": " << twice << '\n';
      if (options.json) app::JsonEvents::UsageError(std::cout, edition.programName, twice);
      return app::kBatchUsageError;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string program = supervisor::ThisProgram();
  if (program.empty()) {
    std::cerr << text::Format(kGangCannotRestartText, {edition.programName}) << '\n';
    return app::kBatchFailed;
  }
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return app::kBatchFailed;
  for (int number : kStopSignals) SetAction(number, &OnStopSignal);
  SetAction(SIGPIPE, SIG_IGN);

  // The stations read the store from here, not from their command lines (see StationArguments).
  if (options.results) ::setenv(production::kResultsUriVariable, options.results->c_str(), 1);
  const bool json = options.json;
  supervisor::StationSupervisor stations({
      [&stations, json](std::size_t station, supervisor::Stream stream, std::string_view line) {
        RelayLine(stations.Label(station), stream, line, json);
      },
      {},
  });
  // A job's chips wait for their signals: the operator's or the handler's lines come to the
  // gang, which passes each on to the stations it names.
  const bool terminal = ::isatty(STDIN_FILENO) != 0;
  const app::InsertMode mode =
      options.insert.value_or(terminal ? app::InsertMode::Enter : app::InsertMode::Stdin);
  Router router;
  router.active = options.job && (options.chips || options.insert) &&
                  (mode == app::InsertMode::Enter || mode == app::InsertMode::Stdin);
  router.enter = mode == app::InsertMode::Enter;
  std::vector<std::string> startErrors(options.gang.size());
  for (const app::GangStation& station : options.gang) stations.Add(station.label);
  for (std::size_t i = 0; i < options.gang.size(); ++i) {
    std::vector<std::string> stationArgs =
        app::StationArguments(args, options.gang[i], options.simulate);
    if (router.active) stationArgs = app::WithInsertMode(std::move(stationArgs), "stdin");
    if (!stations.Start(i, program, stationArgs, router.active)) {
      startErrors[i] = "could not start: " + std::string(std::strerror(errno));
    }
  }
  const int stopSignal = RelayUntilDone(stations, options.gang, router);
  for (int number : kStopSignals) SetAction(number, SIG_DFL);

  const auto statusOf = [&](std::size_t i) {
    return startErrors[i].empty() ? stations.Status(i) : app::kBatchFailed;
  };
  std::vector<app::GangOutcome> outcomes;
  for (std::size_t i = 0; i < stations.Size(); ++i) {
    outcomes.push_back(
        {stations.Label(i), statusOf(i), stations.LastLine(i, supervisor::Stream::Out),
         startErrors[i].empty() ? stations.LastLine(i, supervisor::Stream::Err) : startErrors[i]});
  }
  const int status = app::GangExitStatus(outcomes, stopSignal);
  if (options.json) {
    std::vector<app::StationEnd> ends;
    for (std::size_t i = 0; i < stations.Size(); ++i)
      ends.push_back({stations.Label(i), statusOf(i)});
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::cout << app::GangFinishedLine(ends, status, elapsed.count()) << '\n';
  } else {
    for (const std::string& line : app::GangSummary(outcomes)) std::cout << line << '\n';
  }
  std::cout << std::flush;
  if (const std::string failed = app::GangFailedLine(outcomes); !failed.empty()) {
    std::cerr << edition.programName << ": " << failed << '\n';
  }
  return status;
}

}  // namespace corvane::gui
