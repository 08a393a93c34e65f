#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/edition.h"
#include "platform/beeper.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/stop_request.h"
#include "platform/timing.h"

namespace corvane::app {

// One command word of the command line, with its number where it takes one (verify-times N).
struct BatchCommand {
  std::string name;
  int count = 0;
};

struct BatchOptions {
  std::optional<std::string> port;    // a port number or a device path
  std::optional<std::string> device;  // a catalogue name
  bool simulate = false;
  bool goOn = false;  // --continue
  bool verbose = false;
  bool help = false;
  std::optional<std::string> load;
  std::optional<std::string> fill;
  std::optional<std::string> save;
  std::optional<int> lockLevel;
  bool noSignature = false;
  bool noErase = false;
  bool noBlank = false;
  bool noProgram = false;
  bool noVerify = false;
  bool noLock = false;
  std::vector<BatchCommand> commands;
};

struct BatchParse {
  std::optional<BatchOptions> options;
  std::string error;  // one line, when options is empty
};

// The words after --batch.
BatchParse ParseBatchArguments(const std::vector<std::string>& args, const Edition& edition);
std::string BatchUsage(const Edition& edition);

// Exit statuses.
inline constexpr int kBatchSucceeded = 0;
inline constexpr int kBatchFailed = 1;
inline constexpr int kBatchUsageError = 2;
// Stopped on request at a frame or record boundary; the shell reports the signal as 128 + its
// number.
inline constexpr int kBatchStopped = 130;

struct BatchIo {
  std::ostream& out;
  std::ostream& err;
  bool progressBar = false;  // stderr is a terminal
  // Given the run's stop request once there is one, and nullptr before it goes away.
  std::function<void(platform::StopRequest*)> watchStop = nullptr;
};

// Runs the options' file steps and commands in order on `port`; the first failure stops the run.
// The user's settings are read only for what the command line leaves out, and never written.
int RunBatch(const BatchOptions& options, const Edition& edition, platform::SerialPort& port,
             platform::Timing timing, const platform::SettingsStore& saved,
             platform::Beeper& beeper, BatchIo io);

}  // namespace corvane::app
