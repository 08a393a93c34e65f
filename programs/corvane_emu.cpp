// Serves an emulated KRT520 programmer, or with --isp the P89C61X2 boot loader, on a
// pseudo-terminal, so that the programs can be run end to end without hardware.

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
#include "emulator/pty_server.h"

namespace {

using corvane::emulator::BootLoaderEmulator;
using corvane::emulator::BootLoaderOptions;
using corvane::emulator::Krt520Emulator;
using corvane::emulator::Krt520Knobs;
using corvane::emulator::Peer;
using corvane::emulator::PtyServer;

constexpr const char* kUsage =
    R"(usage: corvane_emu [--isp] [--link PATH] [--pace] [fault flags] [--help]

Serves an emulated KRT520 programmer (or, with --isp, the P89C61X2 boot loader) on a new
pseudo-terminal. Prints the pseudo-terminal's path on the first line of standard output and
serves until SIGINT or SIGTERM. Numbers are decimal or 0x-prefixed hexadecimal.

  --isp                 serve the boot loader instead of the programmer; it syncs on the "U"s
                        alone, since a pseudo-terminal has no DTR and RTS lines
  --link PATH           also make PATH a symbolic link to the pseudo-terminal (a file or link
                        already there is replaced; removed at exit)
  --pace                deliver every byte, both ways, when 115200 baud 8N1 would
  --help                show this text

Programmer faults (without --isp). --fault-command, --fault-block and --fault-count choose which
replies the other faults hit (by default every reply):
  --fault-command CODE  only replies to this command code (for example 0x20 program block)
  --fault-block N       only replies about block N (address / 128) of a block command
  --fault-count N       only the first N matching replies (default: all)
  --error N             answer 'E','R' with error number N; the command is not done
  --silent              answer nothing
  --short-body N        leave the last N bytes off the reply
  --bad-checksum        make the reply's checksum wrong
  --wrong-head          answer 'N','G' in place of 'O','K' or 'E','R'
  --wrong-device-code   put the selected device's code XOR 0xFF into byte 2
  --noise N             send N noise bytes (0xA5) before the reply
  --busy N              send N busy frames ('W','T') before the reply
  --delay MS            start the reply MS milliseconds late
  --erase-busy N        busy frames an erase sends before its reply (default 2)
  --busy-interval MS    time between busy frames, and from the last one to the reply
                        (default 1000)
  --signature XX,XX,XX  the chip in the socket reports this signature (hexadecimal bytes)
  --keep-half-frame     keep the start of a command frame however long the line stays quiet
                        (by default it is dropped after 100 ms), as a programmer without an
                        inter-byte time-out would: a host that stopped mid-frame spoils its
                        next frame

Boot-loader faults (with --isp):
  --silent              answer nothing, not even the handshake
  --wrong-baud          answer the handshake "U"s with other characters
  --short-reply N       leave N characters off the end of every record's reply
  --refusal C           send the character C in place of every "." acknowledgement
  --noise TEXT          send TEXT in front of every reply
  --delay MS            start every reply MS milliseconds late
  --silent-after N      answer N records in all, then nothing
  --erase-ms MS         how long a chip erase takes (default 9000)
)";

PtyServer* servedBy = nullptr;

void OnSignal(int) {
  if (servedBy != nullptr) servedBy->Stop();
}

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

std::optional<std::array<std::uint8_t, 3>> ParseSignature(const std::string& text) {
  std::array<std::uint8_t, 3> bytes{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    if ((i + 1 < bytes.size()) == (comma == std::string::npos)) return std::nullopt;
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    const auto value = ParseNumber("0x" + part);
    if (part.empty() || part.size() > 2 || !value) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(*value);
    start = comma + 1;
  }
  return bytes;
}

struct Options {
  bool isp = false;
  bool help = false;
  std::string linkPath;
  Krt520Knobs programmer;
  BootLoaderOptions bootLoader;
  corvane::emulator::BootLoaderFaults bootLoaderFaults;
};

// Fills `options` from the command line; false with a message for the user on a bad one.
bool ParseArguments(const std::vector<std::string>& arguments, Options& options,
                    std::string& message) {
  options.isp = false;
  for (const auto& argument : arguments) options.isp = options.isp || argument == "--isp";
  options.bootLoader.syncWithoutLines = true;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    auto number = [&](std::int64_t low, std::int64_t high) -> std::optional<std::int64_t> {
      const auto text = value();
      if (!text) {
        message = flag + " needs a value";
        return std::nullopt;
      }
      const auto parsed = ParseNumber(*text);
      if (!parsed || *parsed < low || *parsed > high) {
        message = flag + ": '" + *text + "' is not a number from " + std::to_string(low) + " to " +
                  std::to_string(high);
        return std::nullopt;
      }
      return parsed;
    };
    constexpr std::int64_t kMaxMs = 3600 * 1000;
    Krt520Knobs& knobs = options.programmer;
    auto& faults = options.bootLoaderFaults;

    if (flag == "--isp") continue;
    if (flag == "--help" || flag == "-h") {
      options.help = true;
    } else if (flag == "--link") {
      const auto path = value();
      if (!path || path->empty()) {
        message = "--link needs a path";
        return false;
      }
      options.linkPath = *path;
    } else if (flag == "--pace") {
      knobs.paced = true;
      options.bootLoader.paced = true;
    } else if (flag == "--silent") {
      knobs.silent = true;
      faults.silent = true;
    } else if (flag == "--delay") {
      const auto ms = number(0, kMaxMs);
      if (!ms) return false;
      knobs.replyDelayMs = static_cast<int>(*ms);
      faults.replyDelayMs = static_cast<int>(*ms);
    } else if (flag == "--noise" && options.isp) {
      const auto text = value();
      if (!text) {
        message = "--noise needs a text";
        return false;
      }
      faults.noise = *text;
    } else if (flag == "--wrong-baud" && options.isp) {
      faults.wrongBaudRate = true;
    } else if (flag == "--short-reply" && options.isp) {
      const auto count = number(0, 1000);
      if (!count) return false;
      faults.shortReplyBy = static_cast<int>(*count);
    } else if (flag == "--refusal" && options.isp) {
      const auto text = value();
      if (!text || text->size() != 1) {
        message = "--refusal needs one character";
        return false;
      }
      faults.refusal = (*text)[0];
    } else if (flag == "--silent-after" && options.isp) {
      const auto count = number(0, 1 << 30);
      if (!count) return false;
      faults.silentAfterRecords = static_cast<int>(*count);
    } else if (flag == "--erase-ms" && options.isp) {
      const auto ms = number(0, kMaxMs);
      if (!ms) return false;
      options.bootLoader.eraseMs = static_cast<int>(*ms);
    } else if (flag == "--keep-half-frame" && !options.isp) {
      knobs.keepHalfFrame = true;
    } else if (flag == "--fault-command" && !options.isp) {
      const auto code = number(0, 255);
      if (!code) return false;
      knobs.faultCommand = static_cast<std::uint8_t>(*code);
    } else if (flag == "--fault-block" && !options.isp) {
      const auto block = number(0, (1 << 24) - 1);
      if (!block) return false;
      knobs.faultBlock = static_cast<std::int32_t>(*block);
    } else if (flag == "--fault-count" && !options.isp) {
      const auto count = number(0, 1 << 30);
      if (!count) return false;
      knobs.faultCount = static_cast<int>(*count);
    } else if (flag == "--error" && !options.isp) {
      const auto error = number(0, 255);
      if (!error) return false;
      knobs.errorNumber = static_cast<std::uint8_t>(*error);
    } else if (flag == "--short-body" && !options.isp) {
      const auto count = number(0, 149);
      if (!count) return false;
      knobs.shortBody = static_cast<int>(*count);
    } else if (flag == "--bad-checksum" && !options.isp) {
      knobs.badChecksum = true;
    } else if (flag == "--wrong-head" && !options.isp) {
      knobs.wrongHead = true;
    } else if (flag == "--wrong-device-code" && !options.isp) {
      knobs.wrongDeviceCode = true;
    } else if (flag == "--noise" && !options.isp) {
      const auto count = number(0, 1 << 20);
      if (!count) return false;
      knobs.noiseBytes = static_cast<int>(*count);
    } else if (flag == "--busy" && !options.isp) {
      const auto count = number(0, 1 << 20);
      if (!count) return false;
      knobs.busyFrames = static_cast<int>(*count);
    } else if (flag == "--erase-busy" && !options.isp) {
      const auto count = number(0, 1 << 20);
      if (!count) return false;
      knobs.eraseBusyFrames = static_cast<int>(*count);
    } else if (flag == "--busy-interval" && !options.isp) {
      const auto ms = number(0, kMaxMs);
      if (!ms) return false;
      knobs.busyIntervalMs = static_cast<int>(*ms);
    } else if (flag == "--signature" && !options.isp) {
      const auto text = value();
      const auto signature = text ? ParseSignature(*text) : std::nullopt;
      if (!signature) {
        message = "--signature needs three hexadecimal bytes, for example 1E,21,FF";
        return false;
      }
      knobs.signature = *signature;
    } else {
      message = "unknown option " + flag + (options.isp ? " with --isp" : " without --isp");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string message;
  if (!ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, message)) {
    std::cerr << "corvane_emu: " << message << "\n(corvane_emu --help lists the options)\n";
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }

  std::unique_ptr<Peer> peer;
  if (options.isp) {
    auto bootLoader = std::make_unique<BootLoaderEmulator>(options.bootLoader);
    bootLoader->faults = options.bootLoaderFaults;
    peer = std::move(bootLoader);
  } else {
    peer = std::make_unique<Krt520Emulator>(options.programmer);
  }

  PtyServer server;
  if (!server.Open(options.linkPath, message)) {
    std::cerr << "corvane_emu: " << message << '\n';
    return 1;
  }
  servedBy = &server;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::cout << server.SlavePath() << std::endl;
  const bool served = server.Serve(*peer, message);
  servedBy = nullptr;
  if (!served) {
    std::cerr << "corvane_emu: " << message << '\n';
    return 1;
  }
  return 0;
}
