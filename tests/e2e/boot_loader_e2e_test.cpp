// The P89C61X2 boot-loader procedures through QSerialPort, a pseudo-terminal and corvane_emu --isp.

#include <QStringList>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "data/data_buff.h"
#include "e2e_support.h"
#include "isp/isp_link.h"
#include "isp/isp_protocol.h"
#include "link/comm_port.h"
#include "platform/fakes/recording_view.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"

namespace corvane::e2e {
namespace {

constexpr const char* kTitle = "Corvane编程器_P89C61X2";

// Start wires the parts: emulator, then CommPort on its link, then IspProtocol sharing the
// reporter, buffer and stop request; view records every message box so tests compare Boxes().
class BootLoaderOverPty : public ::testing::Test {
 protected:
  // Must run before commPort or protocol is touched, since both stay null until here; returns
  // false if the emulator does not start or the port does not initialise.
  bool Start(const QStringList& emulatorArguments) {
    if (!emulator.Start(QStringList{"--isp"} << emulatorArguments)) return false;
    const std::string path = emulator.linkPath();
    // The lambda ignores its int and always yields the emulator's link path, so whatever number
    // CommPort asks about resolves to the pseudo-terminal.
    commPort = std::make_unique<link::CommPort>(port, reporter, [path](int) { return path; });
    protocol =
        std::make_unique<isp::IspProtocol>(*commPort, timing.timing(), reporter, buffer, stop);
    return commPort->InitCommPort(2).ok();
  }

  // Texts of the recorded message boxes in display order, so an EXPECT_EQ checks both which boxes
  // appeared and that no others did; empty when none were shown.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& message : view.messages) texts.push_back(message.text);
    return texts;
  }

  // Declaration order matters: reporter is built from view, declared before it, and commPort and
  // protocol are declared last so they are destroyed first, before the port, timing, reporter and
  // buffer they refer to.
  EmulatorProcess emulator;
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, kTitle};
  data::DataBuff buffer;
  platform::StopRequest stop;
  std::unique_ptr<link::CommPort> commPort;
  std::unique_ptr<isp::IspProtocol> protocol;
};

TEST_F(BootLoaderOverPty, HandshakeOnTheUsAloneThenTheSignature) {
  ASSERT_TRUE(Start({}));
  // The modem lines of a pseudo-terminal do nothing; the "U"s alone sync the boot loader.
  ASSERT_TRUE(protocol->OnLineTest());
  EXPECT_TRUE(protocol->BootLoaderSynced());
  EXPECT_EQ(Boxes(), std::vector<std::string>{failure_words::kOnLineSuccessText});

  std::string signature;
  ASSERT_TRUE(protocol->ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
}

TEST_F(BootLoaderOverPty, ProgramVerifyAndReadBackTheBlocks) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(protocol->OnLineTest());
  constexpr std::int32_t kCount = 2048;
  // Each byte is i*31+5 truncated to eight bits, e.g. i=100 gives 3105, which becomes 33; 31 is
  // odd, so the values repeat only every 256 addresses.
  for (std::int32_t i = 0; i < kCount; ++i) buffer[i] = static_cast<std::uint8_t>(i * 31 + 5);
  // The copy is taken before programming so the read-back can be compared after the buffer is
  // zeroed.
  const std::vector<std::uint8_t> written(buffer.data(), buffer.data() + kCount);
  ASSERT_TRUE(protocol->WriteProgramCode(kCount));
  ASSERT_TRUE(protocol->VerifyProgramCode(kCount));
  EXPECT_EQ(Boxes(), std::vector<std::string>{failure_words::kOnLineSuccessText});

  // Zeroing first means a matching comparison can only come from ReadProgramCode refilling the
  // buffer.
  std::fill(buffer.data(), buffer.data() + kCount, std::uint8_t{0});
  ASSERT_TRUE(protocol->ReadProgramCode(kCount));
  EXPECT_TRUE(std::equal(written.begin(), written.end(), buffer.data()));

  // Flipping the low bit of address 100 must make verify fail, and the second box must begin with
  // the mismatch text followed by the decimal address; rfind at position 0 is a prefix test.
  buffer[100] ^= 0x01;
  EXPECT_FALSE(protocol->VerifyProgramCode(kCount));
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[1].text.rfind(std::string(failure_words::kVerifyMismatchText) + "100", 0),
            0u)
      << view.messages[1].text;
}

TEST_F(BootLoaderOverPty, AnAnswerAtTheWrongBaudRateIsReported) {
  ASSERT_TRUE(Start({"--wrong-baud"}));
  EXPECT_FALSE(protocol->OnLineTest());
  EXPECT_FALSE(protocol->BootLoaderSynced());
  EXPECT_EQ(Boxes(), std::vector<std::string>{failure_words::kWrongBaudText});
}

TEST_F(BootLoaderOverPty, ARefusedLockIsReported) {
  ASSERT_TRUE(Start({"--refusal", "R"}));
  ASSERT_TRUE(protocol->OnLineTest());
  // Clearing drops the OnLineTest success box so only the refusal's box is compared.
  view.messages.clear();
  EXPECT_FALSE(protocol->WriteLockBits(1));
  EXPECT_EQ(Boxes(), std::vector<std::string>{failure_words::kLockRefusedText});
}

// A display record refused over the real serial path: the refusal's own words at once, and the
// next record answered (the refusal's characters were all taken).
TEST_F(BootLoaderOverPty, ARefusedDisplayRecordIsReportedAsARefusal) {
  ASSERT_TRUE(Start({"--refuse-display"}));
  ASSERT_TRUE(protocol->OnLineTest());
  view.messages.clear();
  const link::Result read = protocol->ReadProgramCode(2048);
  EXPECT_EQ(read.failure().notice, link::Notice::DisplayRefused);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"引导程序拒绝读出地址 0x0000 起的数据（应答 R）"});
  std::string signature;
  // A signature read succeeding after the refusal shows the link is still in step.
  EXPECT_TRUE(protocol->ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "15 C2 F0");
}

}  // namespace
}  // namespace corvane::e2e
