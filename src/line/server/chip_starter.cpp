#include "line/server/chip_starter.h"

#include <cerrno>

namespace corvane::line {

ChipStarter::ChipStarter(supervisor::StationSupervisor& stations, Line line)
    : stations_(stations), line_(std::move(line)) {}

std::vector<std::string> ChipStarter::StationArgs(std::size_t station) const {
  // No --chips: the station takes chips until its input ends or it is stopped.
  std::vector<std::string> args{"--batch", "--job", line_.job, "--insert", "stdin", "--json"};
  if (line_.simulate) {
    args.emplace_back("--simulate");
  } else {
    args.insert(args.end(), {"--port", line_.ports[station]});
  }
  return args;
}

bool ChipStarter::Open(std::size_t station) {
  if (stations_.Running(station)) return true;
  return stations_.Start(station, line_.program, StationArgs(station), /*keepInput=*/true);
}

bool ChipStarter::Start(std::size_t station) {
  if (!Open(station)) return false;
  // A station whose input is closed (a stop in progress) takes no more chips.
  errno = EPIPE;
  return stations_.WriteLine(station, "go");
}

void ChipStarter::CloseAll() {
  for (std::size_t station = 0; station < stations_.Size(); ++station) {
    stations_.CloseInput(station);
  }
}

}  // namespace corvane::line
