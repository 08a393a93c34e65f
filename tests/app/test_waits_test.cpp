// The two waits the test suite may shorten through the environment: only ever shorter, only
// for a run whose environment asks, and a user's run without the variables keeps the real ones.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "app/session/edition.h"
#include "app/session/session.h"
#include "emulator/boot_loader_emulator.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "isp/isp_protocol.h"
#include "link/serial_link.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"

namespace corvane::app {
namespace {

using Environment = std::map<std::string, std::string>;

// The map is captured by value, so the lookup stays valid after the caller's map is gone. A name
// that is not in the map yields no value, as an unset variable would.
platform::EnvironmentLookup LookupIn(Environment environment) {
  return [environment](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

// One row of the table. `value` is what the reply-wait variable holds, or no value when it is left
// unset. `expected` is the wait that should come back for a 3000 ms default.
struct WaitCase {
  const char* name;
  std::optional<std::string> value;
  int expected;  // of a 3000 ms wait
};

class TestShortenedWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TestShortenedWait, IsTheVariableOnlyWhereItIsAShorterWholeNumber) {
  // "OTHER" holds a shorter number. If any variable but the named one were read, the Absent row
  // would get 5 instead of 3000.
  Environment environment{{"OTHER", "5"}};
  // The Shorter and One rows can pass only if kTestReplyWaitVariable names this same variable.
  if (GetParam().value) environment["CORVANE_TEST_REPLY_WAIT_MS"] = *GetParam().value;
  EXPECT_EQ(TestShortenedWaitMs(LookupIn(environment), kTestReplyWaitVariable, 3000),
            GetParam().expected);
}

// Only a whole number strictly between 0 and the 3000 default is taken. Zero, the default itself,
// longer or negative values, letters, a unit suffix, a leading space and a number too large for an
// int all fall back to 3000. The last lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Values, TestShortenedWait,
    ::testing::Values(WaitCase{"Absent", std::nullopt, 3000}, WaitCase{"Empty", "", 3000},
                      WaitCase{"Shorter", "500", 500}, WaitCase{"One", "1", 1},
                      WaitCase{"Zero", "0", 3000}, WaitCase{"Same", "3000", 3000},
                      WaitCase{"Longer", "20000", 3000}, WaitCase{"Negative", "-5", 3000},
                      WaitCase{"Words", "fast", 3000}, WaitCase{"Trailing", "500ms", 3000},
                      WaitCase{"Spaces", " 500", 3000},
                      WaitCase{"Huge", "99999999999999999999", 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// A session of `edition` on an in-process emulator and virtual time, with its own environment.
struct SessionWithEnvironment {
  // Member order matters here. `timing` is declared before `port`, so its clock exists when the
  // port is built. `session` is declared last, so MachineWith sees the view, port, settings and
  // beeper already constructed.
  SessionWithEnvironment(const Edition& edition, emulator::Peer& peer, Environment variables)
      : port(peer, timing.clock, timing.clock),
        session(edition, MachineWith(std::move(variables))) {}

  // The machine refers to this fixture's fakes. Its environment is then replaced by a lookup over
  // the given variables only, so each session sees just its own environment.
  Machine MachineWith(Environment variables) {
    Machine machine{view, port, timing.timing(), settings, beeper};
    machine.environment = LookupIn(std::move(variables));
    return machine;
  }
  // How long `step` took, in virtual milliseconds.
  template <typename Step>
  std::int64_t Took(Step step) {
    // Reads the fake clock before and after `step`, so the result counts virtual milliseconds
    // spent inside the step, not wall time.
    const std::int64_t start = timing.clock.NowMs();
    step();
    return timing.clock.NowMs() - start;
  }

  platform::fakes::FakeTiming timing;
  emulator::EmulatedPort port;
  platform::fakes::RecordingView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  Session session;
};

struct PauseCase {
  const char* name;
  Environment environment;
  int pauseMs;
};

class ErasePause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(ErasePause, IsFifteenSecondsUnlessATestShortensIt) {
  // The chip is done with its erase long before any pause ends.
  emulator::BootLoaderOptions options;
  // The erase itself lasts 100 ms, so the measured time is set by the pause rather than by the
  // chip.
  options.eraseMs = 100;
  emulator::BootLoaderEmulator chip(options);
  SessionWithEnvironment run(P89c61x2Edition(), chip, GetParam().environment);
  ASSERT_TRUE(run.session.commPort.InitCommPort(1));
  ASSERT_TRUE(run.session.protocol->OnLineTest());
  const std::int64_t took = run.Took([&] { EXPECT_TRUE(run.session.protocol->EraseChip()); });
  // The time taken must be at least the pause and less than the pause plus 10 ms, which leaves
  // room only for small virtual delays in the rest of the exchange.
  EXPECT_GE(took, GetParam().pauseMs);
  EXPECT_LT(took, GetParam().pauseMs + 10);
}

// A value longer than isp::kErasePauseMs is ignored. The reply-wait variable does not change the
// erase pause.
INSTANTIATE_TEST_SUITE_P(
    Environments, ErasePause,
    ::testing::Values(
        PauseCase{"None", {}, isp::kErasePauseMs},
        PauseCase{"Shortened", {{"CORVANE_TEST_ERASE_PAUSE_MS", "500"}}, 500},
        PauseCase{"Lengthened", {{"CORVANE_TEST_ERASE_PAUSE_MS", "60000"}}, isp::kErasePauseMs},
        PauseCase{"TheReplyWaitOnly", {{"CORVANE_TEST_REPLY_WAIT_MS", "500"}}, isp::kErasePauseMs}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyWaitCase {
  const char* name;
  Environment environment;
  int headerWaitMs;
};

class SilentProgrammer : public ::testing::TestWithParam<ReplyWaitCase> {};

// A request and its three resend requests, each given one header wait.
TEST_P(SilentProgrammer, IsGivenFourHeaderWaitsOfTheEditionUnlessATestShortensThem) {
  emulator::Krt520Knobs knobs;
  // A silent programmer never answers, so OnLineTest must fail after the request and every resend
  // have each used up one header wait.
  knobs.silent = true;
  emulator::Krt520Emulator programmer(knobs);
  SessionWithEnvironment run(ProgrammerEdition(), programmer, GetParam().environment);
  ASSERT_TRUE(run.session.commPort.InitCommPort(1));
  const std::int64_t took = run.Took([&] { EXPECT_FALSE(run.session.protocol->OnLineTest()); });
  // For example, with three resend requests and no environment, 3000 × (1 + 3) = 12000 ms. The
  // upper bound stays below one more header wait.
  const int waits = GetParam().headerWaitMs * (1 + link::kResendRequests);
  EXPECT_GE(took, waits);
  EXPECT_LT(took, waits + GetParam().headerWaitMs);
}

// A lengthened reply wait is ignored, and the erase-pause variable leaves the 3000 ms header wait
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Environments, SilentProgrammer,
    ::testing::Values(ReplyWaitCase{"None", {}, 3000},
                      ReplyWaitCase{"Shortened", {{"CORVANE_TEST_REPLY_WAIT_MS", "400"}}, 400},
                      ReplyWaitCase{"Lengthened", {{"CORVANE_TEST_REPLY_WAIT_MS", "9000"}}, 3000},
                      ReplyWaitCase{
                          "TheErasePauseOnly", {{"CORVANE_TEST_ERASE_PAUSE_MS", "400"}}, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::app
