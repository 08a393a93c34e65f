// Batch runs stopped on request (as a signal does) and runs whose output has gone away, against
// the in-process programmer on virtual time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "../failure_words.h"
#include "app/batch/batch.h"
#include "app/commands/device_commands.h"
#include "batch_run_fixture.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

class BatchStop : public BatchRunFixture {
 protected:
  void SetUp() override { programmer.knobs.paced = true; }

  // What each run printed stays in the streams, after the runs before it.
  int Run(const std::vector<std::string>& args) {
    BatchIo io{out, err, false};
    io.watchStop = [this](platform::StopRequest* request) {
      watched.push_back(request);
      stop = request;
    };
    return RunLine(args, ProgrammerEdition(), io);
  }
  // Stops, as a signal would, while the `n`-th frame of `command` waits for its reply.
  void StopAtFrame(std::uint8_t command, std::size_t n) {
    timing.clock.SetOnPump([this, command, n] {
      if (stop != nullptr && FramesOf(command) >= n) stop->Request();
    });
  }
  std::string LastLine() const {
    std::istringstream in(out.str());
    std::string line;
    std::string last;
    while (std::getline(in, line)) last = line;
    return last;
  }

  platform::StopRequest* stop = nullptr;
  std::vector<platform::StopRequest*> watched;
};

TEST_F(BatchStop, AStopInATransferEndsTheRunThereAndLetsThePortGo) {
  const auto saved = std::filesystem::temp_directory_path() /
                     ("corvane_batch_stop_test_" + std::to_string(::getpid()) + ".bin");
  std::filesystem::remove(saved);
  StopAtFrame(protocol::kProgramBlockCommand, 4);
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "&H5A", "erase", "program",
                 "verify", "--save", saved.string()}),
            kBatchStopped)
      << out.str() << err.str();

  EXPECT_EQ(LastLine(), "编程已停止，停在地址 0x000200。器件保持现状，可能只编程了一部分。");
  EXPECT_EQ(FramesOf(protocol::kProgramBlockCommand), 4u);
  EXPECT_EQ(FramesOf(protocol::kReadBlockCommand), 0u) << "verify never started";
  EXPECT_EQ(programmer.ReceivedFrames().back()[2], protocol::kProgramBlockCommand);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(saved)) << "half a run saves nothing";
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_NE(watched.front(), nullptr);
  EXPECT_EQ(watched.back(), nullptr) << "the request is withdrawn before the session goes";
}

TEST_F(BatchStop, AStopBetweenCommandsStartsNoFurtherCommand) {
  StopAtFrame(protocol::kEraseCommand, 1);  // the erase is answered; nothing after it
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "program"}), kBatchStopped);
  EXPECT_EQ(LastLine(), failure_words::kStoppedText);
  EXPECT_EQ(programmer.ReceivedFrames().back()[2], protocol::kEraseCommand);
  EXPECT_EQ(FramesOf(protocol::kProgramBlockCommand), 0u);
}

TEST_F(BatchStop, AStopThatCameDuringTheLastCommandsLastExchangeLeavesASuccess) {
  programmer.knobs.eraseBusyFrames = 0;  // a busy frame would end the wait at once
  StopAtFrame(protocol::kEraseCommand, 1);
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase"}), kBatchSucceeded);
  EXPECT_EQ(LastLine(), "擦除操作成功。") << "everything asked for was done";
}

TEST_F(BatchStop, OutputThatCannotBeWrittenDoesNotStopTheWork) {
  out.setstate(std::ios::badbit);  // the reader went away (| head -1)
  EXPECT_EQ(
      Run({"--simulate", "--device", "AT89C2051", "--fill", "&H33", "erase", "program", "verify"}),
      kBatchSucceeded);
  const auto& memory = programmer.Memory(0);
  EXPECT_EQ(std::count(memory.begin(), memory.end(), 0x33), 2048);
}

}  // namespace
}  // namespace corvane::app
