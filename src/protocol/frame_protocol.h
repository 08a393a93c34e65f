#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_buff.h"
#include "devices/current_device.h"
#include "link/comm_port.h"
#include "link/serial_link.h"
#include "platform/main_view.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "protocol/device_protocol.h"
#include "protocol/frames.h"
#include "protocol/texts.h"

namespace corvane::protocol {

inline constexpr const char* kOnLineErrorText = "执行当前命令时出现错误，错误号为：";
inline constexpr const char* kSelectErrorText = "选择编程器件时发生错误，错误号为：";
inline constexpr const char* kSelectMismatchText =
    "选择器件操作返回的器件标识编码与当前选择的器件不符";
inline constexpr const char* kSignatureErrorText = "读特征字操作发生错误，错误号为：";
inline constexpr const char* kEraseErrorText = "擦除操作发生错误，错误号为：";
inline constexpr const char* kBlankCheckErrorText = "查空操作发生错误，错误号为：";
inline constexpr const char* kLockErrorText = "加密操作发生错误，错误号为：";
inline constexpr const char* kReadErrorText = "读编程数据操作发生错误，错误号为：";
inline constexpr const char* kWriteErrorText = "写编程数据操作发生错误，错误号为：";
inline constexpr const char* kWriteErrorAddressText = "出错地址为:";

// The KRT520's device commands over the frame link: one exchange per command, one per 128-byte
// block for the transfers. Each reports the programmer's errors itself; the link reports its own.
// Once a stop is requested no further frame is sent: a transfer ends at the block boundary, with
// the reply it was waiting for received whole, and returns false without a message of its own.
// Each procedure that succeeds ends with the link's short check for a reply nobody asked for.
class FrameProtocol : public DeviceProtocol {
 public:
  FrameProtocol(link::CommPort& commPort, platform::Timing timing, platform::MainView& view,
                devices::CurrentDevice& device, data::DataBuff& buffer, std::string programTitle,
                int headerWaitMs, const platform::StopRequest& stop);

  bool OnLineTest() override;
  // Tells the programmer which device is current; DeviceSelected once it echoes DeviceCode.
  bool SelectDevice();
  bool ReadDeviceSignature(std::string& signature) override;
  bool EraseChip() override;
  bool CheckBlank(std::int32_t start, std::int32_t count) override;
  bool WriteLockBits(std::uint8_t level) override;
  bool ReadProgramCode(std::int32_t count) override;
  bool WriteProgramCode(std::int32_t count) override;
  bool VerifyProgramCode(std::int32_t count) override;
  bool WriteProgramCode(const TransferPlan& plan) override;
  bool VerifyProgramCode(const TransferPlan& plan) override;
  std::int32_t TransferBlockSize() const override { return kBlockSize; }
  std::optional<bool> RangeBlank(const AddressRange& run) override {
    return BlankCheckExchange(run.start, run.count);
  }

  link::SerialLink& link() { return link_; }

 private:
  // Clear, send `frame`, receive `replyLength` bytes. False when the link failed.
  bool Exchange(const std::vector<std::uint8_t>& frame, std::uint8_t replyLength);
  bool ReplyIsError() const;
  // One read-block exchange (read and verify share it); the programmer's error is reported.
  bool ReadBlock(std::int32_t address);
  // One blank-check exchange: the verdict, or nullopt when it failed (and was reported).
  std::optional<bool> BlankCheckExchange(std::int32_t start, std::int32_t count);
  std::string ErrorNumber() const;
  void ShowError(const std::string& text, const char* title);
  void ShowOutcome(const std::string& text);
  TransferPlan WholeCapacity(std::int32_t count) const;

  link::SerialLink link_;
  platform::MainView& view_;
  devices::CurrentDevice& device_;
  data::DataBuff& buffer_;
  std::string programTitle_;
  const platform::StopRequest& stop_;
};

}  // namespace corvane::protocol
