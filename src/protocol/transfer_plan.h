#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane::protocol {

// Bytes start to start + count - 1 of the device (and of DataBuff).
struct AddressRange {
  std::int32_t start = 0;
  std::int32_t count = 0;

  std::int32_t end() const { return start + count; }  // one past the last byte
  std::int32_t last() const { return start + count - 1; }
  bool operator==(const AddressRange&) const = default;
};

// What a program or verify transfer moves: whole blocks to send (program) or read back
// (verify), and the runs of blocks left out, which verify proves blank instead. Both lists are
// in address order; together they cover every whole block of the transfer. The full plan sends
// every block, exactly as a transfer of the whole capacity always has.
struct TransferPlan {
  std::int32_t blockSize = 0;
  // What the progress bar counts up to: the byte count given for the full plan, the bytes that
  // travel for the sparse one.
  std::int32_t progressTotal = 0;
  std::vector<AddressRange> send;
  std::vector<AddressRange> blank;

  bool sparse() const { return !blank.empty(); }
  // The address of every block to send, in order.
  std::vector<std::int32_t> BlockAddresses() const;
  // How many blocks travel.
  std::int32_t SentBlocks() const;
};

// Every whole block of `count` bytes from address 0 (no more than `limit` bytes).
TransferPlan FullPlan(std::int32_t count, std::int32_t blockSize, std::size_t limit);

// As FullPlan, but the blocks whose bytes are all 0xFF in `buffer` are left out and checked
// blank instead. With no such block it is the full plan.
TransferPlan SparsePlan(std::span<const std::uint8_t> buffer, std::int32_t count,
                        std::int32_t blockSize);

}  // namespace corvane::protocol
