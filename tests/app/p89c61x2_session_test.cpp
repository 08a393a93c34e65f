// The boot-loader program as a whole, on virtual time: session, commands, the real boot-loader
// protocol and the boot-loader emulator in process.
#include <gtest/gtest.h>

#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/commands/startup_check.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "app/session/startup.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "isp/isp_records.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using platform::MessageAnswer;

// Runs a P89c61x2Edition session through an emulated port to an in-process boot-loader chip on the
// fake clock, with settings, view, beeper and dialogs recorded.
class P89c61x2Session : public ::testing::Test {
 protected:
  // Before-show then after-show, in the order the program runs them.
  void StartUp() {
    StartUpBeforeShow(session);
    StartUpAfterShow(session, dialogs);
  }
  // Only records longer than nine characters are inspected, so substr(7, 2) always has both
  // characters to compare.
  std::size_t DataRecordsSent() const {
    std::size_t count = 0;
    for (const auto& record : chip.records()) {
      if (record.size() > 9 && record.substr(7, 2) == "00") ++count;  // type 00: data
    }
    return count;
  }

  platform::fakes::FakeTiming timing;
  emulator::BootLoaderEmulator chip;
  // Both clock arguments are the fake clock, so port delays run on the same virtual time as the
  // session.
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  testing::RecordingDialogs dialogs;
  // Declared last so every object passed to Machine is constructed before the session.
  Session session{P89c61x2Edition(), Machine{view, port, timing.timing(), settings, beeper}};
};

TEST_F(P89c61x2Session, AnUnknownDeviceAtStartProgramsOnlyTheStatusByte) {
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "ComPortSetting", " 1");
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "DeviceID", " 40");  // no program's device
  StartUp();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "未知的器件类型.系统出错");
  EXPECT_EQ(view.dumpText, "");
  EXPECT_TRUE(chip.records().empty()) << "no on-line test at start-up";

  view.answers = {MessageAnswer::No};  // the signature cannot match an unknown device: go on
  EXPECT_TRUE(ProgramCommand(session));
  // With no known device no data records go out; the last record sent is the status byte record.
  EXPECT_EQ(DataRecordsSent(), 0u);
  ASSERT_FALSE(chip.records().empty());
  EXPECT_EQ(chip.records().back(), isp::kStatusByteRecord);
}

TEST_F(P89c61x2Session, SelectThenProgramVerifyAndRead64Kilobytes) {
  settings.Set("Corvane仿真编程器KRT520", "SysInfo", "ComPortSetting", " 1");
  StartUp();
  // The recording dialogs answer the select dialog with catalogue index 24.
  dialogs.selectIndex = 24;
  ASSERT_TRUE(Execute(session, dialogs, Command::SelectDevice));
  EXPECT_EQ(session.device.DeviceCapacity, 65536);
  EXPECT_EQ(view.deviceLabel, "P89C61X2");

  // Each byte is its address XOR 0x5A, so neighbouring bytes differ; at 0x1234 that is 0x34 ^ 0x5A
  // = 0x6E.
  for (std::int32_t i = 0; i < 65536; ++i) session.buffer[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  EXPECT_TRUE(EraseCommand(session)) << view.operationLine;
  // Erase leaves the signature marked as checked.
  EXPECT_TRUE(session.device.SignatureChecked);
  EXPECT_TRUE(ProgramCommand(session)) << view.operationLine;
  EXPECT_EQ(chip.flash()[0x1234], (0x1234 ^ 0x5A) & 0xFF);
  // The chip was reset into its program after programming: the next command hand-shakes again.
  EXPECT_FALSE(session.device.SignatureChecked);
  EXPECT_TRUE(VerifyCommand(session)) << view.operationLine;
  // Zeroing the buffer first means a pass below can come only from the bytes read back; 0xFFFF
  // should then hold 0xFF ^ 0x5A = 0xA5.
  for (std::int32_t i = 0; i < 65536; ++i) session.buffer[i] = 0;
  EXPECT_TRUE(ReadCommand(session)) << view.operationLine;
  EXPECT_EQ(session.buffer[0xFFFF], (0xFFFF ^ 0x5A) & 0xFF);
  // The dump covers all 65536 bytes read, so its length is fixed by that size.
  EXPECT_EQ(view.dumpText.size(), 323584u);
}

TEST_F(P89c61x2Session, ResetWithThePortClosed) {
  StartUp();  // nothing stored: port 0 is never opened
  EXPECT_FALSE(ResetMachineCommand(session));
  const auto& lines = view.operationLines;
  // Only the tail is checked, since start-up writes its own lines before these.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "正在进行复位机器操作");
  EXPECT_EQ(lines[lines.size() - 2], "串口未初始化,通讯失败!");
  EXPECT_EQ(lines.back(), "复位机器失败");
}

TEST(SharedSettings, EveryProgramStartsWithWhatTheLastOneSaved) {
  testing::SessionFixture first(ProgrammerEdition());
  // Port setting 4 is saved; the next program opens /dev/ttyS3, one below it.
  first.settings.Set("Corvane仿真编程器KRT520", "SysInfo", "ComPortSetting", " 4");
  StartUpBeforeShow(first.session);
  first.session.device.SelectedDeviceIndex = 17;  // AT89S52, as if chosen in the dialog
  first.session.deviceChosen = true;
  ShutDown(first.session);

  // A different edition starts from the copied values, so its device and port come from what the
  // first one saved at ShutDown.
  testing::SessionFixture second(At29c256Edition());
  second.settings.values = first.settings.values;
  testing::RecordingDialogs dialogs;
  StartUpBeforeShow(second.session);
  StartUpAfterShow(second.session, dialogs);
  EXPECT_EQ(second.view.deviceLabel, "AT89S52");
  EXPECT_EQ(second.port.opened, std::vector<std::string>{"/dev/ttyS3"});

  second.session.device.SelectedDeviceIndex = 1;
  second.session.deviceChosen = true;
  ShutDown(second.session);
  // The third program, in the first one's edition, shows the device the second one saved,
  // catalogue index 1.
  testing::SessionFixture third(ProgrammerEdition());
  third.settings.values = second.settings.values;
  StartUpBeforeShow(third.session);
  StartUpAfterShow(third.session, dialogs);
  EXPECT_EQ(third.view.deviceLabel, "AT29C256");
}

}  // namespace
}  // namespace corvane::app
