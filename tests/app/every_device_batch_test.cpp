// Every catalogue device through batch mode, as a script burns it, on virtual time: a HEX image
// loaded, erased, programmed and verified, then read back by a new run and saved. The frames on
// the line show each device's own select and its capacity in blocks. tests/e2e runs the small
// devices the same way over a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "batch_bench.h"
#include "data/hex_file.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "emulator/krt520_emulator.h"
#include "protocol/frames.h"

namespace corvane::app {
namespace {

int FramesWithCode(const BatchResult& run, std::uint8_t code) {
  return static_cast<int>(std::count_if(run.written.begin(), run.written.end(), [&](const auto& w) {
    return w.size() > 2 && w[2] == code;
  }));
}

void LoadProgramVerifyReadBack(const devices::DeviceRecord& row) {
  testing::TempDir folder;
  std::vector<std::uint8_t> image(row.Capacity);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::string hex = folder.PathOf("image.hex");
  ASSERT_TRUE(data::WriteHexFile(hex, image));
  const std::string readBack = folder.PathOf("read.bin");
  emulator::Krt520Emulator programmer;
  BatchBench bench(ProgrammerEdition(), programmer);

  const BatchResult burn =
      bench.Run({"--device", row.DeviceName, "--load", hex, "erase", "program", "verify"});
  EXPECT_EQ(burn.exitCode, 0);
  ASSERT_FALSE(burn.lines.empty());
  EXPECT_EQ(burn.lines.back(), "校验通过。");
  ASSERT_FALSE(burn.written.empty());
  const devices::CurrentDevice chip = devices::CurrentDeviceOf(row);
  EXPECT_EQ(burn.written.front(),
            protocol::SelectDeviceFrame(chip.CurDeviceTypeID, chip.CurManufactureID,
                                        chip.CurDeviceNumber));
  const int blocks = row.Capacity / 128;
  EXPECT_EQ(FramesWithCode(burn, protocol::kProgramBlockCommand), blocks);
  EXPECT_EQ(FramesWithCode(burn, protocol::kReadBlockCommand), blocks);

  // A new run starts with an empty buffer, so what it saves is what it read.
  const BatchResult read = bench.Run({"--device", row.DeviceName, "read", "--save", readBack});
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(FramesWithCode(read, protocol::kReadBlockCommand), blocks);
  std::ifstream in(readBack, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

// One device after another in one test: the largest takes a tenth of a second. A failure names
// its device.
TEST(EveryDeviceInBatch, LoadProgramVerifyReadBack) {
  for (const devices::DeviceRecord& row : devices::BuildDeviceTable()) {
    SCOPED_TRACE(row.DeviceName);
    LoadProgramVerifyReadBack(row);
  }
}

}  // namespace
}  // namespace corvane::app
