// Serves an emulated KRT520 programmer, or with --isp the P89C61X2 boot loader, on a
// pseudo-terminal, so that the programs can be run end to end without hardware.

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/boot_loader_emulator.h"
#include "emulator/krt520_emulator.h"
#include "emulator/socket_control.h"
#include "pty/pty_server.h"

namespace {

using corvane::emulator::BootLoaderEmulator;
using corvane::emulator::BootLoaderOptions;
using corvane::emulator::Krt520Emulator;
using corvane::emulator::Krt520Knobs;
using corvane::emulator::Peer;
using corvane::emulator::PtyServer;

// The signal handler reaches the server through this pointer. main sets it just before installing
// the handlers and clears it once Serve returns.
PtyServer* servedBy = nullptr;

void OnSignal(int) {
  if (servedBy != nullptr) servedBy->Stop();
}

// A "0x" or "0X" prefix switches to base 16, and every remaining character must be used. For
// example, "0x1F" reads "1F" in base 16 as 31, with 2 characters used. "0x" alone is too short to
// count as hex, and its base-10 reading stops at the "x", so it is refused. Out-of-range or
// digit-less text makes stoll throw, which is caught and turned into no value.
std::optional<std::int64_t> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  try {
    std::size_t used = 0;
    const long long value = std::stoll(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    if (used != (hex ? text.size() - 2 : text.size())) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Reads exactly three comma-separated parts of one or two hex digits each, so "1E,21,FF" gives
// three bytes while "1E,21" and "1E,21,FF,00" are refused.
std::optional<std::array<std::uint8_t, 3>> ParseSignature(const std::string& text) {
  std::array<std::uint8_t, 3> bytes{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    // The first two parts must be followed by a comma and the third must not be. A missing or
    // extra comma returns before substr could start past the end of the text.
    if ((i + 1 < bytes.size()) == (comma == std::string::npos)) return std::nullopt;
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    // The "0x" prefix makes ParseNumber read the part as hexadecimal; the size limit keeps the
    // value within a byte.
    const auto value = ParseNumber("0x" + part);
    if (part.empty() || part.size() > 2 || !value) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(*value);
    start = comma + 1;
  }
  return bytes;
}

// ParseArguments fills this. isp decides which emulator main builds and which rows of kOptions are
// accepted, and each emulator reads only its own knobs or fault sets.
struct Options {
  bool isp = false;
  bool help = false;
  bool version = false;
  std::string linkPath;
  std::string socketControl;  // a FIFO of chip changes
  bool emptySocket = false;   // start with no chip in the socket
  int latencyMs = 0;          // a USB serial adapter's latency timer; 0: none
  Krt520Knobs programmer;
  BootLoaderOptions bootLoader;
  corvane::emulator::BootLoaderFaults bootLoaderFaults;
};

// One hour is the upper bound of every millisecond option.
constexpr std::int64_t kMaxMs = 3600 * 1000;

// Reads `text` as a number from `low` to `high` into `into`; the user's message otherwise.
template <typename T>
std::string Number(const std::string& flag, const std::string& text, std::int64_t low,
                   std::int64_t high, T& into) {
  // The value is cast only after the range check, so T must be able to hold every value from low
  // to high.
  if (text.empty()) return flag + " needs a value";
  const auto parsed = ParseNumber(text);
  if (!parsed || *parsed < low || *parsed > high) {
    return flag + ": '" + text + "' is not a number from " + std::to_string(low) + " to " +
           std::to_string(high);
  }
  into = static_cast<T>(*parsed);
  return {};
}

// Which emulator an option belongs to.
enum class Serves { Both, Programmer, BootLoader };

// One option of the command line; the table drives parsing, --help and the list of names.
struct OptionRow {
  // The same name may occur in two rows with different serves, as with --silent, --noise and
  // --delay; FindOption picks the row by mode.
  const char* name;
  const char* argument;  // its placeholder in the help; empty for a flag
  const char* help;
  Serves serves;
  // Stores the option; the user's message when the argument does not do.
  std::string (*apply)(Options& options, const std::string& flag, const std::string& value);
};

// Within each group, the order of the rows is the order of the help text. A row with empty help,
// such as -h, is accepted but not listed.
const OptionRow kOptions[] = {
    {"--isp", "",
     "serve the boot loader instead of the programmer; it syncs on the \"U\"s\n"
     "alone, since a pseudo-terminal has no DTR and RTS lines",
     Serves::Both, [](Options&, const std::string&, const std::string&) { return std::string(); }},
    {"--link", "PATH",
     "also make PATH a symbolic link to the pseudo-terminal (a file or link\n"
     "already there is replaced; removed at exit)",
     Serves::Both,
     [](Options& o, const std::string& flag, const std::string& v) {
       if (v.empty()) return flag + " needs a path";
       o.linkPath = v;
       return std::string();
     }},
    {"--pace", "", "deliver every byte, both ways, when 115200 baud 8N1 would", Serves::Both,
     [](Options& o, const std::string&, const std::string&) {
       // Both option sets are marked, and only the one belonging to the emulator main builds is
       // used.
       o.programmer.paced = true;
       o.bootLoader.paced = true;
       return std::string();
     }},
    {"--latency", "MS",
     "hand reply bytes on in bursts every MS milliseconds, as a USB serial\n"
     "adapter's latency timer does (default 0: none)",
     Serves::Both,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1000, o.latencyMs);
     }},
    {"--socket-control", "FIFO",
     "read chip changes from FIFO (made when missing), one a line: remove,\n"
     "insert (a new blank chip), insert-programmed (the chip last removed);\n"
     "each change carried out is said on standard output",
     Serves::Both,
     [](Options& o, const std::string& flag, const std::string& v) {
       if (v.empty()) return flag + " needs a path";
       o.socketControl = v;
       return std::string();
     }},
    {"--empty-socket", "", "start with no chip in the socket", Serves::Both,
     [](Options& o, const std::string&, const std::string&) {
       o.emptySocket = true;
       return std::string();
     }},
    {"--empty-reads", "XX", "what each signature byte of an empty socket reads (default FF)",
     Serves::Programmer,
     [](Options& o, const std::string& flag, const std::string& v) {
       // An empty value is refused in its own words; a value longer than two digits is refused so
       // the byte cannot overflow.
       const auto value = ParseNumber("0x" + v);
       if (v.empty() || v.size() > 2 || !value) return flag + " needs a hexadecimal byte";
       o.programmer.emptySignatureByte = static_cast<std::uint8_t>(*value);
       return std::string();
     }},
    {"--help", "", "show this text", Serves::Both,
     [](Options& o, const std::string&, const std::string&) {
       o.help = true;
       return std::string();
     }},
    {"-h", "", "", Serves::Both,
     [](Options& o, const std::string&, const std::string&) {
       o.help = true;
       return std::string();
     }},
    {"--version", "", "show the version", Serves::Both,
     [](Options& o, const std::string&, const std::string&) {
       o.version = true;
       return std::string();
     }},
    {"--fault-command", "CODE",
     "only replies to this command code (for example 0x20 program block)", Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 255, o.programmer.faultCommand);
     }},
    {"--fault-block", "N", "only replies about block N (address / 128) of a block command",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       // Block numbers run up to 2^24 - 1, which is 16777215.
       return Number(f, v, 0, (1 << 24) - 1, o.programmer.faultBlock);
     }},
    {"--fault-count", "N", "only the first N matching replies (default: all)", Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1 << 30, o.programmer.faultCount);
     }},
    {"--fault-skip", "N",
     "leave the first N matching replies alone (the Nth reply: --fault-skip\n"
     "N-1 --fault-count 1)",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1 << 30, o.programmer.faultSkip);
     }},
    {"--error", "N", "answer 'E','R' with error number N; the command is not done",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 255, o.programmer.errorNumber);
     }},
    {"--silent", "", "answer nothing", Serves::Programmer,
     [](Options& o, const std::string&, const std::string&) {
       o.programmer.silent = true;
       return std::string();
     }},
    {"--short-body", "N", "leave the last N bytes off the reply", Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 149, o.programmer.shortBody);
     }},
    {"--bad-checksum", "", "make the reply's checksum wrong", Serves::Programmer,
     [](Options& o, const std::string&, const std::string&) {
       o.programmer.badChecksum = true;
       return std::string();
     }},
    {"--wrong-head", "", "answer 'N','G' in place of 'O','K' or 'E','R'", Serves::Programmer,
     [](Options& o, const std::string&, const std::string&) {
       o.programmer.wrongHead = true;
       return std::string();
     }},
    {"--wrong-device-code", "", "put the selected device's code XOR 0xFF into byte 2",
     Serves::Programmer,
     [](Options& o, const std::string&, const std::string&) {
       o.programmer.wrongDeviceCode = true;
       return std::string();
     }},
    {"--noise", "N", "send N noise bytes (0xA5) before the reply", Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1 << 20, o.programmer.noiseBytes);
     }},
    {"--busy", "N", "send N busy frames ('W','T') before the reply", Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1 << 20, o.programmer.busyFrames);
     }},
    {"--busy-for", "MS",
     "send busy frames (one --busy-interval apart) for MS milliseconds\n"
     "before the reply",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, kMaxMs, o.programmer.busyForMs);
     }},
    {"--repeat", "MS",
     "send the reply a second time MS milliseconds after it (an echo); later\n"
     "replies queue behind the twin",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       // The value goes through a local int and is stored only when it parses, so a bad value
       // leaves repeatAfterMs as it was.
       int ms = 0;
       std::string fault = Number(f, v, 0, kMaxMs, ms);
       if (fault.empty()) o.programmer.repeatAfterMs = ms;
       return fault;
     }},
    {"--delay", "MS", "start the reply MS milliseconds late", Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, kMaxMs, o.programmer.replyDelayMs);
     }},
    {"--late-reply", "MS",
     "start the reply MS milliseconds late, and answer whatever comes\n"
     "meanwhile (a resend request too) only after it: a reply later than\n"
     "the front end's wait is then followed by a second one",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, kMaxMs, o.programmer.lateReplyMs);
     }},
    {"--erase-busy", "N", "busy frames an erase sends before its reply (default 2)",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1 << 20, o.programmer.eraseBusyFrames);
     }},
    {"--busy-interval", "MS",
     "time between busy frames, and from the last one to the reply\n"
     "(default 1000)",
     Serves::Programmer,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, kMaxMs, o.programmer.busyIntervalMs);
     }},
    {"--disturb-cell", "ADDR",
     "a disturbed cell: programming any other block (or record) leaves the\n"
     "cell at ADDR holding the --disturb-value (programmer or boot loader)",
     Serves::Both,
     [](Options& o, const std::string& f, const std::string& v) {
       std::uint32_t address = 0;
       // The range depends on o.isp, which ParseArguments sets before any apply runs: up to 0xFFFF
       // for the boot loader, 2^24 - 1 for the programmer. Both fault sets get the address, and
       // the boot loader's gets only its low 16 bits.
       std::string fault = Number(f, v, 0, o.isp ? 0xFFFF : (1 << 24) - 1, address);
       if (!fault.empty()) return fault;
       o.programmer.disturbedCell = address;
       o.bootLoaderFaults.disturbedCell = static_cast<std::uint16_t>(address & 0xFFFF);
       return std::string();
     }},
    {"--disturb-value", "V", "what the disturbed cell then holds (default 0x00)", Serves::Both,
     [](Options& o, const std::string& f, const std::string& v) {
       std::uint8_t value = 0;
       std::string fault = Number(f, v, 0, 255, value);
       if (!fault.empty()) return fault;
       o.programmer.disturbedValue = value;
       o.bootLoaderFaults.disturbedValue = value;
       return std::string();
     }},
    {"--keep-half-frame", "",
     "keep the start of a command frame however long the line stays quiet\n"
     "(by default it is dropped after 100 ms), as a programmer without an\n"
     "inter-byte time-out would: a host that stopped mid-frame spoils its\n"
     "next frame",
     Serves::Programmer,
     [](Options& o, const std::string&, const std::string&) {
       o.programmer.keepHalfFrame = true;
       return std::string();
     }},
    {"--signature", "XX,XX,XX", "the chip in the socket reports this signature (hexadecimal bytes)",
     Serves::Programmer,
     [](Options& o, const std::string&, const std::string& v) {
       const auto signature = ParseSignature(v);
       if (!signature) {
         return std::string("--signature needs three hexadecimal bytes, for example 1E,21,FF");
       }
       o.programmer.signature = *signature;
       return std::string();
     }},
    {"--silent", "", "answer nothing, not even the handshake", Serves::BootLoader,
     [](Options& o, const std::string&, const std::string&) {
       o.bootLoaderFaults.silent = true;
       return std::string();
     }},
    {"--wrong-baud", "", "answer the handshake \"U\"s with other characters", Serves::BootLoader,
     [](Options& o, const std::string&, const std::string&) {
       o.bootLoaderFaults.wrongBaudRate = true;
       return std::string();
     }},
    {"--short-reply", "N", "leave N characters off the end of every record's reply",
     Serves::BootLoader,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1000, o.bootLoaderFaults.shortReplyBy);
     }},
    {"--refusal", "C", "send the character C in place of every \".\" acknowledgement",
     Serves::BootLoader,
     [](Options& o, const std::string& f, const std::string& v) {
       // Exactly one character is taken; an empty or longer value is refused.
       if (v.size() != 1) return f + " needs one character";
       o.bootLoaderFaults.refusal = v[0];
       return std::string();
     }},
    {"--refuse-display", "",
     "answer every display record (read, verify) \"R\" in place of its bytes", Serves::BootLoader,
     [](Options& o, const std::string&, const std::string&) {
       o.bootLoaderFaults.refuseDisplay = true;
       return std::string();
     }},
    {"--noise", "TEXT", "send TEXT in front of every reply", Serves::BootLoader,
     [](Options& o, const std::string& f, const std::string& v) {
       if (v.empty()) return f + " needs a text";
       o.bootLoaderFaults.noise = v;
       return std::string();
     }},
    {"--delay", "MS", "start every reply MS milliseconds late", Serves::BootLoader,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, kMaxMs, o.bootLoaderFaults.replyDelayMs);
     }},
    {"--silent-after", "N", "answer N records in all, then nothing", Serves::BootLoader,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, 1 << 30, o.bootLoaderFaults.silentAfterRecords);
     }},
    {"--erase-ms", "MS", "how long a chip erase takes (default 9000)", Serves::BootLoader,
     [](Options& o, const std::string& f, const std::string& v) {
       return Number(f, v, 0, kMaxMs, o.bootLoader.eraseMs);
     }},
};

// Returns the first row with this name that serves both emulators or the current one. Without
// --isp, --silent therefore finds the programmer row, and with --isp the boot-loader row. A name
// known only to the other emulator gives null.
const OptionRow* FindOption(const std::string& name, bool isp) {
  for (const OptionRow& option : kOptions) {
    if (name != option.name) continue;
    if (option.serves == Serves::Both ||
        option.serves == (isp ? Serves::BootLoader : Serves::Programmer)) {
      return &option;
    }
  }
  return nullptr;
}

// Lists the rows of exactly one group. Each head is padded with blanks to 24 columns, always with
// at least one blank after it; "  --link PATH" has 13 characters and gets 11 blanks.
void AppendOptions(std::string& text, Serves serves) {
  for (const OptionRow& option : kOptions) {
    if (option.serves != serves || *option.help == '\0') continue;
    std::string head = std::string("  ") + option.name;
    if (*option.argument != '\0') head += std::string(" ") + option.argument;
    head.resize(std::max<std::size_t>(head.size() + 1, 24), ' ');
    // Continuation lines of the help line up under its first line.
    std::string help = option.help;
    // Each newline in the help gets 24 blanks after it. The search goes on from the first inserted
    // blank, and blanks hold no newline, so each original newline is handled once.
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      help.insert(at + 1, std::string(24, ' '));
    }
    text += head + help + "\n";
  }
}

// The text has three parts: the options shared by both emulators, then the programmer faults, then
// the boot-loader faults.
std::string Usage() {
  std::string text =
      "usage: corvane_emu [--isp] [--link PATH] [--pace] [fault flags] [--help] [--version]\n\n"
      "Serves an emulated KRT520 programmer (or, with --isp, the P89C61X2 boot loader) on a new\n"
      "pseudo-terminal. Prints the pseudo-terminal's path on the first line of standard output "
      "and\nserves until SIGINT or SIGTERM. Numbers are decimal or 0x-prefixed hexadecimal.\n\n";
  AppendOptions(text, Serves::Both);
  text +=
      "\nProgrammer faults (without --isp). --fault-command, --fault-block, --fault-skip and\n"
      "--fault-count choose which replies the other faults hit (by default every reply):\n";
  AppendOptions(text, Serves::Programmer);
  text += "\nBoot-loader faults (with --isp):\n";
  AppendOptions(text, Serves::BootLoader);
  return text;
}

// Fills `options` from the command line; false with a message for the user on a bad one.
bool ParseArguments(const std::vector<std::string>& arguments, Options& options,
                    std::string& message) {
  options.isp = false;
  // A first pass looks for --isp anywhere, so options given before it are still looked up in
  // boot-loader mode and --disturb-cell checks the right range.
  for (const auto& argument : arguments) options.isp = options.isp || argument == "--isp";
  // Syncing without lines is always set, since per the --isp help a pseudo-terminal has no DTR and
  // RTS lines.
  options.bootLoader.syncWithoutLines = true;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    const OptionRow* option = FindOption(flag, options.isp);
    if (option == nullptr) {
      message = "unknown option " + flag + (options.isp ? " with --isp" : " without --isp");
      return false;
    }
    // A missing value reads as an empty one, which each option refuses in its own words.
    std::string value;
    // Whatever argument follows becomes the value, even one starting with "--": "--link --pace"
    // sets the path "--pace".
    if (*option->argument != '\0' && i + 1 < arguments.size()) value = arguments[++i];
    message = option->apply(options, flag, value);
    if (!message.empty()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string message;
  if (!ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, message)) {
    std::cerr << "corvane_emu: " << message << "\n(corvane_emu --help lists the options)\n";
    // Exit code 2 marks a bad command line, and 1 a failure while setting up or serving.
    return 2;
  }
  // Help wins over version when both are given, and neither opens a pseudo-terminal.
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (options.version) {
    std::cout << "corvane_emu " << CORVANE_VERSION << '\n';
    return 0;
  }

  std::unique_ptr<Peer> peer;
  if (options.isp) {
    // The boot-loader faults are assigned after construction, while the programmer's knobs, faults
    // included, go in through its constructor.
    auto bootLoader = std::make_unique<BootLoaderEmulator>(options.bootLoader);
    bootLoader->faults = options.bootLoaderFaults;
    peer = std::move(bootLoader);
  } else {
    peer = std::make_unique<Krt520Emulator>(options.programmer);
  }

  // An empty socket is made by removing the chip before serving begins, just as a FIFO "remove"
  // line would.
  if (options.emptySocket) peer->ChangeChip(corvane::emulator::ChipChange::Remove);
  // The FIFO is there before the link: whoever waits for the link may write at once.
  corvane::emulator::SocketControl socketControl;
  if (!options.socketControl.empty() && !socketControl.Open(options.socketControl, message)) {
    std::cerr << "corvane_emu: --socket-control " << message << '\n';
    return 1;
  }
  PtyServer server;
  // The latency timer is set before Open, ahead of any traffic.
  server.SetLatencyTimerMs(options.latencyMs);
  if (!server.Open(options.linkPath, message)) {
    std::cerr << "corvane_emu: " << message << '\n';
    return 1;
  }
  if (!options.socketControl.empty()) {
    // Chip changes arrive while serving. Each line said is flushed with endl, so whoever reads
    // standard output sees it at once.
    server.Watch(socketControl.Descriptor(), [&socketControl, &peer] {
      socketControl.Apply(*peer, [](const std::string& said) { std::cout << said << std::endl; });
    });
  }
  servedBy = &server;
  // The handlers are installed only after servedBy is set, so a signal always finds the server to
  // stop. The empty mask and zeroed flags block nothing extra while the handler runs.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // The path goes on the first line and is flushed, so whoever waits for it can open the
  // pseudo-terminal before Serve blocks.
  std::cout << server.SlavePath() << std::endl;
  const bool served = server.Serve(*peer, message);
  // Cleared once Serve returns, so a later signal no longer reaches the server.
  servedBy = nullptr;
  if (!served) {
    std::cerr << "corvane_emu: " << message << '\n';
    return 1;
  }
  return 0;
}
