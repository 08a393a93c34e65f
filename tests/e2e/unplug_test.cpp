// The cable pulled in the middle of a transfer: corvane_emu is killed while a program, verify or
// read runs through the real QSerialPort, so the pseudo-terminal vanishes under the open port.
// What the user sees then, and how programming goes on once the programmer is back.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "devices/catalogue.h"
#include "e2e_support.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/memory_settings.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"
#include "pulled_cable.h"

namespace corvane::e2e {
namespace {

constexpr int kPortNumber = 1;
constexpr int kCapacity = 2048;  // AT89C2051: 16 blocks
// One header wait of corvane_prog: the longest a pulled cable can go unnoticed.
constexpr qint64 kHeaderWaitMs = 3000;
constexpr const char* kPortNotReady = "串口未初始化,通讯失败!";

struct Transfer {
  const char* name;
  bool (*command)(app::Session&);
  std::string start;
  std::string failure;
  std::string success;
  friend void PrintTo(const Transfer& t, std::ostream* os) { *os << t.name; }
};

// corvane_prog's session on the real port and timing, with AT89C2051 chosen and the port open.
class CableRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(emulator.Start(link));
    session.machine.portPaths[kPortNumber] = link;
    ASSERT_TRUE(session.commPort.InitCommPort(kPortNumber));
    SelectDevice();
    // An erased chip holds 0xFF, so a verify of an all-0xFF buffer is meant to pass.
    std::fill(session.buffer.data(), session.buffer.data() + kCapacity, std::uint8_t{0xFF});
  }

  // What the device selection dialog does on its confirm.
  void SelectDevice() {
    const auto* row = devices::FindDeviceByName(session.deviceTable, "AT89C2051");
    ASSERT_NE(row, nullptr);
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(row->DeviceIndex);
    app::InitSysForNewDevice(session);
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const auto& message : view.messages) boxes.push_back(message.title + "|" + message.text);
    return boxes;
  }

  QTemporaryDir folder;
  const std::string link = folder.filePath("com").toStdString();
  EmulatorAt emulator;
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  ProgressHookView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  app::Session session{app::ProgrammerEdition(),
                       app::Machine{view, port, timing.timing(), settings, beeper}};
};

class UnpluggedCable : public CableRig, public ::testing::WithParamInterface<Transfer> {};

TEST_P(UnpluggedCable, FailsWithinTheWaitsAndProgramsOnceThePortIsOpenedAgain) {
  const Transfer& transfer = GetParam();
  // Pulled once half of the device has gone across.
  QElapsedTimer sincePulled;
  view.onStep = [&](int value) {
    if (value < kCapacity / 2 || sincePulled.isValid()) return;
    emulator.Kill();
    sincePulled.start();
  };
  view.Clear();

  EXPECT_FALSE(transfer.command(session));
  ASSERT_TRUE(sincePulled.isValid());
  const qint64 waited = sincePulled.elapsed();
  // The port closes itself on its first read error, the wait ends with it, and the link says the
  // port is gone instead of sending resend requests into nothing.
  EXPECT_LT(waited, kHeaderWaitMs + 1500);
  EXPECT_TRUE(view.messages.empty()) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(view.operationLines,
            (std::vector<std::string>{transfer.start, kPortNotReady, transfer.failure}));
  EXPECT_FALSE(view.progressVisible);
  EXPECT_TRUE(port.LostDevice());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(session.commPort.CommPortReady());

  // The programmer back at the same path, the port opened again as the port options dialog does.
  view.onStep = nullptr;
  ASSERT_TRUE(emulator.Start(link));
  ASSERT_TRUE(session.commPort.InitCommPort(kPortNumber));
  EXPECT_TRUE(port.IsOpen());

  // This programmer was powered anew and knows no device yet: opening the port made the session
  // forget the device too, so the next command selects it and checks its signature first.
  EXPECT_FALSE(session.device.DeviceSelected);
  EXPECT_FALSE(session.device.SignatureChecked);
  view.Clear();
  EXPECT_TRUE(app::ProgramCommand(session)) << ::testing::PrintToString(Boxes());
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.operationLine, "编程操作成功。");
  view.Clear();
  EXPECT_TRUE(transfer.command(session)) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(view.operationLine, transfer.success);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, UnpluggedCable,
    ::testing::Values(Transfer{"Program", app::ProgramCommand,
                               "开始进行编程操作...编程数据缓冲区的起始6单元为:FF FF FF FF FF FF",
                               "编程操作失败!", "编程操作成功。"},
                      Transfer{"Verify", app::VerifyCommand, "开始进行编程数据的校验操作......",
                               "校验失败!", "校验通过。"},
                      Transfer{"Read", app::ReadCommand, "开始执行读取芯片数据操作",
                               "读取芯片数据操作失败!",
                               "读取数据操作成功,读取到的数据区前6单元为:FF FF FF FF FF FF"}),
    [](const auto& info) { return std::string(info.param.name); });

// Until the port is opened again, every command meets the closed port the same way: the full
// four waits and the timeout box, never a hang and never a success.
class LostPort : public CableRig {};

TEST_F(LostPort, EveryLaterCommandSaysThePortIsGoneAtOnce) {
  ASSERT_TRUE(app::ReadSignatureCommand(session));
  emulator.Kill();
  ASSERT_TRUE(PumpUntil(timing, [&] { return !port.IsOpen(); }));
  for (int round = 0; round < 2; ++round) {
    view.Clear();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(app::EraseCommand(session));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.operationLines,
              (std::vector<std::string>{"开始擦除芯片", kPortNotReady, "擦除操作失败!"}));
  }
}

// The boot-loader program with the cable pulled while it programs the chip.
TEST(UnpluggedBootLoaderCable, FailsAtOnceAndProgramsOnceThePortIsOpenedAgain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string link = folder.filePath("com").toStdString();
  const QStringList bootLoader{"--isp"};
  EmulatorAt emulator;
  ASSERT_TRUE(emulator.Start(link, bootLoader));
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  ProgressHookView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  app::Session session{app::P89c61x2Edition(),
                       app::Machine{view, port, timing.timing(), settings, beeper}};
  session.machine.portPaths[kPortNumber] = link;
  ASSERT_TRUE(session.commPort.InitCommPort(kPortNumber));
  session.device.SelectedDeviceIndex = 24;
  app::InitSysForNewDevice(session);
  std::fill(session.buffer.data(), session.buffer.data() + 65536, std::uint8_t{0x5A});
  ASSERT_TRUE(app::ReadSignatureCommand(session));  // hand-shaken, the signature confirmed

  QElapsedTimer sincePulled;
  view.onStep = [&](int value) {
    if (value < 4096 || sincePulled.isValid()) return;
    emulator.Kill();
    sincePulled.start();
  };
  view.Clear();
  EXPECT_FALSE(app::ProgramCommand(session));
  ASSERT_TRUE(sincePulled.isValid());
  EXPECT_LT(sincePulled.elapsed(), 1500) << "no 6-second waits for a port that is gone";
  for (const auto& message : view.messages) {
    EXPECT_EQ(message.text.find("超时"), std::string::npos) << message.text;
  }
  EXPECT_NE(std::find(view.operationLines.begin(), view.operationLines.end(), kPortNotReady),
            view.operationLines.end());
  EXPECT_EQ(view.operationLine, "编程操作失败!");
  EXPECT_FALSE(session.commPort.CommPortReady());

  // The board back and the port opened again: the program hand-shakes anew and programs.
  view.onStep = nullptr;
  ASSERT_TRUE(emulator.Start(link, bootLoader));
  ASSERT_TRUE(session.commPort.InitCommPort(kPortNumber));
  EXPECT_FALSE(session.device.SignatureChecked);
  view.Clear();
  EXPECT_TRUE(app::ProgramCommand(session)) << view.operationLine;
  EXPECT_EQ(view.operationLine, "编程操作成功。");
}

}  // namespace
}  // namespace corvane::e2e
