// Whole batch runs against the in-process emulators on virtual time: the fault table, every row
// of every fault the emulated programmer and boot loader can show, and the boot loader's whole
// sequence with its pause after the erase. The waits cost nothing here; tests/e2e runs one row
// of each kind over a pseudo-terminal in real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "batch_bench.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/krt520_emulator.h"
#include "fault_table_rows.h"
#include "texts_in_order.h"

namespace corvane::app {
namespace {

using fault_rows::Lines;
using fault_rows::Words;
using fault_rows::operator+;

// The command code (byte 2) of every frame written.
std::vector<int> CommandCodes(const BatchResult& run) {
  std::vector<int> codes;
  for (const auto& frame : run.written) codes.push_back(frame.size() > 2 ? frame[2] : -1);
  return codes;
}

// Every record written to the boot loader, without the handshake's and the display's "U"s.
Lines Records(const BatchResult& run) {
  Lines records;
  for (const auto& chunk : run.written) {
    std::string text(chunk.begin(), chunk.end());
    if (text != "U") records.push_back(text);
  }
  return records;
}

std::string Describe(const BatchResult& run) {
  std::string text = "exit " + std::to_string(run.exitCode) + "\n";
  for (const auto& line : run.lines) text += "  " + line + "\n";
  return text;
}

// The rows run one after another in one test: each takes well under a millisecond of real time.
// A failure names its row.
TEST(ProgrammerFaultTable, EveryRowReachesTheUserOnceStopsTheRunAndLeavesTheLineUsable) {
  std::vector<fault_rows::Row> rows = fault_rows::QuickRows();
  for (auto& row : fault_rows::WaitingRows()) rows.push_back(row);
  for (const fault_rows::Row& row : rows) {
    SCOPED_TRACE(row.name);
    emulator::Krt520Emulator programmer;
    row.setKnobs(programmer.knobs);
    BatchBench bench(ProgrammerEdition(), programmer);

    const auto run = bench.Run(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << Describe(run);
    EXPECT_EQ(run.lines, row.lines) << Describe(run);
    EXPECT_EQ(CommandCodes(run), row.codes) << Describe(run);

    const auto again = bench.Run(row.arguments);
    EXPECT_EQ(again.exitCode, 0) << Describe(again);
    EXPECT_EQ(again.lines, row.linesAfter) << Describe(again);
    EXPECT_EQ(CommandCodes(again), row.codesAfter) << Describe(again);
  }
}

TEST(BootLoaderFaultTable, EveryRowReachesTheUserOnceAndStopsTheRun) {
  const Words device = {"--device", "P89C61X2"};
  for (const fault_rows::IspRow& row : fault_rows::IspRows()) {
    SCOPED_TRACE(row.name);
    emulator::BootLoaderEmulator chip;
    row.setFaults(chip.faults);
    BatchBench bench(P89c61x2Edition(), chip);

    const auto run = bench.Run(device + row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << Describe(run);
    EXPECT_EQ(run.lines, row.lines) << Describe(run);
    EXPECT_EQ(Records(run), row.records) << Describe(run);

    if (!row.after) continue;
    const auto again = bench.Run(device + *row.after);
    EXPECT_EQ(again.exitCode, 0) << Describe(again);
    ASSERT_FALSE(again.lines.empty()) << Describe(again);
    EXPECT_EQ(again.lines.back(), row.afterLastLine) << Describe(again);
  }
}

// The boot loader, with the time each write of the program reached it.
class TimedBootLoader : public emulator::Peer {
 public:
  explicit TimedBootLoader(emulator::BootLoaderOptions options) : chip(options) {}
  void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) override {
    received.push_back({nowUs / 1000, std::string(bytes.begin(), bytes.end())});
    chip.Receive(bytes, nowUs);
  }
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) override { return chip.TakeDue(nowUs); }
  std::optional<std::int64_t> NextDueUs() const override { return chip.NextDueUs(); }
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                         std::int64_t burstGapUs) const override {
    return chip.ChunkDueUs(maxBytes, burstGapUs);
  }
  void SetDtr(bool on, std::int64_t nowUs) override { chip.SetDtr(on, nowUs); }
  void SetRts(bool on, std::int64_t nowUs) override { chip.SetRts(on, nowUs); }

  struct Write {
    std::int64_t atMs;
    std::string text;
  };
  emulator::BootLoaderEmulator chip;
  std::vector<Write> received;
};

TEST(BootLoaderBatch, ProgramsVerifiesAndReadsWithTheChipsPauseAfterTheErase) {
  constexpr int kEraseMs = 100;
  TimedBootLoader board({.eraseMs = kEraseMs});
  BatchBench bench(P89c61x2Edition(), board);
  const auto run = bench.Run({"--device", "P89C61X2", "--fill", "&H5A", "online", "signature",
                              "erase", "blank", "program", "verify", "read"});
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(testing_support::TextsInOrder(
      run.lines, {"[Corvane仿真编程器KRT520] 联机通讯成功", "读取到的设备特征字为:15 C2 F0",
                  "擦除操作成功。", "完成查空操作", "编程操作成功。", "校验通过。",
                  "读取数据操作成功,读取到的数据区前6单元为:5A 5A 5A 5A 5A 5A"}));
  EXPECT_TRUE(std::all_of(board.chip.flash().begin(), board.chip.flash().end(),
                          [](std::uint8_t cell) { return cell == 0x5A; }));

  // Nothing goes to the chip for 15 s after the erase record, however soon the chip answered.
  const auto erase = std::find_if(board.received.begin(), board.received.end(),
                                  [](const auto& write) { return write.text == ":0100000307F5"; });
  ASSERT_NE(erase, board.received.end());
  ASSERT_NE(erase + 1, board.received.end());
  EXPECT_GE((erase + 1)->atMs - erase->atMs, 15000);
}

}  // namespace
}  // namespace corvane::app
