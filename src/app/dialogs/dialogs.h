#pragma once

#include <optional>
#include <string>

namespace corvane::app {

class Session;

// The modal dialogs the core opens. Each returns when the dialog is closed; what a dialog changes
// on confirmation goes through the core's dialog models (src/app/dialogs/frm_*_model.h), never
// copies.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // FrmStart after the start-up on-line test failed: retry, or configure the port.
  virtual void ShowOnLineCheck(Session& session) = 0;
  // corvane_prog_at29c256's FrmStart: the red notice and its single "确定".
  virtual void ShowOnLineNotice(Session& session) = 0;
  virtual void ShowPortOptions(Session& session) = 0;      // FrmOption
  virtual void ShowPortMapping(Session& session) = 0;      // FrmPortMap
  virtual void ShowSelectDevice(Session& session) = 0;     // FrmSelectDevice
  virtual void ShowAutoExecOptions(Session& session) = 0;  // FrmSetAutoExecOption
  virtual void ShowLockLevel(Session& session) = 0;        // FrmSetLockLevel
  virtual void ShowAbout(Session& session) = 0;            // FrmAboutSoft
  // The file-save dialog, opened at `startPath` (a folder, or a folder and a name); `filter` as
  // for the open dialog. Nullopt when cancelled.
  virtual std::optional<std::string> AskSaveFileName(const std::string& title,
                                                     const std::string& filter,
                                                     const std::string& startPath) = 0;
};

}  // namespace corvane::app
