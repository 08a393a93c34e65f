// Gang runs: the pure parts of driving several programmers at once, which the process runner
// in the shell only executes.

#include "app/batch/gang.h"

#include <csignal>
#include <cstring>

#include <algorithm>
#include <charconv>
#include <set>

#include "app/batch/batch.h"
#include "app/session/session.h"
#include "app/texts/usage_texts.h"

namespace corvane::app {

namespace {

constexpr int kHighestPort = 255;

// Non-digit text gives nullopt, and the item is then refused as unrecognised. Digits too large for
// int give 256, so InRange refuses them with the port range message instead.
std::optional<int> PortNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return kHighestPort + 1;
  return value;
}

bool InRange(int number) {
  return number >= 1 && number <= kHighestPort;
}

GangListParse Refuse(std::string reason) {
  return GangListParse{{}, std::move(reason)};
}

// 3 becomes port "3" with the label "Com3".
GangStation NumberStation(int number) {
  return GangStation{std::to_string(number), "Com" + std::to_string(number)};
}

// A signal ended the station: it stopped where it was, whatever it said last.
bool Stopped(int status) {
  return status > 128;
}

// "stopped"; a signal other than the three a stop is asked with is named (a SIGKILL's station
// is no chip that failed at its last line).
std::string StoppedText(int status) {
  // Example: status 137 gives 9, which sigabbrev_np names "KILL", producing "stopped (SIGKILL)". A
  // number it does not know gives "stopped (signal N)".
  const int number = status - 128;
  if (number == SIGHUP || number == SIGINT || number == SIGTERM) return "stopped";
  const char* name = sigabbrev_np(number);
  return "stopped (" +
         (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(number)) + ")";
}

}  // namespace

// Comma-separated items, each a port, a range or a path. "1-3,5" gives Com1, Com2, Com3 and Com5.
// "3-1" is refused for its order, "0" for its range, and "1-3,2" because port 2 is listed twice.
GangListParse ParseGangList(std::string_view list) {
  if (list.empty()) return Refuse(text::Tr(kGangNeedsListText));
  GangListParse parse;
  std::set<std::string> seen;
  std::size_t begin = 0;
  // Running while begin equals the size lets a trailing comma ("1,") yield an empty last item,
  // which is refused.
  while (begin <= list.size()) {
    const std::size_t comma = std::min(list.find(',', begin), list.size());
    const std::string item(list.substr(begin, comma - begin));
    begin = comma + 1;
    if (item.empty()) return Refuse(text::Format(kGangEmptyItemText, {list}));
    std::vector<GangStation> items;
    const std::size_t dash = item.find('-');
    const auto first = PortNumber(item.substr(0, dash));
    const auto last = dash == std::string::npos ? first : PortNumber(item.substr(dash + 1));
    if (first && last) {
      if (!InRange(*first) || !InRange(*last)) {
        return Refuse(text::Format(kGangPortRangeText, {item, std::to_string(kHighestPort)}));
      }
      if (*first > *last) return Refuse(text::Format(kGangRangeOrderText, {item}));
      for (int number = *first; number <= *last; ++number) items.push_back(NumberStation(number));
    } else if (item.front() == '/' || item.find('/') != std::string::npos) {
      items.push_back(GangStation{item, item});
    } else {
      return Refuse(text::Format(kGangItemText, {item}));
    }
    for (GangStation& station : items) {
      if (!seen.insert(station.port).second) {
        return Refuse(text::Format(kGangListedTwiceText, {list, station.label}));
      }
      parse.stations.push_back(std::move(station));
    }
  }
  return parse;
}

// Only indices present in both lists are compared. The first pair found is reported, with the
// earlier station named first.
std::string SameDeviceTwice(const std::vector<GangStation>& stations,
                            const std::vector<std::string>& devices) {
  for (std::size_t i = 0; i < stations.size() && i < devices.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (devices[i] == devices[j]) {
        return text::Format(kGangSameDeviceText,
                            {stations[j].label, stations[i].label, devices[i]});
      }
    }
  }
  return {};
}

// Example: with "--gang 1-2 --batch auto", station Com1 gets "--port 1 --batch auto". In a
// simulation it gets just "--batch auto", since no port is named.
std::vector<std::string> StationArguments(const std::vector<std::string>& args,
                                          const GangStation& station, bool simulate) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The store's URI may hold a password: the gang hands it down in the environment, never
    // on a command line that every user can read.
    if (args[i] == "--results") {
      ++i;
      continue;
    }
    if (args[i] != "--gang") {
      result.push_back(args[i]);
      continue;
    }
    ++i;  // its list
    if (!simulate) {
      result.push_back("--port");
      result.push_back(station.port);
    }
  }
  return result;
}

// The first --insert has its value replaced. If --insert is the last word, the list is returned as
// it stands. Without any --insert, the pair is appended.
std::vector<std::string> WithInsertMode(std::vector<std::string> args, const std::string& mode) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--insert") continue;
    if (i + 1 < args.size()) args[i + 1] = mode;
    return args;
  }
  args.insert(args.end(), {"--insert", mode});
  return args;
}

// Blanks, tabs and CRs are trimmed from both ends. An empty line or "all" picks every station;
// otherwise the line must equal a label ("Com2") or a port ("2").
std::optional<std::vector<std::size_t>> StationsOfLine(std::string_view line,
                                                       const std::vector<GangStation>& stations,
                                                       std::string& error) {
  const auto first = line.find_first_not_of(" \t\r");
  line = first == std::string_view::npos
             ? std::string_view()
             : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    if (line.empty() || line == "all" || line == stations[i].label || line == stations[i].port) {
      chosen.push_back(i);
    }
  }
  if (chosen.empty()) {
    error = text::Format(kNoStationText, {line});
    return std::nullopt;
  }
  return chosen;
}

// Rebuilds a batch line from the window session: device, image, a --no- option for each auto step
// switched off, and the lock level when locking is on, ending with "auto". Options the session's
// edition does not offer are left out.
std::vector<std::string> WindowStationArguments(const Session& session, const std::string& image) {
  std::vector<std::string> args{"--batch", "--device", session.sysInfo.SysInfoDeviceName, "--load",
                                image};
  const auto offered = [&session](std::string_view name) {
    for (const OptionRow& option : CommandLineOptions()) {
      if (option.name == name) return Offered(option, session.edition);
    }
    return false;
  };
  const AutoExecOptions& steps = session.autoExec;
  for (const auto& [on, name] :
       {std::pair{steps.AutoReadSignature, "--no-signature"},
        std::pair{steps.AutoEraseChip, "--no-erase"}, std::pair{steps.AutoCheckBlank, "--no-blank"},
        std::pair{steps.AutoProgram, "--no-program"}, std::pair{steps.AutoVerify, "--no-verify"},
        std::pair{steps.AutoLockBits, "--no-lock"}}) {
    if (!on && offered(name)) args.emplace_back(name);
  }
  if (steps.AutoLockBits && offered("--lock-level")) {
    args.insert(args.end(), {"--lock-level", std::to_string(steps.AutoLockLevel)});
  }
  args.emplace_back("auto");
  return args;
}

// The failure detail is the last stdout line, unless the status is a usage error or stdout was
// empty; then it is the last stderr line. If both are empty, the exit status is shown instead.
std::vector<std::string> GangSummary(const std::vector<GangOutcome>& outcomes) {
  std::vector<std::string> lines;
  for (const GangOutcome& outcome : outcomes) {
    std::string line = "[" + outcome.label + "] ";
    if (outcome.status == kBatchSucceeded) {
      line += "pass";
    } else if (Stopped(outcome.status)) {
      line += StoppedText(outcome.status);
    } else {
      const std::string& last = outcome.status == kBatchUsageError || outcome.lastOut.empty()
                                    ? outcome.lastErr
                                    : outcome.lastOut;
      line += "fail";
      line += last.empty() ? " (exit status " + std::to_string(outcome.status) + ")" : ": " + last;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Example: "failed: Com1, Com3"; empty when every station passed.
std::string GangFailedLine(const std::vector<GangOutcome>& outcomes) {
  std::string names;
  for (const GangOutcome& outcome : outcomes) {
    if (outcome.status == kBatchSucceeded) continue;
    names += (names.empty() ? "" : ", ") + outcome.label;
  }
  return names.empty() ? names : "failed: " + names;
}

// Precedence: a stop signal gives 128 plus the signal. Then a non-empty list of only usage errors
// gives a usage error, and an empty list counts as failed. all_of is true on an empty list, hence
// the emptiness test. Then all passing gives success, and otherwise any chip failure outranks
// station failures.
int GangExitStatus(const std::vector<GangOutcome>& outcomes, int stopSignal) {
  if (stopSignal != 0) return 128 + stopSignal;
  // Refused alike by every station (a job file that does not read): nothing was sent anywhere.
  const bool allRefused = std::all_of(outcomes.begin(), outcomes.end(), [](const GangOutcome& o) {
    return o.status == kBatchUsageError;
  });
  if (allRefused && !outcomes.empty()) return kBatchUsageError;
  const bool allPassed = std::all_of(outcomes.begin(), outcomes.end(), [](const GangOutcome& o) {
    return o.status == kBatchSucceeded;
  });
  if (outcomes.empty()) return kBatchFailed;
  if (allPassed) return kBatchSucceeded;
  // A chip that failed is the line's news; only stations alone failed, the line's status says so.
  const bool chipFailed = std::any_of(outcomes.begin(), outcomes.end(), [](const GangOutcome& o) {
    return o.status != kBatchSucceeded && o.status != kBatchStationFailed;
  });
  return chipFailed ? kBatchFailed : kBatchStationFailed;
}

}  // namespace corvane::app
