// The chip-change handshake: nothing starts a chip but a signal that a new chip is in the
// socket, whether a line of input, Enter at a prompt, or the socket seen empty and then holding
// a chip whose signature reads the same twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "../data/temp_dir.h"
#include "app/batch/batch.h"
#include "app/batch/gang.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "job_station_bench.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "production/chip_change.h"
#include "production/job.h"
#include "production/job_batch.h"

namespace corvane::production {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kCapacity = 2048;  // AT89C2051

// A chip handler in front of the programmer: it changes the chip at the virtual times it was
// given, before the host's next frame reaches the programmer.
class Handler : public emulator::Peer {
 public:
  explicit Handler(emulator::Krt520Emulator& programmer) : programmer_(programmer) {}

  void At(std::int64_t atUs, emulator::ChipChange change) { script_.emplace(atUs, change); }
  void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) override {
    while (!script_.empty() && script_.begin()->first <= nowUs) {
      programmer_.ChangeChip(script_.begin()->second);
      script_.erase(script_.begin());
    }
    programmer_.Receive(bytes, nowUs);
  }
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) override {
    return programmer_.TakeDue(nowUs);
  }
  std::optional<std::int64_t> NextDueUs() const override { return programmer_.NextDueUs(); }
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                         std::int64_t burstGapUs) const override {
    return programmer_.ChunkDueUs(maxBytes, burstGapUs);
  }

 private:
  emulator::Krt520Emulator& programmer_;
  std::multimap<std::int64_t, emulator::ChipChange> script_;
};

class Line {
 public:
  Line()
      : image(corvane::testing::PatternBytes(kCapacity, 9)), job(StationJob(dir, "line-h", image)) {
    job.serial = SerialSettings{0x10, 4, SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
    loopIo.terminal = false;
  }

  int Run(std::vector<std::string> args) {
    EXPECT_EQ(WriteJob(job, dir.PathOf("line-h.json")), "");
    args.insert(args.begin(), {"--port", "5", "--job", dir.PathOf("line-h.json")});
    const app::BatchParse parse = app::ParseBatchArguments(args, edition);
    usageError = parse.error;
    if (!parse.options) return app::kBatchUsageError;
    app::BatchIo io{out, err, false};
    io.watchStop = [this](platform::StopRequest* request) { stop = request; };
    return RunJobBatch(*parse.options, edition, port, timing.timing(), settings, beeper, io,
                       StoreOptions{0}, loopIo);
  }
  // Lines of input, one at a time, then its end.
  void Lines(std::vector<std::string> lines) {
    auto left = std::make_shared<std::deque<std::string>>(lines.begin(), lines.end());
    loopIo.lines = [left]() -> std::optional<std::string> {
      if (left->empty()) return std::nullopt;
      std::string line = left->front();
      left->pop_front();
      return line;
    };
  }
  std::vector<ChipRow> Rows() {
    StoreOpening opening = OpenResultsStore("sqlite:" + dir.PathOf("results.sqlite"));
    if (!opening.store) return {};
    std::string error;
    return opening.store->Rows(error).value_or(std::vector<ChipRow>{});
  }
  std::int64_t NowUs() const { return timing.clock.NowMs() * 1000; }
  // What the run said of its chips, without the steps' own lines.
  std::string ChipLines() const {
    std::istringstream all(out.str());
    std::string said;
    for (std::string line; std::getline(all, line);) {
      if (line.rfind("chip ", 0) == 0 || line.rfind("共运行", 0) == 0) said += line + "\n";
    }
    return said;
  }

  const app::Edition& edition = app::ProgrammerEdition();
  corvane::testing::TempDir dir;
  Bytes image;
  Job job;
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  Handler handler{programmer};
  emulator::EmulatedPort port{handler, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  std::ostringstream out;
  std::ostringstream err;
  platform::StopRequest* stop = nullptr;
  ChipLoopIo loopIo;
  std::string usageError;
};

std::set<std::uint64_t> Serials(const std::vector<ChipRow>& rows) {
  std::set<std::uint64_t> serials;
  for (const ChipRow& row : rows) serials.insert(row.serial);
  return serials;
}

// The handler swaps chips at random moments, sometimes seating one in two touches: every chip
// put in is burned once, and nothing is burned while the socket is empty or twice.
TEST(ChipChange, DetectBurnsEachChipPutInOnceWhateverTheHandlersPace) {
  for (const std::uint8_t emptyReads : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
    Line line;
    line.programmer.knobs.emptySignatureByte = emptyReads;
    std::mt19937 random(emptyReads + 20261217u);
    std::uniform_int_distribution<int> pause(0, 3000);
    line.loopIo.events.waiting = [&](const std::string&) {
      // The last chip comes out after a pause of any length and the next goes in once the hand
      // has moved (a swap quicker than two reads of the socket goes unseen); one chip in four is
      // first seated badly, out again within the debounce.
      std::int64_t at = line.NowUs() + pause(random) * 1000LL;
      line.handler.At(at, emulator::ChipChange::Remove);
      at += (2 * kDetectIntervalMs + pause(random)) * 1000LL;
      if (random() % 4 == 0) {
        line.handler.At(at, emulator::ChipChange::Insert);
        at += 200'000;
        line.handler.At(at, emulator::ChipChange::Remove);
        at += 100'000;
      }
      line.handler.At(at, emulator::ChipChange::Insert);
    };
    line.loopIo.events.started = [&](std::uint64_t serial) {
      EXPECT_FALSE(line.programmer.SocketEmpty()) << "chip " << serial << " on an empty socket";
    };
    ASSERT_EQ(line.Run({"--chips", "20", "--insert", "detect"}), app::kBatchSucceeded)
        << line.out.str() << line.err.str();
    const auto rows = line.Rows();
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(Serials(rows).size(), 20u);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(),
                            [](const ChipRow& row) { return row.result == "pass"; }));
    // Twenty good chips and the bad seatings: each chip programmed once (a second burn of one
    // would have meant no insert between two chips).
    EXPECT_GE(line.programmer.Insertions(), 20);
    EXPECT_NE(line.out.str().find("共运行 20 片芯片，20 片通过"), std::string::npos)
        << line.out.str();
    // Nothing but the word that the socket was seen empty, once a chip.
    std::istringstream said(line.err.str());
    int lines = 0;
    for (std::string text; std::getline(said, text); ++lines) {
      EXPECT_EQ(text.rfind("插座已空", 0), 0u) << text;
    }
    EXPECT_EQ(lines, 20);
  }
}

// Every mode's signal with a handler that changes the chip (sometimes seating one in two
// touches) before it gives the signal: twenty signals are twenty new chips, each burned once.
class EveryInsertMode : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryInsertMode, TwentyChipChangesAreTwentyChipsEachBurnedOnce) {
  const std::string mode = GetParam();
  Line line;
  line.loopIo.terminal = mode == "enter";
  std::mt19937 random(20261217u);
  auto change = [&] {
    line.programmer.ChangeChip(emulator::ChipChange::Remove);
    if (random() % 4 == 0) {
      line.programmer.ChangeChip(emulator::ChipChange::Insert);
      line.programmer.ChangeChip(emulator::ChipChange::Remove);
    }
    line.programmer.ChangeChip(emulator::ChipChange::Insert);
  };
  int signals = 0;
  if (mode == "none") {
    // The handler swaps on its own between two chips: no line, no prompt.
    line.loopIo.events.waiting = [&](const std::string&) { change(); };
  } else {
    line.loopIo.lines = [&]() -> std::optional<std::string> {
      if (signals == 20) return mode == "enter" ? std::optional<std::string>("q") : std::nullopt;
      ++signals;
      change();
      return std::string();
    };
  }
  std::vector<int> insertionAtStart;
  line.loopIo.events.started = [&](std::uint64_t) {
    EXPECT_FALSE(line.programmer.SocketEmpty());
    insertionAtStart.push_back(line.programmer.Insertions());
  };
  ASSERT_EQ(line.Run({"--chips", mode == "none" ? "20" : "25", "--insert", mode}),
            app::kBatchSucceeded)
      << line.err.str();
  const auto rows = line.Rows();
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(Serials(rows).size(), 20u) << "no number twice";
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(),
                          [](const ChipRow& row) { return row.result == "pass"; }));
  ASSERT_EQ(insertionAtStart.size(), 20u);
  // Each chip started on a chip put in since the last start: none burned twice.
  EXPECT_TRUE(std::adjacent_find(insertionAtStart.begin(), insertionAtStart.end(),
                                 std::greater_equal<int>()) == insertionAtStart.end());
  EXPECT_NE(line.out.str().find("共运行 20 片芯片，20 片通过"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ChipChange, EveryInsertMode, ::testing::Values("enter", "stdin", "none"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(ChipChange, DetectWaitsForTheSocketToEmptyBeforeTheFirstChip) {
  Line line;
  // The chip left in from before is never taken for a new one: it could be the last one burned.
  std::int64_t removedAt = -1;
  line.loopIo.events.waiting = [&](const std::string&) {
    removedAt = line.NowUs() + 7'000'000;
    line.handler.At(removedAt, emulator::ChipChange::Remove);
    line.handler.At(removedAt + 1'000'000, emulator::ChipChange::Insert);
  };
  std::int64_t startedAt = -1;
  line.loopIo.events.started = [&](std::uint64_t) { startedAt = line.NowUs(); };
  ASSERT_EQ(line.Run({"--chips", "1", "--insert", "detect"}), app::kBatchSucceeded)
      << line.err.str();
  // Seen in, then the same signature half a second later.
  EXPECT_GE(startedAt, removedAt + 1'000'000 + kDetectIntervalMs * 1000);
  EXPECT_EQ(line.Rows().size(), 1u);
}

TEST(ChipChange, StdinStartsOneChipALineAndEndsWithItsInput) {
  Line line;
  line.Lines({"", "next"});
  ASSERT_EQ(line.Run({"--chips", "5", "--insert", "stdin"}), app::kBatchSucceeded)
      << line.err.str();
  EXPECT_EQ(line.Rows().size(), 2u);
  EXPECT_EQ(line.ChipLines(), "chip 1: pass\nchip 2: pass\n共运行 2 片芯片，2 片通过\n");
}

TEST(ChipChange, StdinIsTheDefaultWithoutATerminalAndNeedsNoCount) {
  Line line;
  line.Lines({"", "", ""});
  ASSERT_EQ(line.Run({"--chips", "2"}), app::kBatchSucceeded) << line.err.str();
  EXPECT_EQ(line.Rows().size(), 2u);
  Line unbounded;
  unbounded.Lines({"", "", ""});
  ASSERT_EQ(unbounded.Run({"--insert", "stdin"}), app::kBatchSucceeded) << unbounded.err.str();
  EXPECT_EQ(unbounded.Rows().size(), 3u);
}

TEST(ChipChange, ARunThatStartedNoChipDidNotDoWhatItWasAsked) {
  Line line;
  line.Lines({});
  EXPECT_EQ(line.Run({"--chips", "3", "--insert", "stdin"}), app::kBatchFailed);
  EXPECT_TRUE(line.Rows().empty());
  EXPECT_EQ(line.ChipLines(), "共运行 0 片芯片，0 片通过\n");
  // Nothing was sent to the programmer for a chip.
  EXPECT_TRUE(std::none_of(line.programmer.ReceivedFrames().begin(),
                           line.programmer.ReceivedFrames().end(),
                           [](const auto& frame) { return frame[2] == 0x30 || frame[2] == 0x20; }));
}

TEST(ChipChange, EnterPromptsWithTheNextNumberAndQEndsTheRun) {
  Line line;
  line.loopIo.terminal = true;
  line.Lines({"", " Q "});
  ASSERT_EQ(line.Run({"--chips", "4"}), app::kBatchSucceeded) << line.err.str();
  EXPECT_EQ(line.Rows().size(), 1u);
  EXPECT_NE(line.err.str().find("序列号 1）"), std::string::npos) << line.err.str();
  EXPECT_NE(line.err.str().find("序列号 2）"), std::string::npos) << line.err.str();
}

TEST(ChipChange, AFailedChipEndsTheRunAndTheTallySaysSo) {
  Line line;
  line.Lines({"", "", ""});
  line.loopIo.events.started = [&](std::uint64_t serial) {
    // The second chip has a cell that does not take its value.
    if (serial == 2) line.programmer.knobs.disturbedCell = 100;
  };
  EXPECT_EQ(line.Run({"--chips", "3"}), app::kBatchFailed);
  EXPECT_EQ(line.Rows().size(), 2u);
  EXPECT_NE(line.out.str().find("共运行 2 片芯片，1 片通过"), std::string::npos) << line.out.str();
}

TEST(ChipChange, NoneRunsBackToBackOnlyWhenAskedWithACount) {
  Line line;
  EXPECT_EQ(line.Run({"--insert", "none"}), app::kBatchUsageError);
  EXPECT_EQ(line.usageError, "--insert none needs --chips: back to back would never end");
  ASSERT_EQ(line.Run({"--chips", "3", "--insert", "none"}), app::kBatchSucceeded);
  EXPECT_EQ(line.Rows().size(), 3u);
}

TEST(ChipChange, WithoutACountOrAModeTheCommandIsTheOneChipsSignal) {
  Line line;
  ASSERT_EQ(line.Run({}), app::kBatchSucceeded) << line.err.str();
  EXPECT_EQ(line.Rows().size(), 1u);
  EXPECT_EQ(line.ChipLines(), "chip 1: pass\n");
}

TEST(ChipChange, AStopWhileWaitingForAChipEndsTheRunAsAStop) {
  Line line;
  line.loopIo.events.waiting = [&](const std::string&) {
    if (line.stop != nullptr) line.stop->Request();
  };
  EXPECT_EQ(line.Run({"--chips", "2", "--insert", "detect"}), app::kBatchStopped);
  EXPECT_TRUE(line.Rows().empty());
}

// Nobody reads the run's output any more (its supervisor died, a pipe's reader left): the chip
// in hand ends whole and is recorded, and no chip starts after it, whatever signals it waits for.
TEST(ChipChange, AnOutputNobodyReadsEndsTheRunBetweenChips) {
  Line line;
  line.Lines({"", "", "", ""});
  bool gone = false;
  line.loopIo.outputGone = [&] { return gone; };
  line.loopIo.events.started = [&](std::uint64_t) { gone = true; };
  EXPECT_EQ(line.Run({"--chips", "4", "--insert", "stdin"}), kOutputGoneStatus);
  const auto rows = line.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].result, "pass");
  Bytes chip = line.image;
  std::copy_n(std::array<std::uint8_t, 4>{1, 0, 0, 0}.begin(), 4, chip.begin() + 0x10);
  EXPECT_TRUE(line.programmer.Memory(0) == chip) << "the chip in hand was finished";
  EXPECT_EQ(line.ChipLines(), "chip 1: pass\n共运行 1 片芯片，1 片通过\n");

  Line detecting;
  bool detectGone = false;
  detecting.loopIo.outputGone = [&] { return detectGone; };
  detecting.loopIo.events.waiting = [&](const std::string&) { detectGone = true; };
  EXPECT_EQ(detecting.Run({"--chips", "2", "--insert", "detect"}), kOutputGoneStatus);
  EXPECT_TRUE(detecting.Rows().empty());

  // A job's one chip without a count is the command's: it runs whole, as any command does.
  Line single;
  single.loopIo.outputGone = [] { return true; };
  EXPECT_EQ(single.Run({}), app::kBatchSucceeded);
  EXPECT_EQ(single.Rows().size(), 1u);
}

TEST(ChipChange, GangLinesNameTheirStations) {
  const std::vector<app::GangStation> stations{{"5", "Com5"}, {"6", "Com6"}, {"7", "Com7"}};
  std::string error;
  EXPECT_EQ(app::StationsOfLine("Com6", stations, error), (std::vector<std::size_t>{1}));
  EXPECT_EQ(app::StationsOfLine(" all\r", stations, error), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(app::StationsOfLine("", stations, error), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(app::StationsOfLine("7", stations, error), (std::vector<std::size_t>{2}));
  EXPECT_FALSE(app::StationsOfLine("Com9", stations, error));
  EXPECT_NE(error.find("Com9"), std::string::npos);
  EXPECT_EQ(app::WithInsertMode({"--job", "j", "--insert", "enter"}, "stdin"),
            (std::vector<std::string>{"--job", "j", "--insert", "stdin"}));
  EXPECT_EQ(app::WithInsertMode({"--job", "j"}, "stdin"),
            (std::vector<std::string>{"--job", "j", "--insert", "stdin"}));
}

}  // namespace
}  // namespace corvane::production
