#pragma once

#include <string>
#include <vector>

#include "supervisor/station_supervisor.h"

namespace corvane::line {

// How the line starts one chip on a station: the one place that knows the stations' side of the
// chip-change handshake.
class ChipStarter {
 public:
  struct Line {
    std::string program;  // corvane_prog beside this program
    std::string job;
    bool simulate = false;
    std::vector<std::string> ports;  // each station's --port
  };
  ChipStarter(supervisor::StationSupervisor& stations, Line line);

  // Starts the next chip on `station`; false (errno set) when the station could not take it.
  bool Start(std::size_t station);

 private:
  supervisor::StationSupervisor& stations_;
  Line line_;
};

}  // namespace corvane::line
