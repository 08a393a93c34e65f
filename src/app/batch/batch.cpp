#include "app/batch/batch.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "app/batch/console_view.h"
#include "app/batch/json_events.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/commands/file_commands.h"
#include "app/failure/failure_report.h"
#include "app/reports/buffer_report.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "app/session/setting_number.h"
#include "app/session/startup.h"
#include "app/texts/file_texts.h"
#include "app/texts/usage_texts.h"
#include "data/checksum.h"
#include "data/file_formats.h"
#include "data/fill_value.h"
#include "data/program_file.h"
#include "data/save_file.h"
#include "platform/overlay_settings.h"
#include "platform/stream_logger.h"
#include "platform/tracing_port.h"

namespace corvane::app {

namespace {

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Runs one command word as the window runs its command: the failure that ended it, or the first
// one it found and went on past as the window's flows do.
link::Result RunCommandWord(Session& session, const BatchOptions& options,
                            const BatchCommand& command) {
  const CommandRow* row = BatchWordRow(command.name, session.edition);
  if (row == nullptr) return link::FailureKind::Other;
  return RunBatchWord(session, *row, command.count, options.diff);
}

// A step that failed in a way of its own (a file, a refusal its box words): the failure the
// link found on its way, if any.
link::Result FailedStep(const Session& session) {
  if (session.lastFailure) return session.lastFailure.cause();
  return link::FailureKind::Other;
}

link::Result StepOutcome(const Session& session, bool done) {
  return done ? link::Result() : FailedStep(session);
}

// The file opens and its first byte (if any) can be read: not missing, forbidden or a folder.
bool Readable(const std::string& path) {
  std::ifstream in(data::PathFromUtf8(path), std::ios::binary);
  char first = 0;
  in.read(&first, 1);
  return in.is_open() && !in.bad();
}

// Hands the session's stop request to whoever asks for stops, for as long as the session lives.
class StopRequestLoan {
 public:
  StopRequestLoan(const std::function<void(platform::StopRequest*)>& watch,
                  platform::StopRequest& stop)
      : watch_(watch) {
    if (watch_) watch_(&stop);
  }
  ~StopRequestLoan() {
    if (watch_) watch_(nullptr);
  }
  StopRequestLoan(const StopRequestLoan&) = delete;
  StopRequestLoan& operator=(const StopRequestLoan&) = delete;

 private:
  const std::function<void(platform::StopRequest*)>& watch_;
};

// The run ends at the boundary it stopped at; the port is let go at once.
int Stopped(Session& session) {
  session.commPort.Close();
  return kBatchStopped;
}

StepResult StepResultOf(int status) {
  return status == kBatchSucceeded ? StepResult::Pass
         : status == kBatchStopped ? StepResult::Stopped
                                   : StepResult::Fail;
}

// A usage error: its line on stderr and, under --json, its one object on stdout.
int UsageError(const Session& session, const BatchOptions& options, BatchIo io,
               const std::string& message) {
  return RefuseUsage(options, io, session.edition.programName, message);
}

// Runs the run's steps one by one; under --json each is announced, timed and ended with the
// failure that ended it.
class Steps {
 public:
  Steps(Session& session, JsonEvents* json) : session_(session), json_(json) {
    if (json_ == nullptr) return;
    // An automatic sequence's own steps are steps inside the command word that runs it.
    session_.innerStepStarted = [this](std::string_view name) { json_->StepStarted(name); };
    session_.innerStepEnded = [this](bool done) {
      const StepResult result = done                        ? StepResult::Pass
                                : session_.stop.Requested() ? StepResult::Stopped
                                                            : StepResult::Fail;
      json_->StepEnded(result, FailureOf(result));
    };
  }
  ~Steps() {
    session_.innerStepStarted = nullptr;
    session_.innerStepEnded = nullptr;
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;

  // The step's status is its failure's; a step that failed while a stop was asked is a stop.
  int Run(std::string_view name, const std::function<link::Result()>& body) {
    session_.lastFailure.Clear();
    if (json_ != nullptr) json_->StepStarted(name);
    const link::Result outcome = body();
    const int status =
        !outcome && session_.stop.Requested() ? kBatchStopped : BatchStatusOf(outcome.failure());
    if (json_ != nullptr) json_->StepEnded(StepResultOf(status), outcome.failure());
    if (status == kBatchStopped) Stopped(session_);
    return status;
  }

  // What the chip is now known to hold, or that it is known no longer.
  void ChipHoldsTheBuffer(bool known) {
    if (json_ == nullptr) return;
    json_->ChipChecksum(known ? std::optional(DeviceChecksum(session_)) : std::nullopt,
                        ChecksummedBytes(session_));
  }

 private:
  // An inner step's failure: the link's, else one of its own kind.
  link::Failure FailureOf(StepResult result) const {
    if (result == StepResult::Pass || session_.lastFailure) return session_.lastFailure.cause();
    link::Failure failure;
    failure.kind =
        result == StepResult::Stopped ? link::FailureKind::Stopped : link::FailureKind::Other;
    return failure;
  }

  Session& session_;
  JsonEvents* json_;
};

// The device: the one named, else the saved one.
int SelectDevice(Session& session, const BatchOptions& options,
                 const platform::SettingsStore& settings, ConsoleView& view, BatchIo io) {
  const Edition& edition = session.edition;
  if (options.device) {
    // A job's device reaches here unparsed: a name this program lacks is refused, not followed.
    const devices::DeviceRecord* device =
        devices::FindDeviceByName(session.deviceTable, *options.device);
    if (device == nullptr) {
      return UsageError(session, options, io,
                        text::Format(kUnknownDeviceNameText, {*options.device}));
    }
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(device->DeviceIndex);
  } else if (session.deviceTable.size() == 1) {
    // A program of one device needs no name for it.
    session.device.SelectedDeviceIndex =
        static_cast<std::int16_t>(session.deviceTable.front().DeviceIndex);
  } else {
    const auto text = settings.Get(edition.settingsApplication, kSettingsSection, kDeviceIdKey);
    const long index = text ? ParseSettingNumber(*text) : 0;
    // Checked before narrowing, so that a huge saved number cannot wrap onto a real row.
    const bool inRange = index >= std::numeric_limits<std::int16_t>::min() &&
                         index <= std::numeric_limits<std::int16_t>::max();
    if (!inRange ||
        !devices::FindDeviceByIndex(session.deviceTable, static_cast<std::int32_t>(index))) {
      // As stored: the number read from it may have been cut to fit.
      return UsageError(
          session, options, io,
          text::Format(kSavedDeviceText, {text.value_or(text::Tr(kSavedDeviceNone))}));
    }
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(index);
  }
  view.muted = true;  // set-up's own texts are the window's start-up, not a command's output
  InitSysForNewDevice(session);
  view.muted = false;
  return kBatchSucceeded;
}

// The number the emulator or a device path given outright is opened as.
constexpr int kOverriddenPort = 1;

// The port: the emulator, the one named, else the saved one; its number, 0 after a usage error.
int ChoosePort(Session& session, const BatchOptions& options,
               const platform::SettingsStore& settings, BatchIo io) {
  if (options.simulate) {
    session.machine.portPaths[kOverriddenPort] = "simulated";
    return kOverriddenPort;
  }
  if (options.port) {
    if (auto number = WholeNumber(*options.port); number && *number >= 1 && *number <= 255) {
      return *number;
    }
    session.machine.portPaths[kOverriddenPort] = *options.port;
    session.commPort.NameByPath(kOverriddenPort);
    return kOverriddenPort;
  }
  const auto text =
      settings.Get(session.edition.settingsApplication, kSettingsSection, kComPortKey);
  const long savedPort = text ? ParseSettingNumber(*text) : 0;
  if (savedPort < 1 || savedPort > 255) {
    UsageError(session, options, io, text::Tr(kNoSavedPortText));
    return 0;
  }
  return static_cast<int>(savedPort);
}

// A failure batch mode words itself: its line on stderr and, under --json, as a message too.
void SayError(const Session& session, BatchIo io, JsonEvents* json, const std::string& text) {
  io.err << session.edition.programName << ": " << text << '\n';
  if (json != nullptr) json->ErrorLine(text);
}

link::Result OpenPort(Session& session, const BatchOptions& options, int portNumber, BatchIo io,
                      JsonEvents* json) {
  if (options.port && !options.simulate && session.machine.portPaths.contains(portNumber)) {
    // A path given outright is no port number's: its failure names the path, not how Com1
    // maps to a device.
    std::error_code error;
    if (!std::filesystem::exists(data::PathFromUtf8(*options.port), error)) {
      SayError(session, io, json, "--port " + *options.port + ": no such device");
      link::Failure missing = link::MakeFailure(link::FailureKind::PortMissing);
      missing.path = *options.port;
      session.lastFailure.Keep(missing);
      return missing;
    }
  }
  const link::Result opened = session.commPort.InitCommPort(static_cast<std::uint8_t>(portNumber));
  if (!opened) {
    std::string text = "cannot open ";
    if (options.port && session.machine.portPaths.contains(portNumber)) {
      text += "--port " + *options.port;
    } else {
      if (options.port) text += "--port " + *options.port + " (";
      text += session.commPort.PathOf(portNumber) + (options.port ? ")" : "");
    }
    SayError(session, io, json, text);
    // The open's own kind: missing, held by another program, or not ready for another reason.
    session.lastFailure.Keep(opened.failure());
    return opened;
  }
  return {};
}

// The buffer: the file, over the fill.
link::Result LoadBuffer(Session& session, const BatchOptions& options, BatchIo io,
                        std::uint8_t background, JsonEvents* json) {
  const Edition& edition = session.edition;
  const LoadOutcome outcome = LoadProgramFile(
      session, *options.load, text::Tr(edition.hexAddressText), background, options.loadOffset);
  if (outcome != LoadOutcome::Loaded) {
    // The window ends quietly on a file it cannot read; a script needs to be told why. What
    // is there but not a file was refused in a box already, and must not be opened here.
    const bool nameTaken =
        data::CharacterCount(*options.load) > 4 && data::FormatByName(*options.load) != nullptr;
    if (outcome == LoadOutcome::NotLoaded && nameTaken &&
        data::InputFileStateOf(*options.load) != data::InputFileState::Special &&
        !Readable(*options.load)) {
      SayError(session, io, json, "cannot read " + *options.load);
    }
    // The window went on to say the file was opened; a run's last line says why it ended.
    if (outcome == LoadOutcome::PartlyLoaded)
      session.view().SetOperationLine(text::Tr(kOpenPartlyText));
    return FailedStep(session);
  }
  // What the load skipped of the file fails the run too (the load kept it as its failure): the
  // buffer is not all the file meant.
  return session.lastFailure.cause();
}

// The buffer: the fill first, as the background the file is loaded over, whatever the order
// of the two options.
int PrepareBuffer(Session& session, const BatchOptions& options, ConsoleView& view, BatchIo io,
                  Steps& steps) {
  JsonEvents* json = view.json;
  std::uint8_t background = 0xFF;
  if (options.fill) {
    const int status =
        steps.Run("fill", [&] { return StepOutcome(session, FillBuffer(session, *options.fill)); });
    if (status != kBatchSucceeded) return status;
    background = data::ParseByteValue(*options.fill).value_or(background);
  }
  if (!options.load) return kBatchSucceeded;
  return steps.Run("load", [&] { return LoadBuffer(session, options, io, background, json); });
}

// The command words in order; the first failure ends the run.
int RunCommands(Session& session, const BatchOptions& options, Steps& steps) {
  for (const BatchCommand& command : options.commands) {
    if (EndedByStop(session)) return Stopped(session);
    const CommandRow* row = BatchWordRow(command.name, session.edition);
    if (row != nullptr && row->writesTheData) steps.ChipHoldsTheBuffer(false);
    const std::string_view step = row != nullptr ? row->stepName : std::string_view(command.name);
    const int status = steps.Run(step, [&] { return RunCommandWord(session, options, command); });
    if (status != kBatchSucceeded) return status;
    if (row != nullptr && ProvesTheChip(session, *row)) steps.ChipHoldsTheBuffer(true);
  }
  return kBatchSucceeded;
}

// The folders --save, --diff and --export-results write in take a new file: found out before
// anything is sent, not after the chip work.
int ProbeOutputs(const Session& session, const BatchOptions& options, BatchIo io) {
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--save", &options.save},
      {"--diff", &options.diff},
      {"--export-results", &options.exportResults},
  };
  for (const auto& [option, path] : outputs) {
    if (!*path) continue;
    if (std::string problem = OutputTargetProblem(option, **path); !problem.empty()) {
      return UsageError(session, options, io, problem);
    }
  }
  return kBatchSucceeded;
}

// The buffer to a file, after the commands.
int SaveBuffer(Session& session, const BatchOptions& options, Steps& steps) {
  if (!options.save) return kBatchSucceeded;
  if (EndedByStop(session)) return Stopped(session);  // the buffer may hold half a read
  return steps.Run("save", [&] {
    return StepOutcome(
        session, SaveProgramFile(session, *options.save, options.saveStart, options.saveLength));
  });
}

// How the run names itself: its program, device, port and image.
RunStart RunStartOf(const Session& session, const BatchOptions& options, int portNumber) {
  RunStart start;
  start.program = session.edition.programName;
  start.version = CORVANE_VERSION;
  const devices::DeviceRecord* device =
      devices::FindDeviceByIndex(session.deviceTable, session.device.SelectedDeviceIndex);
  start.device = device != nullptr ? device->DeviceName : "";
  start.signature = session.device.ExpectedSignature;
  start.port = options.simulate ? std::string("simulated")
               : options.port   ? *options.port
                                : std::to_string(portNumber);
  start.portPath = session.commPort.PathOf(portNumber);
  start.image = options.load;
  start.job = options.job;
  if (options.load) start.imageCrc32 = data::FileCrc32(data::PathFromUtf8(*options.load));
  return start;
}

// Everything after the usage checks: each failure from here on is a step's.
int RunSteps(Session& session, const BatchOptions& options, ConsoleView& view, BatchIo io,
             int portNumber, Steps& steps) {
  // The part --save writes is checked once the device is known: before the chip work, not after.
  if (options.save) {
    const int status = steps.Run("save_check", [&] {
      return StepOutcome(
          session, CheckSavedPart(session, *options.save, options.saveStart, options.saveLength));
    });
    if (status != kBatchSucceeded) return status;
  }
  if (int status = steps.Run("open_port",
                             [&] { return OpenPort(session, options, portNumber, io, view.json); });
      status != kBatchSucceeded) {
    return status;
  }
  if (int status = PrepareBuffer(session, options, view, io, steps); status != kBatchSucceeded) {
    return status;
  }
  const int status =
      io.runInstead ? io.runInstead(session, view) : RunCommands(session, options, steps);
  if (status != kBatchSucceeded) return status;
  return SaveBuffer(session, options, steps);
}

}  // namespace

AutoExecOptions AutoOptionsOf(const BatchOptions& options) {
  AutoExecOptions automatic;
  automatic.AutoReadSignature = !options.noSignature;
  automatic.AutoEraseChip = !options.noErase;
  automatic.AutoCheckBlank = !options.noBlank;
  automatic.AutoProgram = !options.noProgram;
  automatic.AutoVerify = !options.noVerify;
  automatic.AutoLockBits = !options.noLock;
  if (options.lockLevel) {
    if (*options.lockLevel == 0) {
      automatic.AutoLockBits = false;  // the boot loader's "不加密"
    } else {
      automatic.AutoLockLevel = static_cast<std::uint8_t>(*options.lockLevel);
    }
  }
  return automatic;
}

int BatchStatusOf(const link::Failure& failure) {
  if (!failure) return kBatchSucceeded;
  if (failure.kind == link::FailureKind::Stopped) return kBatchStopped;
  return IsStationFault(failure) ? kBatchStationFailed : kBatchFailed;
}

std::string OutputTargetProblem(std::string_view option, const std::string& path) {
  std::error_code ignored;
  const std::filesystem::file_status status =
      std::filesystem::status(data::SaveDestinationOf(path), ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return text::Format(kNotARegularFileText, {option, path});
  }
  const std::error_code error = data::ProbeSaveTarget(path);
  if (!error) return {};
  const std::filesystem::path target = data::SaveDestinationOf(path);
  return text::Format(
      kCannotCreateInText,
      {option, path, target.has_parent_path() ? target.parent_path().string() : std::string("."),
       error.message()});
}

int RefuseUsage(const BatchOptions& options, BatchIo io, std::string_view program,
                const std::string& message) {
  io.err << program << ": " << message << '\n';
  if (options.json) JsonEvents::UsageError(io.out, program, message);
  return kBatchUsageError;
}

int RunBatch(const BatchOptions& options, const Edition& edition, platform::SerialPort& port,
             platform::Timing timing, const platform::SettingsStore& saved,
             platform::Beeper& beeper, BatchIo io) {
  // Read for what the command line leaves out (and the port mapping), never written.
  platform::OverlaySettings settings(&saved);
  ConsoleView view(io.out, io.err, io.progressBar);
  std::unique_ptr<JsonEvents> json;
  if (options.json) {
    json = std::make_unique<JsonEvents>(io.out, timing.clock);
    view.json = json.get();
  }

  std::unique_ptr<platform::TracingPort> tracing;
  platform::SerialPort* line = &port;
  if (options.verbose) {
    tracing = std::make_unique<platform::TracingPort>(port, io.err);
    line = tracing.get();
  }
  platform::StreamLogger log(io.err);
  Session session(edition, Machine{view, *line, timing, settings, beeper, log});
  session.autoExec = AutoOptionsOf(options);
  session.sparseTransfer = options.sparse;  // never the window's saved choice
  const StopRequestLoan stopLoan(io.watchStop, session.stop);

  if (int status = ProbeOutputs(session, options, io); status != kBatchSucceeded) return status;
  // Any failure ends a command between its steps, unlike the window's flows; a signature that
  // does not match ends it too, unless --continue goes on.
  session.rules.endAtFirstFailure = true;
  session.rules.quitAtSignatureMismatch = !options.continueAfterMismatch;
  if (int status = SelectDevice(session, options, settings, view, io); status != kBatchSucceeded) {
    return status;
  }
  const int portNumber = ChoosePort(session, options, settings, io);
  if (portNumber == 0) return kBatchUsageError;

  if (json) json->RunStarted(RunStartOf(session, options, portNumber));
  Steps steps(session, json.get());
  const int status = RunSteps(session, options, view, io, portNumber, steps);
  if (json) json->Finished(io.exitStatus ? io.exitStatus(status) : status);
  return status;
}

}  // namespace corvane::app
