// A stop requested while a command waits for the device: the exchange in progress is finished,
// nothing more goes on the wire, and the operation line says where the command stopped. On
// virtual time, with the programmer and boot-loader emulators paced at 115200 baud.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "../failure_words.h"
#include "app/commands/at29c256_commands.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/dump.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "isp/isp_records.h"
#include "link/frame.h"
#include "link/serial_link.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "protocol/frames.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

// One frame's time at 115200 baud, with room: the longest exchange is 139 bytes out, 6 back.
constexpr std::int64_t kOneExchangeMs = 50;

// Searches every operation line shown during the command, not only the last.
bool HasLine(const platform::fakes::RecordingView& view, const std::string& text) {
  return std::find(view.operationLines.begin(), view.operationLines.end(), text) !=
         view.operationLines.end();
}

// Requests the stop once `when` holds, looking before every pump of the virtual clock, i.e.
// while the command waits; remembers the time of the request.
struct StopWhen {
  void Arm(platform::fakes::FakeClock& clock, Session& session, std::function<bool()> when) {
    clock.SetOnPump([this, &clock, &session, when = std::move(when)] {
      // After the first request `requestedAtMs` is set, so the hook does nothing more and the stop
      // is requested once.
      if (requestedAtMs || !when()) return;
      requestedAtMs = clock.NowMs();
      // An event of its own, as a click is: the pump returns with it, whatever else is due.
      clock.Schedule(clock.NowMs(), [&session] { session.stop.Request(); });
    });
  }
  // Empty until the condition held; tests assert it before measuring from it.
  std::optional<std::int64_t> requestedAtMs;
};

// ---- The programmer's frames -------------------------------------------------------------------

class FrameStopOf : public ::testing::Test {
 protected:
  // `session` is the last member, so the emulator, the port and the fakes exist before it is built
  // from them.
  explicit FrameStopOf(const Edition& edition)
      : session(edition, Machine{view, port, timing.timing(), settings, beeper}) {}
  void SetUp() override {
    // Paced replies take virtual time, so a stop can fall while a frame waits for its reply.
    programmer.knobs.paced = true;
    ASSERT_TRUE(session.commPort.InitCommPort(1));
    session.device.SelectedDeviceIndex = 1;  // AT29C256: 256 blocks
    InitSysForNewDevice(session);
    view.Clear();
  }
  std::size_t FramesOf(std::uint8_t command) const {
    const auto& frames = programmer.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [&](const auto& frame) { return frame[2] == command; }));
  }
  // Stops while the `n`-th frame of `command` waits for its reply.
  void StopAtFrame(std::uint8_t command, std::size_t n) {
    // True once the n-th frame of that command has reached the emulator, so the stop is requested
    // while its reply is awaited.
    stopWhen.Arm(timing.clock, session, [this, command, n] { return FramesOf(command) >= n; });
  }
  // The last frame on the wire is the one the stop came during.
  void ExpectNothingAfter(std::uint8_t command, std::size_t n) {
    EXPECT_EQ(FramesOf(command), n);
    ASSERT_FALSE(programmer.ReceivedFrames().empty());
    EXPECT_EQ(programmer.ReceivedFrames().back()[2], command);
  }
  void ExpectAnsweredWithinOneExchange() {
    ASSERT_TRUE(stopWhen.requestedAtMs.has_value());
    // The command has to end within one exchange of the request, not run on to a time-out.
    EXPECT_LT(timing.clock.NowMs() - *stopWhen.requestedAtMs, kOneExchangeMs);
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  testing::RecordingDialogs dialogs;
  StopWhen stopWhen;
  Session session;
};

class FrameStop : public FrameStopOf {
 protected:
  FrameStop() : FrameStopOf(ProgrammerEdition()) {}
};

TEST_F(FrameStop, ProgramEndsAfterTheBlockInFlightAndNamesTheNextAddress) {
  // Byte i holds i mod 256, so any programmed address can be checked.
  for (std::int32_t i = 0; i < 32768; ++i) session.buffer[i] = static_cast<std::uint8_t>(i);
  StopAtFrame(protocol::kProgramBlockCommand, 3);
  EXPECT_FALSE(ProgramCommand(session));

  ExpectNothingAfter(protocol::kProgramBlockCommand, 3);
  ExpectAnsweredWithinOneExchange();
  // Stopped during the third 128-byte block: blocks 0 to 2 complete, so the next address is 3 ×
  // 128 = 0x180.
  EXPECT_EQ(view.operationLine,
            "编程已停止，停在地址 0x000180。器件保持现状，可能只编程了一部分。");
  EXPECT_FALSE(HasLine(view, "编程操作成功。"));
  EXPECT_FALSE(HasLine(view, "编程操作失败!"));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(view.progressVisible);
  const auto& memory = programmer.Memory(1);
  EXPECT_EQ(memory[0x17F], 0x7F) << "the block in flight was programmed whole";
  EXPECT_EQ(memory[0x180], 0xFF) << "nothing after it";
}

TEST_F(FrameStop, VerifyEndsAfterTheBlockInFlight) {
  std::fill(session.buffer.data(), session.buffer.data() + 32768, 0xFF);
  // Stopped during the tenth read: 10 × 128 = 0x500.
  StopAtFrame(protocol::kReadBlockCommand, 10);
  EXPECT_FALSE(VerifyCommand(session));

  ExpectNothingAfter(protocol::kReadBlockCommand, 10);
  ExpectAnsweredWithinOneExchange();
  EXPECT_EQ(view.operationLine, "校验已停止，停在地址 0x000500。器件保持现状。");
  EXPECT_FALSE(HasLine(view, "校验通过。"));
  EXPECT_FALSE(HasLine(view, "校验失败!"));
}

TEST_F(FrameStop, ReadKeepsTheBlocksReadAndTheRestOfTheBuffer) {
  auto& memory = programmer.Memory(1);
  // Device bytes are i × 7 truncated to 8 bits and the buffer is 0x55, so after two reads bytes up
  // to 0xFF come from the device and 0x100 onward keep 0x55.
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7);
  std::fill(session.buffer.data(), session.buffer.data() + 32768, 0x55);
  const std::string dumpBefore = view.dumpText;
  StopAtFrame(protocol::kReadBlockCommand, 2);
  EXPECT_FALSE(ReadCommand(session));

  ExpectNothingAfter(protocol::kReadBlockCommand, 2);
  EXPECT_EQ(view.operationLine, "读取已停止，停在地址 0x000100。缓冲区保留已读出的部分。");
  EXPECT_EQ(session.buffer[0xFF], static_cast<std::uint8_t>(0xFF * 7));
  EXPECT_EQ(session.buffer[0x100], 0x55);
  // What 保存 and 编程 would take is what the user sees, and where it came from.
  EXPECT_NE(view.dumpText, dumpBefore);
  EXPECT_EQ(view.dumpText,
            data::DisplayDataBuff(session.buffer, 32768, session.edition.dumpLayout, view));
  // The first line of the information text names the range read from the device.
  EXPECT_EQ(view.sysInformation.substr(0, view.sysInformation.find("\r\n")),
            "缓冲区为部分读出的数据：0x000000-0x0000FF 读自器件，其余为原有内容");
}

TEST_F(FrameStop, AReadStoppedBeforeItsFirstBlockLeavesTheViewAsItWas) {
  session.sysInfo.SysInfoFileName = "/tmp/a.hex";
  // A file name is put on the information line first, to show that a stop before any block leaves
  // both it and the dump untouched.
  RefreshPGMSysInfo(session);
  const std::string dumpBefore = view.dumpText;
  const int dumpSets = view.dumpSets;
  StopAtFrame(protocol::kReadSignatureCommand, 1);
  EXPECT_FALSE(ReadCommand(session));
  EXPECT_EQ(view.dumpSets, dumpSets);
  EXPECT_EQ(view.sysInformation.substr(0, 10), "/tmp/a.hex");
}

TEST_F(FrameStop, AStopDuringTheSignatureCheckSendsNothingMore) {
  // Stopped in the signature read before the erase: the erase frame is never sent.
  StopAtFrame(protocol::kReadSignatureCommand, 1);
  EXPECT_FALSE(EraseCommand(session));
  ExpectNothingAfter(protocol::kReadSignatureCommand, 1);
  EXPECT_EQ(view.operationLine, failure_words::kStoppedText);
  EXPECT_TRUE(view.messages.empty()) << "no mismatch question for a stopped command";
}

TEST_F(FrameStop, AutomaticSequenceStoppedInTheEraseRunsNoLaterStep) {
  // The erase answers after two busy frames a second apart: the stop waits for its reply.
  StopAtFrame(protocol::kEraseCommand, 1);
  EXPECT_FALSE(AutoExecCommand(session));
  ExpectNothingAfter(protocol::kEraseCommand, 1);
  EXPECT_EQ(view.operationLine, failure_words::kStoppedText);
  EXPECT_FALSE(HasLine(view, "开始查空操作"));
  // No lock level is written, so no later step ran.
  EXPECT_EQ(programmer.LockLevel(1), 0);
}

TEST_F(FrameStop, AutomaticSequenceStoppedInTheProgramStepNeverVerifiesOrLocks) {
  // The stop falls in the fortieth block of the program step: 40 × 128 = 5120 = 0x1400.
  StopAtFrame(protocol::kProgramBlockCommand, 40);
  EXPECT_FALSE(AutoExecCommand(session));
  ExpectNothingAfter(protocol::kProgramBlockCommand, 40);
  ExpectAnsweredWithinOneExchange();
  EXPECT_EQ(view.operationLine,
            "编程已停止，停在地址 0x001400。器件保持现状，可能只编程了一部分。");
  for (const char* success : {"编程操作成功.", "校验通过。", "3 级加密操作成功。"}) {
    EXPECT_FALSE(HasLine(view, success)) << success;
  }
}

TEST_F(FrameStop, AReplyThatNeverComesAfterAStopIsWaitedOutOnceAndNotAskedForAgain) {
  programmer.knobs.silent = true;
  programmer.knobs.faultCommand = protocol::kProgramBlockCommand;
  // The block at index 2, the third frame, gets no reply, so only two blocks count: 2 × 128 =
  // 0x100.
  programmer.knobs.faultBlock = 2;
  StopAtFrame(protocol::kProgramBlockCommand, 3);
  EXPECT_FALSE(ProgramCommand(session));

  // No resend is asked for once the stop is requested.
  EXPECT_EQ(FramesOf(link::kResendCommand), 0u);
  ExpectNothingAfter(protocol::kProgramBlockCommand, 3);
  EXPECT_TRUE(view.messages.empty()) << "the stop, not a time-out, ended the wait";
  ASSERT_TRUE(stopWhen.requestedAtMs.has_value());
  // Sat out to the end of the header wait, so that a late reply reaches no later command.
  EXPECT_TRUE(HasLine(view, failure_words::kStoppingText));
  // The wait ends no later than the header wait plus one exchange after the request.
  EXPECT_LE(timing.clock.NowMs() - *stopWhen.requestedAtMs,
            link::kProgrammerHeaderWaitMs + kOneExchangeMs);
  EXPECT_EQ(view.operationLine,
            "编程已停止，停在地址 0x000100。器件保持现状，可能只编程了一部分。");
}

TEST_F(FrameStop, AReplyThatHasBegunIsAwaitedToItsEndAfterAStop) {
  // With the reply taken, the third block counts, giving 0x180 as with no delay.
  programmer.knobs.replyDelayMs = 20;  // inside the grace: the reply is taken, not dropped
  StopAtFrame(protocol::kProgramBlockCommand, 3);
  EXPECT_FALSE(ProgramCommand(session));
  ExpectNothingAfter(protocol::kProgramBlockCommand, 3);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.operationLine,
            "编程已停止，停在地址 0x000180。器件保持现状，可能只编程了一部分。");
}

TEST_F(FrameStop, ANewCommandClearsTheStopOfTheLastOne) {
  // A stop requested before the command is cleared when Execute starts it, so the erase runs once
  // and succeeds.
  session.stop.Request();
  EXPECT_TRUE(Execute(session, dialogs, Command::Erase));
  EXPECT_EQ(view.operationLine, "擦除操作成功。");
  EXPECT_EQ(FramesOf(protocol::kEraseCommand), 1u);
}

// ---- corvane_prog_at29c256 ---------------------------------------------------------------------

class At29c256Stop : public FrameStopOf {
 protected:
  At29c256Stop() : FrameStopOf(At29c256Edition()) {}
};

TEST_F(At29c256Stop, RepeatedVerifyStopsInItsPassAndRunsNoFurtherPass) {
  std::fill(session.buffer.data(), session.buffer.data() + 32768, 0xFF);
  // Pass 0 reads 256 blocks; pass 1 is stopped at its fifth block.
  StopAtFrame(protocol::kReadBlockCommand, 256 + 5);
  EXPECT_FALSE(app::VerifyMuchTimes(session, 10));

  ExpectNothingAfter(protocol::kReadBlockCommand, 256 + 5);
  // The fifth block of pass 1 counts from that pass's start: 5 × 128 = 0x280.
  EXPECT_EQ(view.operationLine, "校验已停止，停在地址 0x000280。器件保持现状。");
  // A spinner text "2" would mark a third pass.
  EXPECT_EQ(std::count(view.spinnerTexts.begin(), view.spinnerTexts.end(), "2"), 0)
      << "no third pass";
}

TEST_F(At29c256Stop, FixedSequenceGoesOnAfterAFailureButNotAfterAStop) {
  programmer.knobs.faultCommand = protocol::kEraseCommand;  // the erase fails, the rest goes on
  programmer.knobs.errorNumber = 3;
  // Stopped in the verify's seventh read: 7 × 128 = 0x380. The failed erase is reported and
  // programming still succeeded, but no lock frame follows the stop.
  StopAtFrame(protocol::kReadBlockCommand, 7);
  EXPECT_FALSE(app::FixedAutoSequence(session));

  ExpectNothingAfter(protocol::kReadBlockCommand, 7);
  EXPECT_EQ(view.operationLine, "校验已停止，停在地址 0x000380。器件保持现状。");
  EXPECT_TRUE(HasLine(view, "芯片擦除操作失败!"));
  EXPECT_TRUE(HasLine(view, "编程操作成功."));
  EXPECT_EQ(FramesOf(protocol::kLockBitsCommand), 0u);
}

// ---- The boot loader's records -----------------------------------------------------------------

class RecordStop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.commPort.InitCommPort(1));
    session.device.SelectedDeviceIndex = 24;  // P89C61X2: 4096 records of 16 bytes
    InitSysForNewDevice(session);
    view.Clear();
  }
  // Records of a kind: "00" data, "04" display or blank check, "03" erase and status byte.
  std::size_t RecordsOfType(const std::string& type) const {
    // Characters 7 and 8 are taken as the record's type; records of 9 characters or fewer are not
    // counted.
    return static_cast<std::size_t>(std::count_if(
        chip.records().begin(), chip.records().end(),
        [&](const std::string& r) { return r.size() > 9 && r.substr(7, 2) == type; }));
  }
  void StopAtRecord(const std::string& type, std::size_t n) {
    stopWhen.Arm(timing.clock, session, [this, type, n] { return RecordsOfType(type) >= n; });
  }

  platform::fakes::FakeTiming timing;
  // Paced, so records take virtual time.
  emulator::BootLoaderEmulator chip{{.paced = true}};
  emulator::EmulatedPort port{chip, timing.clock, timing.clock};
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  testing::RecordingDialogs dialogs;
  StopWhen stopWhen;
  // Built from the members declared above it, which therefore exist first.
  Session session{P89c61x2Edition(), Machine{view, port, timing.timing(), settings, beeper}};
};

TEST_F(RecordStop, ProgramEndsAfterTheRecordInFlightWithoutTheStatusByte) {
  for (std::int32_t i = 0; i < 65536; ++i) session.buffer[i] = static_cast<std::uint8_t>(i ^ 0x3C);
  // The fifth 16-byte data record is in flight: 5 × 16 = 0x50. Byte 0x4F holds its value, 0x50
  // stays erased, and no status record follows, so the status byte stays 0xFF.
  StopAtRecord("00", 5);
  EXPECT_FALSE(ProgramCommand(session));

  EXPECT_EQ(RecordsOfType("00"), 5u);
  EXPECT_EQ(chip.records().back().substr(7, 2), "00") << "no status byte after a stop";
  EXPECT_EQ(chip.statusByte(), 0xFF);
  EXPECT_EQ(view.operationLine,
            "编程已停止，停在地址 0x000050。器件保持现状，可能只编程了一部分。");
  EXPECT_TRUE(view.messages.empty());
  EXPECT_LT(timing.clock.NowMs() - *stopWhen.requestedAtMs, kOneExchangeMs);
  EXPECT_EQ(chip.flash()[0x4F], 0x4F ^ 0x3C);
  EXPECT_EQ(chip.flash()[0x50], 0xFF);
}

struct DisplayCase {
  const char* name;
  bool verify;
  const char* text;
};

class RecordStopDisplayed : public RecordStop, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(RecordStopDisplayed, EndsAfterTheDisplayInFlight) {
  std::fill(session.buffer.data(), session.buffer.data() + 65536, 0xFF);
  // The ninth display record is in flight: 9 × 16 = 0x90, for read and verify alike.
  StopAtRecord("04", 9);
  EXPECT_FALSE(GetParam().verify ? VerifyCommand(session) : ReadCommand(session));
  EXPECT_EQ(RecordsOfType("04"), 9u);
  EXPECT_EQ(chip.records().back().substr(7, 2), "04");
  EXPECT_EQ(view.operationLine, GetParam().text);
  EXPECT_TRUE(view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ReadAndVerify, RecordStopDisplayed,
    ::testing::Values(DisplayCase{"Read", false,
                                  "读取已停止，停在地址 0x000090。缓冲区保留已读出的部分。"},
                      DisplayCase{"Verify", true, "校验已停止，停在地址 0x000090。器件保持现状。"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST_F(RecordStop, TheErasePauseEndsAtOnce) {
  // The user presses stop two seconds into the pause: an event of its own, as a click is.
  std::optional<std::int64_t> stoppedAtMs;
  bool scheduled = false;
  timing.clock.SetOnPump([&] {
    // Waits until the erase record is the last one sent, then schedules a single stop 2000 ms
    // later.
    if (scheduled || chip.records().empty() || chip.records().back() != isp::kEraseRecord) return;
    scheduled = true;
    timing.clock.Schedule(timing.clock.NowMs() + 2000, [&] {
      session.stop.Request();
      stoppedAtMs = timing.clock.NowMs();
    });
  });
  EXPECT_FALSE(EraseCommand(session));

  EXPECT_EQ(chip.records().back(), isp::kEraseRecord);
  ASSERT_TRUE(stoppedAtMs.has_value());
  EXPECT_LT(timing.clock.NowMs() - *stoppedAtMs, kOneExchangeMs)
      << "not the rest of the 15 s pause";
  EXPECT_EQ(view.operationLine, failure_words::kStoppedText);
  EXPECT_FALSE(HasLine(view, "擦除操作失败!"));
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(RecordStop, AutomaticSequenceStoppedInTheProgramStepNeitherVerifiesLocksNorResets) {
  // The hundredth data record: 100 × 16 = 1600 = 0x640. The emulator still in its command state
  // shows that no reset was sent.
  StopAtRecord("00", 100);
  EXPECT_FALSE(AutoExecCommand(session));

  EXPECT_EQ(RecordsOfType("00"), 100u);
  EXPECT_EQ(chip.records().back().substr(7, 2), "00");
  EXPECT_EQ(view.operationLine,
            "编程已停止，停在地址 0x000640。器件保持现状，可能只编程了一部分。");
  EXPECT_FALSE(HasLine(view, "编程操作成功."));
  EXPECT_FALSE(HasLine(view, "复位机器成功"));
  EXPECT_EQ(chip.state(), emulator::BootLoaderEmulator::State::Command) << "not reset";
}

}  // namespace
}  // namespace corvane::app
