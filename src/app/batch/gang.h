#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/gang_station.h"

namespace corvane::app {

struct GangListParse {
  std::vector<GangStation> stations;
  std::string error;  // one line, when stations is empty
};

// "--gang LIST": port numbers (1 to 255) and device paths, comma-separated, with ranges of
// numbers such as 5-8. A port listed twice is refused here.
GangListParse ParseGangList(std::string_view list);

// Two stations that lead to one device (two numbers mapped alike, a number and its path, a
// link and its target), given each station's device path as the system resolves it; the usage
// error's text, empty when every device is listed once.
std::string SameDeviceTwice(const std::vector<GangStation>& stations,
                            const std::vector<std::string>& devices);

// A station's command line: the gang's arguments with --gang LIST replaced by --port PORT, or
// dropped under --simulate, where each station runs the built-in emulator.
std::vector<std::string> StationArguments(const std::vector<std::string>& args,
                                          const GangStation& station, bool simulate);

// A station's line with its --insert replaced by `mode` (added when it had none): the gang
// reads the operator's or the handler's lines itself and passes each station its own.
std::vector<std::string> WithInsertMode(std::vector<std::string> args, const std::string& mode);

// Which stations one line of the gang's input starts: its station's label, "all", or an empty
// line for all; nullopt for a line that names no station (`error` says so).
std::optional<std::vector<std::size_t>> StationsOfLine(std::string_view line,
                                                       const std::vector<GangStation>& stations,
                                                       std::string& error);

class Session;

// The line one station of the window runs, before its --port or --simulate: the window's
// device, its buffer as saved whole to `image`, and the automatic sequence with the window's
// steps and lock level where the program lets them be chosen.
std::vector<std::string> WindowStationArguments(const Session& session, const std::string& image);

// How one station's run ended.
struct GangOutcome {
  std::string label;
  int status = 0;       // its exit status; 128 + n when a signal ended it
  std::string lastOut;  // the last line it wrote to stdout: a failed step says so there
  std::string lastErr;  // and to stderr: a refused line says so there
};

// One line a station: "[Com5] pass", "[Com6] fail: <its last line>", "[Com7] stopped".
std::vector<std::string> GangSummary(const std::vector<GangOutcome>& outcomes);
// "failed: Com6, Com7" when any station failed, else empty.
std::string GangFailedLine(const std::vector<GangOutcome>& outcomes);

// 0 when every station passed; 128 + the signal after a stop; 2 when every station refused
// the line as a usage error; else 1.
int GangExitStatus(const std::vector<GangOutcome>& outcomes, int stopSignal);

}  // namespace corvane::app
