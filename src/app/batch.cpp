/*
 * Runs the program without its window: parses the batch words of the command line into options,
 * then runs them in a session with a console view. ParseBatchArguments checks syntax, ranges and
 * the device name up front and returns either options or a reason. RunBatch then picks the device,
 * sets it up with output muted, opens the port, loads or fills the buffer, runs each command in
 * order and saves last. Each step returns its exit status at the first failure; a stop request is
 * checked between commands and before the save, and a stopped run closes the port. Saved settings
 * are only read, through an overlay.
 */
#include "app/batch.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <memory>

#include "app/console_view.h"
#include "app/device_commands.h"
#include "app/device_setup.h"
#include "app/file_commands.h"
#include "app/session.h"
#include "app/startup.h"
#include "data/fill_value.h"
#include "data/program_file.h"
#include "platform/overlay_settings.h"
#include "platform/tracing_port.h"
#include "variants/at29c256_commands.h"

namespace corvane::app {

namespace {

bool IsBootLoader(const Edition& edition) {
  return edition.family == ProtocolFamily::BootLoader;
}
bool HasFixedSequence(const Edition& edition) {
  return edition.autoSequence == AutoSequence::Fixed;
}

// Accepts only a whole base-10 int: "12" gives 12, while "12a", "", " 12", "+12" or a value beyond
// int give nullopt.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsCommandWord(const std::string& word, const Edition& edition) {
  static const std::vector<std::string> kCommon{"online", "signature", "erase", "blank", "program",
                                                "verify", "read",      "lock",  "auto",  "run"};
  // The common words work in every edition and "reset" only in the boot loader's; "verify-times"
  // is recognised by the parser itself.
  if (std::find(kCommon.begin(), kCommon.end(), word) != kCommon.end()) return true;
  if (word == "reset") return IsBootLoader(edition);
  return false;
}

// Runs one command word; false when it failed.
bool RunCommandWord(Session& session, const BatchCommand& command) {
  const std::string& name = command.name;
  if (name == "online") return OnLineTestCommand(session);
  if (name == "signature") return ReadSignatureCommand(session);
  if (name == "erase") return EraseCommand(session);
  if (name == "blank") return CheckBlankCommand(session);
  if (name == "program") return ProgramCommand(session);
  if (name == "verify") return VerifyCommand(session);
  if (name == "read") return ReadCommand(session);
  if (name == "lock") return LockCommand(session);
  if (name == "auto") return AutoExecCommand(session);
  if (name == "run") return RunCommand(session);
  if (name == "reset") return ResetMachineCommand(session);
  // The count was checked to be 0 to 255 while parsing, so the narrowing keeps it exactly.
  if (name == "verify-times") {
    return variants::VerifyMuchTimes(session, static_cast<std::uint8_t>(command.count));
  }
  // Parsed options hold only the words above; any other name counts as a failed command.
  return false;
}

// The file opens and its first byte (if any) can be read: not missing, forbidden or a folder.
bool Readable(const std::string& path) {
  std::ifstream in(data::PathFromUtf8(path), std::ios::binary);
  char first = 0;
  in.read(&first, 1);
  // An empty file sets only eofbit and failbit, so it still counts as readable; only an unopened
  // stream or badbit give false.
  return in.is_open() && !in.bad();
}

AutoExecOptions AutoOptionsOf(const BatchOptions& options) {
  // Each step is on unless its --no- option was given.
  AutoExecOptions automatic;
  automatic.AutoReadSignature = !options.noSignature;
  automatic.AutoEraseChip = !options.noErase;
  automatic.AutoCheckBlank = !options.noBlank;
  automatic.AutoProgram = !options.noProgram;
  automatic.AutoVerify = !options.noVerify;
  automatic.AutoLockBits = !options.noLock;
  // Level 0, which the parser allows only for the boot loader, turns lock writing off; levels 1 to
  // 3 set the level and leave AutoLockBits as --no-lock set it.
  if (options.lockLevel) {
    if (*options.lockLevel == 0) {
      automatic.AutoLockBits = false;  // the boot loader's "不加密"
    } else {
      automatic.AutoLockLevel = static_cast<std::uint8_t>(*options.lockLevel);
    }
  }
  return automatic;
}

// Hands the session's stop request to whoever asks for stops, for as long as the session lives.
class StopWatch {
 public:
  // Registers the stop request on construction and withdraws it with nullptr on destruction; an
  // empty watch does nothing either time.
  StopWatch(const std::function<void(platform::StopRequest*)>& watch, platform::StopRequest& stop)
      : watch_(watch) {
    if (watch_) watch_(&stop);
  }
  ~StopWatch() {
    if (watch_) watch_(nullptr);
  }
  StopWatch(const StopWatch&) = delete;
  StopWatch& operator=(const StopWatch&) = delete;

 private:
  // Held by reference, so the function passed in must outlive this object.
  const std::function<void(platform::StopRequest*)>& watch_;
};

// The run ends at the boundary it stopped at; the port is let go at once.
int Stopped(Session& session) {
  // Closes the port before returning kBatchStopped, so the device is not held open after a stop.
  session.commPort.Close();
  return kBatchStopped;
}

}  // namespace

std::string BatchUsage(const Edition& edition) {
  // The reset and verify-times words are appended only for editions that accept them, matching
  // IsCommandWord and the parser.
  std::string usage = "usage: " + edition.programName + " --batch [options] [command ...]\n" +
                      R"(  --port N|PATH   a port number or a device path (default: the saved port)
  --device NAME   the device, by exact name (default: the saved device)
  --simulate      the built-in emulator instead of a port
  --load FILE     load a program file (.hex or .bin, by the last three characters)
  --fill VALUE    fill the buffer with one value (e.g. &HFF, 90)
  --continue      go on after a signature mismatch (default: stop)
  --lock-level N  lock level of the automatic sequence
  --no-signature --no-erase --no-blank --no-program --no-verify --no-lock
                  switch steps of the automatic sequence off
  --save FILE     after the commands, write the device's part of the buffer (.hex or .bin)
  --verbose       trace what is sent and received, in hexadecimal, on stderr
commands, run in the order given:
  online signature erase blank program verify read lock auto run)";
  if (IsBootLoader(edition)) usage += " reset";
  if (HasFixedSequence(edition)) usage += " verify-times N";
  usage += "\nexit status: 0 all succeeded, 1 a command failed, 2 usage error\n";
  return usage;
}

BatchParse ParseBatchArguments(const std::vector<std::string>& args, const Edition& edition) {
  BatchOptions options;
  // Each error returns at once with no options, so the first bad word decides the message.
  auto fail = [](std::string reason) { return BatchParse{std::nullopt, std::move(reason)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Takes the next argument as this option's value and moves i past it; at the last argument it
    // returns false and leaves into unchanged.
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (word == "--port") {
      if (!value(options.port)) return fail("--port needs a port number or a device path");
    } else if (word == "--device") {
      if (!value(options.device)) return fail("--device needs a device name");
    } else if (word == "--load") {
      if (!value(options.load)) return fail("--load needs a file");
    } else if (word == "--fill") {
      if (!value(options.fill)) return fail("--fill needs a value");
      // Checked while parsing so a bad value is a usage error before any port opens; the text
      // itself stays in options.fill.
      if (!data::ParseByteValue(*options.fill)) {
        return fail("--fill " + *options.fill + ": not a value from 0 to 255");
      }
    } else if (word == "--save") {
      if (!value(options.save)) return fail("--save needs a file");
    } else if (word == "--lock-level") {
      std::optional<std::string> text;
      if (!value(text)) return fail("--lock-level needs a level");
      // Level 0 means no locking and exists only for the boot loader; elsewhere "--lock-level 0"
      // fails with "the level is 1 to 3".
      const int lowest = IsBootLoader(edition) ? 0 : 1;
      const auto level = WholeNumber(*text);
      if (!level || *level < lowest || *level > 3) {
        return fail("--lock-level " + *text + ": the level is " + std::to_string(lowest) + " to 3");
      }
      options.lockLevel = level;
    } else if (word == "--simulate") {
      options.simulate = true;
    } else if (word == "--continue") {
      options.goOn = true;
    } else if (word == "--verbose") {
      options.verbose = true;
    } else if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--no-signature") {
      options.noSignature = true;
    } else if (word == "--no-erase") {
      options.noErase = true;
    } else if (word == "--no-blank") {
      options.noBlank = true;
    } else if (word == "--no-program") {
      options.noProgram = true;
    } else if (word == "--no-verify") {
      options.noVerify = true;
    } else if (word == "--no-lock") {
      options.noLock = true;
    } else if (word == "verify-times" && HasFixedSequence(edition)) {
      std::optional<std::string> text;
      if (!value(text)) return fail("verify-times needs a count");
      const auto count = data::ParseByteValue(*text);
      if (!count) return fail("verify-times " + *text + ": the count is 0 to 255");
      // The parsed byte becomes the command's count; every other command carries 0.
      options.commands.push_back({word, *count});
    } else if (IsCommandWord(word, edition)) {
      options.commands.push_back({word, 0});
    } else if (word.rfind("--", 0) == 0) {
      return fail("unknown option " + word);
    } else {
      return fail("unknown command " + word);
    }
  }
  if (options.device) {
    // A fresh table is built only to check the name, so a typo is a usage error; the message
    // quotes the first row's name as an example.
    const devices::DeviceTable table = edition.buildDeviceTable();
    if (!devices::FindDeviceByName(table, *options.device)) {
      return fail("unknown device " + *options.device + " (names are exact, e.g. " +
                  table.front().DeviceName + ")");
    }
  }
  // Help only sets a flag here; the options are returned like any other.
  return {options, {}};
}

int RunBatch(const BatchOptions& options, const Edition& edition, platform::SerialPort& port,
             platform::Timing timing, const platform::SettingsStore& saved,
             platform::Beeper& beeper, BatchIo io) {
  // Read for what the command line leaves out (and the port mapping), never written.
  platform::OverlaySettings settings(&saved);
  ConsoleView view(io.out, io.err, io.progressBar);
  // Carries --continue to the console view's questions, such as the one on a signature mismatch.
  view.goOnAtQuestions = options.goOn;

  std::unique_ptr<platform::TracingPort> tracing;
  platform::SerialPort* line = &port;
  // With --verbose the session talks through a tracing wrapper that writes to stderr; tracing is
  // declared before session, so it is destroyed after it.
  if (options.verbose) {
    tracing = std::make_unique<platform::TracingPort>(port, io.err);
    line = tracing.get();
  }
  Session session(edition, Machine{view, *line, timing, settings, beeper});
  session.autoExec = AutoOptionsOf(options);
  // Tied to this scope so the stop request is withdrawn on every return path below.
  const StopWatch stopWatch(io.watchStop, session.stop);

  // The device.
  if (options.device) {
    // The name was already checked against the edition's device table while parsing.
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(
        devices::FindDeviceByName(session.deviceTable, *options.device)->DeviceIndex);
  } else {
    const auto text = settings.Get(edition.title, kSettingsSection, kDeviceIdKey);
    // A missing saved device reads as 0 and is accepted only if the table has a device with index
    // 0.
    const long index = text ? ParseSettingNumber(*text) : 0;
    // Checked before narrowing, so that a huge saved number cannot wrap onto a real row.
    const bool inRange = index >= std::numeric_limits<std::int16_t>::min() &&
                         index <= std::numeric_limits<std::int16_t>::max();
    if (!inRange ||
        !devices::FindDeviceByIndex(session.deviceTable, static_cast<std::int32_t>(index))) {
      io.err << edition.programName << ": the saved device (" << index
             << ") is not one of this program's; give --device NAME\n";
      return kBatchUsageError;
    }
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(index);
  }
  view.muted = true;  // set-up's own texts are the window's start-up, not a command's output
  InitSysForNewDevice(session);
  view.muted = false;

  // The port.
  int portNumber = 1;
  if (options.simulate) {
    session.portPathOverrides[portNumber] = "simulated";
  } else if (options.port) {
    // A number from 1 to 255 is a port number; anything else, such as "0", "300" or
    // "/dev/ttyUSB0", is kept as a path for port 1.
    if (auto number = WholeNumber(*options.port); number && *number >= 1 && *number <= 255) {
      portNumber = *number;
    } else {
      session.portPathOverrides[portNumber] = *options.port;
    }
  } else {
    const auto text = settings.Get(edition.title, kSettingsSection, kComPortKey);
    const long savedPort = text ? ParseSettingNumber(*text) : 0;
    // A missing saved port reads as 0 and is reported like an out-of-range one.
    if (savedPort < 1 || savedPort > 255) {
      io.err << edition.programName << ": no port saved yet; give --port N or --port PATH\n";
      return kBatchUsageError;
    }
    portNumber = static_cast<int>(savedPort);
  }
  // The 1 to 255 range kept above makes the narrowing exact; any override set above applies
  // through port 1.
  if (!session.commPort.InitCommPort(static_cast<std::uint8_t>(portNumber))) {
    io.err << edition.programName << ": cannot open " << session.commPort.PathOf(portNumber)
           << '\n';
    return kBatchFailed;
  }

  if (options.load) {
    const LoadOutcome outcome = LoadProgramFile(session, *options.load, edition.hexAddressText);
    if (outcome != LoadOutcome::Loaded) {
      // The window ends quietly on a file it cannot read; a script needs to be told why.
      const bool nameTaken =
          data::CharacterCount(*options.load) > 4 &&
          data::ProgramFileKindOf(*options.load) != data::ProgramFileKind::Unknown;
      // The extra line appears only when the name passes the kind check yet the file cannot be
      // read; every other failure adds nothing here.
      if (outcome == LoadOutcome::NotLoaded && nameTaken && !Readable(*options.load)) {
        io.err << edition.programName << ": cannot read " << *options.load << '\n';
      }
      return kBatchFailed;
    }
  }
  if (options.fill) {
    // Hands the --fill text to the view as its text answer before the fill command runs.
    view.textAnswer = options.fill;
    if (!FillBufferCommand(session)) return kBatchFailed;
  }
  for (const BatchCommand& command : options.commands) {
    // Checked before each command, so a stop during a command that still succeeded ends the run
    // before the next one.
    if (EndedByStop(session)) return Stopped(session);
    if (!RunCommandWord(session, command)) {
      // A failure with a stop request pending gives kBatchStopped rather than kBatchFailed.
      return session.stop.Requested() ? Stopped(session) : kBatchFailed;
    }
  }
  if (options.save) {
    if (EndedByStop(session)) return Stopped(session);  // the buffer may hold half a read
    // Reached only after every command succeeded, so a failed run never writes the file.
    if (!SaveProgramFile(session, *options.save)) return kBatchFailed;
  }
  return kBatchSucceeded;
}

}  // namespace corvane::app
