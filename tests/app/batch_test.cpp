#include "app/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole batch run against the in-process programmer on virtual time.
class BatchRun : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    parse = ParseBatchArguments(args, *edition);
    if (!parse.options) return kBatchUsageError;
    return RunBatch(*parse.options, *edition, port, timing.timing(), settings, beeper,
                    BatchIo{out, err, false});
  }
  Lines OutLines() const { return SplitLines(out.str()); }
  std::filesystem::path TempFile(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / "corvane_batch_test";
    std::filesystem::create_directories(dir);
    return dir / name;
  }

  const Edition* edition = &ProgrammerEdition();
  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  std::ostringstream out;
  std::ostringstream err;
  BatchParse parse;
};

TEST_F(BatchRun, AutomaticSequenceProgramsTheDevice) {
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--fill", "&H5A", "auto"}), kBatchSucceeded)
      << out.str() << err.str();
  const Lines lines = OutLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "完成填充缓冲区操作,缓冲区前6个单元为:5A 5A 5A 5A 5A 5A");
  EXPECT_EQ(lines.back(), "3 级加密操作成功。");
  const auto& memory = programmer.Memory(0);
  EXPECT_EQ(std::count(memory.begin(), memory.end(), 0x5A), 2048);
  EXPECT_EQ(programmer.LockLevel(0), 3);
}

TEST_F(BatchRun, FailingEraseStopsWithItsErrorNumberAndExitsOne) {
  programmer.knobs.faultCommand = protocol::kEraseCommand;
  programmer.knobs.errorNumber = 7;
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase", "program"}), kBatchFailed);
  const Lines lines = OutLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind("[请检查] 擦除操作发生错误，错误号为：", 0), 0u)
      << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), "擦除操作失败!");
  for (const auto& frame : programmer.ReceivedFrames()) {
    EXPECT_NE(frame.at(2), protocol::kProgramBlockCommand) << "nothing is sent after a failure";
  }
}

TEST_F(BatchRun, SignatureMismatchStopsUnlessToldToGoOn) {
  programmer.knobs.signature = std::array<std::uint8_t, 3>{0x1E, 0x51, 0x06};
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "erase"}), kBatchFailed);
  EXPECT_EQ(OutLines().back(), "[请选择] 读取到的设备特征字与编程器件不符，是否退出？");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "--continue", "erase"}), kBatchSucceeded);
  EXPECT_EQ(OutLines().back(), "擦除操作成功。");
  EXPECT_EQ(Run({"--simulate", "--device", "AT89C2051", "signature"}), kBatchFailed);
}

TEST_F(BatchRun, SaveRoundTripsThroughLoad) {
  for (const char* name : {"image.hex", "image.bin"}) {
    const auto path = TempFile(name).string();
    ASSERT_EQ(Run({"--simulate", "--device", "ST27C512", "--fill", "90", "--save", path}),
              kBatchSucceeded)
        << out.str();
    ASSERT_EQ(Run({"--simulate", "--device", "ST27C512", "--load", path, "program", "verify"}),
              kBatchSucceeded)
        << out.str();
    const auto& memory = programmer.Memory(5);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 90), 65536) << name;
  }
}

TEST_F(BatchRun, NeverWritesTheSavedSettings) {
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "DeviceID", " 13");
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "ComPortSetting", " 1");
  const auto before = settings.values;
  EXPECT_EQ(Run({"online"}), kBatchSucceeded) << out.str() << err.str();
  EXPECT_EQ(Run({"--device", "W29C040", "--port", "2", "online"}), kBatchSucceeded);
  EXPECT_EQ(settings.values, before);
}

TEST_F(BatchRun, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--device", "at89c51"}, "unknown device at89c51"},
      {{"--fill", "256"}, "--fill 256: not a value from 0 to 255"},
      {{"--lock-level", "0"}, "--lock-level 0: the level is 1 to 3"},
      {{"--lock-level"}, "--lock-level needs a level"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"burn"}, "unknown command burn"},
      {{"reset"}, "unknown command reset"},
      {{"verify-times", "3"}, "unknown command verify-times"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kBatchUsageError);
    EXPECT_EQ(parse.error.rfind(c.error, 0), 0u) << parse.error;
  }
}

TEST_F(BatchRun, NothingSavedAndNoPortGivenIsAUsageError) {
  EXPECT_EQ(Run({"--device", "AT89C2051", "online"}), kBatchUsageError);
  EXPECT_NE(err.str().find("--port"), std::string::npos);
}

TEST_F(BatchRun, EditionCommands) {
  edition = &At29c256Edition();
  // An erased chip verifies against a buffer of 0xFF, three passes for "2".
  EXPECT_EQ(Run({"--simulate", "--device", "AT29C256", "--fill", "&HFF", "verify-times", "2"}),
            kBatchSucceeded)
      << out.str();
  const Lines lines = OutLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "校验通过。"), 3);
  EXPECT_EQ(Run({"verify-times", "300"}), kBatchUsageError);
}

}  // namespace
}  // namespace corvane::app
