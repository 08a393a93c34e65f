// The programmer link and command protocol on arbitrary reply bytes arriving at arbitrary
// virtual times: busy frames, resend requests, timeouts and the reply checks.
//
// Input:
//   index  content
//   0      procedure, modulo 10: 0 ReceiveReply alone, 1 OnLineTest, 2 SelectDevice,
//          3 ReadDeviceSignature, 4 EraseChip, 5 CheckBlank, 6 WriteLockBits,
//          7 ReadProgramCode, 8 WriteProgramCode, 9 VerifyProgramCode
//   1      bit 0: DeviceSelected; bit 1: the AT29C256's header wait
//   2      DeviceCode
//   3      the reply length for ReceiveReply; the lock level; blocks to transfer (modulo 4)
//   4...   reply chunks, see ScheduleReplies

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/failure/failure_report.h"
#include "data/data_buff.h"
#include "devices/current_device.h"
#include "fuzz_check.h"
#include "link/comm_port.h"
#include "link/frame.h"
#include "link/serial_link.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"
#include "protocol/frame_protocol.h"
#include "protocol/frames.h"
#include "reply_schedule.h"

namespace corvane::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Four parameter bytes precede the reply chunks; Run ignores shorter inputs.
constexpr std::size_t kHeader = 4;
// Cells the transfers may reach (three blocks at most) and a guard after them.
constexpr std::size_t kWatchedCells = 4 * protocol::kBlockSize + 64;

// A single static buffer shared across inputs. Run refills the watched cells each time, so an
// earlier input leaves no trace in the checks.
data::DataBuff& Buffer() {
  static data::DataBuff buffer;
  return buffer;
}

// Every frame the link writes is a whole command frame with its checksum.
void CheckWrites(const std::vector<Bytes>& writes) {
  // Each sent frame must have the two start bytes and a length byte at index 4 equal to its size
  // minus one. A 6-byte frame carries 5 there. The frame must end in the sum of every byte before
  // that last one.
  for (const Bytes& frame : writes) {
    Require(frame.size() >= 6, "a frame shorter than six bytes was sent");
    Require(frame[0] == link::kFrameStart0 && frame[1] == link::kFrameStart1, "bad frame start");
    Require(frame[4] == frame.size() - 1, "frame length byte does not match");
    Require(frame.back() == link::FrameSum(std::span(frame).first(frame.size() - 1)),
            "sent frame has a wrong checksum");
  }
}

void CheckReceiveReply(link::SerialLink& link, platform::fakes::ScriptedPort& port,
                       platform::fakes::RecordingView& view, const devices::CurrentDevice& device,
                       std::uint8_t n) {
  // The expected length is n clamped to 6..kFrameCells: n = 2 expects 6 bytes.
  const bool ok = link.ReceiveReply(n).ok();
  const std::size_t length = std::clamp<std::size_t>(n, 6, link::kFrameCells);
  if (ok) {
    Require(view.messages.empty(), "an accepted reply showed a message");
    Require(link.ReceivedCount == length, "accepted reply of the wrong length");
    Require(link::IsOk(link.ReplyBuff[0], link.ReplyBuff[1]) ||
                link::IsError(link.ReplyBuff[0], link.ReplyBuff[1]),
            "accepted reply without an OK or ER head");
    // The device code is checked only when a device is marked selected.
    Require(!device.DeviceSelected || link.ReplyBuff[2] == device.DeviceCode,
            "accepted reply names another device");
    Require(
        link.ReplyBuff[length - 1] == link::FrameSum(std::span(link.ReplyBuff).first(length - 1)),
        "accepted reply has a wrong checksum");
  } else {
    // A failure must produce one message, neither none nor repeats.
    Require(view.messages.size() == 1, "a failed reply was not reported exactly once");
  }
  // Resend requests only: no more than three, each asking for this reply's length.
  Require(port.writes.size() <= link::kResendRequests, "more than three resend requests");
  // In case 0 nothing but ReceiveReply runs after the port opens, so every write recorded must be
  // a resend request for n.
  for (const Bytes& frame : port.writes) {
    Require(frame == link::ResendRequestFrame(n), "a resend request is malformed");
  }
  // Three characters per received byte, the count capped at kFrameCells: 6 bytes give 18
  // characters.
  const std::string hex = link.ReplyFrameToHex();
  Require(hex.size() == 3 * std::min<std::size_t>(link.ReceivedCount, link::kFrameCells),
          "reply text of the wrong length");
}

void Run(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return;
  // Byte 0 modulo 10 picks the procedure: 23 gives 3, ReadDeviceSignature.
  const int procedure = data[0] % 10;
  const std::uint8_t parameter = data[3];

  platform::fakes::FakeTiming timing;
  platform::fakes::ScriptedPort port;
  platform::fakes::RecordingView view;
  app::ViewReporter reporter(view, std::string("Corvane"));
  link::CommPort commPort(port, reporter,
                          [](int number) { return "/dev/ttyS" + std::to_string(number); });
  // The view is cleared after opening, so the checks see only what the chosen procedure reports.
  Require(commPort.InitCommPort(1).ok(), "the scripted port did not open");
  view.Clear();

  devices::CurrentDevice device;
  device.DeviceSelected = (data[1] & 1) != 0;
  device.DeviceCode = data[2];
  device.CurDeviceTypeID = 1;
  device.CurManufactureID = 2;
  device.CurDeviceNumber = 0x0304;
  // Bit 1 of byte 1 picks the AT29C256 header wait instead of the programmer's.
  const int headerWaitMs =
      (data[1] & 2) != 0 ? link::kAt29c256HeaderWaitMs : link::kProgrammerHeaderWaitMs;

  data::DataBuff& buffer = Buffer();
  // A known i * 7 pattern is copied to before, so any changed cell in the watched range is
  // detected.
  for (std::size_t i = 0; i < kWatchedCells; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes before(buffer.data(), buffer.data() + kWatchedCells);

  // Replies are scheduled on the fake clock before any command is sent, so they arrive at their
  // virtual times during the procedure.
  ScheduleReplies(std::span(data + kHeader, size - kHeader), timing.clock, port);

  const platform::StopRequest stop;
  protocol::FrameProtocol protocol(commPort, timing.timing(), reporter, device, buffer,
                                   headerWaitMs, stop);
  // Zero to three blocks: parameter 6 gives 2 * kBlockSize. kWatchedCells covers four blocks plus
  // 64, past the largest transfer.
  const std::int32_t count = (parameter % 4) * protocol::kBlockSize;
  std::string signature;
  bool ok = false;
  switch (procedure) {
    case 0:
      // Case 0 runs its own checks and returns before the common ones below.
      CheckReceiveReply(protocol.link(), port, view, device, parameter);
      return;
    case 1:
      ok = protocol.OnLineTest().ok();
      break;
    case 2:
      ok = protocol.SelectDevice().ok();
      Require(!ok || device.DeviceSelected, "a confirmed device is not marked selected");
      break;
    case 3:
      ok = protocol.ReadDeviceSignature(signature).ok();
      Require(!ok || signature.size() == 8, "a read signature is not three bytes");
      break;
    case 4:
      ok = protocol.EraseChip().ok();
      break;
    case 5:
      ok = protocol.CheckBlank(0, count).ok();
      break;
    case 6:
      // The lock level is 0 to 3.
      ok = protocol.WriteLockBits(static_cast<std::uint8_t>(parameter % 4)).ok();
      break;
    case 7:
      ok = protocol.ReadProgramCode(count).ok();
      break;
    case 8:
      ok = protocol.WriteProgramCode(count).ok();
      break;
    case 9:
      ok = protocol.VerifyProgramCode(count).ok();
      break;
  }

  // Applied after every procedure from 1 to 9.
  CheckWrites(port.writes);
  Require(!view.progressVisible, "the progress display stayed on");
  // Only a read may change the buffer, and only the cells it read.
  const std::size_t changeable = procedure == 7 ? static_cast<std::size_t>(count) : 0;
  Require(std::equal(before.begin() + static_cast<std::ptrdiff_t>(changeable), before.end(),
                     buffer.data() + changeable),
          "cells outside the transfer changed");
  // Any failure must have left at least a message or an operation line.
  if (!ok) {
    Require(!view.messages.empty() || !view.operationLines.empty(), "a failure was not reported");
  }
}

}  // namespace
}  // namespace corvane::fuzz

// Every input, including ones shorter than the header, returns 0; Run's Require checks decide what
// counts as a fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::Run(data, size);
  return 0;
}
