#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/failure.h"
#include "protocol/transfer_plan.h"

namespace corvane::protocol {

// The device procedures both protocol families offer under the same names: the programmer's
// command frames and the P89C61X2 boot loader's records. Each reports its own failures where it
// finds them and returns the one that ended it (a stop as Stopped, told by nobody).
class DeviceProtocol {
 public:
  virtual ~DeviceProtocol() = default;

  virtual link::Result OnLineTest() = 0;
  // On success `signature` is "1E 21 FF"; on failure it is left as the procedure says.
  virtual link::Result ReadDeviceSignature(std::string& signature) = 0;
  virtual link::Result EraseChip() = 0;
  // Success when the device is blank over the range.
  virtual link::Result CheckBlank(std::int32_t start, std::int32_t count) = 0;
  // Whether the device reads blank over `run` alone: NotBlank, reported to nobody, for a run
  // that does not (the caller words it); an exchange's failure is reported as ever.
  virtual link::Result RangeBlank(const AddressRange& run) = 0;
  virtual link::Result WriteLockBits(std::uint8_t level) = 0;
  // Block transfers between the device and DataBuff 0 to count-1.
  virtual link::Result ReadProgramCode(std::int32_t count) = 0;
  virtual link::Result WriteProgramCode(std::int32_t count) = 0;
  virtual link::Result VerifyProgramCode(std::int32_t count) = 0;
  // Program and verify along a plan cut into TransferBlockSize() blocks; verify also proves the
  // plan's skipped runs blank. The count-taking ones above run the full plan.
  virtual link::Result WriteProgramCode(const TransferPlan& plan) = 0;
  virtual link::Result VerifyProgramCode(const TransferPlan& plan) = 0;
  virtual std::int32_t TransferBlockSize() const = 0;

  // The commands of one chip, run back to back: after each, the line is looked at (the port and
  // the driver) rather than waited on, and EndSequence waits for quiet once, after the last. A
  // stray reply when bytes nobody asked for came; families without that check do nothing.
  virtual void BeginSequence() {}
  virtual link::Result EndSequence() { return {}; }

  // Where the latest block transfer ended: the address of the first byte it did not handle.
  // After a stop request it names the boundary the transfer stopped at.
  std::int32_t TransferEnd() const { return transferEnd_; }

  // The block in which the latest verify found a byte that differs: its address and what the
  // chip returned for it. Empty when the latest verify found none.
  struct BlockReadBack {
    std::int32_t address = 0;
    std::vector<std::uint8_t> bytes;
  };
  const std::optional<BlockReadBack>& MismatchedBlock() const { return mismatchedBlock_; }

 protected:
  std::int32_t transferEnd_ = 0;
  std::optional<BlockReadBack> mismatchedBlock_;
};

}  // namespace corvane::protocol
