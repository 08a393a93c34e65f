/*
 * Runs station processes and gathers their output for a caller's event loop. Add makes a slot, and
 * Start forks and execs into it with standard output and error on pipes, and standard input on a
 * pipe when asked. The caller passes each ready descriptor from OutputFds to Readable, which
 * splits the bytes into lines for the line handler. Once both outputs of a station have ended,
 * Close reaps the process and reports its status to the exited handler, after which Start may use
 * the slot again.
 */
#include "supervisor/station_supervisor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <string_view>

namespace corvane::supervisor {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

StationSupervisor::StationSupervisor(Handlers handlers) : handlers_(std::move(handlers)) {}

StationSupervisor::~StationSupervisor() {
  for (Station& station : stations_) {
    CloseFd(station.input);
    CloseFd(station.out.fd);
    CloseFd(station.err.fd);
    // Only a process not yet reaped is signalled and waited for; waitpid is retried while a signal
    // interrupts it.
    if (!station.running) continue;
    ::kill(station.pid, SIGTERM);
    int status = 0;
    while (::waitpid(station.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::size_t StationSupervisor::Add(std::string label) {
  stations_.push_back(Station{});
  stations_.back().label = std::move(label);
  return stations_.size() - 1;
}

bool StationSupervisor::Start(std::size_t index, const std::string& program,
                              const std::vector<std::string>& args, bool keepInput,
                              const std::vector<std::string>& environment) {
  Station& station = stations_[index];
  if (station.running) {
    errno = EBUSY;
    return false;
  }
  int out[2];
  int err[2];
  int in[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  // On a failure the pipes already made are closed, and errno is restored from the failing call so
  // the caller sees why.
  if (::pipe2(err, O_CLOEXEC) != 0 || (keepInput && ::pipe2(in, O_CLOEXEC) != 0)) {
    const int saved = errno;
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    errno = saved;
    return false;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Made before the fork: the child of a threaded parent may only exec.
  std::vector<std::string> names;
  // Each name keeps its '=': 'LANG=C' gives 'LANG=', which drops an inherited 'LANG=...' but not
  // 'LANGUAGE=...'.
  for (const std::string& entry : environment)
    names.push_back(entry.substr(0, entry.find('=') + 1));
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const bool replaced = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return text.starts_with(name);
    });
    if (!replaced) envp.push_back(*entry);
  }
  // The given entries follow the inherited ones they did not replace.
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  // Taken before the fork so the child can tell whether its parent is still the one that started
  // it.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Its own process group, so that a Ctrl-C on the terminal reaches it once, through us.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl ran, no death signal will come; the child has then been
    // reparented, getppid differs, and it exits with the status a SIGTERM would give, 143.
    if (::getppid() != parent) ::_exit(128 + SIGTERM);
    // Without keepInput, standard input is /dev/null, so a station reading it sees end of file at
    // once.
    const int input = keepInput ? in[0] : ::open("/dev/null", O_RDONLY);
    ::dup2(input, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The station starts with the default SIGPIPE, as from a shell; it ignores it itself and
    // ends its chips between two of them once nobody reads its output.
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  // errno from fork is saved before the closes below can change it; the parent must close the
  // child's write ends, or the outputs would never reach end of file.
  const int saved = errno;
  ::close(out[1]);
  ::close(err[1]);
  if (keepInput) ::close(in[0]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    if (keepInput) ::close(in[1]);
    errno = saved;
    return false;
  }
  // The slot is filled only after the fork succeeded, so a failed Start leaves its previous state.
  station.pid = pid;
  station.running = true;
  station.input = keepInput ? in[1] : -1;
  station.out = Output{out[0], {}, {}};
  station.err = Output{err[0], {}, {}};
  return true;
}

bool StationSupervisor::Running(std::size_t station) const {
  return stations_[station].running;
}

bool StationSupervisor::AnyRunning() const {
  for (const Station& station : stations_) {
    if (station.running) return true;
  }
  return false;
}

const std::string& StationSupervisor::LastLine(std::size_t station, Stream stream) const {
  return stream == Stream::Out ? stations_[station].out.lastLine : stations_[station].err.lastLine;
}

std::vector<int> StationSupervisor::OutputFds() const {
  std::vector<int> fds;
  for (const Station& station : stations_) {
    for (const Output* output : {&station.out, &station.err}) {
      if (output->fd >= 0) fds.push_back(output->fd);
    }
  }
  return fds;
}

// Finds the output that owns `fd` and reads one chunk of at most 4096 bytes; the caller calls
// again while the descriptor stays readable.
void StationSupervisor::Readable(int fd) {
  for (std::size_t index = 0; index < stations_.size(); ++index) {
    for (Stream stream : {Stream::Out, Stream::Err}) {
      Output& output = stream == Stream::Out ? stations_[index].out : stations_[index].err;
      if (output.fd != fd) continue;
      std::array<char, 4096> bytes{};
      const ssize_t count = ::read(fd, bytes.data(), bytes.size());
      // An interrupted or empty nonblocking read leaves the descriptor open for a later call.
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
      // End of file or a read error ends this output; Close hands on any unfinished line first.
      if (count <= 0) {
        Close(index, stream);
        return;
      }
      output.pending.append(bytes.data(), static_cast<std::size_t>(count));
      std::size_t start = 0;
      // Every complete line goes out without its newline: pending 'ab\ncd' delivers 'ab' and keeps
      // 'cd' for the next read.
      for (std::size_t end; (end = output.pending.find('\n', start)) != std::string::npos;
           start = end + 1) {
        const std::string line = output.pending.substr(start, end - start);
        Deliver(index, stream, line);
      }
      output.pending.erase(0, start);
      return;
    }
  }
}

void StationSupervisor::Deliver(std::size_t index, Stream stream, std::string_view line) {
  Output& output = stream == Stream::Out ? stations_[index].out : stations_[index].err;
  // An empty line still reaches the handler but does not replace the last line kept.
  if (!line.empty()) output.lastLine = line;
  if (handlers_.line) handlers_.line(index, stream, line);
}

void StationSupervisor::Close(std::size_t index, Stream stream) {
  Output& output = stream == Stream::Out ? stations_[index].out : stations_[index].err;
  if (!output.pending.empty()) {
    // Pending is emptied before the handler runs, so the rest is delivered once.
    const std::string rest = std::move(output.pending);
    output.pending.clear();
    Deliver(index, stream, rest);
  }
  CloseFd(output.fd);
  // The process is waited for only after both outputs ended; the waitpid in Reap blocks until it
  // exits.
  if (stations_[index].out.fd < 0 && stations_[index].err.fd < 0) Reap(index);
}

void StationSupervisor::Reap(std::size_t index) {
  Station& station = stations_[index];
  CloseFd(station.input);
  if (!station.running) return;
  int status = 0;
  while (::waitpid(station.pid, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  station.running = false;
  // Signal n gives 128 + n, as a shell reports it, so SIGTERM (15) gives 143; otherwise the exit
  // code.
  station.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  if (handlers_.exited) handlers_.exited(index, station.status);
}

void StationSupervisor::Signal(std::size_t station, int number) {
  // A slot whose process was reaped is not signalled, so its old pid is never used again.
  if (stations_[station].running) ::kill(stations_[station].pid, number);
}

void StationSupervisor::SignalAll(int number) {
  for (std::size_t station = 0; station < stations_.size(); ++station) Signal(station, number);
}

bool StationSupervisor::WriteLine(std::size_t index, std::string_view line) {
  Station& station = stations_[index];
  if (station.input < 0 || !station.running) return false;
  std::string text(line);
  text += '\n';
  std::string_view rest = text;
  // write may take only part of the text; the loop sends the rest.
  while (!rest.empty()) {
    const ssize_t written = ::write(station.input, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    // On failure part of the line may already be on the pipe.
    if (written <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void StationSupervisor::CloseInput(std::size_t index) {
  CloseFd(stations_[index].input);
}

std::string ThisProgram() {
  std::array<char, PATH_MAX> path{};
  // readlink does not end the path with a NUL, so one byte is kept free and the length comes from
  // its result.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return std::string(path.data(), static_cast<std::size_t>(length));
}

}  // namespace corvane::supervisor
