/*
 * Plans which whole blocks a program or verify transfer moves. FullPlan sends every whole block
 * from address 0 as one range. SparsePlan tests each whole block of the buffer and files it under
 * blank when all its bytes are 0xFF, under send otherwise, and AddBlock merges neighbouring blocks
 * into one range. WholeBlocks caps both plans by the byte count and by the bytes available, so a
 * trailing partial block is never planned.
 */
#include "protocol/transfer_plan.h"

#include <algorithm>

namespace corvane::protocol {

namespace {

// The smaller of the whole blocks in `count` and the whole blocks in `limit`: count 1000,
// blockSize 256 and limit 600 give min(3, 2) = 2. Returning 0 for a non-positive size also keeps
// the divisions below from dividing by zero.
std::int32_t WholeBlocks(std::int32_t count, std::int32_t blockSize, std::size_t limit) {
  if (blockSize <= 0 || count <= 0) return 0;
  const auto fits =
      static_cast<std::int32_t>(std::min<std::size_t>(limit, static_cast<std::size_t>(INT32_MAX)) /
                                static_cast<std::size_t>(blockSize));
  return std::min(count / blockSize, fits);
}

// Appends a block to the last range when it follows on, as a new range otherwise.
void AddBlock(std::vector<AddressRange>& ranges, std::int32_t address, std::int32_t blockSize) {
  if (!ranges.empty() && ranges.back().end() == address) {
    ranges.back().count += blockSize;
  } else {
    ranges.push_back({address, blockSize});
  }
}

}  // namespace

std::vector<std::int32_t> TransferPlan::BlockAddresses() const {
  std::vector<std::int32_t> addresses;
  addresses.reserve(static_cast<std::size_t>(SentBlocks()));
  for (const AddressRange& range : send) {
    // Each range spans whole blocks, so stepping by blockSize lands on every block start and stops
    // exactly at end().
    for (std::int32_t address = range.start; address < range.end(); address += blockSize) {
      addresses.push_back(address);
    }
  }
  return addresses;
}

std::int32_t TransferPlan::SentBlocks() const {
  std::int32_t blocks = 0;
  for (const AddressRange& range : send) blocks += range.count / blockSize;
  return blocks;
}

TransferPlan FullPlan(std::int32_t count, std::int32_t blockSize, std::size_t limit) {
  TransferPlan plan;
  plan.blockSize = blockSize;
  plan.progressTotal = count;
  const std::int32_t blocks = WholeBlocks(count, blockSize, limit);
  if (blocks > 0) plan.send.push_back({0, blocks * blockSize});
  return plan;
}

TransferPlan SparsePlan(std::span<const std::uint8_t> buffer, std::int32_t count,
                        std::int32_t blockSize) {
  TransferPlan plan;
  plan.blockSize = blockSize;
  const std::int32_t blocks = WholeBlocks(count, blockSize, buffer.size());
  for (std::int32_t j = 0; j < blocks; ++j) {
    const std::int32_t address = j * blockSize;
    const auto bytes =
        buffer.subspan(static_cast<std::size_t>(address), static_cast<std::size_t>(blockSize));
    const bool erased = std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0xFF; });
    AddBlock(erased ? plan.blank : plan.send, address, blockSize);
  }
  // Nothing skipped: exactly the full plan, progress included.
  if (plan.blank.empty()) return FullPlan(count, blockSize, buffer.size());
  // Only the bytes that travel: 4 blocks of 256 with one of them blank gives 3 * 256 = 768.
  plan.progressTotal = plan.SentBlocks() * blockSize;
  return plan;
}

}  // namespace corvane::protocol
