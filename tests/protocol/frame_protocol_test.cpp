#include "protocol/frame_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../failure_words.h"
#include "app/failure/failure_report.h"
#include "devices/catalogue.h"
#include "link/frame.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"
#include "protocol/frames.h"

using namespace corvane::failure_words;  // NOLINT: the words every case checks
namespace corvane::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::MessageButtons;
using platform::MessageIcon;

constexpr const char* kTitle = "Corvane仿真编程器KRT520";

Bytes Reply(bool ok, std::uint8_t code, std::uint8_t byte3, std::size_t length,
            const Bytes& data = {}) {
  Bytes reply(length, 0);
  reply[0] = ok ? 'O' : 'E';
  reply[1] = ok ? 'K' : 'R';
  reply[2] = code;
  reply[3] = byte3;
  std::copy_n(data.begin(), std::min(data.size(), length - 6), reply.begin() + 5);
  reply.back() = link::FrameSum(Bytes(reply.begin(), reply.end() - 1));
  return reply;
}

std::int32_t AddressOf(const Bytes& frame) {
  return static_cast<std::int32_t>(frame[5] << 24 | frame[6] << 16 | frame[7] << 8 | frame[8]);
}

// The protocol on a scripted port: `respond` answers each frame, at once, or not at all when it
// returns nothing. The current device is the ST27C512 (code 0x61).
class ProtocolTest : public testing::Test {
 protected:
  void SetUp() override {
    port.onWrite = [this](const Bytes& frame) {
      if (!respond) return;
      Bytes reply = respond(frame);
      if (!reply.empty()) {
        timing.clock.Schedule(timing.clock.NowMs(), [this, reply] { port.Feed(reply); });
      }
    };
    ASSERT_TRUE(commPort.InitCommPort(1));
    const auto table = devices::BuildDeviceTable();
    const devices::DeviceRecord& row = table[5];
    device = devices::CurrentDeviceOf(row);
    view.Clear();
  }

  // Answers 'O','K' with the device code, the right length and no data.
  Bytes Ok(const Bytes& frame, std::uint8_t byte3 = 0, const Bytes& data = {}) {
    return Reply(true, device.DeviceCode, byte3, ReplyLengthOf(frame[2]), data);
  }

  std::vector<std::size_t> WriteSizes() const {
    std::vector<std::size_t> sizes;
    for (const auto& write : port.writes) sizes.push_back(write.size());
    return sizes;
  }

  platform::fakes::FakeTiming timing;
  platform::fakes::ScriptedPort port;
  platform::fakes::RecordingView view;
  app::ViewReporter reporter{view, kTitle};
  link::CommPort commPort{port, reporter,
                          [](int n) { return "/dev/ttyS" + std::to_string(n - 1); }};
  devices::CurrentDevice device;
  data::DataBuff buffer;
  platform::StopRequest stop;
  FrameProtocol protocol{
      commPort, timing.timing(), reporter, device, buffer, link::kProgrammerHeaderWaitMs, stop};
  std::function<Bytes(const Bytes&)> respond;
};

TEST_F(ProtocolTest, OnLineTestShowsTheWholeReplyInHex) {
  respond = [](const Bytes&) { return Bytes{0x4F, 0x4B, 0x41, 0x00, 0x00, 0xDB}; };
  EXPECT_TRUE(protocol.OnLineTest());
  EXPECT_EQ(port.writes, (std::vector<Bytes>{OnLineTestFrame()}));
  EXPECT_EQ(view.operationLines,
            (std::vector<std::string>{"开始进行联机操作，请稍候......", "4F 4B 41 00 00 DB "}));
  EXPECT_TRUE(view.messages.empty());
}

struct ErrorCase {
  const char* name;
  std::function<link::Result(FrameProtocol&)> run;
  const char* text;
  const char* title;
};

class ProgrammerErrors : public ProtocolTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ProgrammerErrors, ShowTheCommandsTextAndTheNumber) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) {
    return Reply(false, device.DeviceCode, 7, ReplyLengthOf(frame[2]));
  };
  const link::Result result = GetParam().run(protocol);
  EXPECT_EQ(result.kind(), link::FailureKind::DeviceError);
  EXPECT_EQ(result.failure().number, 7u);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, GetParam().text);
  EXPECT_EQ(view.messages[0].title, GetParam().title);
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(port.writes.size(), 1u) << "no command retries by itself";
  EXPECT_FALSE(view.progressVisible);
}

std::string signatureText = "unchanged";

INSTANTIATE_TEST_SUITE_P(
    Commands, ProgrammerErrors,
    testing::Values(ErrorCase{"OnLineTest", [](FrameProtocol& p) { return p.OnLineTest(); },
                              "执行当前命令时出现错误，错误号为：7", "请注意"},
                    ErrorCase{"SelectDevice", [](FrameProtocol& p) { return p.SelectDevice(); },
                              "选择编程器件时发生错误，错误号为：7", "请检查"},
                    ErrorCase{"ReadSignature",
                              [](FrameProtocol& p) { return p.ReadDeviceSignature(signatureText); },
                              "读特征字操作发生错误，错误号为：7", "请检查"},
                    ErrorCase{"Erase", [](FrameProtocol& p) { return p.EraseChip(); },
                              "擦除操作发生错误，错误号为：7", "请检查"},
                    ErrorCase{"BlankCheck", [](FrameProtocol& p) { return p.CheckBlank(0, 32768); },
                              "查空操作发生错误，错误号为：7", "请检查"},
                    ErrorCase{"LockBits", [](FrameProtocol& p) { return p.WriteLockBits(1); },
                              "加密操作发生错误，错误号为：7", "请检查"},
                    ErrorCase{"Read", [](FrameProtocol& p) { return p.ReadProgramCode(65536); },
                              "读编程数据操作发生错误，错误号为：7", "请检查"},
                    ErrorCase{"Verify", [](FrameProtocol& p) { return p.VerifyProgramCode(65536); },
                              "读编程数据操作发生错误，错误号为：7", "请检查"},
                    ErrorCase{"Program", [](FrameProtocol& p) { return p.WriteProgramCode(65536); },
                              "写编程数据操作发生错误，错误号为：7\r\n出错地址为:0", "请检查"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(ProtocolTest, SignatureTextStaysOnError) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) {
    return Reply(false, device.DeviceCode, 1, ReplyLengthOf(frame[2]));
  };
  std::string signature = "1E 21 FF";
  EXPECT_FALSE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(signature, "1E 21 FF");
}

TEST_F(ProtocolTest, SelectSendsTheDeviceAndAcceptsItsCode) {
  respond = [this](const Bytes& frame) { return Ok(frame); };
  EXPECT_TRUE(protocol.SelectDevice());
  EXPECT_TRUE(device.DeviceSelected);
  EXPECT_EQ(port.writes, (std::vector<Bytes>{SelectDeviceFrame(1, 2, 1)}));
}

TEST_F(ProtocolTest, SelectAnsweredWithAnotherCodeIsRefusedAndTriedAgainNextRead) {
  respond = [this](const Bytes& frame) {
    return Reply(true, 0x60, 0, ReplyLengthOf(frame[2]), {0x20, 0x8D, 0x9A});
  };
  EXPECT_FALSE(protocol.SelectDevice());
  EXPECT_FALSE(device.DeviceSelected);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "选择器件操作返回的器件标识编码与当前选择的器件不符");
  EXPECT_EQ(view.messages[0].title, kTitle);
  EXPECT_EQ(view.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);

  std::string signature;
  EXPECT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(WriteSizes(), (std::vector<std::size_t>{10, 10, 6}));
  EXPECT_EQ(signature, "20 8D 9A");
}

TEST_F(ProtocolTest, SignatureReadSelectsFirstAndGoesOnWhenTheSelectFails) {
  respond = [this](const Bytes& frame) {
    if (frame[2] == kSelectDeviceCommand) return Reply(false, 0, 4, 6);
    return Reply(true, 0, 0, 9, {0x1E, 0x21, 0xFF});
  };
  std::string signature;
  EXPECT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(port.writes, (std::vector<Bytes>{SelectDeviceFrame(1, 2, 1), ReadSignatureFrame()}));
  EXPECT_EQ(signature, "1E 21 FF");
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "选择编程器件时发生错误，错误号为：4");
}

TEST_F(ProtocolTest, SignatureReadSkipsTheSelectOnceSelected) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) { return Ok(frame, 0, {0x20, 0x8D, 0x9A}); };
  std::string signature;
  EXPECT_TRUE(protocol.ReadDeviceSignature(signature));
  EXPECT_EQ(WriteSizes(), (std::vector<std::size_t>{6}));
}

TEST_F(ProtocolTest, AfterSelectAnyOtherCodeFailsEvenTheOnLineTest) {
  respond = [this](const Bytes& frame) { return Ok(frame); };
  ASSERT_TRUE(protocol.SelectDevice());
  respond = [](const Bytes&) { return Bytes{0x4F, 0x4B, 0x41, 0x00, 0x00, 0xDB}; };
  EXPECT_FALSE(protocol.OnLineTest());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "数据包中当前编程器件的特征编码不一致，请重新执行操作");
  EXPECT_EQ(view.messages[0].title, "请注意");
}

struct BlankCase {
  std::uint8_t verdict;
  bool blank;
};

class BlankVerdicts : public ProtocolTest, public testing::WithParamInterface<BlankCase> {};

TEST_P(BlankVerdicts, ZeroMeansNotBlank) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) { return Ok(frame, GetParam().verdict); };
  EXPECT_EQ(protocol.CheckBlank(0, device.DeviceCapacity), GetParam().blank);
  EXPECT_EQ(port.writes, (std::vector<Bytes>{BlankCheckFrame(0, 65536)}));
  if (GetParam().blank) {
    EXPECT_TRUE(view.messages.empty());
  } else {
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "器件非空");
    EXPECT_EQ(view.messages[0].title, kTitle);
    EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
  }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, BlankVerdicts,
                         testing::Values(BlankCase{0, false}, BlankCase{1, true},
                                         BlankCase{0xFF, true}));

TEST_F(ProtocolTest, LockBitsSendTheLevel) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) { return Ok(frame); };
  for (std::uint8_t level : {1, 2, 3}) EXPECT_TRUE(protocol.WriteLockBits(level));
  EXPECT_EQ(port.writes,
            (std::vector<Bytes>{LockBitsFrame(1), LockBitsFrame(2), LockBitsFrame(3)}));
}

// Blocks read back as the address's low byte repeated.
Bytes BlockOf(std::int32_t address) {
  return Bytes(kBlockSize, static_cast<std::uint8_t>(address / 128));
}

struct ProgressCase {
  std::int32_t count;
  std::size_t blocks;
  std::string firstStep;  // "" when no block is transferred
  std::string lastStep;
};

class TransferProgress : public ProtocolTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(TransferProgress, CountsPercentByTheStepAndEndsAtAHundred) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) { return Ok(frame, 0, BlockOf(AddressOf(frame))); };
  const ProgressCase& c = GetParam();
  for (auto transfer : {&FrameProtocol::ReadProgramCode, &FrameProtocol::WriteProgramCode}) {
    view.Clear();
    port.writes.clear();
    EXPECT_TRUE((protocol.*transfer)(c.count));
    EXPECT_EQ(port.writes.size(), c.blocks);
    const auto steps = view.CallsStartingWith("progress");
    ASSERT_EQ(steps.size(), c.blocks + 2);
    EXPECT_EQ(steps.front(), "progress.start " + std::to_string(c.count));
    if (c.blocks > 0) {
      EXPECT_EQ(steps[1], c.firstStep);
      EXPECT_EQ(steps[steps.size() - 2], c.lastStep);
    }
    EXPECT_EQ(steps.back(), "progress.finish full");
    EXPECT_FALSE(view.progressVisible);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TransferProgress,
    testing::Values(ProgressCase{2048, 16, "progress.step 128 6%", "progress.step 2048 97%"},
                    ProgressCase{32768, 256, "progress.step 128 0%", "progress.step 32768 99%"},
                    ProgressCase{300, 2, "progress.step 128 32%", "progress.step 256 64%"},
                    ProgressCase{100, 0, "", ""}, ProgressCase{0, 0, "", ""}));

TEST_F(ProtocolTest, ReadFillsWholeBlocksFromAddressZero) {
  device.DeviceSelected = true;
  std::fill(buffer.data(), buffer.data() + 1024, 0xEE);
  respond = [this](const Bytes& frame) { return Ok(frame, 0, BlockOf(AddressOf(frame))); };
  ASSERT_TRUE(protocol.ReadProgramCode(300));
  EXPECT_EQ(port.writes, (std::vector<Bytes>{ReadBlockFrame(0), ReadBlockFrame(128)}));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[255], 1);
  EXPECT_EQ(buffer[256], 0xEE) << "the remainder is not transferred";
}

TEST_F(ProtocolTest, ProgramSendsTheBufferBlockByBlock) {
  device.DeviceSelected = true;
  for (std::size_t i = 0; i < 512; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7);
  respond = [this](const Bytes& frame) { return Ok(frame); };
  ASSERT_TRUE(protocol.WriteProgramCode(512));
  ASSERT_EQ(port.writes.size(), 4u);
  for (std::int32_t j = 0; j < 4; ++j) {
    const std::span<const std::uint8_t, kBlockSize> block(buffer.data() + j * 128, kBlockSize);
    EXPECT_EQ(port.writes[j], ProgramBlockFrame(j * 128, block));
  }
}

TEST_F(ProtocolTest, VerifyStopsAtTheFirstDifferingByte) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) {
    Bytes block(kBlockSize, 0);
    if (AddressOf(frame) == 256) block[300 - 256] = 1;
    return Ok(frame, 0, block);
  };
  EXPECT_FALSE(protocol.VerifyProgramCode(65536));
  EXPECT_EQ(port.writes.size(), 3u);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "校验出错,Addr is 300\r\n请检查器件是否已加密。");
  EXPECT_EQ(view.messages[0].title, kTitle);
  EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
  std::vector<std::string> shown;
  for (const auto& call : view.calls) {
    if (call.rfind("spinner", 0) != 0) shown.push_back(call);
  }
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 3], "progress.step 256 0%");
  EXPECT_EQ(shown.back(), "progress.finish full") << "the box comes before the progress is hidden";
}

TEST_F(ProtocolTest, ProgramErrorNamesTheBlockAddress) {
  device.DeviceSelected = true;
  respond = [this](const Bytes& frame) {
    if (AddressOf(frame) == 256) return Reply(false, device.DeviceCode, 5, 6);
    return Ok(frame);
  };
  EXPECT_FALSE(protocol.WriteProgramCode(65536));
  EXPECT_EQ(port.writes.size(), 3u);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "写编程数据操作发生错误，错误号为：5\r\n出错地址为:256");
  EXPECT_EQ(view.messages[0].title, "请检查");
}

TEST_F(ProtocolTest, ReadStopsAtTheFirstFailedExchangeKeepingEarlierBlocks) {
  device.DeviceSelected = true;
  std::fill(buffer.data(), buffer.data() + 512, 0xEE);
  respond = [this](const Bytes& frame) {
    if (frame[2] == link::kResendCommand || AddressOf(frame) == 128) return Bytes{};
    return Ok(frame, 0, BlockOf(AddressOf(frame)));
  };
  EXPECT_FALSE(protocol.ReadProgramCode(65536));
  EXPECT_EQ(WriteSizes(), (std::vector<std::size_t>{11, 11, 6, 6, 6}));
  EXPECT_EQ(buffer[127], 0);
  EXPECT_EQ(buffer[128], 0xEE);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, "发送命令到设备后，返回帧头信息出现超时错误");
  EXPECT_FALSE(view.progressVisible);
}

class PortNotReady
    : public ProtocolTest,
      public testing::WithParamInterface<std::function<link::Result(FrameProtocol&)>> {};

TEST_P(PortNotReady, RefusesEveryCommandInTheOperationLine) {
  commPort.Close();
  EXPECT_FALSE(GetParam()(protocol));
  EXPECT_TRUE(port.writes.empty());
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.operationLine, "串口未初始化,通讯失败!");
  EXPECT_FALSE(view.progressVisible);
}

std::string unusedSignature;

INSTANTIATE_TEST_SUITE_P(
    Commands, PortNotReady,
    testing::Values([](FrameProtocol& p) { return p.OnLineTest(); },
                    [](FrameProtocol& p) { return p.SelectDevice(); },
                    [](FrameProtocol& p) { return p.ReadDeviceSignature(unusedSignature); },
                    [](FrameProtocol& p) { return p.EraseChip(); },
                    [](FrameProtocol& p) { return p.CheckBlank(0, 128); },
                    [](FrameProtocol& p) { return p.WriteLockBits(3); },
                    [](FrameProtocol& p) { return p.ReadProgramCode(256); },
                    [](FrameProtocol& p) { return p.WriteProgramCode(256); },
                    [](FrameProtocol& p) { return p.VerifyProgramCode(256); }));

}  // namespace
}  // namespace corvane::protocol
