// Program and verify along a sparse plan against the emulated programmer, on virtual time: which
// frames travel, and that the blocks left out are still proved blank.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "../platform/english_translator.h"
#include "app/failure/failure_report.h"
#include "devices/catalogue.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frame_protocol.h"
#include "protocol/frames.h"
#include "protocol/transfer_plan.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::protocol {
namespace {

// Title of the bench's ViewReporter: a failed verify's message box carries it, while an error the
// programmer itself reports carries a title of its own.
constexpr const char* kTitle = "Corvane仿真编程器KRT520";
constexpr std::int32_t kAt89c2051 = 0;  // 2048 bytes, 16 blocks

// Reads the four bytes at `at` as one big-endian word, so bytes 00 00 05 80 give 1408.
std::uint32_t Word(const std::vector<std::uint8_t>& frame, std::size_t at) {
  return static_cast<std::uint32_t>(frame[at] << 24 | frame[at + 1] << 16 | frame[at + 2] << 8 |
                                    frame[at + 3]);
}

// One programmer-side line per frame: "program 256", "read 0", "blank 256+768".
std::vector<std::string> Describe(const std::vector<std::vector<std::uint8_t>>& frames) {
  std::vector<std::string> lines;
  for (const auto& frame : frames) {
    // Byte 2 is the command. A block frame holds its address at offset 5; a blank check holds its
    // start there and its byte count at 9, so "blank 256+768" covers bytes 256 through 1023.
    switch (frame[2]) {
      case kProgramBlockCommand:
        lines.push_back("program " + std::to_string(Word(frame, 5)));
        break;
      case kReadBlockCommand:
        lines.push_back("read " + std::to_string(Word(frame, 5)));
        break;
      case kBlankCheckCommand:
        lines.push_back("blank " + std::to_string(Word(frame, 5)) + "+" +
                        std::to_string(Word(frame, 9)));
        break;
      default:
        // Any other command still gets a line, so an unexpected frame shows up in the comparison
        // instead of vanishing from it.
        lines.push_back("command " + std::to_string(frame[2]));
    }
  }
  return lines;
}

// One programmer with the AT89C2051 selected and erased, and a buffer of 0xFF.
struct Bench {
  // The device record is set before the port opens, and SelectDevice sends the select frame, which
  // is the first frame the chip receives. The 0xFF fill makes every byte a case does not set an
  // erased one.
  Bench() {
    const devices::DeviceTable table = devices::BuildDeviceTable();
    const devices::DeviceRecord& row = table[kAt89c2051];
    device = devices::CurrentDeviceOf(row);
    EXPECT_TRUE(commPort.InitCommPort(1));
    EXPECT_TRUE(protocol->SelectDevice());
    std::fill(buffer.data(), buffer.data() + buffer.size(), 0xFF);
  }

  // The frames sent since the last call, described.
  std::vector<std::string> TakeFrames() {
    // Returns only the frames after seen_, then moves seen_ to the end, so two calls in a row
    // split the program frames from the verify frames.
    const auto& frames = chip.ReceivedFrames();
    std::vector<std::vector<std::uint8_t>> fresh(frames.begin() + static_cast<long>(seen_),
                                                 frames.end());
    seen_ = frames.size();
    return Describe(fresh);
  }
  // Unlike TakeFrames this leaves seen_ alone, and from 0 it includes the select frame.
  std::vector<std::vector<std::uint8_t>> FramesSince(std::size_t first) const {
    const auto& frames = chip.ReceivedFrames();
    return {frames.begin() + static_cast<long>(first), frames.end()};
  }
  TransferPlan Sparse() const {
    // Plans over the whole buffer, but only as far as the selected device's capacity.
    return SparsePlan(std::span(buffer.data(), buffer.size()), device.DeviceCapacity, kBlockSize);
  }
  bool ChipHoldsBuffer() {
    const auto& memory = chip.Memory(kAt89c2051);
    return std::equal(memory.begin(), memory.end(), buffer.data());
  }

  // Members are built in declaration order: port needs chip and the clock, commPort needs port and
  // reporter, and protocol, declared last, takes commPort, device, buffer and stop.
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator chip;
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter, [](int) { return std::string("/dev/ttyS0"); }};
  devices::CurrentDevice device;
  data::DataBuff buffer;
  platform::StopRequest stop;
  std::unique_ptr<FrameProtocol> protocol = std::make_unique<FrameProtocol>(
      commPort, timing.timing(), reporter, device, buffer, link::kProgrammerHeaderWaitMs, stop);

 private:
  // Starting past the select frame keeps it out of the first TakeFrames.
  std::size_t seen_ = 1;  // the select
};

struct ImageCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::uint8_t>> bytes;  // the rest stays 0xFF
  std::vector<std::string> programFrames;
  std::vector<std::string> verifyFrames;
  std::vector<std::string> progress;  // of the program
};
// Lets gtest name a failing case by its name rather than dumping its vectors.
void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.name;
}

class SparseImages : public testing::TestWithParam<ImageCase> {};

TEST_P(SparseImages, ProgramSendsTheDataBlocksAndVerifyProvesTheRestBlank) {
  Bench bench;
  for (auto [address, value] : GetParam().bytes) bench.buffer[address] = value;
  const TransferPlan plan = bench.Sparse();

  // Program frames carry only the blocks that hold data. The verify reads those blocks back first
  // and then blank-checks each run the image leaves out.
  ASSERT_TRUE(bench.protocol->WriteProgramCode(plan));
  EXPECT_EQ(bench.TakeFrames(), GetParam().programFrames);
  EXPECT_EQ(bench.view.CallsStartingWith("progress."), GetParam().progress);
  EXPECT_TRUE(bench.ChipHoldsBuffer());

  ASSERT_TRUE(bench.protocol->VerifyProgramCode(plan));
  EXPECT_EQ(bench.TakeFrames(), GetParam().verifyFrames);
  // A passing verify shows no message box.
  EXPECT_TRUE(bench.view.messages.empty());
}

// Holes: bytes 5, 130 and 1100 lie in the blocks at 0, 128 and 1024, so three frames are sent, the
// runs 256-1023 and 1152-2047 are blank-checked, and progress starts at 3 x 128 = 384. AllErased
// sends no block and makes one blank check of all 2048 bytes.
INSTANTIATE_TEST_SUITE_P(
    Frames, SparseImages,
    testing::Values(
        ImageCase{"Holes",
                  {{5, 0x12}, {130, 0x34}, {1100, 0x56}},
                  {"program 0", "program 128", "program 1024"},
                  {"read 0", "read 128", "read 1024", "blank 256+768", "blank 1152+896"},
                  {"progress.start 384", "progress.step 128 25%", "progress.step 256 51%",
                   "progress.step 384 76%", "progress.finish full"}},
        ImageCase{"DataAtTheStartAndTheEnd",
                  {{0, 0x02}, {2047, 0x00}},
                  {"program 0", "program 1920"},
                  {"read 0", "read 1920", "blank 128+1792"},
                  {"progress.start 256", "progress.step 128 32%", "progress.step 256 64%",
                   "progress.finish full"}},
        ImageCase{"SingleByte",
                  {{300, 0xA5}},
                  {"program 256"},
                  {"read 256", "blank 0+256", "blank 384+1664"},
                  {"progress.start 128", "progress.step 128 64%", "progress.finish full"}},
        ImageCase{
            "AllErased", {}, {}, {"blank 0+2048"}, {"progress.start 0", "progress.finish full"}}),
    [](const testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// Every block holds bytes other than 0xFF, so the sparse plan falls back to the full one. It must
// then produce the very frames and view calls of the plain byte-count overloads.
TEST(SparseFrames, AFullImageSendsExactlyTheFramesOfTheWholeCapacity) {
  Bench whole;
  Bench sparse;
  for (std::int32_t i = 0; i < 2048; ++i) {
    whole.buffer[i] = sparse.buffer[i] = static_cast<std::uint8_t>(i % 255);  // 0xFF at 254
  }
  const TransferPlan plan = sparse.Sparse();
  EXPECT_FALSE(plan.sparse());

  ASSERT_TRUE(whole.protocol->WriteProgramCode(2048));
  ASSERT_TRUE(whole.protocol->VerifyProgramCode(2048));
  ASSERT_TRUE(sparse.protocol->WriteProgramCode(plan));
  ASSERT_TRUE(sparse.protocol->VerifyProgramCode(plan));

  EXPECT_EQ(sparse.FramesSince(0), whole.FramesSince(0));
  EXPECT_EQ(sparse.view.calls, whole.view.calls);
  // After the select come 16 program frames and 16 read frames.
  EXPECT_EQ(whole.FramesSince(1).size(), 32u);
}

// Data at 10 and 1500 sends the blocks at 0 and 1408 and leaves the run 128-1407 between them. The
// disturbed cell makes byte 700 of that run 0x00 although no frame wrote it.
TEST(SparseFrames, ADisturbedCellInAGapFailsTheVerifyNamingTheRun) {
  Bench bench;
  bench.buffer[10] = 0x00;
  bench.buffer[1500] = 0x00;
  bench.chip.knobs.disturbedCell = 700;  // in the run 128-1407, never sent
  const TransferPlan plan = bench.Sparse();
  ASSERT_TRUE(bench.protocol->WriteProgramCode(plan));
  EXPECT_EQ(bench.chip.Memory(kAt89c2051)[700], 0x00);

  EXPECT_FALSE(bench.protocol->VerifyProgramCode(plan));
  EXPECT_EQ(bench.TakeFrames(), (std::vector<std::string>{"program 0", "program 1408", "read 0",
                                                          "read 1408", "blank 128+1280"}))
      << "the verify stops at the first run that is not blank";
  // The failed run 128-1407 is named in hex as 0x0080-0x057F. The trailing run 1536-2047 is never
  // checked.
  ASSERT_EQ(bench.view.messages.size(), 1u);
  EXPECT_EQ(bench.view.messages[0].text,
            "校验出错,映像未写入的区域 0x0080-0x057F 非空\r\n请先擦除芯片并查空，再编程。");
  EXPECT_EQ(bench.view.messages[0].title, kTitle);
  EXPECT_FALSE(bench.view.progressVisible);
}

// In English too the gap is named in hexadecimal and the user is sent to erase, not told the chip
// may be locked: a locked chip fails on the image's own blocks, read before the gaps.
TEST(SparseFrames, ADisturbedCellInAGapSendsTheUserToEraseInEnglish) {
  // English messages are in force only while this object lives.
  const translations::EnglishForThisTest english;
  Bench bench;
  bench.buffer[10] = 0x00;
  bench.buffer[1500] = 0x00;
  bench.chip.knobs.disturbedCell = 700;
  const TransferPlan plan = bench.Sparse();
  ASSERT_TRUE(bench.protocol->WriteProgramCode(plan));
  EXPECT_FALSE(bench.protocol->VerifyProgramCode(plan));
  ASSERT_EQ(bench.view.messages.size(), 1u);
  EXPECT_EQ(bench.view.messages[0].text,
            "Verify error: 0x0080-0x057F, which the image leaves out, is not blank\r\n"
            "Erase and blank-check the chip before programming it.");
}

// Byte 12 changes after programming, inside the sent block at 0, so the read of that block fails
// before any run is checked.
TEST(SparseFrames, AMismatchInASentBlockKeepsItsOwnMessageAndChecksNoRun) {
  Bench bench;
  bench.buffer[10] = 0x00;
  const TransferPlan plan = bench.Sparse();
  ASSERT_TRUE(bench.protocol->WriteProgramCode(plan));
  bench.chip.Memory(kAt89c2051)[12] = 0x00;

  EXPECT_FALSE(bench.protocol->VerifyProgramCode(plan));
  EXPECT_EQ(bench.TakeFrames(), (std::vector<std::string>{"program 0", "read 0"}));
  ASSERT_EQ(bench.view.messages.size(), 1u);
  // The message for a sent block gives the address in decimal and keeps its own wording, not the
  // wording for a gap.
  EXPECT_EQ(bench.view.messages[0].text, "校验出错,Addr is 12\r\n请检查器件是否已加密。");
}

// The emulator answers the blank check with error number 5. That number is appended to the
// programmer-error text, under a title other than kTitle.
TEST(SparseFrames, AnErrorReplyToARunsBlankCheckIsTheProgrammersError) {
  Bench bench;
  bench.buffer[10] = 0x00;
  ASSERT_TRUE(bench.protocol->WriteProgramCode(bench.Sparse()));
  bench.chip.knobs.faultCommand = kBlankCheckCommand;
  bench.chip.knobs.errorNumber = 5;
  EXPECT_FALSE(bench.protocol->VerifyProgramCode(bench.Sparse()));
  ASSERT_EQ(bench.view.messages.size(), 1u);
  EXPECT_EQ(bench.view.messages[0].text, std::string(kBlankCheckErrorText) + "5");
  EXPECT_EQ(bench.view.messages[0].title, "请检查");
}

TEST(SparseFrames, APlanCutForTheBootLoaderSendsNothing) {
  Bench bench;
  bench.buffer[10] = 0x00;
  // A plan of 16-byte blocks for this device: both calls refuse it without putting any frame on
  // the line after the select.
  const TransferPlan plan = SparsePlan(std::span(bench.buffer.data(), 2048), 2048, 16);
  EXPECT_FALSE(bench.protocol->WriteProgramCode(plan));
  EXPECT_FALSE(bench.protocol->VerifyProgramCode(plan));
  EXPECT_TRUE(bench.TakeFrames().empty());
}

}  // namespace
}  // namespace corvane::protocol
