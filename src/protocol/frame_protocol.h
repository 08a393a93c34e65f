#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_buff.h"
#include "devices/current_device.h"
#include "link/comm_port.h"
#include "link/failure.h"
#include "link/reporter.h"
#include "link/serial_link.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "protocol/device_protocol.h"
#include "protocol/frames.h"
#include "protocol/texts.h"

namespace corvane::protocol {

// The KRT520's device commands over the frame link: one exchange per command, one per 128-byte
// block for the transfers. Each reports the programmer's errors itself; the link reports its own;
// either way the failure is the result. Once a stop is requested no further frame is sent: a
// transfer ends at the block boundary, with the reply it was waiting for received whole, and
// fails as stopped without a message of its own.
// Each procedure that succeeds ends with the link's short check for a reply nobody asked for.
class FrameProtocol : public DeviceProtocol {
 public:
  FrameProtocol(link::CommPort& commPort, platform::Timing timing, link::Reporter& reporter,
                devices::CurrentDevice& device, data::DataBuff& buffer, int headerWaitMs,
                const platform::StopRequest& stop);

  link::Result OnLineTest() override;
  // Tells the programmer which device is current; DeviceSelected once it echoes DeviceCode.
  link::Result SelectDevice();
  link::Result ReadDeviceSignature(std::string& signature) override;
  link::Result EraseChip() override;
  link::Result CheckBlank(std::int32_t start, std::int32_t count) override;
  link::Result WriteLockBits(std::uint8_t level) override;
  link::Result ReadProgramCode(std::int32_t count) override;
  link::Result WriteProgramCode(std::int32_t count) override;
  link::Result VerifyProgramCode(std::int32_t count) override;
  link::Result WriteProgramCode(const TransferPlan& plan) override;
  link::Result VerifyProgramCode(const TransferPlan& plan) override;
  std::int32_t TransferBlockSize() const override { return kBlockSize; }
  link::Result RangeBlank(const AddressRange& run) override;
  void BeginSequence() override { link_.DeferQuietWaits(true); }
  link::Result EndSequence() override { return link_.EndDeferredQuiet(); }

  link::SerialLink& link() { return link_; }

 private:
  // Clear, send `frame`, receive `replyLength` bytes: the link's failure, if any.
  link::Result Exchange(const std::vector<std::uint8_t>& frame, std::uint8_t replyLength);
  bool ReplyIsError() const;
  // The programmer's error reply, reported in the words of the step it ended.
  link::Result ReportError(link::Notice notice, std::optional<std::int32_t> address = {});
  link::Result Report(link::Failure failure);
  // One read-block exchange (read and verify share it); the programmer's error is reported.
  link::Result ReadBlock(std::int32_t address);
  // One blank-check exchange over start to start + count - 1: not blank (unreported) when the
  // programmer found a programmed byte there.
  link::Result BlankCheckExchange(std::int32_t start, std::int32_t count);
  TransferPlan WholeCapacity(std::int32_t count) const;

  link::SerialLink link_;
  link::Reporter& reporter_;
  devices::CurrentDevice& device_;
  data::DataBuff& buffer_;
  const platform::StopRequest& stop_;
};

}  // namespace corvane::protocol
