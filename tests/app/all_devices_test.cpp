// Every catalogue device, end to end against the in-process programmer: a HEX file loaded,
// programmed, verified and read back through the real link and protocol.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/commands/device_commands.h"
#include "app/commands/file_commands.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/hex_file.h"
#include "data/hex_text.h"
#include "emulated_session.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"

namespace corvane::app {
namespace {

class AllDevices : public ::testing::TestWithParam<int>, public EmulatedSession {};

TEST_P(AllDevices, LoadProgramVerifyAndReadBack) {
  const int index = GetParam();
  const devices::DeviceRecord& row = session.deviceTable.at(index);
  std::vector<std::uint8_t> image(row.Capacity);
  for (std::size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<std::uint8_t>((i * 31 + i / 256 + index) & 0xFF);
  }
  const auto path = std::filesystem::temp_directory_path() /
                    (std::string("corvane_all_devices_") + row.DeviceName + ".hex");
  ASSERT_TRUE(data::WriteHexFile(path.string(), image));

  session.device.SelectedDeviceIndex = static_cast<std::int16_t>(index);
  InitSysForNewDevice(session);
  ASSERT_TRUE(session.commPort.InitCommPort(1));
  ASSERT_EQ(LoadProgramFile(session, path.string(), text::Tr(session.edition.hexAddressText)),
            LoadOutcome::Loaded);
  EXPECT_TRUE(EraseCommand(session)) << view.operationLine;
  EXPECT_TRUE(ProgramCommand(session)) << view.operationLine;
  EXPECT_TRUE(VerifyCommand(session)) << view.operationLine;
  // AT28C64 and AT28C256 answer alike, so the programmer sees one chip of the larger size.
  const auto& memory = programmer.Memory(index);
  ASSERT_GE(memory.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), memory.begin()));

  for (std::int32_t i = 0; i < row.Capacity; ++i) session.buffer[i] = 0;
  ASSERT_TRUE(ReadCommand(session)) << view.operationLine;
  EXPECT_TRUE(std::equal(image.begin(), image.end(), session.buffer.data()));
  // The view shows what was read: the first line's bytes.
  std::string firstBytes;
  for (int i = 0; i < 16; ++i) firstBytes += data::ByteToHex(image[i]) + " ";
  EXPECT_EQ(view.dumpText.substr(9, firstBytes.size()), firstBytes);
  EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AllDevices, ::testing::Range(0, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return devices::BuildDeviceTable()[info.param].DeviceName;
                         });

}  // namespace
}  // namespace corvane::app
