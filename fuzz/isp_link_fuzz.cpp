// The boot-loader link and protocol on arbitrary reply characters arriving at arbitrary virtual
// times: the handshake, the "." test, signature digits and display replies.
//
// Input:
//   index  content
//   0      procedure, modulo 10: 0 ReceiveReply alone, 1 OnLineTest, 2 ReadDeviceSignature,
//          3 EraseChip, 4 CheckBlank, 5 WriteLockBits, 6 ReadProgramCode, 7 WriteProgramCode,
//          8 VerifyProgramCode, 9 WriteStatusByte
//   1      the character count for ReceiveReply; the lock level (modulo 5); the byte count of a
//          transfer (modulo 72)
//   2      bit 0: an OnLineTest first, on the same replies
//   3...   reply chunks, see ScheduleReplies

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/failure/failure_report.h"
#include "data/data_buff.h"
#include "data/hex_file.h"
#include "fuzz_check.h"
#include "isp/isp_link.h"
#include "isp/isp_protocol.h"
#include "isp/isp_records.h"
#include "link/comm_port.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"
#include "reply_schedule.h"

namespace corvane::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;
using data::HexRecordError;

// The first three input bytes are the procedure, the parameter and the flag byte; everything after
// them is reply chunks for ScheduleReplies.
constexpr std::size_t kHeader = 3;
// Only this many leading cells are filled with a pattern and compared after the procedure; count
// stays below 72, so any cells a read may change lie inside them.
constexpr std::size_t kWatchedCells = 128;

// One buffer lives for the whole fuzzing run in a static, and Run refills its watched cells before
// each input.
data::DataBuff& Buffer() {
  static data::DataBuff buffer;
  return buffer;
}

// Everything sent is the "U" or a record whose digits and checksum are right.
void CheckWrites(const std::vector<Bytes>& writes) {
  // A write equal to the "U" is the handshake and is skipped. Any other write must parse without
  // the four errors about digits, length, trailing text or checksum; other parse errors pass.
  for (const Bytes& bytes : writes) {
    const std::string text(bytes.begin(), bytes.end());
    if (text == isp::kUCharacter) continue;
    data::HexRecord record;
    const HexRecordError error = data::ParseHexRecord(text, record);
    Require(error != HexRecordError::NotHexDigit && error != HexRecordError::TooShort &&
                error != HexRecordError::TrailingText && error != HexRecordError::BadChecksum,
            "a malformed record was sent");
  }
}

// A successful wait shows no message and leaves at least n characters in the reply, with a
// negative n counted as 0. A timed-out wait shows exactly two boxes and keeps the reply it had
// before.
void CheckReceiveReply(isp::IspLink& link, platform::fakes::RecordingView& view, int n) {
  const std::string before = link.ReplyText();
  if (link.ReceiveReply(n)) {
    Require(view.messages.empty(), "an answered wait showed a message");
    Require(link.ReplyText().size() >= static_cast<std::size_t>(std::max(n, 0)),
            "the reply is shorter than awaited");
  } else {
    Require(view.messages.size() == 2, "a timeout did not show its two boxes");
    Require(link.ReplyText() == before, "a failed wait changed the reply");
  }
}

// Inputs shorter than the header are ignored.
void Run(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return;
  const int procedure = data[0] % 10;
  const std::uint8_t parameter = data[1];

  platform::fakes::FakeTiming timing;
  platform::fakes::ScriptedPort port;
  platform::fakes::RecordingView view;
  app::ViewReporter reporter(view, std::string("Corvane"));
  link::CommPort commPort(port, reporter,
                          [](int number) { return "/dev/ttyS" + std::to_string(number); });
  // The name lambda maps a port number to a device path; opening port 1 on the scripted port must
  // succeed before anything else is checked.
  Require(commPort.InitCommPort(1).ok(), "the scripted port did not open");

  data::DataBuff& buffer = Buffer();
  // The pattern is i * 7 truncated to a byte, so cell 40 holds 280 - 256 = 24.
  for (std::size_t i = 0; i < kWatchedCells; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes before(buffer.data(), buffer.data() + kWatchedCells);

  // The replies are put on the fake clock before the protocol exists, so they arrive at their
  // times whatever the protocol sends.
  ScheduleReplies(std::span(data + kHeader, size - kHeader), timing.clock, port);
  const platform::StopRequest stop;
  isp::IspProtocol protocol(commPort, timing.timing(), reporter, buffer, stop);
  // The optional handshake uses up the same scheduled replies. Clearing the view and the writes
  // afterwards leaves the checks below with only the procedure's own effects, and wasSynced keeps
  // the flag as the handshake left it.
  if ((data[2] & 1) != 0) protocol.OnLineTest();
  view.Clear();
  port.writes.clear();
  const bool wasSynced = protocol.BootLoaderSynced();

  // The transfer byte count ranges from 0 to 71.
  const std::int32_t count = parameter % 72;
  std::string signature;
  bool ok = false;
  switch (procedure) {
    case 0:
      CheckReceiveReply(protocol.link(), view, parameter);
      break;
    case 1:
      ok = protocol.OnLineTest().ok();
      Require(!ok || protocol.link().ReplyText().ends_with("UU"), "synced without \"UU\"");
      // A failed handshake must leave the synced flag as it was before.
      Require(ok ? protocol.BootLoaderSynced() : protocol.BootLoaderSynced() == wasSynced,
              "a handshake left the synced flag wrong");
      break;
    case 2:
      ok = protocol.ReadDeviceSignature(signature).ok();
      Require(!ok || (signature.size() == 8 && signature[2] == ' ' && signature[5] == ' '),
              "a read signature is not three pairs");
      break;
    case 3:
      ok = protocol.EraseChip().ok();
      break;
    case 4:
      ok = protocol.CheckBlank(0, 65536).ok();
      break;
    case 5:
      ok = protocol.WriteLockBits(static_cast<std::uint8_t>(parameter % 5)).ok();
      break;
    case 6:
      ok = protocol.ReadProgramCode(count).ok();
      break;
    case 7:
      ok = protocol.WriteProgramCode(count).ok();
      break;
    case 8:
      ok = protocol.VerifyProgramCode(count).ok();
      break;
    case 9:
      ok = protocol.WriteStatusByte().ok();
      break;
  }

  CheckWrites(port.writes);
  Require(!view.progressVisible, "the progress display stayed on");
  // Only a read may change cells, and only count rounded down to whole blocks of them. If a block
  // were 16 bytes, a count of 40 would let 32 cells change.
  const std::size_t changeable =
      procedure == 6 ? static_cast<std::size_t>(count / isp::kBlockBytes * isp::kBlockBytes) : 0;
  Require(std::equal(before.begin() + static_cast<std::ptrdiff_t>(changeable), before.end(),
                     buffer.data() + changeable),
          "cells outside the transfer changed");
  const bool levelZero = procedure == 5 && parameter % 5 == 0;
  // Lock level 0 must succeed without sending anything, not even the handshake.
  if (levelZero) Require(ok && port.writes.empty(), "lock level 0 sent something");
  // Every failing procedure except a bare wait must leave a message box or an operation line
  // behind.
  if (procedure != 0 && !ok) {
    Require(!view.messages.empty() || !view.operationLines.empty(), "a failure was not reported");
  }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::Run(data, size);
  return 0;
}
