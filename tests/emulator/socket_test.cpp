// The programmer's socket: a chip taken out, a new one put in, the last one put back.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/krt520_emulator.h"
#include "emulator/socket_control.h"
#include "protocol/frames.h"

namespace corvane::emulator {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace corvane::protocol;

// Each test starts with the first catalogue entry selected on a fresh Krt520Emulator; SetUp fails
// the test unless that select is answered with 'O'.
class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const devices::CurrentDevice device = devices::CurrentDeviceOf(table[0]);
    ASSERT_EQ(Ask(SelectDeviceFrame(device.CurDeviceTypeID, device.CurManufactureID,
                                    device.CurDeviceNumber))[0],
              'O');
  }
  // The clock jumps 100,000,000 before each frame, so earlier replies are long due and nothing
  // overlaps; everything due in the next 50,000,000 is the reply.
  Bytes Ask(const Bytes& frame) {
    now_ += 100'000'000;
    emulator.Receive(frame, now_);
    return emulator.TakeDue(now_ + 50'000'000);
  }
  // A whole signature reply is nine bytes and bytes 5 to 7 are the signature; any other length
  // gives an empty vector, which matches no expected signature.
  Bytes Signature() {
    const Bytes reply = Ask(ReadSignatureFrame());
    return reply.size() == 9 ? Bytes(reply.begin() + 5, reply.begin() + 8) : Bytes{};
  }
  // A whole block reply is 134 bytes, and bytes 5 to 132 are the block's 128 data bytes; a refusal
  // or short reply yields empty.
  Bytes Block0() {
    const Bytes reply = Ask(ReadBlockFrame(0));
    return reply.size() == 134 ? Bytes(reply.begin() + 5, reply.begin() + 133) : Bytes{};
  }

  devices::DeviceTable table = devices::BuildDeviceTable();
  Krt520Emulator emulator;
  std::int64_t now_ = 0;
};

// With no chip, a signature read gives three copies of knobs.emptySignatureByte, 0xFF until
// changed. Every chip command gets an 'E' reply carrying kErrNoChip at index 3.
TEST_F(SocketTest, AnEmptySocketReadsAsFloatingLinesAndRefusesEveryChipCommand) {
  ASSERT_TRUE(emulator.ChangeChip(ChipChange::Remove));
  EXPECT_EQ(Signature(), (Bytes{0xFF, 0xFF, 0xFF}));
  emulator.knobs.emptySignatureByte = 0x00;
  EXPECT_EQ(Signature(), (Bytes{0x00, 0x00, 0x00}));
  for (const Bytes& frame :
       {EraseFrame(), BlankCheckFrame(0, 128), ReadBlockFrame(0), LockBitsFrame(1)}) {
    const Bytes reply = Ask(frame);
    ASSERT_GE(reply.size(), 6u);
    EXPECT_EQ(reply[0], 'E');
    EXPECT_EQ(reply[3], kErrNoChip);
  }
  // The programmer itself still answers.
  EXPECT_EQ(Ask(OnLineTestFrame())[0], 'O');
}

// The chip is written with 0x5A and locked, then taken out. Insert puts in a fresh chip: signature
// 1E 21 FF, an all-0xFF block and lock level 0. InsertProgrammed puts back the last chip removed,
// which is that blank one, not the 0x5A chip. Both inserts count, hence 2.
TEST_F(SocketTest, ANewChipIsBlankAndTheLastOnePutBackHoldsWhatItHeld) {
  std::array<std::uint8_t, kBlockSize> data;
  data.fill(0x5A);
  ASSERT_EQ(Ask(ProgramBlockFrame(0, data))[0], 'O');
  ASSERT_EQ(Ask(LockBitsFrame(1))[0], 'O');
  emulator.ChangeChip(ChipChange::Remove);
  emulator.ChangeChip(ChipChange::Insert);
  EXPECT_EQ(Signature(), (Bytes{0x1E, 0x21, 0xFF}));
  EXPECT_EQ(Block0(), Bytes(kBlockSize, 0xFF));
  EXPECT_EQ(emulator.LockLevel(0), 0);
  emulator.ChangeChip(ChipChange::Remove);
  emulator.ChangeChip(ChipChange::InsertProgrammed);
  EXPECT_EQ(Block0(), Bytes(kBlockSize, 0xFF)) << "the blank chip was the last one out";
  EXPECT_EQ(emulator.Insertions(), 2);
}

// With syncWithoutLines set, a 'U' normally draws a reply. An empty socket gives silence, and
// putting the same chip back keeps its flash byte 0x12. Insert gives a chip whose flash reads
// 0xFF.
TEST(BootLoaderSocket, NothingAnswersFromAnEmptySocketAndANewChipIsErased) {
  BootLoaderOptions options;
  options.syncWithoutLines = true;
  BootLoaderEmulator loader(options);
  loader.flash()[0] = 0x12;
  loader.ChangeChip(ChipChange::Remove);
  const std::string u = "U";
  loader.Receive(Bytes(u.begin(), u.end()), 0);
  EXPECT_TRUE(loader.TakeDue(10'000'000).empty());
  loader.ChangeChip(ChipChange::InsertProgrammed);
  EXPECT_EQ(loader.flash()[0], 0x12);
  loader.Receive(Bytes(u.begin(), u.end()), 20'000'000);
  EXPECT_FALSE(loader.TakeDue(30'000'000).empty());
  loader.ChangeChip(ChipChange::Remove);
  loader.ChangeChip(ChipChange::Insert);
  EXPECT_EQ(loader.flash()[0], 0xFF);
}

TEST(SocketControlLines, ReadWholeLinesAndSayWhatTheyDid) {
  // Surrounding spaces and the CR LF are trimmed before matching. The hyphen is required, and an
  // empty line is no change at all.
  EXPECT_EQ(ParseChipChange(" remove\r\n"), ChipChange::Remove);
  EXPECT_EQ(ParseChipChange("insert"), ChipChange::Insert);
  EXPECT_EQ(ParseChipChange("insert-programmed"), ChipChange::InsertProgrammed);
  EXPECT_FALSE(ParseChipChange("insert programmed"));
  EXPECT_FALSE(ParseChipChange(""));

  const corvane::testing::TempDir dir;
  const std::string fifo = dir.PathOf("socket");
  SocketControl control;
  std::string error;
  ASSERT_TRUE(control.Open(fifo, error)) << error;
  // A nonblocking write-only open of a FIFO only succeeds once a reader holds it, so this also
  // checks that Open left the FIFO open for reading.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  // The third piece has no newline, so Apply must keep "insert-prog" back rather than reject it as
  // unknown.
  const std::string lines = "remove\nbogus\ninsert-prog";
  ASSERT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  Krt520Emulator emulator;
  std::vector<std::string> said;
  const auto say = [&said](const std::string& line) { said.push_back(line); };
  // Apply reads what is waiting, acts on each whole line and tells say what it did. An unknown
  // line is reported with its text and changes nothing.
  control.Apply(emulator, say);
  EXPECT_TRUE(emulator.SocketEmpty());
  EXPECT_EQ(said, (std::vector<std::string>{"remove", "unknown socket control: bogus"}));
  // The rest of a line waits for its end; a writer that went away ends nothing.
  ASSERT_EQ(::write(writer, "rammed\n", 7), 7);
  ::close(writer);
  // The held "insert-prog" and the newly written "rammed" make one whole line, applied even though
  // the writer has closed.
  control.Apply(emulator, say);
  EXPECT_FALSE(emulator.SocketEmpty());
  EXPECT_EQ(said.back(), "insert-programmed");
}

}  // namespace
}  // namespace corvane::emulator
