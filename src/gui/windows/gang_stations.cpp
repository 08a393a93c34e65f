/*
 * Runs the gang window's station processes through a StationSupervisor and feeds their output to
 * the GUI. The constructor wraps the event handler so that only standard-output lines reach it.
 * Start launches a station, then Watch gives each open output descriptor a QSocketNotifier whose
 * activation reads that descriptor. Prune drops the notifiers of descriptors that have closed.
 * WaitAll skips the event loop and polls the descriptors directly, for use when the loop cannot
 * run.
 */
#include "gui/windows/gang_stations.h"

#include <poll.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>

namespace corvane::gui {

GangStations::GangStations(Handlers handlers)
    : stations_({[event = std::move(handlers.event)](std::size_t station, supervisor::Stream stream,
                                                     std::string_view line) {
                   // Lines from any other stream are dropped here, as are all lines when no event
                   // handler was given.
                   if (stream == supervisor::Stream::Out && event) event(station, line);
                 },
                 std::move(handlers.exited)}) {}

GangStations::~GangStations() {
  // The notifiers go before the supervisor closes their descriptors.
  for (auto& [fd, notifier] : notifiers_) notifier->setEnabled(false);
  notifiers_.clear();
}

bool GangStations::Start(std::size_t station, const std::string& program,
                         const std::vector<std::string>& args, bool keepInput,
                         const std::vector<std::string>& environment) {
  if (!stations_.Start(station, program, args, keepInput, environment)) return false;
  // Watched only after a successful start, so the new station's output gets its notifier.
  Watch();
  return true;
}

bool GangStations::WaitAll(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (stations_.AnyRunning()) {
    // Time remaining: with ms 3000 and 1200 elapsed, poll waits at most 1800.
    const qint64 left = ms - waited.elapsed();
    if (left <= 0) break;
    std::vector<pollfd> polled;
    for (int fd : stations_.OutputFds()) polled.push_back({fd, POLLIN, 0});
    // A station still running with no output open cannot be waited for by polling.
    if (polled.empty()) break;
    // A signal interrupting poll just goes round the loop again; any other poll error gives up the
    // wait.
    if (::poll(polled.data(), polled.size(), static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (const pollfd& one : polled) {
      if (one.revents != 0) stations_.Readable(one.fd);
    }
    Prune();
  }
  return !stations_.AnyRunning();
}

// A notifier for each output that has none yet.
void GangStations::Watch() {
  Prune();
  for (int fd : stations_.OutputFds()) {
    // A descriptor already watched keeps its notifier.
    if (notifiers_.count(fd) != 0) continue;
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this, fd] {
      stations_.Readable(fd);
      Prune();
    });
    notifiers_.emplace(fd, std::move(notifier));
  }
}

// The ended outputs' notifiers go; a descriptor number reused by a new station gets a new one.
void GangStations::Prune() {
  const std::vector<int> open = stations_.OutputFds();
  for (auto it = notifiers_.begin(); it != notifiers_.end();) {
    if (std::find(open.begin(), open.end(), it->first) != open.end()) {
      ++it;
      continue;
    }
    it->second->setEnabled(false);
    // Released from the unique_ptr and deleted later, because Prune can run inside this notifier's
    // own activated slot, where deleting it at once would destroy the sender mid-signal.
    it->second.release()->deleteLater();
    it = notifiers_.erase(it);
  }
}

}  // namespace corvane::gui
