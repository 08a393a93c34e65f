#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/line_queue.h"
#include "emulator/peer.h"

namespace corvane::emulator {

// Faults the boot loader shows on request; all off by default.
struct BootLoaderFaults {
  bool silent = false;          // answers nothing at all, not even the handshake
  bool wrongBaudRate = false;   // answers the handshake "U"s with other characters
  int shortReplyBy = 0;         // leaves this many characters off the end of every record reply
  char refusal = '\0';          // when set, sent in place of every "." acknowledgement
  bool refuseDisplay = false;   // answers every display record "R" in place of its bytes
  std::string noise;            // sent in front of every reply
  int replyDelayMs = 0;         // every reply starts this much later
  int silentAfterRecords = -1;  // answers this many records in all, then none; -1: no limit
  // A disturbed cell: every data record for other addresses leaves this cell holding
  // `disturbedValue`, as a weak cell beside a programmed row would.
  std::optional<std::uint16_t> disturbedCell;
  std::uint8_t disturbedValue = 0x00;
};

struct BootLoaderOptions {
  // A pseudo-terminal has no modem lines: listen for the autobaud "U"s from the start, with no
  // reset, and never run the user program.
  bool syncWithoutLines = false;
  // Characters leave at 115200 baud, 10 bits each, instead of all at once.
  bool paced = false;
  // How long a chip erase takes before it is answered.
  int eraseMs = 9000;
};

// The P89C61X2 boot loader and its board as the boot-loader program drives them: RTS resets
// the chip, DTR held on through the reset starts the boot loader (off: the user program, which
// answers nothing). The boot loader syncs on "U"s, then takes Intel HEX records as commands and
// answers each with its echo, the data asked for, "." and CR LF.
//
// Replies (echo = the record's characters):
//   :0100000307F5 erase          echo "." CR LF                    (after eraseMs)
//   :02000005000kCC signature k  echo two digits "." CR LF         ("15", "C2", "F0")
//   :0200000304...  status byte  echo "." CR LF
//   :0200000305..   lock bit     echo "." CR LF
//   :10AAAA00...    program      echo "." CR LF, "R" when the flash cannot take the bytes
//   :05000004SSSSEEEE01CC blank  after the next "U": echo "." CR LF, "R" when not blank
//   :05000004SSSSEEEE00CC show   after the next "U": echo CR LF "SSSS=" 32 digits CR LF
// A record with a wrong checksum or of an unknown kind is answered echo "X" CR LF. Once lock
// level 2 or 3 is written, displayed bytes read 00 until the next erase.
class BootLoaderEmulator : public Peer {
 public:
  static constexpr std::size_t kFlashSize = 65536;

  enum class State {
    UserProgram,  // after power-up or a reset with DTR off: silent
    InReset,      // RTS on: silent, input lost
    Autobaud,     // boot loader started, waiting for its first "U"
    Command,      // synced: records are taken
  };

  explicit BootLoaderEmulator(BootLoaderOptions options = {});

  void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) override;
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) override;
  std::optional<std::int64_t> NextDueUs() const override;
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                         std::int64_t burstGapUs) const override;
  void SetDtr(bool on, std::int64_t nowUs) override;
  void SetRts(bool on, std::int64_t nowUs) override;
  // The socket holds the microcontroller itself: without it nothing answers, and a new one
  // starts in its own program until it is reset into the boot loader.
  bool ChangeChip(ChipChange change) override;
  bool SocketEmpty() const { return socketEmpty_; }

  BootLoaderFaults faults;

  State state() const { return state_; }
  std::array<std::uint8_t, kFlashSize>& flash() { return flash_; }
  const std::array<std::uint8_t, kFlashSize>& flash() const { return flash_; }
  // Lock levels 1 to 3 written since the last erase, bit k-1 for level k.
  std::uint8_t lockBits() const { return lockBits_; }
  // The status byte; 0xFF after an erase, 00 once written.
  std::uint8_t statusByte() const { return statusByte_; }
  // Every complete record received, in order.
  const std::vector<std::string>& records() const { return records_; }
  int recordsAnswered() const { return recordsAnswered_; }

 private:
  void TakeCharacter(char c, std::int64_t nowUs);
  void TakeRecord(const std::string& record, std::int64_t nowUs);
  // What follows the echo of a record, without the closing CR LF.
  std::string Answer(const std::string& record, std::int64_t& extraDelayUs, bool& waitForRelease);
  // Queues a record's reply with the faults applied.
  void Reply(std::string text, std::int64_t atUs);
  void Queue(const std::string& text, std::int64_t startUs);

  BootLoaderOptions options_;
  State state_ = State::UserProgram;
  bool dtr_ = false;
  std::array<std::uint8_t, kFlashSize> flash_;
  std::uint8_t lockBits_ = 0;
  std::uint8_t statusByte_ = 0xFF;
  std::string record_;     // the record being received
  std::string heldReply_;  // a display or blank-check answer waiting for its "U"
  bool holding_ = false;
  std::vector<std::string> records_;
  int recordsAnswered_ = 0;
  bool socketEmpty_ = false;
  std::optional<std::array<std::uint8_t, kFlashSize>> removedFlash_;
  LineQueue out_;
  std::int64_t lineFreeUnits_ = 0;  // when the last queued character has left, paced
};

}  // namespace corvane::emulator
