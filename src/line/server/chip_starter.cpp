#include "line/server/chip_starter.h"

#include <cerrno>

namespace corvane::line {

ChipStarter::ChipStarter(supervisor::StationSupervisor& stations, Line line)
    : stations_(stations), line_(std::move(line)) {}

bool ChipStarter::Start(std::size_t station) {
  if (stations_.Running(station)) {
    errno = EBUSY;
    return false;
  }
  // A job without --chips runs one chip at once: each start is one whole station run with its
  // own port lock and record. Once stations take chips from their standard input
  // (--insert stdin), this becomes one long-lived station per port and a line written to it.
  std::vector<std::string> args{"--batch", "--job", line_.job};
  if (line_.simulate) {
    args.emplace_back("--simulate");
  } else {
    args.insert(args.end(), {"--port", line_.ports[station]});
  }
  return stations_.Start(station, line_.program, args);
}

}  // namespace corvane::line
