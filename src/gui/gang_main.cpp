/*
 * Runs a gang by starting this same program again once for each station. Each child runs in its
 * own process group, reads stdin from /dev/null, and has its stdout and stderr piped back. The
 * parent relays every child's output a line at a time under the station's label until all pipes
 * close, then collects each exit status. SIGINT, SIGTERM and SIGHUP reach the relay loop through a
 * self-pipe and are passed on to the children still running, and the first of them feeds into the
 * overall exit status. Afterwards it prints a text summary or a JSON finished line, plus a failure
 * line on stderr.
 */
#include "gui/gang_main.h"

#include <fcntl.h>
#include <poll.h>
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

#include "app/batch/gang.h"
#include "app/batch/json_events.h"
#include "platform/port_map.h"
#include "platform/qt/qt_settings_store.h"

namespace corvane::gui {

namespace {

// These handlers are installed only while children run and are reset to default once all have been
// waited for.
constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// The handler only writes the signal's number here; the relay loop passes it on.
int gSignalPipe[2] = {-1, -1};

// Saving and restoring errno keeps the interrupted code's errno intact. Because the pipe is
// non-blocking, a full pipe drops the byte instead of blocking inside the handler.
extern "C" void OnStopSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

// sa_flags stays zero, so there is no SA_RESTART: poll and waitpid return EINTR when a stop signal
// arrives, and the loops then pass it on at once.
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
    // A zero-byte write or any error other than EINTR silently drops the rest of the text. A
    // partial write only advances past what was written.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// One output stream of a station, relayed a whole line at a time under its station's name.
struct Stream {
  // The read end of the pipe, or -1 once closed. A closed stream is left out of polling.
  int fd = -1;
  int target = STDOUT_FILENO;
  std::string pending;
  // The last non-empty line seen, handed to the gang outcome for the summary.
  std::string lastLine;
  // --json on stdout: each line an object with its station's name in it, not before it.
  bool json = false;

  // For example, with pending "ab" and new bytes "c\nde", this emits the line "abc" and leaves
  // "de" pending.
  void Relay(const std::string& label, std::string_view bytes) {
    pending.append(bytes);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      Line(label, std::string_view(pending).substr(start, end - start));
    }
    pending.erase(0, start);
  }
  void Close(const std::string& label) {
    // Emits a final line that had no newline, so output cut off at EOF is not lost.
    if (!pending.empty()) Line(label, pending);
    pending.clear();
    ::close(fd);
    fd = -1;
  }
  void Line(const std::string& label, std::string_view line) {
    if (!line.empty()) lastLine = line;
    if (json) {
      // JSON mode drops empty lines, while plain mode still prints "[label] " for them.
      if (!line.empty()) WriteAll(target, app::WithStation(line, label) + "\n");
    } else {
      WriteAll(target, "[" + label + "] " + std::string(line) + "\n");
    }
  }
};

struct Child {
  app::GangStation station;
  pid_t pid = -1;
  Stream out{-1, STDOUT_FILENO, {}, {}, false};
  // json is set only for out, so stderr is always relayed as plain labelled lines.
  Stream err{-1, STDERR_FILENO, {}, {}, false};
  // -1 until the child has been waited for or has failed to start. PassOnSignals skips any child
  // whose status is already set.
  int status = -1;
};

std::string ProgramPath() {
  std::array<char, PATH_MAX> path{};
  // readlink does not null-terminate, so the string is built from the returned length. An empty
  // result makes RunGang give up.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return std::string(path.data(), static_cast<std::size_t>(length));
}

// Its own process group, so that a Ctrl-C on the terminal reaches it once, through the relay.
bool Start(Child& child, const std::string& program, const std::vector<std::string>& args) {
  int out[2];
  int err[2];
  // O_CLOEXEC keeps one child's pipe ends out of the children started after it. A leaked write end
  // would hold that pipe open, and the relay would never see EOF. dup2 clears the flag on the
  // child's own stdout and stderr.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  // argv is built before fork, so the child only has to redirect and exec.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return false;
  }
  child.pid = pid;
  child.out.fd = out[0];
  child.err.fd = err[0];
  return true;
}

// The stop signals caught since the last call, each passed on to every station still running.
int PassOnSignals(std::vector<Child>& children, int stopSignal) {
  unsigned char byte = 0;
  // Because the pipe is non-blocking, this loop ends with EAGAIN once the pipe is drained.
  while (::read(gSignalPipe[0], &byte, 1) == 1) {
    // Only the first signal counts: SIGTERM followed by SIGINT leaves stopSignal at SIGTERM.
    if (stopSignal == 0) stopSignal = byte;
    for (const Child& child : children) {
      if (child.pid > 0 && child.status < 0) ::kill(child.pid, byte);
    }
  }
  return stopSignal;
}

// Relays every station's lines until all have closed their output, then waits for each.
int RelayUntilDone(std::vector<Child>& children) {
  int stopSignal = 0;
  for (;;) {
    // The signal pipe sits at index 0, so streams[i] pairs with polled[i + 1].
    std::vector<pollfd> polled{{gSignalPipe[0], POLLIN, 0}};
    std::vector<Stream*> streams;
    for (Child& child : children) {
      for (Stream* stream : {&child.out, &child.err}) {
        if (stream->fd < 0) continue;
        polled.push_back({stream->fd, POLLIN, 0});
        streams.push_back(stream);
      }
    }
    // The loop ends when every stream is closed, which is immediate if no child started.
    if (streams.empty()) break;
    if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
    stopSignal = PassOnSignals(children, stopSignal);
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (polled[i + 1].revents == 0) continue;
      // The search always succeeds because streams were gathered from children. The vector is
      // never resized here, so the pointers stay valid.
      Child& child = *std::find_if(children.begin(), children.end(), [&](const Child& c) {
        return &c.out == streams[i] || &c.err == streams[i];
      });
      std::array<char, 4096> bytes{};
      // Each ready stream gets one read of up to 4096 bytes per round; a line split across reads
      // waits in pending.
      const ssize_t count = ::read(streams[i]->fd, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      // EOF and read errors both close the stream.
      if (count <= 0) {
        streams[i]->Close(child.station.label);
      } else {
        streams[i]->Relay(child.station.label,
                          std::string_view(bytes.data(), static_cast<std::size_t>(count)));
      }
    }
  }
  for (Child& child : children) {
    if (child.pid <= 0) continue;
    int status = 0;
    // Stop signals that arrive during a blocking wait are still passed on.
    while (::waitpid(child.pid, &status, 0) < 0) {
      if (errno != EINTR) break;
      stopSignal = PassOnSignals(children, stopSignal);
    }
    // Shell convention is used: a child killed by SIGTERM (15) gets status 143.
    child.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  // Picks up any signal that arrived after the last wait.
  return PassOnSignals(children, stopSignal);
}

// The device each station leads to, as the system names it, so that two names of one device
// are found; a station that leads nowhere keeps its own name and fails when it opens.
std::vector<std::string> DevicesOf(const std::vector<app::GangStation>& stations,
                                   const app::Edition& edition) {
  platform::qt::QtSettingsStore settings;
  std::vector<std::string> devices;
  for (const app::GangStation& station : stations) {
    // A port given only in digits is treated as a port number and mapped to its device path
    // through the settings.
    const bool numbered = station.port.find_first_not_of("0123456789") == std::string::npos;
    const std::string path = numbered ? platform::PortDevicePath(std::stoi(station.port), settings,
                                                                 edition.settingsApplication)
                                      : station.port;
    std::array<char, PATH_MAX> resolved{};
    // realpath resolves symlinks, so a link and the device it points to compare as one device.
    devices.push_back(::realpath(path.c_str(), resolved.data()) != nullptr ? resolved.data()
                                                                           : path);
  }
  return devices;
}

}  // namespace

int RunGang(const std::vector<std::string>& args, const app::BatchOptions& options,
            const app::Edition& edition) {
  // In simulate mode the duplicate-device check is skipped.
  if (!options.simulate) {
    const std::string twice = app::SameDeviceTwice(options.gang, DevicesOf(options.gang, edition));
    if (!twice.empty()) {
      std::cerr << edition.programName << ": " << twice << '\n';
      if (options.json) app::JsonEvents::UsageError(std::cout, edition.programName, twice);
      return app::kBatchUsageError;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string program = ProgramPath();
  if (program.empty()) {
    std::cerr << edition.programName << ": --gang: cannot find this program to start it again\n";
    return app::kBatchFailed;
  }
  // Non-blocking is needed for both the signal handler's write and the drain loop in
  // PassOnSignals.
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return app::kBatchFailed;
  for (int number : kStopSignals) SetAction(number, &OnStopSignal);
  // With SIGPIPE ignored, writing to a closed reader fails with EPIPE, which WriteAll stops on,
  // rather than killing the relay.
  SetAction(SIGPIPE, SIG_IGN);

  std::vector<Child> children;
  for (const app::GangStation& station : options.gang) {
    children.push_back(Child{station});
    children.back().out.json = options.json;
  }
  for (Child& child : children) {
    if (!Start(child, program, app::StationArguments(args, child.station, options.simulate))) {
      // errno comes from the failed pipe2 or fork. With pid still -1, this child is never
      // signalled or waited for.
      child.err.lastLine = "could not start: " + std::string(std::strerror(errno));
      child.status = app::kBatchFailed;
    }
  }
  // The first stop signal caught during the run is kept for the exit status.
  const int stopSignal = RelayUntilDone(children);
  for (int number : kStopSignals) SetAction(number, SIG_DFL);

  std::vector<app::GangOutcome> outcomes;
  for (const Child& child : children) {
    outcomes.push_back({child.station.label, child.status, child.out.lastLine, child.err.lastLine});
  }
  const int status = app::GangExitStatus(outcomes, stopSignal);
  if (options.json) {
    std::vector<app::StationEnd> ends;
    for (const Child& child : children) ends.push_back({child.station.label, child.status});
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::cout << app::GangFinishedLine(ends, status, elapsed.count()) << '\n';
  } else {
    for (const std::string& line : app::GangSummary(outcomes)) std::cout << line << '\n';
  }
  // stdout is flushed before the failure line goes to stderr, so the failure line prints last on a
  // shared terminal.
  std::cout << std::flush;
  if (const std::string failed = app::GangFailedLine(outcomes); !failed.empty()) {
    std::cerr << edition.programName << ": " << failed << '\n';
  }
  return status;
}

}  // namespace corvane::gui
