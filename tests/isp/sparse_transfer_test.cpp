// Program and verify along a sparse plan against the boot-loader emulator, on virtual time:
// which records travel, and that the ranges left out are still proved blank.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "isp/isp_protocol.h"
#include "isp/isp_records.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "protocol/transfer_plan.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::isp {
namespace {

using protocol::TransferPlan;

constexpr const char* kTitle = "Corvane仿真编程器KRT520";
constexpr std::int32_t kChip = 65536;

// One line per record: "program 0010", "show 0010", "blank 0020-0FFF", "status".
std::vector<std::string> Describe(const std::vector<std::string>& records) {
  std::vector<std::string> lines;
  for (const std::string& record : records) {
    // Characters 7 and 8 hold the record type. A type 04 record with 00 at offset 17 is a display
    // request, and any other type 04 record is a blank check naming its first and last address.
    const std::string type = record.substr(7, 2);
    if (type == "00") {
      lines.push_back("program " + record.substr(3, 4));
    } else if (type == "04" && record.substr(17, 2) == "00") {
      lines.push_back("show " + record.substr(9, 4));
    } else if (type == "04") {
      lines.push_back("blank " + record.substr(9, 4) + "-" + record.substr(13, 4));
    } else if (record == kStatusByteRecord) {
      lines.push_back("status");
    } else {
      lines.push_back(record);
    }
  }
  return lines;
}

// The boot loader synced, and a buffer of 0xFF.
struct Bench {
  Bench() {
    EXPECT_TRUE(commPort.InitCommPort(1));
    EXPECT_TRUE(protocol.OnLineTest());
    // All 0xFF is the buffer the sparse plan treats as having nothing to send, as the AllErased
    // case shows.
    std::fill(buffer.data(), buffer.data() + buffer.size(), 0xFF);
    view.Clear();
  }
  std::vector<std::string> TakeRecords() {
    const auto& records = chip.records();
    // Returns only the records logged since the previous call, so program and verify traffic can
    // be checked apart.
    std::vector<std::string> fresh(records.begin() + static_cast<long>(seen_), records.end());
    seen_ = records.size();
    return Describe(fresh);
  }
  TransferPlan Sparse() const {
    // Plans the whole 64 KiB capacity in 16-byte blocks from what the buffer holds.
    return protocol::SparsePlan(std::span(buffer.data(), buffer.size()), kChip, kBlockBytes);
  }
  bool ChipHoldsBuffer() const {
    // Compares the entire flash with the start of the buffer.
    return std::equal(chip.flash().begin(), chip.flash().end(), buffer.data());
  }

  platform::fakes::FakeTiming time;
  platform::fakes::RecordingView view;
  emulator::BootLoaderEmulator chip;
  emulator::EmulatedPort port{chip, time.clock, time.clock};
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter, [](int) { return std::string("/dev/ttyS0"); }};
  data::DataBuff buffer;
  platform::StopRequest stop;
  IspProtocol protocol{commPort, time.timing(), reporter, buffer, stop};

 private:
  std::size_t seen_ = 0;
};

struct ImageCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::uint8_t>> bytes;  // the rest stays 0xFF
  std::vector<std::string> programRecords;
  std::vector<std::string> verifyRecords;
};
// Names the case in gtest output instead of dumping its vectors.
void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.name;
}

class SparseRecords : public testing::TestWithParam<ImageCase> {};

TEST_P(SparseRecords, ProgramSendsTheDataRecordsAndVerifyProvesTheRestBlank) {
  Bench bench;
  for (auto [address, value] : GetParam().bytes) bench.buffer[address] = value;
  const TransferPlan plan = bench.Sparse();

  ASSERT_TRUE(bench.protocol.WriteProgramCode(plan));
  EXPECT_EQ(bench.TakeRecords(), GetParam().programRecords);
  EXPECT_TRUE(bench.ChipHoldsBuffer());
  EXPECT_EQ(bench.chip.statusByte(), 0x00);

  ASSERT_TRUE(bench.protocol.VerifyProgramCode(plan));
  EXPECT_EQ(bench.TakeRecords(), GetParam().verifyRecords);
  EXPECT_TRUE(bench.view.messages.empty());
  // A successful sparse verify still reaches 100%.
  EXPECT_EQ(bench.view.progressRatio, "100%");
}

// In Holes, bytes 5 and 20 fall in blocks 0000 and 0010, and 0x1000 has a block of its own.
// Programming sends those three blocks and the status record, and verify blank-checks the gaps
// 0020-0FFF and 1010-FFFF.
INSTANTIATE_TEST_SUITE_P(
    Records, SparseRecords,
    testing::Values(ImageCase{"Holes",
                              {{5, 0x12}, {20, 0x34}, {0x1000, 0x56}},
                              {"program 0000", "program 0010", "program 1000", "status"},
                              {"show 0000", "show 0010", "show 1000", "blank 0020-0FFF",
                               "blank 1010-FFFF"}},
                    ImageCase{"DataAtTheStartAndTheEnd",
                              {{0, 0x02}, {0xFFFF, 0x00}},
                              {"program 0000", "program FFF0", "status"},
                              {"show 0000", "show FFF0", "blank 0010-FFEF"}},
                    ImageCase{"SingleByte",
                              {{300, 0xA5}},
                              {"program 0120", "status"},
                              {"show 0120", "blank 0000-011F", "blank 0130-FFFF"}},
                    ImageCase{"AllErased", {}, {"status"}, {"blank 0000-FFFF"}}),
    [](const testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

TEST(SparseRecordsOfAWholeChip, AnErasedChipIsCheckedByTheFixedBlankCheckRecord) {
  Bench bench;
  ASSERT_TRUE(bench.protocol.VerifyProgramCode(bench.Sparse()));
  ASSERT_EQ(bench.chip.records().size(), 1u);
  // An all-erased buffer verifies with one record, the fixed whole-chip blank check.
  EXPECT_EQ(bench.chip.records()[0], kBlankCheckRecord);
}

TEST(SparseRecordsOfAWholeChip, AFullImageSendsExactlyTheRecordsOfTheWholeCapacity) {
  Bench whole;
  Bench sparse;
  for (std::int32_t i = 0; i < kChip; ++i) {
    // i % 15 never reaches 0xFF, so the plan is not sparse, and its records, writes and view calls
    // must match those of the count-based calls exactly.
    whole.buffer[i] = sparse.buffer[i] = static_cast<std::uint8_t>(i % 15);
  }
  const TransferPlan plan = sparse.Sparse();
  EXPECT_FALSE(plan.sparse());

  ASSERT_TRUE(whole.protocol.WriteProgramCode(kChip));
  ASSERT_TRUE(whole.protocol.VerifyProgramCode(kChip));
  ASSERT_TRUE(sparse.protocol.WriteProgramCode(plan));
  ASSERT_TRUE(sparse.protocol.VerifyProgramCode(plan));

  EXPECT_EQ(sparse.chip.records(), whole.chip.records());
  EXPECT_EQ(sparse.port.writes, whole.port.writes);
  EXPECT_EQ(sparse.view.calls, whole.view.calls);
}

TEST(SparseRecordsOfAWholeChip, ADisturbedCellInAGapFailsTheVerifyNamingTheRange) {
  Bench bench;
  bench.buffer[0] = 0x00;
  bench.buffer[0x8000] = 0x00;
  // The emulator disturbs cell 0x4321, which lies in the gap 0x0010-0x7FFF that programming never
  // writes.
  bench.chip.faults.disturbedCell = 0x4321;
  const TransferPlan plan = bench.Sparse();
  ASSERT_TRUE(bench.protocol.WriteProgramCode(plan));
  EXPECT_EQ(bench.chip.flash()[0x4321], 0x00);
  // Discards the program records and view output, so only the verify is checked.
  bench.TakeRecords();
  bench.view.Clear();

  EXPECT_FALSE(bench.protocol.VerifyProgramCode(plan));
  EXPECT_EQ(bench.TakeRecords(),
            (std::vector<std::string>{"show 0000", "show 8000", "blank 0010-7FFF"}));
  ASSERT_EQ(bench.view.messages.size(), 1u);
  EXPECT_EQ(bench.view.messages[0].text,
            "校验出错,映像未写入的区域 0x0010-0x7FFF 非空\r\n请先擦除芯片并查空，再编程。");
  EXPECT_EQ(bench.view.messages[0].title, kTitle);
  EXPECT_EQ(bench.view.CallsStartingWith("progress.finish"),
            (std::vector<std::string>{"progress.finish silent"}))
      << "as after a mismatch, no 100%";
}

TEST(SparseRecordsOfAWholeChip, ABlankCheckWithoutAnswerFailsWithTheLinksBox) {
  Bench bench;
  bench.buffer[0] = 0x00;
  const TransferPlan plan = bench.Sparse();
  ASSERT_TRUE(bench.protocol.WriteProgramCode(plan));
  // The chip answers the single display record and then falls silent, so the blank check goes
  // unanswered and the link's no-reply box is the last one shown.
  bench.chip.faults.silentAfterRecords = bench.chip.recordsAnswered() + 1;  // the one display
  bench.view.Clear();

  EXPECT_FALSE(bench.protocol.VerifyProgramCode(plan));
  ASSERT_FALSE(bench.view.messages.empty());
  EXPECT_EQ(bench.view.messages.back().text, kNoReplyText);
}

}  // namespace
}  // namespace corvane::isp
