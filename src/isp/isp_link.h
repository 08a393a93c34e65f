#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/comm_port.h"
#include "platform/main_view.h"
#include "platform/stop_request.h"
#include "platform/timing.h"
#include "protocol/texts.h"

namespace corvane::isp {

inline constexpr int kReplyWaitMs = 6000;
inline constexpr int kResetPulseMs = 500;
inline constexpr int kHandshakeCharacters = 6;
inline constexpr int kHandshakeSpacingMs = 1;
inline constexpr int kUserResetDtrSettleMs = 10;
inline constexpr int kUserResetPulseMs = 100;
// After a reply wait that timed out, the line must be quiet this long before the next command...
inline constexpr int kLateReplyQuietMs = kReplyWaitMs;
// ...and a line that never falls quiet is given up on after this long.
inline constexpr int kLateReplyLimitMs = 60000;

using protocol::kReplyTimeoutText;
inline constexpr const char* kNoReplyText = "发送指令到设备后，无应答或应答数据长度不够";
inline constexpr const char* kWrongBaudText = "以当前波率无法完成通讯！";
using protocol::kOnLineStartText;
inline constexpr const char* kOnLineSuccessText = "联机通讯成功";
inline constexpr const char* kReopenFailedText = "打开当前串口操作失败!";
inline constexpr const char* kResetReopenFailedText = "串口初始化失败,通讯失败!";
using protocol::kCheckTitle;

// The boot-loader link: command text out, reply characters in, the modem lines that reset the
// chip into its boot loader or its user program, and the "U" autobaud handshake. The port itself
// (opening by number, CommPortReady, CurrentCommPort) is the shared CommPort.
class IspLink {
 public:
  IspLink(link::CommPort& commPort, platform::Timing timing, platform::MainView& view,
          std::string programTitle);

  // Closes the port; fails, with the operation line, when it is not open.
  bool ClosePort();
  // After a stop request, a reply that has not begun soon is not waited for.
  void SetStopRequest(const platform::StopRequest& stop) { stop_ = &stop; }
  // Writes CommandText exactly as it stands.
  bool SendCommand();
  // Drops every character the line holds, the driver's buffer included; ReplyText is kept. After
  // a wait that timed out, first waits for the line to be quiet, and for a reply still owed
  // (OweReply) until it is in, so that a late reply is not taken for the next command's. A stop
  // ends that wait; the next clear waits again.
  void ClearReceiveBuffer();
  // A record was sent whose reply of `n` characters will not be awaited (its command was
  // stopped): the next clear waits up to `withinMs` from now for it.
  void OweReply(int n, int withinMs);
  // At least `n` characters within 6000 ms of the start, then all of them into ReplyText. After a
  // stop a reply not begun is still awaited to the end of the wait, the stopping text shown.
  bool WaitForReply(int n);
  // WaitForReply with the port check and the no-answer box.
  bool ReceiveReply(int n);

  // The handshake on the port as it is, with a box on success.
  bool OnLineTest();
  // Reopens the current port and handshakes, silent on success.
  bool ReconnectAndSync();
  // Reopens the current port and resets the chip into its user program.
  bool ResetMachine();

  const std::string& CommandText() const { return commandText_; }
  void SetCommandText(std::string text) { commandText_ = std::move(text); }
  // Every character the port held when the last successful wait ended.
  const std::string& ReplyText() const { return replyText_; }
  // Set by a successful handshake only.
  bool BootLoaderSynced() const { return bootLoaderSynced_; }
  void ClearBootLoaderSynced() { bootLoaderSynced_ = false; }

  link::CommPort& commPort() { return commPort_; }
  const platform::Timing& timing() const { return timing_; }

 private:
  bool Handshake();
  void ShowError(const char* text);
  bool StopRequested() const;
  void AwaitQuietLine();
  void AwaitOwedReply();

  link::CommPort& commPort_;
  platform::Timing timing_;
  platform::MainView& view_;
  std::string programTitle_;
  std::string commandText_;
  std::string replyText_;
  bool bootLoaderSynced_ = false;
  bool replyMayBeLate_ = false;
  std::size_t owedLength_ = 0;  // characters of a reply still owed; 0 when none is
  std::int64_t owedUntilMs_ = 0;
  const platform::StopRequest* stop_ = nullptr;
};

}  // namespace corvane::isp
