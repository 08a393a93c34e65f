/*
 * Drives BootLoaderEmulator directly through Receive, TakeDue and the modem-line setters, passing
 * the virtual time in microseconds to every call, and checks what it echoes and answers. Most
 * tests derive from SyncedChip, whose constructor resets the board into the boot loader and
 * completes the "U" handshake, so each test body starts in the Command state. Take looks far
 * enough ahead by default that every queued byte is due; tests that care about timing pass their
 * own time instead. Record appends the checksum the chip checks, so tests can write only a
 * record's body.
 */
#include "emulator/boot_loader_emulator.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::emulator {
namespace {

using State = BootLoaderEmulator::State;

// A virtual time far past every reply these tests queue, including the seven-second reply delay,
// so Take with its default returns all pending bytes.
constexpr std::int64_t kForever = 1'000'000'000;

// Hands the whole text to the chip as one arrival at nowUs; the default of zero suits tests where
// timing does not matter.
void Send(BootLoaderEmulator& chip, const std::string& text, std::int64_t nowUs = 0) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  chip.Receive(bytes, nowUs);
}

// Removes and returns, as text, every byte due by nowUs.
std::string Take(BootLoaderEmulator& chip, std::int64_t nowUs = kForever) {
  const auto bytes = chip.TakeDue(nowUs);
  return {bytes.begin(), bytes.end()};
}

// The board's reset into the boot loader, then the six "U"s.
std::string ResetIntoBootLoaderAndSync(BootLoaderEmulator& chip) {
  // DTR high, then an RTS pulse: RTS high holds the chip in reset, and the falling edge at half a
  // second releases it into autobaud because DTR is high.
  chip.SetDtr(true, 0);
  chip.SetRts(true, 0);
  chip.SetRts(false, 500'000);
  // The six "U"s arrive at the moment of release; a synced chip echoes them back.
  Send(chip, "UUUUUU", 500'000);
  return Take(chip);
}

std::string ToHex(unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Emits the top digit first: ToHex(0xF5, 2) uses shifts 4 then 0 and gives "F5".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
  return text;
}

// Completes a record with its checksum.
std::string Record(const std::string& body) {
  // Sums the byte pairs after the colon and appends their two's complement. For ":0100000307" the
  // pairs 01, 00, 00, 03, 07 sum to 11, and (256 - 11) % 256 = 245 gives "F5". The outer % 256
  // turns a sum that is a multiple of 256 into "00" rather than "100".
  unsigned sum = 0;
  for (std::size_t k = 1; k + 1 < body.size(); k += 2)
    sum += std::stoul(body.substr(k, 2), nullptr, 16);
  return body + ToHex((256 - sum % 256) % 256, 2);
}

class SyncedChip : public testing::Test {
 protected:
  // A failed sync is reported with EXPECT, and the test body still runs.
  SyncedChip() { EXPECT_EQ(ResetIntoBootLoaderAndSync(chip), "UUUUUU"); }
  BootLoaderEmulator chip;
};

TEST(BootLoaderBoard, PowersUpIntoTheSilentUserProgram) {
  BootLoaderEmulator chip;
  EXPECT_EQ(chip.state(), State::UserProgram);
  // A whole handshake and a record, yet the user program answers nothing and the flash stays
  // erased.
  Send(chip, "UUUUUU:0100000307F5");
  EXPECT_EQ(Take(chip), "");
  EXPECT_EQ(chip.flash()[0], 0xFF);
}

TEST(BootLoaderBoard, ResetWithDtrOnStartsTheBootLoaderWhichSyncsOnU) {
  BootLoaderEmulator chip;
  chip.SetDtr(true, 0);
  chip.SetRts(true, 0);
  EXPECT_EQ(chip.state(), State::InReset);
  Send(chip, "UUU");
  EXPECT_EQ(Take(chip), "");  // held in reset
  chip.SetRts(false, 500'000);
  EXPECT_EQ(chip.state(), State::Autobaud);
  Send(chip, "xUUUUUU", 500'000);  // characters before the first "U" cannot be measured
  EXPECT_EQ(Take(chip), "UUUUUU");
  EXPECT_EQ(chip.state(), State::Command);
}

TEST_F(SyncedChip, ResetWithDtrOffRunsTheUserProgramUntilTheNextBootLoaderReset) {
  // With DTR low at the next reset pulse, the release leads into the user program instead of the
  // boot loader.
  chip.SetDtr(false, 1'000'000);
  chip.SetRts(true, 1'010'000);
  chip.SetRts(false, 1'110'000);
  EXPECT_EQ(chip.state(), State::UserProgram);
  // The record that raises the lock level in LockLevelTwoOrThreeHidesTheCodeFromDisplay is ignored
  // here, so lockBits stays 0.
  Send(chip, "UUUUUU" + Record(":020000030501"), 1'200'000);
  EXPECT_EQ(Take(chip), "");
  EXPECT_EQ(chip.lockBits(), 0);
  EXPECT_EQ(ResetIntoBootLoaderAndSync(chip), "UUUUUU");
}

TEST_F(SyncedChip, AResetDropsAnAnswerStillOnItsWay) {
  // Nothing is taken before the reset, so the reset must drop the queued erase answer; afterwards
  // nothing is due at all.
  Send(chip, ":0100000307F5", 1'000'000);  // answered after the erase
  chip.SetRts(true, 2'000'000);
  chip.SetRts(false, 2'500'000);
  EXPECT_FALSE(chip.NextDueUs().has_value());
}

TEST(BootLoaderBoard, WithoutModemLinesItListensFromTheStartAndIgnoresResets) {
  // With this option the chip starts in Autobaud, and the DTR and RTS changes below leave it
  // there.
  BootLoaderEmulator chip({.syncWithoutLines = true});
  EXPECT_EQ(chip.state(), State::Autobaud);
  chip.SetDtr(false, 0);
  chip.SetRts(true, 0);
  chip.SetRts(false, 100'000);
  Send(chip, "UUUUUU", 200'000);
  EXPECT_EQ(Take(chip), "UUUUUU");
  // A later handshake on a synced chip is echoed as well.
  Send(chip, "UUUUUU", 300'000);
  EXPECT_EQ(Take(chip), "UUUUUU");
}

struct ReplyCase {
  const char* name;
  std::string record;
  // Blank check and display hold their answer until one more "U" arrives.
  bool releaseAnswer;  // followed by the separate "U"
  // Length of the whole reply, echo included.
  std::size_t length;
  std::string ending;  // what follows the echo
};

class RecordReplies : public SyncedChip, public testing::WithParamInterface<ReplyCase> {};

TEST_P(RecordReplies, EchoTheRecordThenTheAnswerInTheCountTheProgramAwaits) {
  const ReplyCase& c = GetParam();
  Send(chip, c.record, 1'000'000);
  // The release "U" comes a millisecond after the record, and only then is anything due.
  if (c.releaseAnswer) {
    EXPECT_EQ(Take(chip), "");  // held until the "U"
    Send(chip, "U", 1'001'000);
  }
  const std::string reply = Take(chip);
  EXPECT_EQ(reply.size(), c.length);
  EXPECT_EQ(reply, c.record + c.ending);
}

// Each length is the record plus its ending. For Erase it is 13 + 3 = 16, for a signature 15 + 5 =
// 20, and for Program 43 + 3 = 46. For Display it is 21 record characters, "\r\nFFF0=" (7), 32 hex
// digits and CR LF, giving 62. The last four cases answer "X": a wrong checksum, lower-case
// digits, an unknown type built with a valid checksum by Record, and a signature index past 2.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordReplies,
    testing::Values(ReplyCase{"Erase", ":0100000307F5", false, 16, ".\r\n"},
                    ReplyCase{"Signature0", ":020000050000F9", false, 20, "15.\r\n"},
                    ReplyCase{"Signature1", ":020000050001F8", false, 20, "C2.\r\n"},
                    ReplyCase{"Signature2", ":020000050002F7", false, 20, "F0.\r\n"},
                    ReplyCase{"StatusByte", ":020000030400F7", false, 18, ".\r\n"},
                    ReplyCase{"Lock1", ":020000030500F6", false, 18, ".\r\n"},
                    ReplyCase{"Lock3", ":020000030502F4", false, 18, ".\r\n"},
                    ReplyCase{"BlankCheck", ":050000040000FFFF01F8", true, 24, ".\r\n"},
                    ReplyCase{"Program", ":10FFF000" + std::string(32, 'F') + "11", false, 46,
                              ".\r\n"},
                    ReplyCase{"Display", ":05000004FFF0FFFF000A", true, 62,
                              "\r\nFFF0=" + std::string(32, 'F') + "\r\n"},
                    ReplyCase{"BadChecksum", ":0100000307F4", false, 16, "X\r\n"},
                    ReplyCase{"LowerCaseDigits", ":0100000307f5", false, 16, "X\r\n"},
                    ReplyCase{"UnknownType", Record(":0100000900"), false, 16, "X\r\n"},
                    ReplyCase{"SignatureByte3", Record(":020000050003"), false, 18, "X\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncedChip, DisplayShowsTheFlashAtCharacters29To60) {
  // Cells hold k * 0x11, so their hex digits read 00, 11 … FF and any shift in position shows.
  for (unsigned k = 0; k < 16; ++k) chip.flash()[0x1230 + k] = static_cast<std::uint8_t>(k * 0x11);
  Send(chip, Record(":05000004123012"
                    "3F00") +
                 "U");
  const std::string reply = Take(chip);
  ASSERT_EQ(reply.size(), 62u);
  // After the 21-character record come CR LF, the address and "=" at offsets 21 to 27, then 16
  // bytes as 32 digits from offset 28.
  EXPECT_EQ(reply.substr(21, 7), "\r\n1230=");
  EXPECT_EQ(reply.substr(28, 32), "00112233445566778899AABBCCDDEEFF");
}

TEST_F(SyncedChip, ADisturbedCellChangesWhenAnotherRecordIsProgrammed) {
  // The disturbed cell changes only when some other record is programmed.
  chip.faults.disturbedCell = 0x4321;
  Send(chip, Record(":10432000" + std::string(32, 'F')));  // its own record
  Take(chip);
  EXPECT_EQ(chip.flash()[0x4321], 0xFF);
  Send(chip, Record(":10000000" + std::string(32, '0')));
  // The 43-character echo is followed by "." for a successful program.
  EXPECT_EQ(Take(chip).substr(43), ".\r\n");
  EXPECT_EQ(chip.flash()[0x4321], 0x00);
  Send(chip, Record(":0500000443004330"
                    "01") +
                 "U");
  // That range holds 0x4321, so the blank check answers "R" instead of ".".
  EXPECT_EQ(Take(chip).substr(21), "R\r\n") << "the blank check of that range sees it";
}

TEST_F(SyncedChip, ProgrammingOnlyClearsBits) {
  Send(chip, Record(":10010000" + std::string(32, '0')));
  EXPECT_EQ(Take(chip).substr(43), ".\r\n");
  EXPECT_EQ(chip.flash()[0x100], 0x00);
  // The chip can only clear bits, so rewriting 0x00 cells with FF is answered "R" and the cells
  // stay 0x00.
  Send(chip, Record(":10010000" + std::string(32, 'F')));
  EXPECT_EQ(Take(chip).substr(43), "R\r\n");
  EXPECT_EQ(chip.flash()[0x10F], 0x00);
}

TEST_F(SyncedChip, EraseIsAnsweredWhenDoneAndClearsEverything) {
  chip.flash()[0x4000] = 0x12;
  // Two records in one write set the lock level to 1 and the status byte to 0, so the erase below
  // visibly resets both.
  Send(chip, ":020000030500F6:020000030400F7", 100'000);
  Take(chip);
  ASSERT_EQ(chip.lockBits(), 1);
  ASSERT_EQ(chip.statusByte(), 0x00);

  Send(chip, ":0100000307F5", 1'000'000);
  // The erase answer falls due exactly eraseMs after the record arrives; one microsecond earlier
  // nothing is out.
  const std::int64_t doneUs = 1'000'000 + BootLoaderOptions{}.eraseMs * 1000;
  EXPECT_EQ(chip.NextDueUs(), doneUs);
  EXPECT_EQ(Take(chip, doneUs - 1), "");
  EXPECT_EQ(Take(chip), ":0100000307F5.\r\n");
  EXPECT_EQ(chip.flash()[0x4000], 0xFF);
  EXPECT_EQ(chip.lockBits(), 0);
  EXPECT_EQ(chip.statusByte(), 0xFF);
}

TEST_F(SyncedChip, BlankCheckFailsOnAnyProgrammedByte) {
  chip.flash()[0xFFFF] = 0xFE;
  Send(chip, ":050000040000FFFF01F8U");
  EXPECT_EQ(Take(chip), ":050000040000FFFF01F8R\r\n");
}

TEST_F(SyncedChip, LockLevelTwoOrThreeHidesTheCodeFromDisplay) {
  chip.flash()[0] = 0x5A;
  Send(chip, ":020000030500F6:050000040000000F00E8U");
  // The display reply follows the 18-character lock record, so its data digits start at 18 + 28.
  EXPECT_EQ(Take(chip).substr(18 + 28, 2), "5A");  // level 1 keeps it readable
  Send(chip, ":020000030501F5:050000040000000F00E8U");
  EXPECT_EQ(Take(chip).substr(18 + 28, 32), std::string(32, '0'));
  EXPECT_EQ(chip.lockBits(), 0b011);
}

TEST_F(SyncedChip, RecordsAreKeptInOrder) {
  Send(chip, ":020000050000F9:020000050001F8");
  EXPECT_EQ(chip.records(), (std::vector<std::string>{":020000050000F9", ":020000050001F8"}));
  // Both records are kept in arrival order, and both are answered.
  EXPECT_EQ(chip.recordsAnswered(), 2);
}

TEST_F(SyncedChip, SilentAnswersNothing) {
  chip.faults.silent = true;
  // A silent chip queues nothing, neither for the record nor for the handshake after it.
  Send(chip, ":020000050000F9UUUUUU");
  EXPECT_FALSE(chip.NextDueUs().has_value());
}

TEST_F(SyncedChip, RefusalReplacesTheAcknowledgementAndDoesNothing) {
  chip.faults.refusal = 'P';
  Send(chip, ":020000030502F4:020000050000F9:050000040000000F00E8");
  // Every record is echoed with the refusal character in place of ".", and even the lock record
  // takes no effect.
  EXPECT_EQ(Take(chip), ":020000030502F4P\r\n:020000050000F9P\r\n:050000040000000F00E8P\r\n");
  EXPECT_EQ(chip.lockBits(), 0);
}

TEST_F(SyncedChip, NoiseShortRepliesAndDelayShapeEveryReply) {
  chip.faults.noise = "#!";
  chip.faults.shortReplyBy = 2;
  chip.faults.replyDelayMs = 7000;
  Send(chip, ":020000030400F7", 100'000);
  // The reply is held 7 s: 100'000 + 7'000'000 = 7'100'000 µs. The noise comes first, and the
  // short reply loses its last two characters, CR LF.
  EXPECT_EQ(chip.NextDueUs(), 7'100'000);
  EXPECT_EQ(Take(chip), "#!:020000030400F7.");
}

TEST_F(SyncedChip, FallsSilentAfterTheGivenNumberOfRecords) {
  // Exactly one more record is answered. The second is still recorded, but its reply never comes.
  chip.faults.silentAfterRecords = chip.recordsAnswered() + 1;
  Send(chip, ":020000050000F9:020000050001F8");
  EXPECT_EQ(Take(chip), ":020000050000F915.\r\n");
  EXPECT_EQ(chip.records().size(), 2u);
}

TEST(BootLoaderFaults, AWrongBaudRateAnswersGarbageAndNeverSyncs) {
  BootLoaderEmulator chip;
  chip.faults.wrongBaudRate = true;
  // The chip echoes garbage instead of "U"s and stays in Autobaud.
  EXPECT_EQ(ResetIntoBootLoaderAndSync(chip), "~~~~~~");
  EXPECT_EQ(chip.state(), State::Autobaud);
}

TEST(BootLoaderFaults, NoiseComesBeforeTheHandshakeEcho) {
  BootLoaderEmulator chip;
  chip.faults.noise = "\xF0\x0F";
  // The noise bytes come out before the echo of the handshake.
  EXPECT_EQ(ResetIntoBootLoaderAndSync(chip), "\xF0\x0FUUUUUU");
}

TEST(BootLoaderPacing, CharactersLeaveTenBitsApartAt115200) {
  BootLoaderEmulator chip({.paced = true});
  ResetIntoBootLoaderAndSync(chip);
  const std::string record = ":10000000" + std::string(32, '0') + "F0";
  Send(chip, record, 1'000'000);
  // 46 characters take 46 * 10 / 115200 s = 3.99 ms.
  EXPECT_EQ(chip.NextDueUs(), 1'000'087);        // 86.8 µs, rounded up
  EXPECT_EQ(Take(chip, 1'003'000).size(), 34u);  // 34 characters fit in 3 ms, the 35th does not
  EXPECT_EQ(Take(chip, 1'004'000).size(), 12u);
  // The next reply starts only when the line is free again.
  Send(chip, ":020000050000F9:020000050000F9", 1'004'000);
  // The two records give 20 + 20 = 40 characters, paced from 1'004'000 µs: 34 by 1'007'000 µs,
  // then the remaining 6.
  EXPECT_EQ(Take(chip, 1'007'000).size(), 34u);
  EXPECT_EQ(Take(chip, 1'008'000).size(), 6u);
}

}  // namespace
}  // namespace corvane::emulator
