#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/dialogs/frm_about_soft_model.h"
#include "app/session/session.h"
#include "gui/windows/frm_main.h"
#include "gui/launch/program_window.h"
#include "gui/launch/qt_dialogs.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/scripted_port.h"
#include "protocol/device_protocol.h"

namespace corvane::gui::testing {

// Calls `act` with the first modal widget shown whose object name or class is `what`, from
// inside its event loop. Stops looking once it acted.
void WhenModal(const QString& what, std::function<void(QWidget*)> act);

// Answers the next message box by pressing the button with `caption`, and records its text.
struct BoxAnswer {
  QString title;
  QString text;
  std::vector<QString> buttons;
  bool shown = false;
};
void AnswerNextBox(const QString& caption, BoxAnswer& seen);

// A device protocol that does what a test says, and can act while it "waits".
class ScriptedProtocol : public protocol::DeviceProtocol {
 public:
  link::Result OnLineTest() override { return Call("online", onLine); }
  link::Result ReadDeviceSignature(std::string& text) override {
    text = signature;
    return Call("signature", true);
  }
  link::Result EraseChip() override { return Call("erase", true); }
  link::Result CheckBlank(std::int32_t, std::int32_t) override { return Call("blank", true); }
  link::Result WriteLockBits(std::uint8_t level) override {
    return Call("lock " + std::to_string(level), true);
  }
  link::Result ReadProgramCode(std::int32_t) override { return Call("read", true); }
  link::Result WriteProgramCode(std::int32_t) override { return Call("program", true); }
  link::Result VerifyProgramCode(std::int32_t) override { return Call("verify", true); }
  link::Result WriteProgramCode(const protocol::TransferPlan&) override {
    return Call("program plan", true);
  }
  link::Result VerifyProgramCode(const protocol::TransferPlan&) override {
    return Call("verify plan", true);
  }
  link::Result RangeBlank(const protocol::AddressRange&) override {
    return Call("range blank", true);
  }
  std::int32_t TransferBlockSize() const override { return 128; }

  bool onLine = true;
  std::string signature = "1E 21 FF";
  // Runs inside every call, as events pumped during a wait would.
  std::function<void(const std::string& call)> duringWait;
  std::vector<std::string> calls;
  // Calls that answer with a device error.
  std::set<std::string> failing;

 private:
  link::Result Call(const std::string& call, bool result) {
    calls.push_back(call);
    if (duringWait) duringWait(call);
    if (result && !failing.contains(call)) return {};
    return link::FailureKind::DeviceError;
  }
};

// The settings store, counting what was written to the section the programs share.
class CountingSettings : public platform::fakes::MemorySettings {
 public:
  void Set(const std::string& application, const std::string& section, const std::string& key,
           const std::string& value) override {
    if (section == "SysInfo") ++writes;
    MemorySettings::Set(application, section, key, value);
  }
  int writes = 0;
};

// A window of `edition` on fakes, built as the program builds it: the core talks to the window
// through the operation log's wrapper.
struct WindowFixture {
  explicit WindowFixture(const app::Edition& edition = app::ProgrammerEdition(),
                         bool simulate = false);

  platform::fakes::ScriptedPort port;
  platform::fakes::FakeTiming timing;
  CountingSettings settings;
  platform::fakes::CountingBeeper beeper;
  ProgramWindow program;
  FrmMain& window = program.window;
  QtDialogs& dialogs = program.dialogs;
  app::Session& session = program.session;
  // Owned by the session; the programmer editions only.
  ScriptedProtocol* protocol = nullptr;
};

// The main window's menus, one line per item: "<indent><objectName> <caption>", with
// " [disabled]" and " [hidden]" where they apply, separators as "---" and their name.
std::vector<std::string> MenuOutline(const QMainWindow& window);

}  // namespace corvane::gui::testing
