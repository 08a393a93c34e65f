/*
 * Emulates the KRT520 programmer at the far end of the line. Incoming bytes are timestamped, paced
 * at 115200 baud when asked, and dropped when a long gap splits a frame. They are then cut into
 * frames that begin 0x1B 0x10, whose byte at offset 4 plus one gives the length. HandleFrame
 * checks the sum, answers resend requests from the last reply, and asks FaultApplies whether the
 * knobs' faults hit this reply. Execute then runs the command against the selected chip, and Send
 * queues any busy frames and the reply, damaged if faulty, for TakeDue. Chips are kept per class,
 * maker and number; devices that share a key share one memory.
 */
#include "emulator/krt520_emulator.h"

#include <algorithm>

#include "link/frame.h"
#include "protocol/frames.h"

namespace corvane::emulator {

namespace {

constexpr std::int64_t kNsPerUs = 1'000;
constexpr std::int64_t kNsPerMs = 1'000'000;
// One byte at 115200 baud, 8N1: ten bit times.
constexpr std::int64_t kByteNs = 10 * 1'000'000'000LL / 115200;
constexpr std::size_t kMaxFrameLength = 149;
// How long the programmer takes to turn from a reply to the next frame it holds.
constexpr std::int64_t kTurnaroundNs = 5 * kNsPerMs;

// How a selection frame names a device: class, maker and catalogue number.
std::tuple<std::uint8_t, std::uint8_t, std::int16_t> KeyOf(const devices::DeviceRecord& row) {
  return {static_cast<std::uint8_t>(row.DeviceTypeID), static_cast<std::uint8_t>(row.ManufactureID),
          row.DeviceNumber};
}

std::int64_t CeilUs(std::int64_t ns) {
  // Rounds up: 1001 ns becomes 2 us.
  return (ns + kNsPerUs - 1) / kNsPerUs;
}

void Reseal(std::vector<std::uint8_t>& reply) {
  // Recomputes the last byte as the sum of all the bytes before it, after a reply has been
  // changed.
  reply.back() = link::FrameSum(std::span(reply).first(reply.size() - 1));
}

}  // namespace

Krt520Emulator::Krt520Emulator(Krt520Knobs initialKnobs)
    : knobs(initialKnobs), table_(devices::ProgrammerDevices()) {}

Krt520Emulator::Chip& Krt520Emulator::ChipOf(const ChipKey& key) {
  // A chip is built on the first lookup of its key. Its writability, signature and code come from
  // the first matching row, and its size is the largest capacity among all matching rows. Its
  // memory starts blank at 0xFF.
  auto [it, added] = chips_.try_emplace(key);
  Chip& chip = it->second;
  if (added) {
    for (const auto& row : table_) {
      if (KeyOf(row) != key) continue;
      if (chip.memory.empty()) {
        chip.byteWritable = row.ByteWritable;
        chip.signature = row.Signature;
        chip.deviceCode = devices::DeviceCodeOf(row);
      }
      chip.capacity = std::max(chip.capacity, row.Capacity);
      chip.memory.assign(static_cast<std::size_t>(chip.capacity), 0xFF);
    }
  }
  return chip;
}

Krt520Emulator::Chip* Krt520Emulator::ChipOfIndex(std::int32_t deviceIndex) {
  // An index missing from the table gives no chip, rather than creating one.
  const devices::DeviceRecord* row = devices::FindDeviceByIndex(table_, deviceIndex);
  if (row == nullptr) return nullptr;
  return &ChipOf(KeyOf(*row));
}

Krt520Emulator::Chip* Krt520Emulator::Selected() {
  // Because ChangeChip empties chips_, this lookup recreates the selected chip after a blank
  // insert.
  return selected_ ? &ChipOf(*selected_) : nullptr;
}

std::uint8_t Krt520Emulator::ReplyDeviceCode() {
  const Chip* chip = Selected();
  // Before any selection, replies carry code 0.
  return chip ? chip->deviceCode : 0;
}

std::vector<std::uint8_t>& Krt520Emulator::Memory(std::int32_t deviceIndex) {
  Chip* chip = ChipOfIndex(deviceIndex);
  // Unknown indexes all get the shared noChip_ memory.
  return chip ? chip->memory : noChip_.memory;
}

int Krt520Emulator::LockLevel(std::int32_t deviceIndex) {
  const Chip* chip = ChipOfIndex(deviceIndex);
  return chip ? chip->lockLevel : 0;
}

void Krt520Emulator::SetLockLevel(std::int32_t deviceIndex, int level) {
  if (Chip* chip = ChipOfIndex(deviceIndex)) chip->lockLevel = level;
}

std::optional<std::int32_t> Krt520Emulator::SelectedDevice() const {
  if (!selected_) return std::nullopt;
  // Maps the selected key back to the first row that holds it.
  for (const auto& row : table_) {
    if (KeyOf(row) == *selected_) {
      return row.DeviceIndex;
    }
  }
  return std::nullopt;
}

bool Krt520Emulator::ChangeChip(ChipChange change) {
  switch (change) {
    case ChipChange::Remove:
      // Only a chip actually in the socket is saved, so a second removal leaves the saved chips as
      // they were.
      if (!socketEmpty_) removed_ = std::move(chips_);
      chips_.clear();
      socketEmpty_ = true;
      return true;
    case ChipChange::Insert:
      // A blank insert drops every chip; each is rebuilt at 0xFF when it is next used.
      chips_.clear();
      break;
    case ChipChange::InsertProgrammed:
      if (removed_.empty()) {
        // No chip came out before: one that holds data all the same.
        chips_.clear();
        // With nothing removed yet, every key gets a pattern that depends on address.
        for (const auto& row : table_) {
          std::vector<std::uint8_t>& memory = ChipOf(KeyOf(row)).memory;
          for (std::size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<std::uint8_t>(i * 7 + 1);
          }
        }
      } else {
        // The removed chips come back with their lock levels; removed_ keeps its copy for a later
        // insert.
        chips_ = removed_;
      }
      break;
  }
  // The selection survives a chip change.
  socketEmpty_ = false;
  ++insertions_;
  return true;
}

void Krt520Emulator::Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) {
  const std::int64_t nowNs = nowUs * kNsPerUs;
  for (std::uint8_t byte : bytes) {
    std::int64_t arrivalNs = nowNs;
    // When paced, each byte arrives one byte time after the later of now and the previous arrival.
    // Three bytes written at t land at t+86805, t+173610 and t+260415 ns.
    if (knobs.paced) {
      incomingFreeNs_ = std::max(incomingFreeNs_, nowNs) + kByteNs;
      arrivalNs = incomingFreeNs_;
    }
    // A gap of kFrameGapMs or more since the last held byte throws away the partial frame, unless
    // keepHalfFrame is set; discarded_ counts the bytes lost.
    if (!knobs.keepHalfFrame && !incoming_.empty() &&
        arrivalNs - incoming_.back().first >= kFrameGapMs * kNsPerMs) {
      discarded_ += incoming_.size();
      incoming_.clear();
    }
    incoming_.emplace_back(arrivalNs, byte);
  }
  ParseFrames();
}

void Krt520Emulator::ParseFrames() {
  while (true) {
    // Resynchronise on the frame start 0x1B 0x10.
    while (!incoming_.empty() &&
           (incoming_[0].second != link::kFrameStart0 ||
            (incoming_.size() > 1 && incoming_[1].second != link::kFrameStart1))) {
      incoming_.pop_front();
      ++discarded_;
    }
    // Once the head is in, the length is taken from byte 4 plus one, which counts the sum byte.
    if (incoming_.size() < link::kFrameHeadLength) return;
    const std::size_t length = static_cast<std::size_t>(incoming_[4].second) + 1;
    // An impossible length means a false start, so one byte is dropped and the search begins
    // again.
    if (length < link::kFrameHeadLength + 1 || length > kMaxFrameLength) {
      incoming_.pop_front();
      ++discarded_;
      continue;
    }
    if (incoming_.size() < length) return;
    std::vector<std::uint8_t> frame;
    frame.reserve(length);
    for (std::size_t i = 0; i < length; ++i) frame.push_back(incoming_[i].second);
    // The reply is timed from the arrival of the frame's last byte.
    const std::int64_t endNs = incoming_[length - 1].first;
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(length));
    HandleFrame(frame, endNs);
  }
}

bool Krt520Emulator::FaultApplies(const ReplyOrigin& origin) {
  // With no fault knob set, nothing is counted, so faultSkip and faultCount only ever see replies
  // while some fault is on.
  const bool anyFault = knobs.errorNumber || knobs.silent || knobs.shortBody > 0 ||
                        knobs.badChecksum || knobs.wrongHead || knobs.wrongDeviceCode ||
                        knobs.noiseBytes > 0 || knobs.busyFrames > 0 || knobs.busyForMs > 0 ||
                        knobs.replyDelayMs > 0 || knobs.lateReplyMs > 0 || knobs.repeatAfterMs;
  if (!anyFault) return false;
  // A reply must match faultCommand and, when faultBlock is set, the block. The first faultSkip
  // matches pass clean, then up to faultCount are hit (-1 means no limit). With skip 2 and count
  // 1, only the third matching reply is faulty.
  if (knobs.faultCommand && *knobs.faultCommand != origin.command) return false;
  if (knobs.faultBlock && (!origin.block || *knobs.faultBlock != *origin.block)) return false;
  if (faultMatches_++ < knobs.faultSkip) return false;
  if (knobs.faultCount >= 0 && faultHits_ >= knobs.faultCount) return false;
  ++faultHits_;
  return true;
}

void Krt520Emulator::HandleFrame(const std::vector<std::uint8_t>& frame, std::int64_t endNs) {
  frames_.push_back(frame);
  // No frame is handled before handleFromNs_, which a late reply pushes past its own sending.
  endNs = std::max(endNs, handleFromNs_);
  const std::uint8_t command = frame[2];
  const bool resend = command == link::kResendCommand;
  // A resend names the length it wants in byte 3, clamped between a reply header and the longest
  // frame.
  const std::size_t replyLength =
      resend ? std::clamp<std::size_t>(frame[3], link::kReplyHeaderLength, kMaxFrameLength)
             : protocol::ReplyLengthOf(command);

  // A bad sum leaves lastReply_ untouched, so a later resend still gets the previous reply.
  if (frame.back() != link::FrameSum(std::span(frame).first(frame.size() - 1))) {
    Send(Reply(replyLength, false, kErrChecksum), false, endNs, 0);
    return;
  }
  if (resend) {
    if (!lastReply_) {
      Send(Reply(replyLength, false, kErrNothingToResend), false, endNs, 0);
      return;
    }
    // A resend repeats the stored reply, with faults drawn again for its original command and
    // block.
    Send(*lastReply_, FaultApplies(lastOrigin_), endNs, 0);
    return;
  }

  ReplyOrigin origin{command, std::nullopt};
  // The byte address sits at offset 5; dividing it by 128 gives the block that faultBlock is
  // matched against. Address 0x0200 is block 4.
  if ((command == protocol::kProgramBlockCommand || command == protocol::kReadBlockCommand) &&
      frame.size() >= 10) {
    const std::span<const std::uint8_t, 4> address(frame.data() + 5, 4);
    origin.block = static_cast<std::int32_t>(link::ReadBigEndian32(address) / 128);
  }
  const bool faulty = FaultApplies(origin);
  // An error on purpose leaves the command undone, as a real failure would.
  std::vector<std::uint8_t> reply =
      faulty && knobs.errorNumber ? Reply(replyLength, false, *knobs.errorNumber) : Execute(frame);
  // The reply is stored as built, before Send damages its own copy.
  lastReply_ = reply;
  lastOrigin_ = origin;
  // Only an erase that goes ahead keeps the programmer busy.
  const bool erasing = command == protocol::kEraseCommand && link::IsOk(reply[0], reply[1]);
  Send(std::move(reply), faulty, endNs, erasing ? knobs.eraseBusyFrames : 0);
}

std::vector<std::uint8_t> Krt520Emulator::Reply(std::size_t length, bool ok, std::uint8_t byte3,
                                                std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> reply(length, 0);
  // Replies open with OK or ER, then the selected chip's code and byte 3. Data that does not fit
  // after the header is dropped, and unused bytes stay 0.
  reply[0] = ok ? 'O' : 'E';
  reply[1] = ok ? 'K' : 'R';
  reply[2] = ReplyDeviceCode();
  reply[3] = byte3;
  std::copy_n(data.begin(), std::min(data.size(), length - link::kReplyHeaderLength),
              reply.begin() + link::kReplyDataOffset);
  Reseal(reply);
  return reply;
}

std::vector<std::uint8_t> Krt520Emulator::Execute(const std::vector<std::uint8_t>& frame) {
  const std::uint8_t command = frame[2];
  const std::size_t replyLength = protocol::ReplyLengthOf(command);
  const std::span<const std::uint8_t> data =
      std::span(frame).subspan(link::kFrameHeadLength, frame.size() - link::kFrameHeadLength - 1);
  auto error = [&](std::uint8_t number) { return Reply(replyLength, false, number); };
  auto dataLengthIs = [&](std::size_t expected) { return data.size() == expected; };

  // The on-line test answers OK even before any device is selected.
  if (command == protocol::kOnLineTestCommand) return Reply(replyLength, true, 0);

  if (command == protocol::kSelectDeviceCommand) {
    if (!dataLengthIs(4)) return error(kErrFrameLength);
    // The data is class, maker, then the number high byte first. A key found in no row is refused,
    // and the previous selection stays.
    const ChipKey key{data[0], data[1], static_cast<std::int16_t>(data[2] << 8 | data[3])};
    const bool known = std::any_of(table_.begin(), table_.end(),
                                   [&](const auto& row) { return KeyOf(row) == key; });
    if (!known) return error(kErrUnknownDevice);
    selected_ = key;
    return Reply(replyLength, true, 0);
  }

  if (command != protocol::kReadSignatureCommand && command != protocol::kEraseCommand &&
      command != protocol::kBlankCheckCommand && command != protocol::kProgramBlockCommand &&
      command != protocol::kReadBlockCommand && command != protocol::kLockBitsCommand) {
    return error(kErrUnknownCommand);
  }
  // With a selection but an empty socket, only a signature read answers, with emptySignatureByte
  // in all three bytes.
  if (selected_ && socketEmpty_) {
    if (command != protocol::kReadSignatureCommand) return error(kErrNoChip);
    const std::array<std::uint8_t, 3> floating{knobs.emptySignatureByte, knobs.emptySignatureByte,
                                               knobs.emptySignatureByte};
    return Reply(replyLength, true, 0, floating);
  }
  Chip* chip = Selected();
  if (chip == nullptr) return error(kErrNoDevice);
  // What a read sees: the contents, or their scrambled image once reading is locked.
  const std::uint8_t readMask = chip->lockLevel >= 3 ? 0xFF : 0x00;
  auto inRange = [&](std::uint32_t start, std::uint32_t count) {
    // The sum is taken in 64 bits so it cannot wrap: a start of 0xFFFFFF80 with 128 bytes stays
    // out of range.
    return static_cast<std::uint64_t>(start) + count <= static_cast<std::uint64_t>(chip->capacity);
  };

  switch (command) {
    case protocol::kReadSignatureCommand: {
      // The signature knob overrides the chip's own signature.
      const auto signature = knobs.signature.value_or(chip->signature);
      return Reply(replyLength, true, 0, signature);
    }
    case protocol::kEraseCommand:
      std::fill(chip->memory.begin(), chip->memory.end(), 0xFF);
      chip->lockLevel = 0;
      return Reply(replyLength, true, 0);
    case protocol::kBlankCheckCommand: {
      if (!dataLengthIs(8)) return error(kErrFrameLength);
      const std::uint32_t start = link::ReadBigEndian32(data.subspan<0, 4>());
      const std::uint32_t count = link::ReadBigEndian32(data.subspan<4, 4>());
      if (!inRange(start, count)) return error(kErrAddress);
      const auto first = chip->memory.begin() + start;
      const bool blank = std::all_of(first, first + count, [&](std::uint8_t byte) {
        return static_cast<std::uint8_t>(byte ^ readMask) == 0xFF;
      });
      // Byte 3 holds the result: 1 for blank, 0 otherwise.
      return Reply(replyLength, true, blank ? 1 : 0);
    }
    case protocol::kProgramBlockCommand: {
      if (!dataLengthIs(5 + protocol::kBlockSize)) return error(kErrFrameLength);
      const std::uint32_t address = link::ReadBigEndian32(data.subspan<0, 4>());
      if (data[4] != protocol::kBlockSize || !inRange(address, protocol::kBlockSize)) {
        return error(kErrAddress);
      }
      // Lock level 2 or higher refuses programming.
      if (chip->lockLevel >= 2) return error(kErrLocked);
      bool took = true;
      for (std::size_t k = 0; k < protocol::kBlockSize; ++k) {
        std::uint8_t& cell = chip->memory[address + k];
        const std::uint8_t wanted = data[5 + k];
        // A byte-writable chip takes the new value. Others can only clear bits, so 0x0F written
        // over 0xF0 leaves 0x00 and the block fails.
        cell = chip->byteWritable ? wanted : static_cast<std::uint8_t>(cell & wanted);
        took = took && cell == wanted;
      }
      const auto disturbed = knobs.disturbedCell;
      // The disturbed cell changes only inside the chip and outside this block, after the block
      // has been checked.
      if (disturbed && *disturbed < chip->memory.size() &&
          (*disturbed < address || *disturbed >= address + protocol::kBlockSize)) {
        chip->memory[*disturbed] = knobs.disturbedValue;
      }
      return took ? Reply(replyLength, true, 0) : error(kErrProgram);
    }
    case protocol::kReadBlockCommand: {
      if (!dataLengthIs(5)) return error(kErrFrameLength);
      const std::uint32_t address = link::ReadBigEndian32(data.subspan<0, 4>());
      if (data[4] != protocol::kBlockSize || !inRange(address, protocol::kBlockSize)) {
        return error(kErrAddress);
      }
      std::array<std::uint8_t, protocol::kBlockSize> block{};
      for (std::size_t k = 0; k < block.size(); ++k) {
        block[k] = static_cast<std::uint8_t>(chip->memory[address + k] ^ readMask);
      }
      return Reply(replyLength, true, 0, block);
    }
    case protocol::kLockBitsCommand: {
      if (!dataLengthIs(1)) return error(kErrFrameLength);
      if (data[0] < 1 || data[0] > 3) return error(kErrLockLevel);
      // Levels only rise until an erase: setting 2 after 3 keeps 3.
      chip->lockLevel = std::max<int>(chip->lockLevel, data[0]);
      return Reply(replyLength, true, 0);
    }
  }
  return error(kErrUnknownCommand);
}

void Krt520Emulator::Send(std::vector<std::uint8_t> reply, bool faulty, std::int64_t startNs,
                          int naturalBusyFrames) {
  // A faulty reply with silent set sends nothing, busy frames included.
  if (faulty && knobs.silent) return;
  // busyForMs becomes whole frames: 100 ms at a 30 ms interval gives 3.
  const int busyForFrames = knobs.busyForMs / std::max(knobs.busyIntervalMs, 1);
  const int busyFrames = naturalBusyFrames + (faulty ? knobs.busyFrames + busyForFrames : 0);
  const std::int64_t intervalNs = static_cast<std::int64_t>(knobs.busyIntervalMs) * kNsPerMs;
  if (faulty) {
    startNs += static_cast<std::int64_t>(knobs.replyDelayMs + knobs.lateReplyMs) * kNsPerMs;
  }

  std::vector<std::uint8_t> busy{'W', 'T', ReplyDeviceCode(), 0, 0, 0};
  Reseal(busy);
  for (int i = 1; i <= busyFrames; ++i) Queue(busy, startNs + i * intervalNs);
  // Busy frames go out one interval apart and the reply follows one interval later. With 3 frames
  // at 30 ms, they come at +30, +60 and +90 ms and the reply at +120 ms.
  const std::int64_t replyNs = busyFrames > 0 ? startNs + (busyFrames + 1) * intervalNs : startNs;

  if (faulty) {
    // Damage is applied in order: code flipped, head changed to NG, sum spoiled, tail cut, noise
    // put in front. The spoiled sum follows the reseals, so it stays spoiled.
    if (knobs.wrongDeviceCode) {
      reply[2] ^= 0xFF;
      Reseal(reply);
    }
    if (knobs.wrongHead) {
      reply[0] = 'N';
      reply[1] = 'G';
      Reseal(reply);
    }
    if (knobs.badChecksum) reply.back() = static_cast<std::uint8_t>(reply.back() + 1);
    reply.resize(reply.size() - std::min<std::size_t>(std::max(knobs.shortBody, 0), reply.size()));
    reply.insert(reply.begin(), static_cast<std::size_t>(std::max(knobs.noiseBytes, 0)),
                 kNoiseByte);
  }
  Queue(reply, replyNs);
  // The same damaged reply goes out a second time, repeatAfterMs later.
  if (faulty && knobs.repeatAfterMs) {
    Queue(reply, replyNs + static_cast<std::int64_t>(*knobs.repeatAfterMs) * kNsPerMs);
  }
  if (faulty && knobs.lateReplyMs > 0) {
    // When paced, this is when the last queued byte leaves; the next frame waits a further 5 ms.
    const std::int64_t sentNs = knobs.paced ? outgoingFreeNs_ : replyNs;
    handleFromNs_ = std::max(handleFromNs_, sentNs + kTurnaroundNs);
  }
}

void Krt520Emulator::Queue(std::span<const std::uint8_t> bytes, std::int64_t startNs) {
  for (std::uint8_t byte : bytes) {
    std::int64_t dueUs = CeilUs(startNs);
    if (knobs.paced) {
      // Each byte leaves one byte time after the later of its start and the moment the line is
      // free.
      outgoingFreeNs_ = std::max(outgoingFreeNs_, startNs) + kByteNs;
      dueUs = CeilUs(outgoingFreeNs_);
    }
    outgoing_.Push(dueUs, byte);
  }
}

std::vector<std::uint8_t> Krt520Emulator::TakeDue(std::int64_t nowUs) {
  return outgoing_.TakeDue(nowUs);
}

std::optional<std::int64_t> Krt520Emulator::NextDueUs() const {
  return outgoing_.NextDueUs();
}

std::optional<std::int64_t> Krt520Emulator::ChunkDueUs(std::size_t maxBytes,
                                                       std::int64_t burstGapUs) const {
  return outgoing_.ChunkDueUs(maxBytes, burstGapUs);
}

}  // namespace corvane::emulator
