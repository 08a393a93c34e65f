#pragma once

#include <string>
#include <vector>

#include "supervisor/station_supervisor.h"

namespace corvane::line {

// How the line starts one chip on a station: the one place that knows the stations' side of the
// chip-change handshake. Each port has one long-lived station that takes its chips from its
// standard input; a line written there is the handler's "chip is in, go".
class ChipStarter {
 public:
  struct Line {
    std::string program;  // corvane_prog beside this program
    std::string job;
    bool simulate = false;
    std::vector<std::string> ports;  // each station's --port
  };
  ChipStarter(supervisor::StationSupervisor& stations, Line line);

  // Starts the station's process, waiting for its first chip; false (errno set) when it could
  // not be started. A station already running is left as it is.
  bool Open(std::size_t station);
  // Starts the next chip on `station`, starting its process again first when it has ended (a
  // station ends its run at a chip that did not pass); false (errno set) when it could not.
  bool Start(std::size_t station);
  // No more chips: each station ends once its chip in hand is done.
  void CloseAll();

  // The arguments a station runs with.
  std::vector<std::string> StationArgs(std::size_t station) const;

 private:
  supervisor::StationSupervisor& stations_;
  Line line_;
};

}  // namespace corvane::line
