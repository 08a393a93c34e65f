// What a failed step hands back: each kind of failure the link, the protocols and the commands
// find, as the value its caller gets and the session records, on the emulators with their faults.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "emulated_session.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

using link::FailureKind;
using Number = std::optional<std::uint32_t>;

// The failure a case expects: its kind and what it concerns; empty fields must stay empty.
struct Expected {
  // Only the kind is required; each number defaults to empty, so a case that leaves one out
  // demands that the failure's field be empty too.
  Expected(FailureKind kindOf, Number addressOf = {}, Number expectedOf = {}, Number foundOf = {},
           Number numberOf = {})
      : kind(kindOf), address(addressOf), expected(expectedOf), found(foundOf), number(numberOf) {}

  FailureKind kind;
  Number address;
  Number expected;
  Number found;
  Number number;
};

// Compares the kinds by their KindName and each optional field for equality, empty included, so a
// failure naming more than the case expects also fails.
void ExpectFailure(const link::Failure& failure, const Expected& want) {
  EXPECT_EQ(link::KindName(failure.kind), link::KindName(want.kind));
  EXPECT_EQ(failure.address, want.address);
  EXPECT_EQ(failure.expected, want.expected);
  EXPECT_EQ(failure.found, want.found);
  EXPECT_EQ(failure.number, want.number);
}

// ---- The programmer's frames ---------------------------------------------------------------

// AT89C2051 in corvane_prog: 2048 bytes, 16 blocks, signature 1E 21 FF.
class FrameValues : public ::testing::Test, public EmulatedSession {
 protected:
  // Opens port 1 with AT89C2051, sets the emulator's eraseBusyFrames knob to 0, fills the whole
  // buffer with FF and clears the view, so the view holds only what the test's own commands show.
  void SetUp() override {
    ASSERT_TRUE(OpenWithDevice("AT89C2051"));
    programmer.knobs.eraseBusyFrames = 0;
    // After an erase the chip reads back FF, so a verify of this buffer matches except where a
    // test changes a byte.
    std::fill(session.buffer.data(), session.buffer.data() + session.buffer.size(), 0xFF);
    view.Clear();
  }
  // A command as the window runs one: the session's record starts empty.
  bool Run(const std::function<bool(Session&)>& command) {
    // Cleared first because the record keeps its first failure until cleared; a failure left from
    // an earlier command would otherwise stand in for this one's.
    session.lastFailure.Clear();
    return command(session);
  }
};

// fault sets the emulator's knobs once the signature read has passed, command is what then runs,
// and failure is the value the session must hold afterwards.
struct FrameCase {
  const char* name;
  std::function<void(emulator::Krt520Knobs&)> fault;
  std::function<bool(Session&)> command;
  Expected failure;
  friend void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }
};

class FrameFaults : public FrameValues, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameFaults, TheCommandFailsAndTheSessionHoldsTheFailure) {
  ASSERT_TRUE(Run(ReadSignatureCommand));  // selected and checked: the fault hits the command
  // The knobs change only after the select and signature check, so the fault lands on the command
  // under test.
  GetParam().fault(programmer.knobs);
  EXPECT_FALSE(Run(GetParam().command));
  ExpectFailure(session.lastFailure, GetParam().failure);
}

// Each case turns on one fault. DeviceErrorOnABlock makes block 2 of a program report error 5, so
// its address is 2 × 128 = 256; WrongSignature packs the expected and the found three signature
// bytes into one number each.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameFaults,
    ::testing::Values(FrameCase{"HeaderTimeout",
                                [](auto& k) { k.silent = true; },
                                EraseCommand,
                                {FailureKind::HeaderTimeout}},
                      FrameCase{"BodyTimeout",
                                [](auto& k) {
                                  // Only the reply to read block 3 is cut short, after the earlier
                                  // blocks have gone through.
                                  k.faultCommand = protocol::kReadBlockCommand;
                                  k.faultBlock = 3;
                                  k.shortBody = 10;
                                },
                                ReadCommand,
                                {FailureKind::BodyTimeout}},
                      FrameCase{"BadHead",
                                [](auto& k) { k.wrongHead = true; },
                                EraseCommand,
                                {FailureKind::BadHead, {}, {}, 0x4E47u}},
                      FrameCase{"DeviceErrorOnErase",
                                [](auto& k) { k.errorNumber = 7; },
                                EraseCommand,
                                {FailureKind::DeviceError, {}, {}, {}, 7u}},
                      FrameCase{"DeviceErrorOnABlock",
                                [](auto& k) {
                                  // Block 2 starts at 2 × 128 = 256, the address the failure must
                                  // carry with number 5.
                                  k.faultCommand = protocol::kProgramBlockCommand;
                                  k.faultBlock = 2;
                                  k.errorNumber = 5;
                                },
                                ProgramCommand,
                                {FailureKind::DeviceError, 256u, {}, {}, 5u}},
                      FrameCase{"StrayReply",
                                [](auto& k) { k.repeatAfterMs = 1; },
                                EraseCommand,
                                {FailureKind::StrayReply}},
                      FrameCase{"BusyTooLong",
                                [](auto& k) { k.busyForMs = 200000; },
                                EraseCommand,
                                {FailureKind::BusyTooLong}},
                      FrameCase{"WrongSignature",
                                [](auto& k) {
                                  // 1E 51 06 instead of the AT89C2051's 1E 21 FF: expected becomes
                                  // 0x1E21FF and found 0x1E5106.
                                  k.signature = std::array<std::uint8_t, 3>{0x1E, 0x51, 0x06};
                                },
                                ReadSignatureCommand,
                                {FailureKind::WrongSignature, {}, 0x1E21FFu, 0x1E5106u}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// The failure's found code is the session's own device code with its low byte inverted (code XOR
// 0xFF), and its expected code is the session's; the notice is WrongDeviceCode.
TEST_F(FrameValues, AReplyForAnotherDeviceNamesBothCodes) {
  ASSERT_TRUE(Run(ReadSignatureCommand));
  programmer.knobs.wrongDeviceCode = true;
  EXPECT_FALSE(Run(EraseCommand));
  const std::uint32_t code = session.device.DeviceCode;
  ExpectFailure(session.lastFailure, {FailureKind::WrongDeviceCode, {}, code, code ^ 0xFFu});
  EXPECT_EQ(session.lastFailure->notice, link::Notice::WrongDeviceCode);
}

// Only the relation is fixed: found is expected + 1 kept to one byte, so a sum of FF is found as
// 00.
TEST_F(FrameValues, ABadChecksumNamesTheSumExpectedAndTheOneFound) {
  ASSERT_TRUE(Run(ReadSignatureCommand));
  programmer.knobs.badChecksum = true;
  EXPECT_FALSE(Run(EraseCommand));
  const link::Failure& failure = session.lastFailure;
  EXPECT_EQ(failure.kind, FailureKind::BadChecksum);
  ASSERT_TRUE(failure.expected && failure.found);
  EXPECT_EQ(*failure.found, (*failure.expected + 1) & 0xFF) << "the emulator adds one";
}

// After the erase the chip reads FF everywhere; with byte 300 of the buffer set to 12, the verify
// stops there with expected 12 and found FF.
TEST_F(FrameValues, AVerifyMismatchNamesTheAddressAndBothBytes) {
  ASSERT_TRUE(Run(EraseCommand));
  session.buffer[300] = 0x12;
  EXPECT_FALSE(Run(VerifyCommand));
  ExpectFailure(session.lastFailure, {FailureKind::VerifyMismatch, 300u, 0x12u, 0xFFu});
  EXPECT_EQ(session.lastFailure->notice, link::Notice::VerifyMismatch);
}

// One 00 programmed at address 5 makes the chip not blank; the blank check reports NotBlank with
// no address, unlike a verify mismatch.
TEST_F(FrameValues, ABlankCheckOfAProgrammedChipIsNotBlankWithoutAnAddress) {
  session.buffer[5] = 0x00;
  ASSERT_TRUE(Run(ProgramCommand));
  EXPECT_FALSE(Run(CheckBlankCommand));
  ExpectFailure(session.lastFailure, {FailureKind::NotBlank});
}

// Bytes 5 and 1000 are programmed as 00; then the buffer's byte 5 goes back to FF and sparse
// transfer is switched on. The run 0 to 895 is 7 × 128 − 1, so the failure spans exactly the seven
// skipped blocks.
TEST_F(FrameValues, ASparseVerifyNamesTheSkippedRunThatIsNotBlank) {
  session.buffer[5] = 0x00;
  session.buffer[1000] = 0x00;
  ASSERT_TRUE(Run(ProgramCommand));
  // Block 7 (896-1023) travels and matches; 0-895 is skipped, yet holds the 00 at 5.
  session.sparseTransfer = true;
  session.buffer[5] = 0xFF;
  EXPECT_FALSE(Run(VerifyCommand));
  const link::Failure& failure = session.lastFailure;
  EXPECT_EQ(failure.kind, FailureKind::NotBlank);
  EXPECT_EQ(failure.notice, link::Notice::SkippedRunNotBlank);
  EXPECT_EQ(failure.address, 0u);
  EXPECT_EQ(failure.last, 895u);
}

// Clearing DeviceSelected makes the signature read select first, and the fault hits only the
// select frame. The command's result is not checked; only the recorded failure and its
// SelectMismatch notice are.
TEST_F(FrameValues, ASelectAnsweredForAnotherDeviceIsRecordedWhereTheWindowGoesOn) {
  session.device.DeviceSelected = false;
  programmer.knobs.faultCommand = protocol::kSelectDeviceCommand;
  programmer.knobs.wrongDeviceCode = true;
  Run(ReadSignatureCommand);
  const std::uint32_t code = session.device.DeviceCode;
  ExpectFailure(session.lastFailure, {FailureKind::WrongDeviceCode, {}, code, code ^ 0xFFu});
  EXPECT_EQ(session.lastFailure->notice, link::Notice::SelectMismatch);
}

// With endAtFirstFailure set, the same bad select ends the erase: both flags are cleared so the
// command must select and check again, and no erase frame may reach the programmer.
TEST_F(FrameValues, ABatchRunEndsTheCommandAtThatSelect) {
  session.rules.endAtFirstFailure = true;
  session.device.DeviceSelected = false;
  session.device.SignatureChecked = false;
  programmer.knobs.faultCommand = protocol::kSelectDeviceCommand;
  programmer.knobs.wrongDeviceCode = true;
  EXPECT_FALSE(Run(EraseCommand));
  EXPECT_EQ(session.lastFailure->kind, FailureKind::WrongDeviceCode);
  for (const auto& frame : programmer.ReceivedFrames()) {
    EXPECT_NE(frame[2], protocol::kEraseCommand) << "nothing erased after the select failed";
  }
}

// Closing the port makes the erase fail as PortNotReady.
TEST_F(FrameValues, APortThatIsNotOpenIsNotReady) {
  session.commPort.Close();
  EXPECT_FALSE(Run(EraseCommand));
  ExpectFailure(session.lastFailure, {FailureKind::PortNotReady});
}

// paced makes each reply take the wire's time, so the pump hook runs while the first program-block
// frame is in flight and requests the stop then. The failure carries 128, one 128-byte block in.
TEST_F(FrameValues, AStopIsRecordedWithTheBoundaryOfATransfer) {
  ASSERT_TRUE(Run(ReadSignatureCommand));
  programmer.knobs.paced = true;  // the reply takes the wire's time: the stop comes meanwhile
  int blocks = 0;
  timing.clock.SetOnPump([&] {
    // blocks guards the hook so the stop is requested once, on the first pump after a
    // program-block frame.
    if (blocks == 0 && programmer.ReceivedFrames().back()[2] == protocol::kProgramBlockCommand) {
      ++blocks;
      session.stop.Request();
    }
  });
  EXPECT_FALSE(Run(ProgramCommand));
  ExpectFailure(session.lastFailure, {FailureKind::Stopped, 128u});
}

// A command that passes leaves the record empty, for each of the two commands.
TEST_F(FrameValues, ACommandThatDidWhatItSaidLeavesNoFailure) {
  EXPECT_TRUE(Run(EraseCommand));
  EXPECT_FALSE(session.lastFailure);
  EXPECT_TRUE(Run(CheckBlankCommand));
  EXPECT_FALSE(session.lastFailure);
}

// Calls the protocol directly, without Run: the result carries the device error 9 and the
// EraseError notice, the session has recorded it as well, and exactly one box shows the error
// number.
TEST_F(FrameValues, TheProtocolReturnsTheValueTheSessionRecords) {
  programmer.knobs.errorNumber = 9;
  const link::Result result = session.protocol->EraseChip();
  ExpectFailure(result.failure(), {FailureKind::DeviceError, {}, {}, {}, 9u});
  EXPECT_EQ(result.failure().notice, link::Notice::EraseError);
  EXPECT_EQ(session.lastFailure->kind, FailureKind::DeviceError) << "recorded as it was found";
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "擦除操作发生错误，错误号为：9");
}

// ---- The boot loader's records -------------------------------------------------------------

class RecordValues : public ::testing::Test {
 protected:
  // P89C61X2 on port 1 under its own edition, talking to the boot loader emulator; the buffer is
  // filled with FF and the view cleared.
  void SetUp() override {
    ASSERT_TRUE(session.commPort.InitCommPort(1));
    session.device.SelectedDeviceIndex = 24;  // P89C61X2
    InitSysForNewDevice(session);
    std::fill(session.buffer.data(), session.buffer.data() + session.buffer.size(), 0xFF);
    view.Clear();
  }
  // Clears the record, runs one protocol step and returns its result, so a test can check both the
  // result and the record.
  link::Result Protocol(const std::function<link::Result(protocol::DeviceProtocol&)>& step) {
    session.lastFailure.Clear();
    return step(*session.protocol);
  }

  platform::fakes::FakeTiming timing;
  emulator::BootLoaderEmulator chip{{.eraseMs = 100}};
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  // Declared after the parts it is built from, so they exist before the session is constructed.
  Session session{P89c61x2Edition(), Machine{view, port, timing.timing(), settings, beeper}};
};

// Steps handed to Protocol.
link::Result Erase(protocol::DeviceProtocol& p) {
  return p.EraseChip();
}
link::Result OnLine(protocol::DeviceProtocol& p) {
  return p.OnLineTest();
}

// found counts the characters that came back: zero from a silent chip.
TEST_F(RecordValues, ASilentBootLoaderTimesOut) {
  chip.faults.silent = true;
  const link::Result result = Protocol(OnLine);
  EXPECT_EQ(result.kind(), FailureKind::HeaderTimeout);
  EXPECT_EQ(result.failure().found, 0u) << "not a character came";
  EXPECT_EQ(session.lastFailure->kind, FailureKind::HeaderTimeout);
}

// Two characters short of the reply: found + 2 equals expected.
TEST_F(RecordValues, AShortReplyIsABodyTimeoutWithTheCharactersThatCame) {
  ASSERT_TRUE(Protocol(OnLine));
  chip.faults.shortReplyBy = 2;
  const link::Result result = Protocol(Erase);
  EXPECT_EQ(result.kind(), FailureKind::BodyTimeout);
  ASSERT_TRUE(result.failure().expected && result.failure().found);
  EXPECT_EQ(*result.failure().found + 2, *result.failure().expected);
}

// The handshake fails as NoHandshake, and the notice recorded is WrongBaud.
TEST_F(RecordValues, AWrongBaudRateIsNoHandshake) {
  chip.faults.wrongBaudRate = true;
  EXPECT_EQ(Protocol(OnLine).kind(), FailureKind::NoHandshake);
  EXPECT_EQ(session.lastFailure->notice, link::Notice::WrongBaud);
}

// A record refused with 'R' makes the erase a device error with the EraseFailed notice.
TEST_F(RecordValues, ARefusedRecordIsTheDevicesError) {
  ASSERT_TRUE(Protocol(OnLine));
  chip.faults.refusal = 'R';
  EXPECT_EQ(Protocol(Erase).kind(), FailureKind::DeviceError);
  EXPECT_EQ(session.lastFailure->notice, link::Notice::EraseFailed);
}

// A verify of all 65536 bytes after an erase: byte 0x1234 set to 5A differs from the chip's FF.
TEST_F(RecordValues, AVerifyMismatchNamesTheAddressAndBothBytes) {
  ASSERT_TRUE(Protocol(OnLine));
  ASSERT_TRUE(Protocol(Erase));
  session.buffer[0x1234] = 0x5A;
  const link::Result result = Protocol([](auto& p) { return p.VerifyProgramCode(65536); });
  ExpectFailure(result.failure(), {FailureKind::VerifyMismatch, 0x1234u, 0x5Au, 0xFFu});
}

// Byte 16 programmed as 00 makes the chip not blank; the blank check over 65536 bytes names no
// address.
TEST_F(RecordValues, AProgrammedChipIsNotBlank) {
  ASSERT_TRUE(Protocol(OnLine));
  session.buffer[16] = 0x00;
  ASSERT_TRUE(Protocol([](auto& p) { return p.WriteProgramCode(65536); }));
  const link::Result result = Protocol([](auto& p) { return p.CheckBlank(0, 65536); });
  ExpectFailure(result.failure(), {FailureKind::NotBlank});
}

// One stray 'Z' ahead of the read's first block makes the reply garbled at address 0.
TEST_F(RecordValues, NoiseInFrontOfADisplayedBlockIsAGarbledReply) {
  ASSERT_TRUE(Protocol(OnLine));
  chip.faults.noise = "Z";
  const link::Result result = Protocol([](auto& p) { return p.ReadProgramCode(65536); });
  EXPECT_EQ(result.kind(), FailureKind::GarbledReply);
  EXPECT_EQ(result.failure().address, 0u);
}

// The not-ready text goes to the operation line, not to a box.
TEST_F(RecordValues, APortThatIsNotOpenIsNotReady) {
  session.commPort.Close();
  EXPECT_EQ(Protocol(Erase).kind(), FailureKind::PortNotReady);
  EXPECT_EQ(view.operationLine, "串口未初始化,通讯失败!");
}

// The reset also needs the open port, and records PortNotReady without it.
TEST_F(RecordValues, AResetWithoutItsPortIsNotReady) {
  session.commPort.Close();
  EXPECT_FALSE(ResetMachineCommand(session));
  EXPECT_EQ(session.lastFailure->kind, FailureKind::PortNotReady);
}

}  // namespace
}  // namespace corvane::app
