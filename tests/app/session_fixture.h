/*
 * Provides the test doubles a core test runs a Session on. FakeProtocol's step outcomes are
 * boolean switches, and it logs every call as text. RecordingDialogs logs which dialogs opened and
 * answers save requests from a queue. FakeBootLoader writes its reset and sync clearing into the
 * protocol's own log. SessionFixture owns the platform fakes, builds the session on them, hands
 * the protocol to the session and keeps a raw pointer to it, so a test flips flags before a
 * command and compares `calls` after it. The boot-loader fake is attached only for a boot-loader
 * edition, and then its entries interleave with the protocol's in call order.
 */
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialogs.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"
#include "platform/fakes/scripted_port.h"
#include "protocol/device_protocol.h"

namespace corvane::app::testing {

// A device protocol whose outcomes a test sets, recording each call ("erase", "lock 2", ...).
class FakeProtocol : public protocol::DeviceProtocol {
 public:
  link::Result OnLineTest() override { return Record("online", onLine); }
  link::Result ReadDeviceSignature(std::string& text) override {
    // The text is filled only when the read is set to succeed, so a failing read leaves the
    // caller's string as it was.
    if (signatureOk) text = signature;
    return Record("signature", signatureOk);
  }
  link::Result EraseChip() override { return Record("erase", erase); }
  link::Result CheckBlank(std::int32_t start, std::int32_t count) override {
    return Record("blank " + std::to_string(start) + " " + std::to_string(count), blank);
  }
  link::Result WriteLockBits(std::uint8_t level) override {
    // std::map's operator[] inserts false for any level other than 1, 2 or 3, so writing such a
    // level fails and also adds that key to the map.
    return Record("lock " + std::to_string(level), lock[level]);
  }
  link::Result ReadProgramCode(std::int32_t count) override {
    return Record("read " + std::to_string(count), read);
  }
  link::Result WriteProgramCode(std::int32_t count) override {
    return Record("program " + std::to_string(count), program);
  }
  link::Result VerifyProgramCode(std::int32_t count) override {
    return Record("verify " + std::to_string(count), verify);
  }
  // The plan overloads share the `program` and `verify` switches with the counted ones; only the
  // log text tells which ran, e.g. "program plan send 0+2048" against "program 2048".
  link::Result WriteProgramCode(const protocol::TransferPlan& plan) override {
    return Record("program plan" + PlanText(plan), program);
  }
  link::Result VerifyProgramCode(const protocol::TransferPlan& plan) override {
    return Record("verify plan" + PlanText(plan), verify);
  }
  // Unlike CheckBlank, a failing range returns a NotBlank failure carrying the run's first and
  // last address so the caller can name the run. It logs in the same "blank start count" form, so
  // the log cannot tell the two apart.
  link::Result RangeBlank(const protocol::AddressRange& run) override {
    if (Record("blank " + std::to_string(run.start) + " " + std::to_string(run.count), blank)) {
      return {};
    }
    link::Failure failure = link::MakeFailure(link::FailureKind::NotBlank);
    failure.address = static_cast<std::uint32_t>(run.start);
    failure.last = static_cast<std::uint32_t>(run.last());
    return failure;
  }
  std::int32_t TransferBlockSize() const override { return blockSize; }

  // " send 0+256 blank 256+1792": the plan's ranges as start+count.
  static std::string PlanText(const protocol::TransferPlan& plan) {
    std::string text;
    for (const auto& range : plan.send) {
      text += " send " + std::to_string(range.start) + "+" + std::to_string(range.count);
    }
    // All send ranges are written before all blank ranges, whatever their addresses, so expected
    // strings list the sends first.
    for (const auto& range : plan.blank) {
      text += " blank " + std::to_string(range.start) + "+" + std::to_string(range.count);
    }
    return text;
  }

  std::string signature = "1E 21 FF";
  bool signatureOk = true;
  bool onLine = true;
  bool erase = true;
  bool blank = true;
  bool program = true;
  bool verify = true;
  bool read = true;
  // SessionFixture lowers this to 16 for a boot-loader edition, which changes how the commands cut
  // their plans.
  std::int32_t blockSize = 128;
  // Each level succeeds unless a test sets its entry false to make that lock step fail.
  std::map<int, bool> lock{{1, true}, {2, true}, {3, true}};
  // Every call in order, shared with FakeBootLoader when the fixture builds one; tests clear it to
  // compare only the step under test.
  std::vector<std::string> calls;

 private:
  // A step set to fail fails as the programmer's own error, told to nobody.
  link::Result Record(const std::string& call, bool result) {
    // Logged before the outcome is chosen, so a step set to fail still appears as the last entry.
    calls.push_back(call);
    if (result) return {};
    return link::FailureKind::DeviceError;
  }
};

// Counts which dialogs the core opened.
class RecordingDialogs : public Dialogs {
 public:
  void ShowOnLineCheck(Session&) override { opened.push_back("online-check"); }
  void ShowOnLineNotice(Session&) override { opened.push_back("online-notice"); }
  void ShowPortOptions(Session&) override { opened.push_back("port-options"); }
  void ShowPortMapping(Session&) override { opened.push_back("port-mapping"); }
  void ShowSelectDevice(Session& session) override {
    opened.push_back("select-device");
    // The session's index changes only when a test set selectIndex, as a user's pick would;
    // otherwise it keeps its index.
    if (selectIndex) session.device.SelectedDeviceIndex = *selectIndex;
  }
  void ShowAutoExecOptions(Session&) override { opened.push_back("auto-options"); }
  void ShowLockLevel(Session&) override { opened.push_back("lock-level"); }
  void ShowAbout(Session&) override { opened.push_back("about"); }
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& filter,
                                             const std::string& startPath) override {
    // Each request is logged in both `opened` and `saveRequests` before an answer is taken, so a
    // cancelled request still counts.
    opened.push_back("save-file");
    saveRequests.push_back({title, filter, startPath});
    if (saveAnswers.empty()) return std::nullopt;
    // A queued nullopt also reads as a cancel, but it uses up its place in the queue.
    std::optional<std::string> answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }

  struct SaveRequest {
    std::string title;
    std::string filter;
    std::string startPath;
  };

  std::optional<std::int16_t> selectIndex;
  // Answers of the save dialog in order; none left: cancelled.
  std::deque<std::optional<std::string>> saveAnswers;
  std::vector<SaveRequest> saveRequests;
  std::vector<std::string> opened;
};

// The boot loader's reset and handshake, recorded among the protocol's calls.
struct FakeBootLoader : isp::BootLoaderControl {
  // Holds a reference to another object's call list, which must outlive it; in SessionFixture
  // `bootLoader` is declared after `session`, so it is destroyed first.
  explicit FakeBootLoader(std::vector<std::string>& callsOf) : calls(callsOf) {}
  link::Result ResetMachine() override {
    calls.push_back("reset");
    if (resetOk) return {};
    // A failed reset is reported as PortNotReady.
    return link::FailureKind::PortNotReady;
  }
  void ClearBootLoaderSynced() override { calls.push_back("forget-sync"); }

  std::vector<std::string>& calls;
  bool resetOk = true;
};

// A whole session on fakes, with the device of `deviceIndex` set up.
struct SessionFixture {
  explicit SessionFixture(const Edition& edition = ProgrammerEdition())
      : session(edition, Machine{view, port, timing.timing(), settings, beeper}) {
    auto fake = std::make_unique<FakeProtocol>();
    if (edition.family == ProtocolFamily::BootLoader) fake->blockSize = 16;
    // The raw pointer is taken before the move, since `fake` is empty afterwards.
    protocol = fake.get();
    session.protocol = std::move(fake);
    // Built for every edition so `bootLoader` is never null, though the session sees it only for a
    // boot-loader edition.
    bootLoader = std::make_unique<FakeBootLoader>(protocol->calls);
    session.bootLoader = edition.family == ProtocolFamily::BootLoader ? bootLoader.get() : nullptr;
  }

  platform::fakes::RecordingView view;
  platform::fakes::ScriptedPort port;
  platform::fakes::FakeTiming timing;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  Session session;
  FakeProtocol* protocol;
  std::unique_ptr<FakeBootLoader> bootLoader;
};

}  // namespace corvane::app::testing
