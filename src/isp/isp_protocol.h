#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/data_buff.h"
#include "isp/boot_loader_control.h"
#include "isp/isp_link.h"
#include "isp/isp_records.h"
#include "link/comm_port.h"
#include "link/failure.h"
#include "link/reporter.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "protocol/device_protocol.h"

namespace corvane::isp {

inline constexpr int kErasePauseMs = 15000;
inline constexpr int kBlankCheckPauseMs = 1000;
inline constexpr int kReleaseDelayMs = 1;

// The device procedures of the P89C61X2 program over its boot loader. Once a stop is requested
// no further record is sent: a transfer ends at the record boundary, with the reply it was
// waiting for received whole, the pauses after an erase or blank check end early, and the
// procedure fails as stopped without a message of its own. Every other failure is reported where
// it is found and returned as the result.
class IspProtocol : public protocol::DeviceProtocol, public BootLoaderControl {
 public:
  IspProtocol(link::CommPort& commPort, platform::Timing timing, link::Reporter& reporter,
              data::DataBuff& buffer, const platform::StopRequest& stop);

  link::Result OnLineTest() override;
  // Handshakes first unless the boot loader is synced; `signature` keeps what was read.
  link::Result ReadDeviceSignature(std::string& signature) override;
  link::Result EraseChip() override;
  // Always the whole chip, 0000-FFFF; the arguments are not used.
  link::Result CheckBlank(std::int32_t start, std::int32_t count) override;
  // Level 0 sends nothing.
  link::Result WriteLockBits(std::uint8_t level) override;
  link::Result ReadProgramCode(std::int32_t count) override;
  // Writes the status byte after the blocks, whatever their outcome, unless they were stopped.
  link::Result WriteProgramCode(std::int32_t count) override;
  link::Result VerifyProgramCode(std::int32_t count) override;
  // Leaves out the records the plan skips; the status byte still follows.
  link::Result WriteProgramCode(const protocol::TransferPlan& plan) override;
  // Asks for the records the plan sends, then blank-checks each skipped run by its own record.
  link::Result VerifyProgramCode(const protocol::TransferPlan& plan) override;
  std::int32_t TransferBlockSize() const override { return kBlockBytes; }
  // The blank-check record over `run`.
  link::Result RangeBlank(const protocol::AddressRange& run) override;

  // Success when acknowledged; a failure is also reported.
  link::Result WriteStatusByte();
  link::Result ReconnectAndSync() { return link_.ReconnectAndSync(); }
  link::Result ResetMachine() override { return link_.ResetMachine(); }
  bool BootLoaderSynced() const { return link_.BootLoaderSynced(); }
  void ClearBootLoaderSynced() override { link_.ClearBootLoaderSynced(); }

  IspLink& link() { return link_; }
  // The pause after the erase record, kErasePauseMs unless a test shortens it.
  void SetErasePauseMs(int ms) { erasePauseMs_ = ms; }

 private:
  enum class Compare { Store, Verify };

  // Clears the line for the next record: false when a stop has come, before or during the clear.
  bool ClearForRecord();
  // A record's reply that did not come, or came refused, told in the step's words unless a stop
  // ended the wait.
  link::Result Failed(const link::Result& reply, link::Notice notice);
  link::Result Report(link::Failure failure);
  // The pause before a reply is awaited; on a stop, false and the reply left owed to the link.
  bool PauseForReply(int pauseMs, int replyLength);
  // Sends `record`; with `releaseAnswer` also the "U" that releases its answer.
  void Send(const std::string& record, bool releaseAnswer);
  // Read and verify share every step but what is done with each byte.
  link::Result TransferDisplayed(const protocol::TransferPlan& plan, Compare compare);
  // The blank-check record over `run`: success when acknowledged; a refusal or silence is shown.
  link::Result SkippedRunBlank(const protocol::AddressRange& run);

  IspLink link_;
  platform::Timing timing_;
  link::Reporter& reporter_;
  data::DataBuff& buffer_;
  const platform::StopRequest& stop_;
  int erasePauseMs_ = kErasePauseMs;
};

}  // namespace corvane::isp
