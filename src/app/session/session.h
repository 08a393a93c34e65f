#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/failure/failure_report.h"
#include "app/session/edition.h"
#include "data/data_buff.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "isp/boot_loader_control.h"
#include "link/comm_port.h"
#include "link/failure.h"
#include "platform/beeper.h"
#include "platform/logger.h"
#include "platform/main_view.h"
#include "platform/port_map.h"
#include "platform/serial_port.h"
#include "platform/serial_port_finder.h"
#include "platform/settings_store.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "protocol/device_protocol.h"

namespace corvane::app {

// What the system information line is built from.
struct SystemInformation {
  std::string SysInfoFileName;
  std::string SysInfoDeviceType;
  std::string SysInfoManufacture;
  std::string SysInfoDeviceName;
  bool AdapterNeeded = false;  // nothing sets it
};

// The automatic sequence's steps and lock level: all on and level 3 at every start, never saved.
struct AutoExecOptions {
  bool AutoReadSignature = true;
  bool AutoEraseChip = true;
  bool AutoCheckBlank = true;
  bool AutoProgram = true;
  bool AutoVerify = true;
  bool AutoLockBits = true;
  std::uint8_t AutoLockLevel = 3;
};

// The machine as the core sees it; each program run hands real or fake ones in.
struct Machine {
  platform::MainView& view;
  platform::SerialPort& port;
  platform::Timing timing;
  platform::SettingsStore& settings;
  platform::Beeper& beeper;
  platform::Logger& log = platform::SilentLogger();
  // The machine's serial devices and their states; none where the run has no real ports.
  platform::SerialPortFinder* portFinder = nullptr;
  // Where CORVANE_COMn is looked up.
  platform::EnvironmentLookup environment = platform::ProcessEnvironment;
  // Port numbers that name a device path given outright (batch mode's --port PATH, a test's
  // pseudo-terminal): looked up before the saved mapping.
  std::map<int, std::string> portPaths = {};
};

// How a command goes on past what it meets: the window's way, unless batch mode, the only writer,
// sets its own before its first word.
struct RunRules {
  // A command ends at the first failure found (lastFailure), before its next step, where the
  // window's flows go on.
  bool endAtFirstFailure = false;
  // The answer to the question whether to quit on a signature that does not match (--continue
  // answers no); the window asks the user when it is empty.
  std::optional<bool> quitAtSignatureMismatch = std::nullopt;
};

// All program state of one run: created once, passed by reference, never global.
class Session {
 public:
  Session(const Edition& edition, Machine machine);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Edition& edition;
  Machine machine;
  devices::DeviceTable deviceTable;
  devices::CurrentDevice device;
  data::DataBuff buffer;
  SystemInformation sysInfo;
  AutoExecOptions autoExec;
  // Program and verify send only the blocks that hold data and prove the rest blank; off by
  // default, remembered by the window, given by --sparse in batch mode.
  bool sparseTransfer = false;
  // How the link and the protocols tell the user what they do and what went wrong; it keeps the
  // first failure of each command in lastFailure.
  ViewReporter reporter;
  link::CommPort commPort;
  // The port number the user chose: read at start-up, set by the port options. It is what
  // shut-down saves; while it has failed to open, a device command tries it again first.
  std::uint8_t chosenCommPort = 0;
  bool chosenPortFailed = false;
  // The user chose a device in this run: only then is the index the programs share written.
  bool deviceChosen = false;
  // The edition's protocol family over commPort; set by the link and protocol layers.
  std::unique_ptr<protocol::DeviceProtocol> protocol;

  // Boot-loader program only: the chip's reset and handshake, owned by `protocol`.
  isp::BootLoaderControl* bootLoader = nullptr;
  RunRules rules;
  // What this run has proved of the chip: erased, then found blank over the whole device, with
  // nothing programmed since. One batch run; one command of the window.
  enum class ChipBlankness { Unknown, Erased, ProvenBlank };
  ChipBlankness chipBlankness = ChipBlankness::Unknown;
  // The last program went onto a chip this run had erased and found blank: a 1 read as 0 then
  // is no old data left behind.
  bool programmedOntoProvenBlank = false;

  // The signature the chip in the socket reported last ("1E 51 FF"); empty until one is read.
  // What a chip's record says it was.
  std::string chipSignature;

  // The failure that ended the last command, as a value: the first one found while it ran;
  // none after a command that did what it said. Execute, and batch mode before each step, clear
  // it as a command starts; the reporter and the commands keep what they find (Keep, Passed).
  FailureRecord lastFailure;

  // Told as each step inside a command or a production chip starts (its command word: "erase",
  // "blank", ...) and ends (whether it did what it said): an automatic sequence's steps, a job's
  // steps for each chip. Batch mode's --json reports them as steps of their own.
  std::function<void(std::string_view step)> innerStepStarted;
  std::function<void(bool done)> innerStepEnded;

  // True while a command runs; a second command is refused until it ends. Set and cleared by
  // RunningCommand alone.
  bool commandRunning = false;
  // Asks the running command to end at its next frame or record boundary.
  platform::StopRequest stop;

  platform::MainView& view() { return machine.view; }
};

// Holds the session's one command slot for as long as it lives: the waits pump events, so a
// click may arrive while a command runs, and the link's buffers serve one exchange at a time.
class RunningCommand {
 public:
  explicit RunningCommand(Session& session) : session_(session), held_(!session.commandRunning) {
    session_.commandRunning = true;
  }
  ~RunningCommand() {
    if (held_) session_.commandRunning = false;
  }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
  // False while another command held the slot: nothing may run.
  explicit operator bool() const { return held_; }

 private:
  Session& session_;
  bool held_;
};

// The device label's caption: the device set up last, "AT89SXX" until one is.
std::string DeviceLabel(const Session& session);

// For the test suite only: the environment may shorten two of the link's waits, so that a run
// over a pseudo-terminal shows a time-out or the erase pause without sitting out the real one.
inline constexpr const char* kTestReplyWaitVariable = "CORVANE_TEST_REPLY_WAIT_MS";
inline constexpr const char* kTestErasePauseVariable = "CORVANE_TEST_ERASE_PAUSE_MS";
// `ms`, or the variable's whole number of milliseconds where it is shorter: a value that is
// not a number, below 1 or not shorter never changes a wait.
int TestShortenedWaitMs(const platform::EnvironmentLookup& environment, const char* variable,
                        int ms);

// Forgets that the programmer (or boot loader) knows the device: set-up and chip resets.
void ForgetDeviceSync(Session& session);
// After the port is opened again the programmer may have lost power: it must be told the
// device, and the device's signature checked, before the next command.
void ForgetInsertedDevice(Session& session);

}  // namespace corvane::app
