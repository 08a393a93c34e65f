#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "devices/catalogue.h"
#include "emulator/line_queue.h"
#include "emulator/peer.h"

namespace corvane::emulator {

// Error numbers the emulated programmer puts into byte 3 of an 'E','R' reply.
inline constexpr std::uint8_t kErrChecksum = 1;        // command frame checksum wrong
inline constexpr std::uint8_t kErrUnknownCommand = 2;  // command code not known
inline constexpr std::uint8_t kErrNoDevice = 3;        // no device selected yet
inline constexpr std::uint8_t kErrUnknownDevice = 4;   // select names no catalogue device
inline constexpr std::uint8_t kErrAddress = 5;         // range outside the device, or length != 128
inline constexpr std::uint8_t kErrProgram = 6;         // a byte did not take its value
inline constexpr std::uint8_t kErrLocked = 7;          // programming refused by the lock bits
inline constexpr std::uint8_t kErrLockLevel = 8;       // lock level not 1 to 3
inline constexpr std::uint8_t kErrNothingToResend = 9;  // resend request before any reply
inline constexpr std::uint8_t kErrFrameLength = 10;     // command data of the wrong length
inline constexpr std::uint8_t kErrNoChip = 11;          // the socket is empty

// What the emulated programmer does, with faults to show on purpose. The defaults give a
// well-behaved programmer that answers at once, except for the erase's busy frames.
struct Krt520Knobs {
  // Which replies the faults below hit: replies to this command code (any when unset) and, for
  // the block commands 0x20 and 0x30, to the block at this index (address / 128; any when
  // unset). A resent reply counts as a reply to its original command. Only the first
  // `faultCount` matching replies are hit; a negative count hits every one. Replies count only
  // while some fault is set.
  std::optional<std::uint8_t> faultCommand;
  std::optional<std::int32_t> faultBlock;
  int faultCount = -1;
  // The first `faultSkip` matching replies are left alone: a fault on the Nth reply is a skip
  // of N-1 and a count of 1.
  int faultSkip = 0;

  // The faults. An error reply leaves the command undone; the others disturb only the reply.
  std::optional<std::uint8_t> errorNumber;  // answer 'E','R' with this number in byte 3
  bool silent = false;                      // send nothing at all
  int shortBody = 0;                        // leave off the last `shortBody` bytes
  bool badChecksum = false;                 // last byte one more than the sum
  bool wrongHead = false;                   // 'N','G' in place of 'O','K' / 'E','R'
  bool wrongDeviceCode = false;             // byte 2 is the device code XOR 0xFF
  int noiseBytes = 0;                       // this many kNoiseByte before the reply
  int busyFrames = 0;                       // this many busy frames before the reply
  int busyForMs = 0;  // busy frames one busyIntervalMs apart for this long before the reply
  // The reply goes out a second time this much after the first (an echo, a reply crossing a
  // resend request); whatever the programmer answers meanwhile queues behind the twin.
  std::optional<int> repeatAfterMs;
  int replyDelayMs = 0;  // the reply starts this much later
  // The reply starts this much later, and the programmer works one frame at a time meanwhile:
  // what it receives before the late reply is out (a resend request, the next command) is
  // answered only after it, one turnaround later. A resend request thus gets a second reply.
  int lateReplyMs = 0;

  // Normal behaviour: an erase answers with busy frames one interval apart, then the reply one
  // interval after the last one.
  int eraseBusyFrames = 2;
  int busyIntervalMs = 1000;

  // A disturbed cell: every block programmed elsewhere leaves the cell at this address (of the
  // selected chip) holding `disturbedValue`, as a weak cell beside a programmed row would.
  std::optional<std::uint32_t> disturbedCell;
  std::uint8_t disturbedValue = 0x00;

  // The chip in the socket reports this signature in place of the catalogue one.
  std::optional<std::array<std::uint8_t, 3>> signature;

  // What a signature read of an empty socket gives in each byte: the data lines float to the
  // pull-ups' 0xFF (0x00 on a programmer that pulls them down). The chip commands answer
  // kErrNoChip.
  std::uint8_t emptySignatureByte = 0xFF;

  // Deliver every byte, both ways, when 115200 baud 8N1 would (10 bits a byte).
  bool paced = false;

  // Keep the start of a command frame however long the line then stays quiet, as a programmer
  // without an inter-byte time-out does: a host that ever stopped mid-frame would spoil its next
  // frame (and the next run's first). Off: a frame left incomplete for kFrameGapMs is dropped.
  bool keepHalfFrame = false;
};

// A pause this long inside a frame means its sender has gone; no host pauses within a frame.
inline constexpr int kFrameGapMs = 100;

inline constexpr std::uint8_t kNoiseByte = 0xA5;

// The KRT520 programmer at the far end of the line: parses command frames, keeps the memory and
// lock level of every catalogue device, and answers as the front end relies on.
//
// Devices that share class, maker and number (AT28C256 and AT28C64) are one chip to the
// programmer: the select frame cannot tell them apart. Such a chip has the larger capacity.
//
// Lock levels: 1 changes nothing, 2 refuses programming (kErrLocked), 3 also scrambles what a
// read or blank check sees (each byte XOR 0xFF, as an encrypted part reads back), so a verify
// fails at its first byte. An erase clears the lock.
//
// Programming an EPROM or flash part can only clear bits until the next erase; a byte that does
// not end up as sent fails the block (kErrProgram). EEPROM parts take any value.
//
// Before any select, replies carry device code 0. A resend request repeats the last reply as it
// was, whatever length it announces.
class Krt520Emulator : public Peer {
 public:
  explicit Krt520Emulator(Krt520Knobs knobs = {});

  void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) override;
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) override;
  std::optional<std::int64_t> NextDueUs() const override;
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                         std::int64_t burstGapUs) const override;

  Krt520Knobs knobs;

  // The memory of the chip behind a catalogue row (all 0xFF until programmed).
  std::vector<std::uint8_t>& Memory(std::int32_t deviceIndex);
  int LockLevel(std::int32_t deviceIndex);
  void SetLockLevel(std::int32_t deviceIndex, int level);
  // Catalogue index of the first row matching the selected chip; nullopt before a select.
  std::optional<std::int32_t> SelectedDevice() const;
  bool ChangeChip(ChipChange change) override;
  bool SocketEmpty() const { return socketEmpty_; }
  // How many chips have been put into the socket so far.
  int Insertions() const { return insertions_; }
  // Every well-formed command frame received, in order.
  const std::vector<std::vector<std::uint8_t>>& ReceivedFrames() const { return frames_; }
  // Bytes received that were not part of a well-formed frame.
  std::size_t DiscardedBytes() const { return discarded_; }
  // How many replies the faults have hit so far (compared with knobs.faultCount).
  int FaultHits() const { return faultHits_; }
  void ResetFaultHits() {
    faultHits_ = 0;
    faultMatches_ = 0;
  }

 private:
  using ChipKey = std::tuple<std::uint8_t, std::uint8_t, std::int16_t>;
  struct Chip {
    std::int32_t capacity = 0;
    bool byteWritable = false;
    devices::SignatureBytes signature{};
    std::uint8_t deviceCode = 0;
    std::vector<std::uint8_t> memory;
    int lockLevel = 0;
  };
  // What the last reply answered, for resends and fault matching.
  struct ReplyOrigin {
    std::uint8_t command = 0;
    std::optional<std::int32_t> block;
  };

  void ParseFrames();
  void HandleFrame(const std::vector<std::uint8_t>& frame, std::int64_t endNs);
  std::vector<std::uint8_t> Execute(const std::vector<std::uint8_t>& frame);
  std::vector<std::uint8_t> Reply(std::size_t length, bool ok, std::uint8_t byte3,
                                  std::span<const std::uint8_t> data = {});
  bool FaultApplies(const ReplyOrigin& origin);
  void Send(std::vector<std::uint8_t> reply, bool faulty, std::int64_t startNs,
            int naturalBusyFrames);
  void Queue(std::span<const std::uint8_t> bytes, std::int64_t startNs);
  Chip& ChipOf(const ChipKey& key);
  Chip* ChipOfIndex(std::int32_t deviceIndex);
  Chip* Selected();
  std::uint8_t ReplyDeviceCode();

  std::span<const devices::DeviceRecord> table_;
  std::map<ChipKey, Chip> chips_;
  std::optional<ChipKey> selected_;
  std::deque<std::pair<std::int64_t, std::uint8_t>> incoming_;  // (arrival ns, byte)
  std::int64_t incomingFreeNs_ = 0;
  std::int64_t outgoingFreeNs_ = 0;
  LineQueue outgoing_;
  std::vector<std::vector<std::uint8_t>> frames_;
  std::size_t discarded_ = 0;
  Chip noChip_;
  std::optional<std::vector<std::uint8_t>> lastReply_;
  ReplyOrigin lastOrigin_;
  int faultHits_ = 0;
  int faultMatches_ = 0;  // matching replies seen, the skipped ones included
  bool socketEmpty_ = false;
  int insertions_ = 0;
  std::map<ChipKey, Chip> removed_;  // the chips last taken out, for insert-programmed
  // Frames received before this moment are handled from then on (lateReplyMs).
  std::int64_t handleFromNs_ = 0;
};

}  // namespace corvane::emulator
