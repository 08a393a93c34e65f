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
#include "platform/main_view.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "protocol/device_protocol.h"
#include "protocol/texts.h"

namespace corvane::isp {

inline constexpr int kErasePauseMs = 15000;
inline constexpr int kBlankCheckPauseMs = 1000;
inline constexpr int kGoOnDelayMs = 1;

inline constexpr const char* kEraseFailedText = "擦除操作发生错误!";
inline constexpr const char* kSignatureFailedText = "读特征字操作发生错误";
inline constexpr const char* kStatusRefusedText = "设置状态字发生错误!";
inline constexpr const char* kStatusNoReplyText = "设置状态字操作发生错误!";
inline constexpr const char* kLockRefusedText = "加密操作发生错误!";
inline constexpr const char* kLockNoReplyText = "加密操作发生错误，无应答或应答数据长度不符";
inline constexpr const char* kBlankTimeoutText = "读超时！";
using protocol::kNotBlankText;
inline constexpr const char* kProgramRefusedText = "写编程数据操作发生错误";
using protocol::kVerifyLockedHintText;
using protocol::kVerifyMismatchText;
// A display reply whose data characters are not all hexadecimal digits.
inline constexpr const char* kGarbledDataText = "读出的数据中含有非十六进制字符";

// The device procedures of the P89C61X2 program over its boot loader. Once a stop is requested
// no further record is sent: a transfer ends at the record boundary, with the reply it was
// waiting for received whole, the pauses after an erase or blank check end early, and the
// procedure returns false without a message of its own.
class IspProtocol : public protocol::DeviceProtocol, public BootLoaderControl {
 public:
  IspProtocol(link::CommPort& commPort, platform::Timing timing, platform::MainView& view,
              data::DataBuff& buffer, std::string programTitle, const platform::StopRequest& stop);

  bool OnLineTest() override;
  // Handshakes first unless the boot loader is synced; `signature` keeps what was read.
  bool ReadDeviceSignature(std::string& signature) override;
  bool EraseChip() override;
  // Always the whole chip, 0000-FFFF; the arguments are not used.
  bool CheckBlank(std::int32_t start, std::int32_t count) override;
  // Level 0 sends nothing.
  bool WriteLockBits(std::uint8_t level) override;
  bool ReadProgramCode(std::int32_t count) override;
  // Writes the status byte after the blocks, whatever their outcome, unless they were stopped.
  bool WriteProgramCode(std::int32_t count) override;
  bool VerifyProgramCode(std::int32_t count) override;
  // Leaves out the records the plan skips; the status byte still follows.
  bool WriteProgramCode(const protocol::TransferPlan& plan) override;
  // Asks for the records the plan sends, then blank-checks each skipped run by its own record.
  bool VerifyProgramCode(const protocol::TransferPlan& plan) override;
  std::int32_t TransferBlockSize() const override { return kBlockBytes; }
  // The blank-check record over `run`.
  std::optional<bool> RangeBlank(const protocol::AddressRange& run) override;

  // True when acknowledged; the outcome is also shown to the user.
  bool WriteStatusByte();
  bool ReconnectAndSync() { return link_.ReconnectAndSync(); }
  bool ResetMachine() override { return link_.ResetMachine(); }
  bool BootLoaderSynced() const { return link_.BootLoaderSynced(); }
  void ClearBootLoaderSynced() override { link_.ClearBootLoaderSynced(); }

  IspLink& link() { return link_; }

 private:
  enum class Compare { Store, Verify };

  // Clears the line for the next record: false when a stop has come, before or during the clear.
  bool ClearForRecord();
  // The pause before a reply is awaited; on a stop, false and the reply left owed to the link.
  bool PauseForReply(int pauseMs, int replyLength);
  // Sends `record`; with `goOn` also the "U" that releases its answer.
  void Send(const std::string& record, bool goOn);
  // Read and verify share every step but what is done with each byte.
  bool TransferDisplayed(const protocol::TransferPlan& plan, Compare compare);
  // The blank-check record over `run`: true when acknowledged; a refusal or silence is shown.
  bool SkippedRunBlank(const protocol::AddressRange& run);
  void ShowError(const char* text);
  void ShowPlain(const std::string& text);

  IspLink link_;
  platform::Timing timing_;
  platform::MainView& view_;
  data::DataBuff& buffer_;
  std::string programTitle_;
  const platform::StopRequest& stop_;
};

}  // namespace corvane::isp
