#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/comm_port.h"
#include "link/failure.h"
#include "link/reporter.h"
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

// The boot-loader link: command text out, reply characters in, the modem lines that reset the
// chip into its boot loader or its user program, and the "U" autobaud handshake. The port itself
// (opening by number, CommPortReady, CurrentCommPort) is the shared CommPort. Each failure is
// reported as it is found and returned as the result.
class IspLink {
 public:
  IspLink(link::CommPort& commPort, platform::Timing timing, link::Reporter& reporter);

  // Closes the port; fails, reported as not ready, when it is not open.
  link::Result ClosePort();
  // After a stop request, a reply that has not begun soon is not waited for.
  void SetStopRequest(const platform::StopRequest& stop) { stop_ = &stop; }
  // Writes CommandText exactly as it stands.
  link::Result SendCommand();
  // Drops every character the line holds, the driver's buffer included; ReplyText is kept. After
  // a wait that timed out, first waits for the line to be quiet, and for a reply still owed
  // (OweReply) until it is in, so that a late reply is not taken for the next command's. A stop
  // ends that wait; the next clear waits again.
  link::Result ClearReceiveBuffer();
  // A record was sent whose reply of `n` characters will not be awaited (its command was
  // stopped): the next clear waits up to `withinMs` from now for it.
  void OweReply(int n, int withinMs);
  // At least `n` characters within 6000 ms of the start, then all of them into ReplyText. After a
  // stop a reply not begun is still awaited to the end of the wait, the stopping text shown.
  link::Result WaitForReply(int n);
  // WaitForReply with the port check, and a reply missing told once more as no answer.
  link::Result ReceiveReply(int n);

  // The handshake on the port as it is, told to the user on success.
  link::Result OnLineTest();
  // Reopens the current port and handshakes, silent on success.
  link::Result ReconnectAndSync();
  // Reopens the current port and resets the chip into its user program.
  link::Result ResetMachine();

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
  link::Result Handshake();
  link::Result Report(link::Failure failure);
  link::Result PortNotReady();
  bool StopRequested() const;
  void AwaitQuietLine();
  void AwaitOwedReply();

  link::CommPort& commPort_;
  platform::Timing timing_;
  link::Reporter& reporter_;
  std::string commandText_;
  std::string replyText_;
  bool bootLoaderSynced_ = false;
  bool replyMayBeLate_ = false;
  std::size_t owedLength_ = 0;  // characters of a reply still owed; 0 when none is
  std::int64_t owedUntilMs_ = 0;
  const platform::StopRequest* stop_ = nullptr;
};

}  // namespace corvane::isp
