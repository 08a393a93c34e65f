/*
 * Tests Krt520Emulator by feeding it frames built with the protocol and link helpers and reading
 * what TakeDue releases, with virtual time in microseconds. Ask delivers a frame at a chosen time
 * and collects everything due within the next 100 seconds, so busy frames and delayed replies
 * arrive together unless a test calls TakeDue itself. Devices come from the catalogue, selected by
 * the same frame the program sends. Memory, LockLevel and the knobs then let tests set up and
 * inspect the chip. Every reply ends in a FrameSum byte, which Sealed fills in for expected
 * values.
 */
#include "emulator/krt520_emulator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "link/frame.h"
#include "protocol/frames.h"

namespace corvane::emulator {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace corvane::protocol;

// Overwrites the last byte with the FrameSum of all bytes before it, so an expected reply can be
// written with 0 in that place.
Bytes Sealed(Bytes reply) {
  reply.back() = link::FrameSum(Bytes(reply.begin(), reply.end() - 1));
  return reply;
}

// Talks to the emulator directly, frame by frame, at a chosen virtual time.
class Krt520Test : public testing::Test {
 protected:
  // Delivers the frame at atUs and returns every byte due within the 100 s that follow.
  Bytes Ask(const Bytes& frame, std::int64_t atUs = 0) {
    emulator.Receive(frame, atUs);
    return emulator.TakeDue(atUs + 100'000'000);
  }
  void Select(std::int32_t index) {
    // A select is accepted when its reply starts with 'O'.
    ASSERT_EQ(Ask(SelectFrameOf(table[static_cast<std::size_t>(index)]))[0], 'O');
  }
  static Bytes SelectFrameOf(const devices::DeviceRecord& row) {
    // Builds the select frame from the type, manufacturer and number that CurrentDeviceOf derives
    // from the catalogue row.
    const devices::CurrentDevice device = devices::CurrentDeviceOf(row);
    return SelectDeviceFrame(device.CurDeviceTypeID, device.CurManufactureID,
                             device.CurDeviceNumber);
  }

  devices::DeviceTable table = devices::BuildDeviceTable();
  Krt520Emulator emulator;
};

TEST_F(Krt520Test, OnLineTestBeforeAnySelectCarriesCodeZero) {
  EXPECT_EQ(Ask(OnLineTestFrame()), Sealed({'O', 'K', 0, 0, 0, 0}));
}

class SelectEveryDevice : public Krt520Test, public testing::WithParamInterface<int> {};

TEST_P(SelectEveryDevice, EchoesTheCodeAndReportsTheCatalogueSignature) {
  const auto& row = table[static_cast<std::size_t>(GetParam())];
  const std::uint8_t code = devices::DeviceCodeOf(row);
  // The select echoes the device code at byte 2. The 9-byte signature reply carries it at byte 2
  // too, and the three signature bytes at offsets 5 to 7.
  EXPECT_EQ(Ask(SelectFrameOf(row)), Sealed({'O', 'K', code, 0, 0, 0}));
  const Bytes signature = Ask(ReadSignatureFrame());
  ASSERT_EQ(signature.size(), 9u);
  EXPECT_EQ(Bytes(signature.begin() + 5, signature.begin() + 8),
            Bytes(row.Signature.begin(), row.Signature.end()));
  EXPECT_EQ(signature[2], code);
  // At least the capacity rather than equal to it: parts the select cannot tell apart share the
  // larger chip, as the AT28C64 below does.
  EXPECT_GE(static_cast<std::int32_t>(emulator.Memory(row.DeviceIndex).size()), row.Capacity);
}

// A second write of other bits over a programmed block takes on the parts the catalogue calls
// byte-writable and is refused on the others until an erase.
TEST_P(SelectEveryDevice, RewritesABlockOnlyWhenTheCatalogueSaysByteWritable) {
  const auto& row = table[static_cast<std::size_t>(GetParam())];
  ASSERT_EQ(Ask(SelectFrameOf(row))[0], 'O');
  std::array<std::uint8_t, kBlockSize> block;
  // 0x0F then 0xF0 have no set bit in common, so the second write must set bits the first cleared.
  block.fill(0x0F);
  ASSERT_EQ(Ask(ProgramBlockFrame(0, block))[0], 'O');
  block.fill(0xF0);
  EXPECT_EQ(Ask(ProgramBlockFrame(0, block))[0], row.ByteWritable ? 'O' : 'E');
  // On parts that are not byte-writable, the second write is answered 'E', yet the byte reads 0x0F
  // & 0xF0 = 0x00.
  EXPECT_EQ(emulator.Memory(row.DeviceIndex)[0], row.ByteWritable ? 0xF0 : 0x00);
}

// Rows 0 to 23 of the catalogue, one test each.
INSTANTIATE_TEST_SUITE_P(Catalogue, SelectEveryDevice, testing::Range(0, 24));

TEST_F(Krt520Test, DevicesTheSelectCannotTellApartShareOneChip) {
  Select(3);                                // AT28C64
  EXPECT_EQ(emulator.SelectedDevice(), 2);  // the AT28C256 row comes first
  EXPECT_EQ(emulator.Memory(3).size(), 32768u);
  // A write through row 3 shows up through row 2, so both rows use one memory.
  emulator.Memory(3)[0] = 0x12;
  EXPECT_EQ(emulator.Memory(2)[0], 0x12);
}

struct RefusalCase {
  const char* name;
  Bytes frame;
  bool selectFirst;
  std::uint8_t error;
  std::size_t length;
};

class Refusals : public Krt520Test, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, AnswerErrorWithTheAnnouncedLength) {
  // The 256-byte AT24C02 makes block 256 and a blank check from 128 over 256 bytes lie past the
  // end.
  if (GetParam().selectFirst) Select(11);  // AT24C02: 256 bytes
  const Bytes reply = Ask(GetParam().frame);
  // The refusal has the length of the reply the request would normally get: 134 for a read, 9 for
  // a signature or for the 9 asked by the resend frame, and 6 otherwise.
  ASSERT_EQ(reply.size(), GetParam().length);
  EXPECT_EQ(reply[0], 'E');
  EXPECT_EQ(reply[1], 'R');
  EXPECT_EQ(reply[3], GetParam().error);
  // Even a refusal carries a valid FrameSum.
  EXPECT_EQ(reply.back(), link::FrameSum(Bytes(reply.begin(), reply.end() - 1)));
}

Bytes WithBadChecksum(Bytes frame) {
  // Raising the last byte by one leaves the frame's checksum wrong.
  ++frame.back();
  return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Refusals,
    testing::Values(
        RefusalCase{"SignatureBeforeSelect", ReadSignatureFrame(), false, kErrNoDevice, 9},
        RefusalCase{"ReadBeforeSelect", ReadBlockFrame(0), false, kErrNoDevice, 134},
        RefusalCase{"EraseBeforeSelect", EraseFrame(), false, kErrNoDevice, 6},
        RefusalCase{"UnknownDevice", SelectDeviceFrame(2, 0, 0), false, kErrUnknownDevice, 6},
        RefusalCase{"BadChecksum", WithBadChecksum(ReadBlockFrame(0)), true, kErrChecksum, 134},
        RefusalCase{"UnknownCommand", link::BuildCommandFrame(0x77, 0), true, kErrUnknownCommand,
                    6},
        RefusalCase{"BlankCheckPastTheEnd", BlankCheckFrame(128, 256), true, kErrAddress, 6},
        RefusalCase{"ReadPastTheEnd", ReadBlockFrame(256), true, kErrAddress, 134},
        RefusalCase{"LockLevelFour", LockBitsFrame(4), true, kErrLockLevel, 6},
        RefusalCase{"ShortSelect", link::BuildCommandFrame(kSelectDeviceCommand, 0, Bytes{1, 0}),
                    false, kErrFrameLength, 6},
        RefusalCase{"ResendBeforeAnyReply", link::ResendRequestFrame(9), false, kErrNothingToResend,
                    9}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(Krt520Test, FrameSplitAcrossWritesAfterNoiseIsUnderstood) {
  const Bytes frame = OnLineTestFrame();
  // Three bytes of noise, then the frame split over two writes 5 ms apart. Nothing is answered
  // until the frame is whole, and only the noise is counted as discarded.
  emulator.Receive(Bytes{0x00, 0x1B, 0x33}, 0);
  emulator.Receive(Bytes(frame.begin(), frame.begin() + 3), 0);
  EXPECT_EQ(emulator.NextDueUs(), std::nullopt);
  emulator.Receive(Bytes(frame.begin() + 3, frame.end()), 5000);
  EXPECT_EQ(emulator.TakeDue(5000).size(), 6u);
  EXPECT_EQ(emulator.DiscardedBytes(), 3u);
  EXPECT_EQ(emulator.ReceivedFrames(), (std::vector<Bytes>{frame}));
}

// What the next run's first frame meets when the last one left half a read frame behind.
struct HalfFrameCase {
  const char* name;
  // When set, the half frame is kept no matter how long the line is quiet.
  bool keepHalfFrame;
  bool paced;
  // Time between the half frame and the new on-line test frame.
  std::int64_t gapUs;
  // Whether the new frame got an 'O' reply, meaning the half frame was dropped.
  bool answeredOk;
};

class HalfFrame : public Krt520Test, public testing::WithParamInterface<HalfFrameCase> {};

TEST_P(HalfFrame, IsDroppedAfterAQuietLineUnlessKept) {
  emulator.knobs.keepHalfFrame = GetParam().keepHalfFrame;
  emulator.knobs.paced = GetParam().paced;
  const Bytes half = ReadBlockFrame(0x80);
  // Five bytes of a read frame, left unfinished at time 0.
  emulator.Receive(Bytes(half.begin(), half.begin() + 5), 0);
  const Bytes reply = Ask(OnLineTestFrame(), GetParam().gapUs);
  EXPECT_EQ(!reply.empty() && reply[0] == 'O', GetParam().answeredOk);
  EXPECT_EQ(emulator.ReceivedFrames().size(), 1u) << "the two make one frame, or the new one";
}

// A gap of kFrameGapMs drops the half frame. On a paced line the test waits twice that. At 20 ms
// the old and new bytes join into one frame that gets no 'O', and keepHalfFrame keeps them
// together even after 60 s.
INSTANTIATE_TEST_SUITE_P(
    Krt520, HalfFrame,
    testing::Values(HalfFrameCase{"DroppedAfterTheGap", false, false, kFrameGapMs * 1000, true},
                    HalfFrameCase{"DroppedOnAPacedLine", false, true, 2 * kFrameGapMs * 1000, true},
                    HalfFrameCase{"KeptWithinAFrame", false, false, 20'000, false},
                    HalfFrameCase{"KeptWhenAskedTo", true, false, 60'000'000, false}),
    [](const testing::TestParamInfo<HalfFrameCase>& info) { return info.param.name; });

TEST_F(Krt520Test, BlankCheckLooksOnlyAtTheRange) {
  Select(5);  // ST27C512
  emulator.Memory(5)[1000] = 0x7F;
  // Byte 3 of the reply is nonzero when the range is blank here: cell 1000 lies outside 0..999 and
  // outside 1001 onward, and inside 0..1000.
  EXPECT_NE(Ask(BlankCheckFrame(0, 1000))[3], 0);
  EXPECT_EQ(Ask(BlankCheckFrame(0, 1001))[3], 0);
  EXPECT_NE(Ask(BlankCheckFrame(1001, 65536 - 1001))[3], 0);
}

TEST_F(Krt520Test, EpromBitsOnlyClearUntilErased) {
  emulator.knobs.eraseBusyFrames = 0;
  Select(5);  // ST27C512
  std::array<std::uint8_t, kBlockSize> block;
  block.fill(0x0F);
  // An EPROM write only clears bits: after 0x0F, a write of 0xF0 is refused with kErrProgram, and
  // the cell holds 0x0F & 0xF0 = 0x00 until the erase.
  EXPECT_EQ(Ask(ProgramBlockFrame(128, block))[0], 'O');
  block.fill(0xF0);
  const Bytes refused = Ask(ProgramBlockFrame(128, block));
  EXPECT_EQ(refused[0], 'E');
  EXPECT_EQ(refused[3], kErrProgram);
  EXPECT_EQ(emulator.Memory(5)[128], 0x00);
  EXPECT_EQ(Ask(EraseFrame())[0], 'O');
  EXPECT_EQ(Ask(ProgramBlockFrame(128, block))[0], 'O');
  EXPECT_EQ(emulator.Memory(5)[200], 0xF0);
}

TEST_F(Krt520Test, ADisturbedCellChangesWhenAnotherBlockIsProgrammed) {
  // Blocks are 128 bytes here, so cell 1000 lies in block 7, which spans 896 to 1023.
  emulator.knobs.disturbedCell = 1000;  // in block 7
  emulator.knobs.disturbedValue = 0x5A;
  Select(5);  // ST27C512
  std::array<std::uint8_t, kBlockSize> block;
  block.fill(0xFF);
  EXPECT_EQ(Ask(ProgramBlockFrame(7 * 128, block))[0], 'O');
  EXPECT_EQ(emulator.Memory(5)[1000], 0xFF) << "its own block leaves it alone";
  EXPECT_NE(Ask(BlankCheckFrame(0, 65536))[3], 0);
  EXPECT_EQ(Ask(ProgramBlockFrame(0, block))[0], 'O');
  // Programming block 0 sets the cell to disturbedValue, and the blank check then finds the chip
  // not blank.
  EXPECT_EQ(emulator.Memory(5)[1000], 0x5A);
  EXPECT_EQ(Ask(BlankCheckFrame(0, 65536))[3], 0);
}

TEST_F(Krt520Test, EepromBytesTakeAnyValue) {
  Select(11);  // AT24C02
  std::array<std::uint8_t, kBlockSize> block;
  block.fill(0x0F);
  EXPECT_EQ(Ask(ProgramBlockFrame(0, block))[0], 'O');
  block.fill(0xF0);
  EXPECT_EQ(Ask(ProgramBlockFrame(0, block))[0], 'O');
  // A read reply is 134 bytes, with the block's 128 data bytes at offsets 5 to 132.
  const Bytes read = Ask(ReadBlockFrame(0));
  EXPECT_EQ(read.size(), 134u);
  EXPECT_EQ(read[5], 0xF0);
  EXPECT_EQ(read[132], 0xF0);
}

TEST_F(Krt520Test, LockLevelsRefuseProgrammingThenScrambleReadsUntilErased) {
  emulator.knobs.eraseBusyFrames = 0;
  Select(0);  // AT89C2051
  emulator.Memory(0)[0] = 0x12;
  std::array<std::uint8_t, kBlockSize> block;
  block.fill(0x00);

  // Level 1 leaves reads alone, and level 2 refuses programming with kErrLocked. At level 3 reads
  // come back inverted, so 0x12 reads as 0xED.
  EXPECT_EQ(Ask(LockBitsFrame(1))[0], 'O');
  EXPECT_EQ(Ask(ReadBlockFrame(0))[5], 0x12);
  EXPECT_EQ(Ask(LockBitsFrame(2))[0], 'O');
  EXPECT_EQ(Ask(ProgramBlockFrame(0, block))[3], kErrLocked);
  EXPECT_EQ(Ask(ReadBlockFrame(0))[5], 0x12);
  EXPECT_EQ(Ask(LockBitsFrame(3))[0], 'O');
  EXPECT_EQ(emulator.LockLevel(0), 3);
  EXPECT_EQ(Ask(ReadBlockFrame(0))[5], 0x12 ^ 0xFF);
  EXPECT_EQ(Ask(LockBitsFrame(1))[0], 'O');
  EXPECT_EQ(emulator.LockLevel(0), 3) << "a lower level does not undo a higher one";

  // Erasing resets the lock level to 0 and leaves the chip blank.
  EXPECT_EQ(Ask(EraseFrame())[0], 'O');
  EXPECT_EQ(emulator.LockLevel(0), 0);
  EXPECT_NE(Ask(BlankCheckFrame(0, 2048))[3], 0);
}

TEST_F(Krt520Test, ResendRepeatsTheLastReply) {
  Select(5);
  emulator.Memory(5)[3] = 0x33;
  const Bytes first = Ask(ReadBlockFrame(0));
  // A resend repeats the last reply as often as it is asked.
  EXPECT_EQ(Ask(link::ResendRequestFrame(134)), first);
  EXPECT_EQ(Ask(link::ResendRequestFrame(134)), first);
}

TEST_F(Krt520Test, EraseIsAnsweredAfterBusyFrames) {
  Select(5);
  // The erase frame arrives at 0.1 s. With these knobs a busy frame goes out at 1.1 s and another
  // at 2.1 s, and the OK follows at 3.1 s.
  emulator.Receive(EraseFrame(), 100'000);
  const Bytes busy = Sealed({'W', 'T', 0x61, 0, 0, 0});
  EXPECT_TRUE(emulator.TakeDue(1'099'999).empty());
  EXPECT_EQ(emulator.TakeDue(1'100'000), busy);
  EXPECT_EQ(emulator.NextDueUs(), 2'100'000);
  EXPECT_EQ(emulator.TakeDue(2'100'000), busy);
  EXPECT_EQ(emulator.TakeDue(3'100'000), Sealed({'O', 'K', 0x61, 0, 0, 0}));
}

struct FaultCase {
  const char* name;
  Krt520Knobs knobs;
  Bytes expected;  // the reply to an on-line test after selecting the ST27C512 (code 0x61)
};

// Every case aims its fault at the on-line test command alone, so the signature read after it
// checks that other replies stay untouched.
Krt520Knobs Knobs(void (*set)(Krt520Knobs&)) {
  Krt520Knobs knobs;
  knobs.faultCommand = kOnLineTestCommand;
  set(knobs);
  return knobs;
}

class Faults : public Krt520Test, public testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, DisturbOnlyTheChosenReply) {
  Select(5);
  emulator.knobs = GetParam().knobs;
  EXPECT_EQ(Ask(OnLineTestFrame()), GetParam().expected);
  EXPECT_EQ(Ask(ReadSignatureFrame()), Sealed({'O', 'K', 0x61, 0, 0, 0x20, 0x8D, 0x9A, 0}));
}

const Bytes kGood = Sealed({'O', 'K', 0x61, 0, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Knobs, Faults,
    testing::Values(FaultCase{"None", Knobs([](Krt520Knobs&) {}), kGood},
                    FaultCase{"Error", Knobs([](Krt520Knobs& k) { k.errorNumber = 42; }),
                              Sealed({'E', 'R', 0x61, 42, 0, 0})},
                    FaultCase{"Silent", Knobs([](Krt520Knobs& k) { k.silent = true; }), {}},
                    FaultCase{"ShortBody", Knobs([](Krt520Knobs& k) { k.shortBody = 2; }),
                              Bytes(kGood.begin(), kGood.end() - 2)},
                    FaultCase{"BadChecksum",
                              Knobs([](Krt520Knobs& k) { k.badChecksum = true; }),
                              {'O', 'K', 0x61, 0, 0, static_cast<std::uint8_t>(kGood.back() + 1)}},
                    FaultCase{"WrongHead", Knobs([](Krt520Knobs& k) { k.wrongHead = true; }),
                              Sealed({'N', 'G', 0x61, 0, 0, 0})},
                    FaultCase{"WrongDeviceCode",
                              Knobs([](Krt520Knobs& k) { k.wrongDeviceCode = true; }),
                              Sealed({'O', 'K', 0x9E, 0, 0, 0})},
                    FaultCase{"Noise", Knobs([](Krt520Knobs& k) { k.noiseBytes = 2; }),
                              Bytes{kNoiseByte, kNoiseByte, 'O', 'K', 0x61, 0, 0, kGood.back()}},
                    FaultCase{"Busy", Knobs([](Krt520Knobs& k) { k.busyFrames = 1; }),
                              Bytes{'W', 'T', 0x61, 0, 0, Sealed({'W', 'T', 0x61, 0, 0, 0}).back(),
                                    'O', 'K', 0x61, 0, 0, kGood.back()}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(Krt520Test, ErrorOnAChosenBlockLeavesThatBlockUnprogrammed) {
  Select(11);
  emulator.knobs.faultCommand = kProgramBlockCommand;
  // Only the block at address 128 is hit: block 0 programs, and the refused block stays erased at
  // 0xFF.
  emulator.knobs.faultBlock = 1;
  emulator.knobs.errorNumber = 5;
  std::array<std::uint8_t, kBlockSize> block;
  block.fill(0x00);
  EXPECT_EQ(Ask(ProgramBlockFrame(0, block))[0], 'O');
  const Bytes refused = Ask(ProgramBlockFrame(128, block));
  EXPECT_EQ(refused[0], 'E');
  EXPECT_EQ(refused[3], 5);
  EXPECT_EQ(emulator.Memory(11)[0], 0x00);
  EXPECT_EQ(emulator.Memory(11)[128], 0xFF);
  EXPECT_EQ(Ask(ReadBlockFrame(128))[0], 'O') << "reads of that block are not hit";
}

TEST_F(Krt520Test, FaultCountLimitsTheHitsAndResendsCount) {
  Select(5);
  emulator.knobs.faultCommand = kOnLineTestCommand;
  emulator.knobs.silent = true;
  // Two hits: the first ask and the first resend both get no reply, and the second resend gets the
  // good reply, so resends count as hits.
  emulator.knobs.faultCount = 2;
  EXPECT_TRUE(Ask(OnLineTestFrame()).empty());
  EXPECT_TRUE(Ask(link::ResendRequestFrame(6)).empty());
  EXPECT_EQ(Ask(link::ResendRequestFrame(6)), kGood);
  EXPECT_EQ(emulator.FaultHits(), 2);
}

TEST_F(Krt520Test, FaultSkipHitsTheNthMatchingReplyOnly) {
  Select(5);
  emulator.knobs.faultCommand = kOnLineTestCommand;
  emulator.knobs.wrongDeviceCode = true;
  // With a skip of two and a count of one, only the third on-line test reply is disturbed; the
  // signature read in between does not count.
  emulator.knobs.faultSkip = 2;
  emulator.knobs.faultCount = 1;
  EXPECT_EQ(Ask(OnLineTestFrame()), kGood);
  EXPECT_EQ(Ask(ReadSignatureFrame())[2], 0x61) << "other commands do not count";
  EXPECT_EQ(Ask(OnLineTestFrame()), kGood);
  EXPECT_EQ(Ask(OnLineTestFrame()), Sealed({'O', 'K', 0x9E, 0, 0, 0}));
  EXPECT_EQ(Ask(OnLineTestFrame()), kGood);
}

TEST_F(Krt520Test, BusyForATimeSendsBusyFramesOneIntervalApartUntilTheReply) {
  Select(5);
  emulator.knobs.faultCommand = kOnLineTestCommand;
  // Busy frames go out 1000 ms apart at 1, 2 and 3 s, and the reply is taken at 4 s.
  emulator.knobs.busyForMs = 3000;
  emulator.knobs.busyIntervalMs = 1000;
  emulator.Receive(OnLineTestFrame(), 0);
  const Bytes busy = Sealed({'W', 'T', 0x61, 0, 0, 0});
  for (std::int64_t second = 1; second <= 3; ++second) {
    EXPECT_EQ(emulator.TakeDue(second * 1'000'000), busy) << second;
  }
  EXPECT_EQ(emulator.TakeDue(4'000'000), kGood);
}

TEST_F(Krt520Test, ARepeatedReplyComesTwiceAndLaterRepliesQueueBehindTheTwin) {
  Select(5);
  emulator.knobs.faultCommand = kOnLineTestCommand;
  emulator.knobs.faultCount = 1;
  // The reply comes at once, and its twin is due 50 ms later. The signature asked at 10 ms waits
  // behind the twin, so both come out together at 50 ms: 6 + 9 bytes.
  emulator.knobs.repeatAfterMs = 50;
  emulator.Receive(OnLineTestFrame(), 0);
  EXPECT_EQ(emulator.TakeDue(0), kGood);
  emulator.Receive(ReadSignatureFrame(), 10'000);
  EXPECT_TRUE(emulator.TakeDue(49'999).empty()) << "the next reply waits behind the twin";
  const Bytes both = emulator.TakeDue(50'000);
  ASSERT_EQ(both.size(), 6u + 9u);
  EXPECT_EQ(Bytes(both.begin(), both.begin() + 6), kGood);
  EXPECT_EQ(both[6], 'O');
  EXPECT_EQ(both[6 + 5], 0x20) << "then the signature";
}

TEST_F(Krt520Test, ReplyDelayPostponesTheReply) {
  emulator.knobs.replyDelayMs = 2500;
  emulator.Receive(OnLineTestFrame(), 10'000);
  // The reply is due at 10'000 + 2'500'000 = 2'510'000 µs.
  EXPECT_EQ(emulator.NextDueUs(), 2'510'000);
}

TEST_F(Krt520Test, LateReplyIsFollowedByTheAnswersToWhatCameMeanwhile) {
  Select(5);
  emulator.knobs.faultCommand = kOnLineTestCommand;
  emulator.knobs.faultCount = 1;
  emulator.knobs.lateReplyMs = 3300;
  emulator.Receive(OnLineTestFrame(), 0);
  // The resend, sent while the late reply is still held, is answered after it: here 5 ms later, at
  // 3'305'000 µs.
  emulator.Receive(link::ResendRequestFrame(6), 3'000'000);  // the header wait has run out
  EXPECT_TRUE(emulator.TakeDue(3'299'999).empty());
  EXPECT_EQ(emulator.TakeDue(3'300'000), kGood);
  EXPECT_EQ(emulator.NextDueUs(), 3'305'000) << "one turnaround after the late reply";
  EXPECT_EQ(emulator.TakeDue(3'305'000), kGood) << "the resend is answered as well";
  // Once it is out, frames are answered at once again.
  emulator.Receive(OnLineTestFrame(), 4'000'000);
  EXPECT_EQ(emulator.NextDueUs(), 4'000'000);
}

TEST_F(Krt520Test, PacingDeliversBytesAsTheWireWould) {
  emulator.knobs.paced = true;
  Select(5);
  const Bytes frame = ReadBlockFrame(0);
  // Each byte takes 86.8 µs. The 11 request bytes plus the first reply byte take 12 × 86.8 =
  // 1041.7, so 1042 µs, and the second reply byte 13 byte times, 1129 µs. By 5 ms, 57.6 byte times
  // have passed: 57 − 11 = 46 reply bytes are out. By 12 ms it is 138 − 11 = 127, and the last 7
  // by 13 ms.
  emulator.Receive(frame, 1'000'000);
  // 11 bytes in, then 134 bytes out, 86.8 microseconds each.
  EXPECT_EQ(emulator.NextDueUs(),
            1'001'042);  // the reply's first byte is whole after 12 byte times
  EXPECT_TRUE(emulator.TakeDue(1'001'041).empty());
  EXPECT_EQ(emulator.TakeDue(1'001'042).size(), 1u);
  EXPECT_EQ(emulator.NextDueUs(), 1'001'129);  // 13 byte times, rounded up
  EXPECT_EQ(emulator.TakeDue(1'005'000).size(), 46u - 1u);
  EXPECT_EQ(emulator.TakeDue(1'012'000).size(), 127u - 46u);
  EXPECT_EQ(emulator.TakeDue(1'013'000).size(), 134u - 127u);
  EXPECT_EQ(emulator.NextDueUs(), std::nullopt);
}

}  // namespace
}  // namespace corvane::emulator
