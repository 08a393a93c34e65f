// The KRT520 protocol through QSerialPort, a pseudo-terminal and corvane_emu in its own process.

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "data/data_buff.h"
#include "devices/catalogue.h"
#include "devices/current_device.h"
#include "e2e_support.h"
#include "link/comm_port.h"
#include "link/serial_link.h"
#include "platform/fakes/recording_view.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"
#include "protocol/frame_protocol.h"

namespace corvane::e2e {
namespace {

constexpr const char* kTitle = "Corvane编程器";
// Not the number given to the emulator: Start's lookup gives the emulator's link for any number.
constexpr std::uint8_t kPortNumber = 9;

// corvane_emu, the real port and timing, and the protocol as the programs put them together.
class ProgrammerOverPty {
 public:
  bool Start(const QStringList& emulatorArguments) {
    // commPort is made before protocol, which keeps a reference to it. Start returns true only
    // when the emulator started and the port opened.
    if (!emulator.Start(emulatorArguments)) return false;
    const std::string path = emulator.linkPath();
    commPort = std::make_unique<link::CommPort>(port, reporter, [path](int) { return path; });
    protocol = std::make_unique<protocol::FrameProtocol>(
        *commPort, timing.timing(), reporter, device, buffer, link::kProgrammerHeaderWaitMs, stop);
    return commPort->InitCommPort(kPortNumber).ok();
  }

  // What device set-up does for the catalogue row `name`.
  void SetUpDevice(const std::string& name) {
    // A name missing from the catalogue fails the test, and the assertion returns from this method
    // early.
    const auto* row = devices::FindDeviceByName(table, name);
    ASSERT_NE(row, nullptr) << name;
    device = devices::CurrentDeviceOf(*row);
  }

  std::vector<std::string> Boxes() const {
    // The text of each message box shown, in the order shown.
    std::vector<std::string> texts;
    for (const auto& message : view.messages) texts.push_back(message.text);
    return texts;
  }

  // Members are destroyed in reverse order, so protocol goes first, while commPort, timing,
  // reporter, device, buffer and stop that it uses are still alive.
  EmulatorProcess emulator;
  platform::StopRequest stop;
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, kTitle};
  devices::DeviceTable table = devices::BuildDeviceTable();
  devices::CurrentDevice device;
  data::DataBuff buffer;
  std::unique_ptr<link::CommPort> commPort;
  std::unique_ptr<protocol::FrameProtocol> protocol;
};

// Erases answer after a few short busy frames, so that a whole device takes little real time.
const QStringList kQuickErase = {"--busy-interval", "2"};

// capacity is what the catalogue must report for name, so a change in the catalogue shows up in
// the test.
struct DeviceCase {
  const char* name;
  std::int32_t capacity;
  friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
};

class WholeDeviceOverPty : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(WholeDeviceOverPty, EveryCommandFromSelectToReadBack) {
  ProgrammerOverPty rig;
  ASSERT_TRUE(rig.Start(kQuickErase)) << rig.emulator.StandardError();
  rig.SetUpDevice(GetParam().name);
  const std::int32_t capacity = rig.device.DeviceCapacity;
  ASSERT_EQ(capacity, GetParam().capacity);
  auto& protocol = *rig.protocol;

  ASSERT_TRUE(protocol.OnLineTest());
  std::string signature;
  ASSERT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_TRUE(rig.device.DeviceSelected);
  EXPECT_EQ(signature, rig.device.ExpectedSignature);

  ASSERT_TRUE(protocol.EraseChip());
  ASSERT_TRUE(protocol.CheckBlank(0, capacity));

  for (std::int32_t i = 0; i < capacity; ++i) {
    // Adding i / 256 shifts each 256-byte block. Without it, i * 7 repeats every 256 bytes: i =
    // 256 gives 1792, which is 0 after the mask, plus 1 gives 1.
    rig.buffer[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
  }
  ASSERT_TRUE(protocol.WriteProgramCode(capacity));
  ASSERT_TRUE(protocol.VerifyProgramCode(capacity));

  const std::vector<std::uint8_t> written(rig.buffer.data(), rig.buffer.data() + capacity);
  // The buffer is cleared, so only the read can bring the written bytes back.
  std::fill(rig.buffer.data(), rig.buffer.data() + capacity, 0x00);
  ASSERT_TRUE(protocol.ReadProgramCode(capacity));
  EXPECT_TRUE(std::equal(written.begin(), written.end(), rig.buffer.data()));

  // Programmed now, so no longer blank; that is the only box of the whole run.
  EXPECT_FALSE(protocol.CheckBlank(0, capacity));
  // The not-blank box is the only one the whole run may show.
  EXPECT_EQ(rig.Boxes(), std::vector<std::string>{failure_words::kNotBlankText});
  EXPECT_TRUE(rig.port.IsOpen());
}

// The 512 KiB ST27C4001 (three-byte addresses) goes the same way on virtual time in tests/protocol
// (Catalogue/WholeDevice); over the line it would take seconds.
INSTANTIATE_TEST_SUITE_P(Devices, WholeDeviceOverPty,
                         ::testing::Values(DeviceCase{"AT29C256", 32768}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgrammerOverPtyTest, BusyFramesTurnTheSpinnerBeforeTheReply) {
  ProgrammerOverPty rig;
  // Five busy frames go before the reply.
  ASSERT_TRUE(rig.Start({"--busy", "5", "--busy-interval", "1", "--fault-command", "0"}));
  ASSERT_TRUE(rig.protocol->OnLineTest());
  // Five frames step a four-symbol spinner, so the fifth symbol wraps back to the first.
  EXPECT_EQ(rig.view.spinnerTexts, (std::vector<std::string>{"|", "/", "-", "\\", "|"}));
  // After the reply the spinner is hidden, and busy frames raise no box.
  EXPECT_FALSE(rig.view.spinnerVisible);
  EXPECT_TRUE(rig.view.messages.empty());
}

TEST(ProgrammerOverPtyTest, PacedLineStillCarriesABlock) {
  ProgrammerOverPty rig;
  // The emulator paces its bytes on the line, and a 256-byte block must still arrive whole.
  ASSERT_TRUE(rig.Start({"--pace"}));
  rig.SetUpDevice("AT24C02");
  std::string signature;
  ASSERT_TRUE(rig.protocol->ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "24 C0 02");
  // A descending pattern, 255 down to 0.
  for (int i = 0; i < 256; ++i) rig.buffer[i] = static_cast<std::uint8_t>(255 - i);
  ASSERT_TRUE(rig.protocol->WriteProgramCode(256));
  ASSERT_TRUE(rig.protocol->VerifyProgramCode(256));
}

struct FaultCase {
  const char* name;
  QStringList flags;
  // What the protocol is asked to do; false is the expected outcome.
  bool (*command)(ProgrammerOverPty& rig);
  std::string box;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

// Each helper selects the device first, so the command reaches the step the fault is aimed at. The
// && stops the chain at the first failure.
bool OnLine(ProgrammerOverPty& rig) {
  return rig.protocol->OnLineTest().ok();
}
bool Select(ProgrammerOverPty& rig) {
  return rig.protocol->SelectDevice().ok();
}
bool Erase(ProgrammerOverPty& rig) {
  return rig.protocol->SelectDevice() && rig.protocol->EraseChip();
}
bool ProgramAll(ProgrammerOverPty& rig) {
  return rig.protocol->SelectDevice() && rig.protocol->WriteProgramCode(rig.device.DeviceCapacity);
}
bool SignatureAfterSelect(ProgrammerOverPty& rig) {
  std::string signature;
  return rig.protocol->SelectDevice() && rig.protocol->ReadDeviceSignature(signature);
}

class FaultOverPty : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultOverPty, IsReportedOnceAndTheLinkCarriesOn) {
  const FaultCase& c = GetParam();
  ProgrammerOverPty rig;
  // --fault-count 1 makes the fault happen only once.
  ASSERT_TRUE(rig.Start(QStringList(c.flags) << "--fault-count"
                                             << "1"));
  rig.SetUpDevice("AT28C256");
  EXPECT_FALSE(c.command(rig));
  ASSERT_EQ(rig.view.messages.size(), 1u);
  // rfind(box, 0) equal to 0 means the box text begins with the expected words, so details may
  // follow them.
  EXPECT_EQ(rig.view.messages[0].text.rfind(c.box, 0), 0u) << rig.view.messages[0].text;
  // The fault hit one reply only: the same line serves the next command.
  EXPECT_TRUE(rig.protocol->OnLineTest());
}

// The two error cases expect the error number given to --error after the failure words, for
// example the erase error text followed by 7.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultOverPty,
    ::testing::Values(
        FaultCase{"ErrorReplyToErase",
                  {"--error", "7", "--fault-command", "0x10"},
                  Erase,
                  std::string(failure_words::kEraseErrorText) + "7"},
        FaultCase{"ErrorOnBlockThree",
                  {"--error", "6", "--fault-command", "0x20", "--fault-block", "3"},
                  ProgramAll,
                  std::string(failure_words::kWriteErrorText) + "6"},
        FaultCase{"BadChecksum", {"--bad-checksum"}, OnLine, failure_words::kBadChecksumText},
        FaultCase{"WrongHead", {"--wrong-head"}, OnLine, failure_words::kBadHeadText},
        FaultCase{"NoiseBeforeTheReply", {"--noise", "3"}, OnLine, failure_words::kBadHeadText},
        FaultCase{"WrongDeviceCodeToSelect",
                  {"--wrong-device-code", "--fault-command", "2"},
                  Select,
                  failure_words::kSelectMismatchText},
        FaultCase{"WrongDeviceCodeAfterSelect",
                  {"--wrong-device-code", "--fault-command", "3"},
                  SignatureAfterSelect,
                  failure_words::kDeviceCodeText}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::e2e
