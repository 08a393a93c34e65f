/*
 * Drives IspProtocol against an in-process boot-loader emulator through an emulated serial port
 * and a fake clock, so the erase pause and reply waits pass in virtual time and can be measured
 * exactly. The fixture members are built in declaration order, and each one holds on to those
 * declared before it. Its constructor opens port 1 and runs the online test, then clears the view
 * and the port's write log, so each case sees only its own traffic. Cases check the records
 * written, the emulator's flash and record log, and the boxes and progress calls the recording
 * view captured.
 */
#include "isp/isp_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../failure_words.h"
#include "../platform/english_translator.h"
#include "app/failure/failure_report.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "isp/isp_records.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::isp {
namespace {

using emulator::BootLoaderEmulator;
using platform::MessageIcon;
using platform::fakes::FakeTiming;
using platform::fakes::RecordingView;

constexpr const char* kTitle = "Corvane仿真编程器KRT520";
constexpr std::int32_t kChip = 65536;

// Maps a port number to the device path one below it: port 1 gives /dev/ttyS0, and port 2 gives
// /dev/ttyS1, as TalksOverThePortItIsGiven checks.
std::string PortPath(int number) {
  return "/dev/ttyS" + std::to_string(number - 1);
}

// Builds the text the recording view logs for a message box, with title, icon and a trailing ok
// field, so expectations can be compared with view.CallsStartingWith("box").
std::string Box(const std::string& title, const char* icon, const std::string& text) {
  return "box[" + title + "|" + icon + "|ok]: " + text;
}
// Error boxes carry a fixed title of their own rather than kTitle, and the error icon.
std::string ErrorBox(const std::string& text) {
  return Box("请检查", "error", text);
}
// Plain boxes carry the program title kTitle and no icon.
std::string PlainBox(const std::string& text) {
  return Box(kTitle, "none", text);
}

// The program against the boot-loader emulator on one in-process port, on virtual time.
class IspProtocolTest : public testing::Test {
 protected:
  IspProtocolTest() {
    // Opening the port and passing the online test syncs the boot loader before every case; the
    // two clears that follow drop the traffic this produced.
    EXPECT_TRUE(commPort.InitCommPort(1));
    EXPECT_TRUE(protocol.OnLineTest());
    view.Clear();
    port.writes.clear();
  }

  // Fills the flash with a position-dependent pattern; the seed and the a >> 8 term make
  // neighbouring blocks, and different cases, differ.
  void FillFlash(std::uint8_t seed) {
    for (std::size_t a = 0; a < BootLoaderEmulator::kFlashSize; ++a) {
      chip.flash()[a] = static_cast<std::uint8_t>(a * 7 + seed + (a >> 8));
    }
  }
  void FillBuffer(std::uint8_t value) {
    // Covers kChip + 16 bytes, so a byte just beyond a transfer count can be checked for being
    // left untouched.
    for (std::int32_t i = 0; i < kChip + 16; ++i) buffer[i] = value;
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> texts;
    // One string per logged write call, for comparison with the record constants.
    for (const auto& w : port.writes) texts.emplace_back(w.begin(), w.end());
    return texts;
  }
  std::int64_t Now() const { return time.clock.NowMs(); }

  FakeTiming time;
  RecordingView view;
  BootLoaderEmulator chip;
  // The port, reporter, CommPort and protocol take references to the clock, view and chip, which
  // are declared above them and so already exist.
  emulator::EmulatedPort port{chip, time.clock, time.clock};
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter, PortPath};
  data::DataBuff buffer;
  platform::StopRequest stop;
  IspProtocol protocol{commPort, time.timing(), reporter, buffer, stop};
};

TEST_F(IspProtocolTest, ProgramVerifyAndReadBackAWholeChip) {
  // i ^ (i >> 8) varies both within and between blocks, so a block stored at the wrong address
  // shows up in the comparison.
  for (std::int32_t i = 0; i < kChip; ++i) buffer[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
  // Keeps a copy of the image before the read-back overwrites the buffer.
  const data::DataBuff image = buffer;

  ASSERT_TRUE(protocol.WriteProgramCode(kChip));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(chip.statusByte(), 0x00);
  const auto records = chip.records();
  // 65536 / 16 = 4096 data records, plus the status byte record written last.
  ASSERT_EQ(records.size(), 4097u);
  EXPECT_EQ(records.back(), kStatusByteRecord);
  for (std::size_t a = 0; a < BootLoaderEmulator::kFlashSize; ++a) {
    ASSERT_EQ(chip.flash()[a], image[a]) << a;
  }

  ASSERT_TRUE(protocol.VerifyProgramCode(kChip));
  // Zeroing the buffer first makes the read-back prove that every byte came from the chip.
  FillBuffer(0);
  ASSERT_TRUE(protocol.ReadProgramCode(kChip));
  for (std::int32_t i = 0; i < kChip; ++i) ASSERT_EQ(buffer[i], image[i]) << i;
  EXPECT_EQ(buffer[kChip], 0);  // nothing beyond the count moves
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(IspProtocolTest, ProgressRunsOncePerBlockWithStep656) {
  ASSERT_TRUE(protocol.ReadProgramCode(kChip));
  const auto steps = view.CallsStartingWith("progress.");
  // One start call, one step per 16-byte block, and one finish call.
  ASSERT_EQ(steps.size(), 4096u + 2);
  EXPECT_EQ(steps.front(), "progress.start 65536");
  // After the first block 16 bytes are done, which rounds down to 0%.
  EXPECT_EQ(steps[1], "progress.step 16 0%");
  // The index 656 / 16 + 1 = 42 is the step after block 42, at 42 * 16 = 672 bytes.
  EXPECT_EQ(steps[656 / 16 + 1], "progress.step 672 1%");
  // The last step, at 65536 bytes, still shows 99%; the finish call then reports the bar as full.
  EXPECT_EQ(steps[4096], "progress.step 65536 99%");
  EXPECT_EQ(steps.back(), "progress.finish full");
}

TEST_F(IspProtocolTest, ReadSendsOneDisplayRequestAndOneUPerBlock) {
  ASSERT_TRUE(protocol.ReadProgramCode(48));
  // 48 bytes are three blocks, and each block sends the display request for its address followed
  // by a lone U.
  EXPECT_EQ(Written(), (std::vector<std::string>{DisplayRequest(0), "U", DisplayRequest(16), "U",
                                                 DisplayRequest(32), "U"}));
}

TEST_F(IspProtocolTest, NothingToMoveSucceedsAtOnceButProgramStillWritesTheStatusByte) {
  EXPECT_TRUE(protocol.ReadProgramCode(0));
  EXPECT_TRUE(protocol.VerifyProgramCode(0));
  EXPECT_TRUE(Written().empty());
  EXPECT_TRUE(protocol.WriteProgramCode(0));
  // A zero count sends nothing for read or verify, yet programming zero bytes still sends the
  // status byte record.
  EXPECT_EQ(Written(), (std::vector<std::string>{kStatusByteRecord}));
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(IspProtocolTest, AnOddCountLeavesItsRemainderUnmoved) {
  FillFlash(3);
  FillBuffer(0xAA);
  // 40 bytes are two whole blocks and an 8-byte remainder. Only the two blocks are requested, so
  // buffer[32] keeps its 0xAA fill.
  ASSERT_TRUE(protocol.ReadProgramCode(40));
  EXPECT_EQ(chip.records().size(), 2u);
  EXPECT_EQ(buffer[31], chip.flash()[31]);
  EXPECT_EQ(buffer[32], 0xAA);
}

TEST_F(IspProtocolTest, VerifyDifferenceNamesTheBufferIndexInDecimal) {
  FillFlash(5);
  for (std::size_t a = 0; a < BootLoaderEmulator::kFlashSize; ++a) buffer[a] = chip.flash()[a];
  // 0x1234 is 4660 in decimal, the index the box is expected to name.
  buffer[0x1234] ^= 0x01;

  EXPECT_FALSE(protocol.VerifyProgramCode(kChip));
  EXPECT_EQ(
      view.CallsStartingWith("box"),
      (std::vector<std::string>{PlainBox("校验出错,Addr is 4660\r\n请检查器件是否已加密。")}));
  // 0x1234 / 16 + 1 = 292 display records, for blocks 0 through 291; block 291 holds the flipped
  // byte.
  EXPECT_EQ(chip.records().size(), 0x1234u / 16 + 1);  // stops at the first difference
  EXPECT_EQ(view.calls.back(), "progress.finish silent");
  // Verify leaves the buffer as it was, flipped bit included.
  EXPECT_EQ(buffer[0x1234], chip.flash()[0x1234] ^ 0x01);  // verify changes nothing
}

TEST_F(IspProtocolTest, ReadFailingAtTheEleventhBlockKeepsWhatItRead) {
  FillFlash(9);
  FillBuffer(0xAA);
  // The chip answers ten more records, then falls silent: blocks 0 to 9 (160 bytes) arrive, and
  // the eleventh request goes unanswered.
  chip.faults.silentAfterRecords = chip.recordsAnswered() + 10;
  const std::int64_t start = Now();

  EXPECT_FALSE(protocol.ReadProgramCode(kChip));
  for (std::int32_t i = 0; i < 160; ++i) ASSERT_EQ(buffer[i], chip.flash()[i]) << i;
  for (std::int32_t i = 160; i < kChip; ++i) ASSERT_EQ(buffer[i], 0xAA) << i;
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText)}));
  EXPECT_EQ(view.CallsStartingWith("progress.step").size(), 10u);
  // Ten steps were shown, and progress still finishes full after the failure.
  EXPECT_EQ(view.calls.back(), "progress.finish full");
  // The ten answered records plus the unanswered one; the read does not go on past the failure.
  EXPECT_EQ(chip.records().size(), 11u);
  // About one reply wait passes, for the single silent record.
  EXPECT_GE(Now() - start, 6000);
  EXPECT_LT(Now() - start, 6100);
}

TEST_F(IspProtocolTest, GarbledDisplayDataIsNotStored) {
  FillFlash(1);
  FillBuffer(0x55);
  // DisplayedBytes reads fixed positions, so the shifted block is rejected as garbled and the
  // first 16 bytes keep 0x55.
  chip.faults.noise = "zz";  // shifts the data characters out of place
  EXPECT_FALSE(protocol.ReadProgramCode(kChip));
  EXPECT_EQ(view.CallsStartingWith("box"), (std::vector<std::string>{ErrorBox(kGarbledDataText)}));
  for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0x55);
}

// A display record answered "R" is the boot loader's refusal, told as one and at once: not a
// reply that never came, nor garbled characters; the buffer keeps what it held and the next
// record is answered as ever.
TEST_F(IspProtocolTest, ARefusedDisplayRecordIsARefusal) {
  // The same refusal is checked for read and for verify on one fixture, so the view and the fault
  // are reset at the top of each pass.
  for (const bool verify : {false, true}) {
    SCOPED_TRACE(verify ? "verify" : "read");
    view.Clear();
    FillFlash(1);
    FillBuffer(0x55);
    chip.faults.refuseDisplay = true;
    const std::size_t recordsBefore = chip.records().size();
    const std::int64_t start = Now();
    const link::Result result =
        verify ? protocol.VerifyProgramCode(kChip) : protocol.ReadProgramCode(kChip);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.kind(), link::FailureKind::DeviceError);
    EXPECT_EQ(result.failure().notice, link::Notice::DisplayRefused);
    EXPECT_EQ(result.failure().address, 0u);
    EXPECT_EQ(result.failure().found, static_cast<std::uint32_t>('R'));
    EXPECT_EQ(
        view.CallsStartingWith("box"),
        (std::vector<std::string>{ErrorBox("引导程序拒绝读出地址 0x0000 起的数据（应答 R）")}));
    // Exactly one record goes out, because the refused first request ends the operation.
    EXPECT_EQ(chip.records().size(), recordsBefore + 1);
    EXPECT_LT(Now() - start, 1000) << "a refusal is not waited out";
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0x55);
    chip.faults.refuseDisplay = false;
    // With the fault cleared the next command is answered: the blank check of the patterned flash
    // reports NotBlank rather than a link failure.
    EXPECT_TRUE(protocol.CheckBlank(0, kChip - 1).kind() == link::FailureKind::NotBlank);
  }
}

TEST_F(IspProtocolTest, ARefusedDisplayRecordInEnglish) {
  // While this object lives, the box text comes out in English.
  const translations::EnglishForThisTest english;
  chip.faults.refuseDisplay = true;
  EXPECT_FALSE(protocol.ReadProgramCode(kChip));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            "The boot loader refused to show the bytes from 0x0000 (it answered R)");
}

TEST_F(IspProtocolTest, ProgramRefusedAtABlockStillWritesTheStatusByte) {
  FillBuffer(0xFF);
  // Address 0x25 lies in the third block (0x20 to 0x2F), which the emulator refuses to program
  // with 0xFF over the 0x00.
  chip.flash()[0x25] = 0x00;  // not erased: the third block cannot take 0xFF there

  EXPECT_FALSE(protocol.WriteProgramCode(kChip));
  const auto written = Written();
  // Two accepted blocks, the refused third block at 0x0020, then the status byte record.
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[2].substr(0, 9), ":10002000");
  EXPECT_EQ(written[3], kStatusByteRecord);
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{ErrorBox(kProgramRefusedText)}));
  const auto progress = view.CallsStartingWith("progress.");
  // Progress counts only the two accepted blocks before finishing.
  EXPECT_EQ(progress, (std::vector<std::string>{"progress.start 65536", "progress.step 16 0%",
                                                "progress.step 32 0%", "progress.finish full"}));
  EXPECT_EQ(chip.statusByte(), 0x00);
}

// One fault to apply to the emulator, and the boxes expected when programming the whole chip under
// it.
struct StatusCase {
  const char* name;
  void (*fault)(BootLoaderEmulator&);
  std::vector<std::string> boxes;
};

class StatusAfterFailedProgram : public IspProtocolTest,
                                 public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusAfterFailedProgram, IsSentAndJudged) {
  GetParam().fault(chip);
  EXPECT_FALSE(protocol.WriteProgramCode(kChip));
  // Whatever the fault, the status byte record is the last thing written.
  EXPECT_EQ(Written().back(), kStatusByteRecord);
  EXPECT_EQ(view.CallsStartingWith("box"), GetParam().boxes);
}

// A refusal gives one refused box for the data record and one for the status record. Silence, or
// replies one character short, give two timeout pairs and then the status no-reply box.
INSTANTIATE_TEST_SUITE_P(
    Faults, StatusAfterFailedProgram,
    testing::Values(StatusCase{"Refused",
                               [](BootLoaderEmulator& c) { c.faults.refusal = 'R'; },
                               {ErrorBox(kProgramRefusedText), ErrorBox(kStatusRefusedText)}},
                    StatusCase{"Silent",
                               [](BootLoaderEmulator& c) { c.faults.silent = true; },
                               {ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                ErrorBox(kStatusNoReplyText)}},
                    StatusCase{"ShortReplies",
                               [](BootLoaderEmulator& c) { c.faults.shortReplyBy = 1; },
                               {ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                ErrorBox(kStatusNoReplyText)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IspProtocolTest, EraseWaitsFifteenSecondsThenTakesTheLateAnswer) {
  FillFlash(2);
  const std::int64_t start = Now();
  ASSERT_TRUE(protocol.EraseChip());
  // The erase reply is taken only after kErasePauseMs has passed, and within 10 ms of it.
  EXPECT_GE(Now() - start, kErasePauseMs);
  EXPECT_LT(Now() - start, kErasePauseMs + 10);
  EXPECT_EQ(Written(), (std::vector<std::string>{kEraseRecord}));
  EXPECT_EQ(chip.flash()[0x1234], 0xFF);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(IspProtocolTest, EraseAnswerLaterThanTheWaitFails) {
  chip.faults.replyDelayMs = 13000;  // 9 s erase + 13 s > 15 s pause + 6 s wait
  const std::int64_t start = Now();
  EXPECT_FALSE(protocol.EraseChip());
  // Exactly the pause, one millisecond, and one full reply wait pass before the erase fails.
  EXPECT_EQ(Now() - start, kErasePauseMs + 1 + kReplyWaitMs);
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                      ErrorBox(kEraseFailedText)}));
}

TEST_F(IspProtocolTest, EraseOnAClosedPortStillPausesAndReports) {
  // Even with the port closed, the pause is sat out, the operation line shows the port not ready,
  // and nothing is written.
  ASSERT_TRUE(protocol.link().ClosePort());
  view.Clear();
  const std::int64_t start = Now();
  EXPECT_FALSE(protocol.EraseChip());
  EXPECT_GE(Now() - start, kErasePauseMs);
  EXPECT_EQ(view.operationLine, failure_words::kPortNotReadyText);
  EXPECT_EQ(view.CallsStartingWith("box"), (std::vector<std::string>{ErrorBox(kEraseFailedText)}));
  EXPECT_TRUE(Written().empty());
}

TEST_F(IspProtocolTest, RefusedEraseFails) {
  // Any reply character other than the acknowledgement, here X, fails the erase.
  chip.faults.refusal = 'X';
  EXPECT_FALSE(protocol.EraseChip());
  EXPECT_EQ(view.CallsStartingWith("box"), (std::vector<std::string>{ErrorBox(kEraseFailedText)}));
}

TEST_F(IspProtocolTest, BlankCheckOfAnErasedChipSaysNothing) {
  const std::int64_t start = Now();
  EXPECT_TRUE(protocol.CheckBlank(0, kChip));
  // At least 1001 ms pass, and the blank check record and a U are the only writes.
  EXPECT_GE(Now() - start, 1001);
  EXPECT_EQ(Written(), (std::vector<std::string>{kBlankCheckRecord, "U"}));
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(IspProtocolTest, BlankCheckCoversTheWholeChipWhateverItIsGiven) {
  // The byte at 0xFFFF lies outside the requested range 0 to 16, yet the check still fails,
  // because the fixed blank check record covers the whole chip.
  chip.flash()[0xFFFF] = 0x7F;
  EXPECT_FALSE(protocol.CheckBlank(0, 16));
  EXPECT_EQ(view.CallsStartingWith("box"), (std::vector<std::string>{PlainBox(kNotBlankText)}));
}

TEST_F(IspProtocolTest, BlankCheckWithoutAnswerSaysReadTimeout) {
  chip.faults.silent = true;
  EXPECT_FALSE(protocol.CheckBlank(0, kChip));
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                      PlainBox(kBlankTimeoutText)}));
}

class LockLevels : public IspProtocolTest, public testing::WithParamInterface<int> {};

TEST_P(LockLevels, WriteTheirOwnRecordOnly) {
  const int level = GetParam();
  // Level 0 writes no record and leaves the lock bits at 0. Level n writes kLockRecords[n - 1] and
  // sets bit n - 1, so level 3 gives lockBits 4.
  EXPECT_TRUE(protocol.WriteLockBits(static_cast<std::uint8_t>(level)));
  if (level == 0) {
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(chip.lockBits(), 0);
  } else {
    EXPECT_EQ(Written(), (std::vector<std::string>{kLockRecords[level - 1]}));
    EXPECT_EQ(chip.lockBits(), 1 << (level - 1));
  }
  EXPECT_TRUE(view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, LockLevels, testing::Values(0, 1, 2, 3));

TEST_F(IspProtocolTest, LockFailuresNameRefusalOrSilence) {
  chip.faults.refusal = 'R';
  EXPECT_FALSE(protocol.WriteLockBits(3));
  // '\0' clears the refusal fault before silence is tried.
  chip.faults.refusal = '\0';
  chip.faults.silent = true;
  EXPECT_FALSE(protocol.WriteLockBits(1));
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{ErrorBox(kLockRefusedText), ErrorBox(kReplyTimeoutText),
                                      PlainBox(kNoReplyText), ErrorBox(kLockNoReplyText)}));
}

TEST_F(IspProtocolTest, LockLevelAboveThreeSendsNothing) {
  // Level 4 is out of range: nothing is sent, yet it is reported with the lock refused box.
  EXPECT_FALSE(protocol.WriteLockBits(4));
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(view.CallsStartingWith("box"), (std::vector<std::string>{ErrorBox(kLockRefusedText)}));
}

TEST_F(IspProtocolTest, SignatureOfASyncedChipNeedsNoHandshake) {
  // Starting from stale text shows that the result replaces the string rather than adding to it.
  std::string signature = "stale";
  ASSERT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
  // The fixture already synced the chip, so the three signature records are the only writes.
  EXPECT_EQ(Written(), (std::vector<std::string>{kSignatureRecords[0], kSignatureRecords[1],
                                                 kSignatureRecords[2]}));
}

TEST_F(IspProtocolTest, SignatureHandshakesFirstWhenNotSynced) {
  ASSERT_TRUE(protocol.ResetMachine());
  // After the reset the chip runs its user program, and clearing the synced flag makes the
  // signature read handshake first.
  protocol.ClearBootLoaderSynced();
  ASSERT_EQ(chip.state(), BootLoaderEmulator::State::UserProgram);
  view.Clear();

  std::string signature;
  ASSERT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
  EXPECT_TRUE(protocol.BootLoaderSynced());
  // The only view call is the port reopening line; no box is shown.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"port: Com1"}));  // reopened, silently
}

TEST_F(IspProtocolTest, SignatureReadsGoOnAfterAFailedHandshake) {
  protocol.ClearBootLoaderSynced();
  chip.faults.silent = true;
  std::string signature = "stale";
  // With the handshake failing the reads still go ahead: the last write is the first signature
  // record, and the stale text ends empty.
  EXPECT_FALSE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "");
  EXPECT_EQ(Written().back(), kSignatureRecords[0]);
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                      ErrorBox(kReplyTimeoutText), PlainBox(kNoReplyText),
                                      ErrorBox(kSignatureFailedText)}));
}

TEST_F(IspProtocolTest, SignatureKeepsThePiecesReadBeforeAFailure) {
  for (int answered = 1; answered <= 2; ++answered) {
    // Silence after one or two answered records leaves only the pieces already read, joined by a
    // space.
    chip.faults.silentAfterRecords = chip.recordsAnswered() + answered;
    std::string signature;
    EXPECT_FALSE(protocol.ReadDeviceSignature(signature));
    EXPECT_EQ(signature, answered == 1 ? "15" : "15 C2");
  }
}

TEST_F(IspProtocolTest, SignatureIsReadFromTheEndDespiteNoise) {
  // SignatureDigits reads from the end of the reply, so noise in front of it does not matter.
  chip.faults.noise = "\r\n#garbage";
  std::string signature;
  ASSERT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
}

TEST_F(IspProtocolTest, AfterAResetCommandsTimeOutUntilTheNextHandshake) {
  ASSERT_TRUE(protocol.ResetMachine());
  // Without a new handshake the lock write times out and the bits stay 0; OnLineTest then resyncs
  // the chip.
  EXPECT_FALSE(protocol.WriteLockBits(1));
  EXPECT_EQ(chip.lockBits(), 0);
  ASSERT_TRUE(protocol.OnLineTest());
  EXPECT_TRUE(protocol.WriteLockBits(1));
}

TEST_F(IspProtocolTest, LockedChipReadsZerosAndVerifyPointsAtTheLock) {
  FillFlash(4);
  for (std::size_t a = 0; a < BootLoaderEmulator::kFlashSize; ++a) buffer[a] = chip.flash()[a];
  std::size_t first = 0;
  while (buffer[first] == 0) ++first;
  ASSERT_TRUE(protocol.WriteLockBits(2));
  EXPECT_FALSE(protocol.VerifyProgramCode(kChip));
  EXPECT_EQ(view.CallsStartingWith("box"),
            (std::vector<std::string>{PlainBox("校验出错,Addr is " + std::to_string(first) +
                                               "\r\n请检查器件是否已加密。")}));
}

TEST(IspOnAPacedLine, EveryOperationWorksAt115200) {
  FakeTiming time;
  RecordingView view;
  // Paces characters at the line speed, so transfers take real virtual time.
  BootLoaderEmulator chip({.paced = true});
  emulator::EmulatedPort port{chip, time.clock, time.clock};
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter, PortPath};
  data::DataBuff buffer;
  platform::StopRequest stop;
  IspProtocol protocol{commPort, time.timing(), reporter, buffer, stop};
  ASSERT_TRUE(commPort.InitCommPort(1));

  std::string signature;
  ASSERT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
  ASSERT_TRUE(protocol.EraseChip());
  ASSERT_TRUE(protocol.CheckBlank(0, kChip));
  for (std::int32_t i = 0; i < 4096; ++i) buffer[i] = static_cast<std::uint8_t>(i * 13);
  const std::int64_t start = time.clock.NowMs();
  ASSERT_TRUE(protocol.WriteProgramCode(4096));
  // 256 blocks of 43 characters out and 46 back: at least 4 ms each on the line.
  EXPECT_GE(time.clock.NowMs() - start, 256 * 4);
  ASSERT_TRUE(protocol.VerifyProgramCode(4096));
  ASSERT_TRUE(protocol.WriteLockBits(1));
  ASSERT_TRUE(protocol.ResetMachine());
  EXPECT_TRUE(view.messages.empty());
}

TEST(IspProtocolOnAPort, TalksOverThePortItIsGiven) {
  FakeTiming time;
  RecordingView view;
  BootLoaderEmulator chip;
  emulator::EmulatedPort port{chip, time.clock, time.clock};
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter, PortPath};
  data::DataBuff buffer;
  platform::StopRequest stop;
  ASSERT_TRUE(commPort.InitCommPort(2));
  // Used through the DeviceProtocol base; port 2 maps to /dev/ttyS1, and the online test leaves
  // the chip in its command state.
  std::unique_ptr<protocol::DeviceProtocol> protocol =
      std::make_unique<IspProtocol>(commPort, time.timing(), reporter, buffer, stop);
  EXPECT_TRUE(protocol->OnLineTest());
  EXPECT_EQ(port.path(), "/dev/ttyS1");
  EXPECT_EQ(chip.state(), BootLoaderEmulator::State::Command);
}

}  // namespace
}  // namespace corvane::isp
