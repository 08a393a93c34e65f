#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::supervisor {

// Which output of a station a line came from.
enum class Stream { Out, Err };

// The station processes of a line: each started in its own process group with its output read
// a whole line at a time, its standard input kept for the chip-change handshake, a stop signal
// passed on to it, its exit status reaped. It never blocks on its own: the caller's loop (the
// gang's poll, the line server's event loop) watches `OutputFds()` and calls `Readable`.
// A station dies with its supervisor (a parent-death signal), so none programs unsupervised.
class StationSupervisor {
 public:
  struct Handlers {
    std::function<void(std::size_t station, Stream stream, std::string_view line)> line;
    // Both outputs closed and the process reaped: 128 + n when signal n ended it.
    std::function<void(std::size_t station, int status)> exited;
  };

  explicit StationSupervisor(Handlers handlers);
  StationSupervisor(const StationSupervisor&) = delete;
  StationSupervisor& operator=(const StationSupervisor&) = delete;
  // Stations still running get SIGTERM and are reaped.
  ~StationSupervisor();

  // A new station slot, not running yet; its index.
  std::size_t Add(std::string label);
  std::size_t Size() const { return stations_.size(); }
  const std::string& Label(std::size_t station) const { return stations_[station].label; }

  // Starts `program` with `args` in the slot (again, once its last process ended). False, with
  // errno set, when it could not be started. With `keepInput`, the station's standard input is
  // a pipe `WriteLine` writes to; else /dev/null. `environment` ("NAME=value") is set over this
  // process's own.
  bool Start(std::size_t station, const std::string& program, const std::vector<std::string>& args,
             bool keepInput = false, const std::vector<std::string>& environment = {});
  bool Running(std::size_t station) const;
  bool AnyRunning() const;
  // The last exit status of the slot; -1 while it has not ended once.
  int Status(std::size_t station) const { return stations_[station].status; }
  const std::string& LastLine(std::size_t station, Stream stream) const;

  // The output descriptors still open, to be watched for reading.
  std::vector<int> OutputFds() const;
  // Reads what `fd` holds now; at its end closes it, and reaps the station once both are closed.
  void Readable(int fd);

  void Signal(std::size_t station, int number);
  void SignalAll(int number);
  // One line onto the station's standard input; false when it has none or it is gone.
  bool WriteLine(std::size_t station, std::string_view line);
  // Ends the station's standard input: no more chips will be started through it.
  void CloseInput(std::size_t station);

 private:
  struct Output {
    int fd = -1;
    std::string pending;
    std::string lastLine;
  };
  struct Station {
    std::string label;
    pid_t pid = -1;
    int input = -1;
    Output out;
    Output err;
    int status = -1;
    bool running = false;
  };
  void Deliver(std::size_t station, Stream stream, std::string_view line);
  void Close(std::size_t station, Stream stream);
  void Reap(std::size_t station);

  Handlers handlers_;
  std::vector<Station> stations_;
};

// This program's own file, to start it again as a station; empty when it cannot be found.
std::string ThisProgram();

}  // namespace corvane::supervisor
