#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/gang_station.h"
#include "app/session/edition.h"
#include "app/session/language.h"
#include "link/failure.h"
#include "platform/beeper.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "text/text.h"

namespace corvane::app {

struct AutoExecOptions;

// One command word of the command line, with its number where it takes one (verify-times N).
struct BatchCommand {
  std::string name;
  int count = 0;
};

class Session;
class ConsoleView;

// How a production run learns that the next chip is in the socket (--insert).
enum class InsertMode {
  Enter,   // the operator presses Enter at a prompt; q ends the run
  Stdin,   // each line read starts one chip; the end of input ends the run
  Detect,  // the socket reads empty, then a chip's signature reads the same twice
  None,    // back to back: a handler swaps the chips itself
};

struct BatchOptions {
  bool batch = false;                 // --batch: commands without a window
  std::optional<std::string> port;    // a port number or a device path
  std::optional<std::string> device;  // a catalogue name
  bool simulate = false;
  bool continueAfterMismatch = false;  // --continue: a signature that does not match ends nothing
  bool verbose = false;
  bool json = false;  // --json: every event one JSON object a line on stdout
  bool help = false;
  bool version = false;
  bool listPorts = false;  // --list-ports: the Com numbers and serial devices, then exit
  std::optional<std::string> language;  // --language: "zh_CN" or "en", for this run only
  std::optional<std::string> load;
  std::uint32_t loadOffset = 0;  // --load FILE@ADDRESS
  std::optional<std::string> fill;
  std::optional<std::string> save;
  std::uint32_t saveStart = 0;              // --save FILE@START:LENGTH
  std::optional<std::uint32_t> saveLength;  // the whole device when empty
  std::optional<std::string> diff;          // --diff FILE: compare's differences as CSV
  std::optional<int> lockLevel;
  bool noSignature = false;
  bool noErase = false;
  bool noBlank = false;
  bool noProgram = false;
  bool noVerify = false;
  bool noLock = false;
  bool sparse = false;  // program and verify only the blocks that hold data
  std::vector<BatchCommand> commands;
  // Production: a job file, its results store, how many chips, and an export of the results.
  std::optional<std::string> job;
  std::optional<std::string> results;
  std::optional<int> chips;
  std::optional<std::string> exportResults;
  // How each chip is started; by default Enter on a terminal, else a line of standard input.
  std::optional<InsertMode> insert;
  // Who runs the line, for the record; the login name when not given.
  std::optional<std::string> operatorName;
  // The store's own steps: make or upgrade its tables; walk its chains (--job NAME: one job).
  bool initResults = false;
  bool verifyResults = false;
  bool flushResults = false;  // send what the store's spool still holds
  // --gang: the stations that run the line side by side, each in a process of its own.
  std::vector<GangStation> gang;
};

struct BatchParse {
  std::optional<BatchOptions> options;
  std::string error;  // one line, when options is empty
};

enum class OptionUse { Window, Batch, Both };

// One option of the command line. The table of them drives parsing, --help and the lists of
// names for completion and the manual page.
struct OptionRow {
  std::string_view name;
  std::string_view argument;         // its placeholder in the help; empty for a flag
  const text::Text* help = nullptr;  // none for another spelling (-h)
  // The edition's field that offers the option; every edition when null.
  bool Edition::*offeredBy = nullptr;
  OptionUse use = OptionUse::Batch;
  const text::Text* refusal;  // why the editions without it refuse it
  // Stores the option into `options`; a usage error's text, empty when the argument is fine.
  std::string (*apply)(BatchOptions& options, const std::string& argument,
                       const Edition& edition) = nullptr;
};
std::span<const OptionRow> CommandLineOptions();
bool Offered(const OptionRow& option, const Edition& edition);

// The whole command line (without the program's name). With --batch the batch options are
// taken; without it only the window's.
BatchParse ParseCommandLine(const std::vector<std::string>& args, const Edition& edition);
// The words after --batch.
BatchParse ParseBatchArguments(const std::vector<std::string>& args, const Edition& edition);
// --help: the window's options, batch mode's options and commands, the exit statuses.
std::string CommandLineHelp(const Edition& edition);
// --version.
std::string VersionText(const Edition& edition);
// Every option name and command word the program takes, one a line (for shell completion).
void PrintOptionNames(std::ostream& out, const Edition& edition);

// Exit statuses.
inline constexpr int kBatchSucceeded = 0;
// The chip failed: a mismatch, not blank, a wrong signature, the programmer's error reply.
inline constexpr int kBatchFailed = 1;
inline constexpr int kBatchUsageError = 2;
// The station failed, not the chip: the port missing or busy, time-outs, garbled replies, the
// results store.
inline constexpr int kBatchStationFailed = 3;
// Stopped on request at a frame or record boundary; the shell reports the signal as 128 + its
// number.
inline constexpr int kBatchStopped = 130;

// The status a run ends with when `failure` ended its step: the one place a failure becomes an
// exit status (none: 0; a stop; the station's fault; the chip's).
int BatchStatusOf(const link::Failure& failure);

struct BatchIo {
  std::ostream& out;
  std::ostream& err;
  bool progressBar = false;  // stderr is a terminal
  // Given the run's stop request once there is one, and nullptr before it goes away.
  std::function<void(platform::StopRequest*)> watchStop = nullptr;
  // Runs in place of the command words once the device, port and buffer are ready (a job's
  // chips); its status is the run's.
  std::function<int(Session&, ConsoleView&)> runInstead = nullptr;
  // The catalogue's words in another language than the run's (a job's record keeps one for
  // every station); the sources when null.
  std::function<text::Translator(Language)> translatorOf = nullptr;
  // The process's exit status for the run's (a stop becomes 128 + the signal caught); the
  // run's own when none. --json's summary reports it.
  std::function<int(int)> exitStatus = nullptr;
};

// A run refused before it starts: its line on stderr and, under --json, its one usage_error
// object on stdout. Returns kBatchUsageError.
int RefuseUsage(const BatchOptions& options, BatchIo io, std::string_view program,
                const std::string& message);

// The automatic options a run's --no-... and --lock-level give: every step the line does not
// turn off, the lock at the level asked for (0: none).
AutoExecOptions AutoOptionsOf(const BatchOptions& options);

// Why `path`, given to `option` (--save, --diff, --export-results), cannot take a new file:
// a usage error found before anything is sent; empty when it can.
std::string OutputTargetProblem(std::string_view option, const std::string& path);

// Runs on `port`, in this order whatever the order of the options: the device, the port, the
// fill, the load over it, the commands as given, the save; the first failure stops the run.
// The user's settings are read only for what the command line leaves out, and never written.
int RunBatch(const BatchOptions& options, const Edition& edition, platform::SerialPort& port,
             platform::Timing timing, const platform::SettingsStore& saved,
             platform::Beeper& beeper, BatchIo io);

}  // namespace corvane::app
