/*
 * Emulates the boot loader's side of the line. Incoming characters pass one at a time through a
 * state machine: it ignores input until the reset lines or a chip change put it in Autobaud,
 * answers the first "U", then gathers records that open with ":". Each complete record is logged
 * and answered by Answer, which works against a 64 KB flash image, the lock bits and the status
 * byte. The echo and the result go through Reply, which applies the requested faults, and then
 * through Queue, which stamps each character with the time it leaves. Display and blank-check
 * answers are held back until the next "U".
 */
#include "emulator/boot_loader_emulator.h"

#include <algorithm>

#include "devices/catalogue.h"

namespace corvane::emulator {

namespace {

constexpr std::int64_t kUsPerMs = 1000;
// Time on the paced line in 1/72000000 s, so that both a microsecond (72 of them) and one
// character, ten bits at 115200 bit/s (6250), are whole.
constexpr std::int64_t kUnitsPerUs = 72;
constexpr std::int64_t kUnitsPerCharacter = 6250;

// Function numbers, carried in the first payload byte of a type 03 record.
constexpr std::uint8_t kEraseFunction = 0x07;
constexpr std::uint8_t kStatusFunction = 0x04;
constexpr std::uint8_t kLockFunction = 0x05;
// The last payload byte of a type 04 record: 00 shows the range, 01 checks whether it is blank.
constexpr std::uint8_t kDisplay = 0x00;
constexpr std::uint8_t kBlankCheck = 0x01;
// Lock levels 2 and 3 keep the code from being read back.
constexpr std::uint8_t kReadProtectingLocks = 0b110;

constexpr const char* kLineEnd = "\r\n";
constexpr char kRejected = 'X';  // a record it cannot take
constexpr char kFailed = 'R';    // a record it took but could not carry out
constexpr char kWrongBaudAnswer = '~';

// Upper-case digits only, as the records are written; -1 otherwise.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ByteAt(const std::string& text, std::size_t offset) {
  // Both digits must lie inside the text; a lone trailing digit gives -1.
  if (offset + 2 > text.size()) return -1;
  const int high = DigitValue(text[offset]);
  const int low = DigitValue(text[offset + 1]);
  // For example, "1E" gives 1*16+14 = 30.
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void AppendHex(std::string& out, unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // Writes the low `digits` nibbles, most significant first: 0x1E with two digits gives "1E", and
  // with four gives "001E".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out.push_back(kDigits[(value >> shift) & 15]);
}

// The bytes of a record after the colon, checksum included; empty when malformed.
std::vector<std::uint8_t> RecordBytes(const std::string& record) {
  std::vector<std::uint8_t> bytes;
  // Reading starts past the colon, two characters at a time. An odd number of digits leaves a
  // single one at the end, which ByteAt rejects, so the record comes back empty.
  for (std::size_t offset = 1; offset < record.size(); offset += 2) {
    const int value = ByteAt(record, offset);
    if (value < 0) return {};
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // Five bytes is the fewest a record holds: count, two address bytes, type and checksum. All
  // bytes, checksum included, must sum to 0 modulo 256.
  if (bytes.size() < 5 || sum % 256 != 0) return {};
  return bytes;
}

}  // namespace

BootLoaderEmulator::BootLoaderEmulator(BootLoaderOptions options) : options_(options) {
  flash_.fill(0xFF);
  // Without modem lines, the emulator starts out listening for the handshake.
  if (options_.syncWithoutLines) state_ = State::Autobaud;
}

void BootLoaderEmulator::SetDtr(bool on, std::int64_t) {
  if (options_.syncWithoutLines) return;
  // DTR only matters at the moment RTS is released.
  dtr_ = on;
}

void BootLoaderEmulator::SetRts(bool on, std::int64_t) {
  if (options_.syncWithoutLines) return;
  // Raising RTS resets the chip: any half-received record, held reply and unsent output are lost.
  // Releasing RTS starts the boot loader only if DTR is on at that moment; a release outside
  // InReset changes nothing.
  if (on) {
    state_ = State::InReset;
    record_.clear();
    holding_ = false;
    out_.Clear();
  } else if (state_ == State::InReset) {
    state_ = dtr_ ? State::Autobaud : State::UserProgram;
  }
}

bool BootLoaderEmulator::ChangeChip(ChipChange change) {
  if (change == ChipChange::Remove) {
    // The image is saved only when a chip was present, so a later InsertProgrammed gets back the
    // last chip that was removed.
    if (!socketEmpty_) removedFlash_ = flash_;
    socketEmpty_ = true;
  } else {
    if (change == ChipChange::InsertProgrammed && removedFlash_) {
      flash_ = *removedFlash_;
    } else if (change == ChipChange::InsertProgrammed) {
      // With nothing removed yet, the programmed chip holds a pattern that depends on each cell's
      // address.
      for (std::size_t i = 0; i < flash_.size(); ++i) {
        flash_[i] = static_cast<std::uint8_t>(i * 7 + 1);
      }
    } else {
      flash_.fill(0xFF);
    }
    // Every insert clears the lock bits, a restored image included. A blank Insert starts the
    // status byte at 0xFF; a programmed one reads 00.
    lockBits_ = 0;
    statusByte_ = change == ChipChange::Insert ? 0xFF : 0x00;
    socketEmpty_ = false;
  }
  // Any chip change goes back to the user program, or straight to Autobaud without modem lines.
  state_ = options_.syncWithoutLines ? State::Autobaud : State::UserProgram;
  record_.clear();
  holding_ = false;
  out_.Clear();
  return true;
}

void BootLoaderEmulator::Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) {
  // With the silent fault or an empty socket, every byte is dropped, the handshake included.
  if (faults.silent || socketEmpty_) return;
  for (std::uint8_t byte : bytes) TakeCharacter(static_cast<char>(byte), nowUs);
}

void BootLoaderEmulator::TakeCharacter(char c, std::int64_t nowUs) {
  // Echoes and the handshake answer start replyDelayMs late; Reply adds its own delay separately.
  const std::int64_t replyAt = nowUs + faults.replyDelayMs * kUsPerMs;
  switch (state_) {
    case State::UserProgram:
    case State::InReset:
      return;
    case State::Autobaud:
      // The first "U" sets the baud rate; at a rate it cannot match it answers garbage.
      if (c != 'U') return;
      if (faults.wrongBaudRate) {
        Queue(std::string(1, kWrongBaudAnswer), replyAt);
        return;
      }
      // After the first "U", every byte counts as command input.
      state_ = State::Command;
      // The noise fault goes in front of the answering "U".
      Queue(faults.noise + "U", replyAt);
      return;
    case State::Command:
      break;
  }

  if (!record_.empty()) {
    record_.push_back(c);
    // The frame length is known once the colon and both count digits are in, which is three
    // characters.
    if (record_.size() < 3) return;
    const int count = ByteAt(record_, 1);
    // A count that is not two hex digits cannot be framed. The three characters are logged and
    // rejected at once, bypassing TakeRecord, so they do not count toward silentAfterRecords.
    if (count < 0) {
      std::string broken;
      broken.swap(record_);
      records_.push_back(broken);
      Reply(broken + kRejected + kLineEnd, nowUs);
      return;
    }
    // A record has a colon, 2 count digits, 4 address digits, 2 type digits, 2*count data digits
    // and 2 checksum digits, which is 11 + 2*count characters. A count of 0x10 makes 43.
    if (record_.size() == 11 + 2 * static_cast<std::size_t>(count)) {
      std::string complete;
      complete.swap(record_);
      TakeRecord(complete, nowUs);
    }
    return;
  }
  // A colon outside a record starts a new one and drops any held reply whose "U" never came.
  if (c == ':') {
    record_ = ":";
    holding_ = false;
    return;
  }
  // The "U" that follows a display or blank check releases the held answer, timed from now.
  if (c == 'U' && holding_) {
    holding_ = false;
    Reply(heldReply_, nowUs);
    return;
  }
  // Any other character outside a record is echoed on its own.
  Queue(std::string(1, c), replyAt);
}

void BootLoaderEmulator::TakeRecord(const std::string& record, std::int64_t nowUs) {
  records_.push_back(record);
  // Once silentAfterRecords records have been answered, later ones are logged but get no reply.
  // With 2, the third record onward is silent.
  if (faults.silentAfterRecords >= 0 && recordsAnswered_ >= faults.silentAfterRecords) return;
  ++recordsAnswered_;

  std::int64_t extraDelayUs = 0;
  bool waitForRelease = false;
  std::string result;
  // A refusal replaces the whole answer, so the record is not carried out and the flash stays
  // unchanged.
  if (faults.refusal != '\0') {
    result = std::string(1, faults.refusal);
  } else {
    result = Answer(record, extraDelayUs, waitForRelease);
  }
  std::string text = record + result + kLineEnd;
  // A held answer goes through Reply only when its "U" arrives, so its delay and its faults start
  // from then.
  if (waitForRelease) {
    heldReply_ = std::move(text);
    holding_ = true;
    return;
  }
  Reply(std::move(text), nowUs + extraDelayUs);
}

std::string BootLoaderEmulator::Answer(const std::string& record, std::int64_t& extraDelayUs,
                                       bool& waitForRelease) {
  const std::vector<std::uint8_t> bytes = RecordBytes(record);
  if (bytes.empty()) return std::string(1, kRejected);
  // After RecordBytes, the layout is count, address high, address low, type, then count payload
  // bytes and the checksum.
  const std::size_t count = bytes[0];
  const unsigned address = bytes[1] * 256u + bytes[2];
  const std::uint8_t type = bytes[3];
  const std::uint8_t* payload = bytes.data() + 4;

  switch (type) {
    case 0x00: {  // program data
      bool taken = true;
      for (std::size_t k = 0; k < count; ++k) {
        // Addresses wrap at 64 KB: 16 bytes written at FFF8 continue at 0000.
        std::uint8_t& cell = flash_[(address + k) & 0xFFFFu];
        cell &= payload[k];  // flash only clears bits; an erase sets them
        // A record is taken only if every cell ends equal to its byte, which means no bit had to
        // go from 0 to 1.
        if (cell != payload[k]) taken = false;
      }
      // The wrapped difference is below count only inside the record's range. For a record of 16
      // bytes at 0100, cell 0105 gives 5 and is left alone, while cell 0200 gives 0x100 and is
      // disturbed. This happens after the check, so it does not change the answer.
      if (const auto disturbed = faults.disturbedCell;
          disturbed && ((*disturbed - address) & 0xFFFFu) >= count) {
        flash_[*disturbed] = faults.disturbedValue;
      }
      return taken ? "." : std::string(1, kFailed);
    }
    case 0x03:  // write function
      // An erase resets the flash, the lock bits and the status byte, and its answer waits
      // eraseMs.
      if (count == 1 && payload[0] == kEraseFunction) {
        flash_.fill(0xFF);
        lockBits_ = 0;
        statusByte_ = 0xFF;
        extraDelayUs = options_.eraseMs * kUsPerMs;
        return ".";
      }
      // The only status write accepted is 00.
      if (count == 2 && payload[0] == kStatusFunction && payload[1] == 0x00) {
        statusByte_ = 0x00;
        return ".";
      }
      if (count == 2 && payload[0] == kLockFunction && payload[1] <= 2) {
        // Payload 0, 1 or 2 sets that bit, which stands for lock level 1, 2 or 3. Bits add up
        // until an erase.
        lockBits_ |= static_cast<std::uint8_t>(1u << payload[1]);
        return ".";
      }
      // Any other function falls through to the "X" answer.
      break;
    case 0x04: {  // display or blank check, answered once the "U" comes
      if (count != 5 || (payload[4] != kDisplay && payload[4] != kBlankCheck)) break;
      // The start and end addresses are big-endian and inclusive, followed by the function byte.
      const unsigned start = payload[0] * 256u + payload[1];
      const unsigned end = payload[2] * 256u + payload[3];
      // Start 0000 and end 000F give 16. An end below the start runs on past FFFF and wraps to
      // 0000.
      const unsigned length = ((end - start) & 0xFFFFu) + 1;
      // Even a refusal or a failed blank check waits for the "U".
      waitForRelease = true;
      if (payload[4] == kDisplay && faults.refuseDisplay) return std::string(1, kFailed);
      if (payload[4] == kBlankCheck) {
        for (unsigned k = 0; k < length; ++k) {
          if (flash_[(start + k) & 0xFFFFu] != 0xFF) return std::string(1, kFailed);
        }
        return ".";
      }
      // Lines of up to sixteen bytes: CR LF, the address, "=", two digits a byte.
      const bool hidden = (lockBits_ & kReadProtectingLocks) != 0;
      std::string shown;
      for (unsigned k = 0; k < length; ++k) {
        // Every sixteenth byte starts a new line headed by its address: 32 bytes from 0100 give
        // lines headed 0100= and 0110=.
        const unsigned at = (start + k) & 0xFFFFu;
        if (k % 16 == 0) {
          shown += kLineEnd;
          AppendHex(shown, at, 4);
          shown += '=';
        }
        AppendHex(shown, hidden ? 0u : flash_[at], 2);
      }
      return shown;
    }
    case 0x05:  // read function
      // Function 00 with index 0 to 2 reads that byte of the signature of the catalogue's single
      // boot-loader device.
      if (count == 2 && payload[0] == 0x00 && payload[1] <= 2) {
        std::string shown;
        AppendHex(shown, devices::P89C61X2Devices().front().Signature[payload[1]], 2);
        return shown + ".";
      }
      break;
    default:
      break;
  }
  return std::string(1, kRejected);
}

void BootLoaderEmulator::Reply(std::string text, std::int64_t atUs) {
  // Noise goes in front, then shortReplyBy characters come off the end; a negative value counts as
  // 0. A cut of 3 on "...X\r\n" removes the X and the line end, and a cut longer than the text
  // leaves nothing.
  text.insert(0, faults.noise);
  const std::size_t cut = static_cast<std::size_t>(std::max(faults.shortReplyBy, 0));
  text.resize(text.size() > cut ? text.size() - cut : 0);
  Queue(text, atUs + faults.replyDelayMs * kUsPerMs);
}

void BootLoaderEmulator::Queue(const std::string& text, std::int64_t startUs) {
  for (char c : text) {
    std::int64_t dueUs = startUs;
    if (options_.paced) {
      // When paced, each character leaves one character time after the later of its start and the
      // moment the line is free. Rounding up, a start at 1000 us on a free line gives 78250 units,
      // due at 1087 us. Unpaced, all characters fall due at startUs.
      lineFreeUnits_ = std::max(lineFreeUnits_, startUs * kUnitsPerUs) + kUnitsPerCharacter;
      dueUs = (lineFreeUnits_ + kUnitsPerUs - 1) / kUnitsPerUs;
    }
    out_.Push(dueUs, static_cast<std::uint8_t>(c));
  }
}

std::vector<std::uint8_t> BootLoaderEmulator::TakeDue(std::int64_t nowUs) {
  return out_.TakeDue(nowUs);
}

std::optional<std::int64_t> BootLoaderEmulator::NextDueUs() const {
  return out_.NextDueUs();
}

std::optional<std::int64_t> BootLoaderEmulator::ChunkDueUs(std::size_t maxBytes,
                                                           std::int64_t burstGapUs) const {
  return out_.ChunkDueUs(maxBytes, burstGapUs);
}

}  // namespace corvane::emulator
