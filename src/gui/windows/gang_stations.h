#pragma once

#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "supervisor/station_supervisor.h"

namespace corvane::gui {

// The gang window's station processes: the supervisor --gang and the line server use, its
// outputs watched from Qt's event loop. Only the stations' standard output reaches the window:
// their --json events are all it shows.
class GangStations {
 public:
  struct Handlers {
    std::function<void(std::size_t station, std::string_view line)> event;
    // 128 + n when signal n ended it.
    std::function<void(std::size_t station, int status)> exited;
  };

  explicit GangStations(Handlers handlers);
  GangStations(const GangStations&) = delete;
  GangStations& operator=(const GangStations&) = delete;
  ~GangStations();

  std::size_t Add(std::string label) { return stations_.Add(std::move(label)); }
  // False, with errno set, when the station could not be started.
  bool Start(std::size_t station, const std::string& program, const std::vector<std::string>& args,
             bool keepInput, const std::vector<std::string>& environment = {});
  bool Running(std::size_t station) const { return stations_.Running(station); }
  bool AnyRunning() const { return stations_.AnyRunning(); }
  void Signal(std::size_t station, int number) { stations_.Signal(station, number); }
  void SignalAll(int number) { stations_.SignalAll(number); }
  bool WriteLine(std::size_t station, std::string_view line) {
    return stations_.WriteLine(station, line);
  }
  // Reads the stations' outputs without the event loop until none runs or `ms` passed; whether
  // none runs.
  bool WaitAll(int ms);

 private:
  void Watch();
  void Prune();

  supervisor::StationSupervisor stations_;
  std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
};

}  // namespace corvane::gui
