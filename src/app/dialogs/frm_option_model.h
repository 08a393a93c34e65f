#pragma once

#include <array>
#include <string>

#include "app/texts/port_texts.h"
#include "platform/serial_port.h"

namespace corvane::app {

class Session;
class Dialogs;

inline constexpr int kPortOptionCount = 8;  // OptionCom1 to OptionCom8

// The tab's key, never shown; the dialog's texts are in app/texts/port_texts.h.
inline constexpr const char* kPortTabKey = "Group1";

// The caption of OptionComN; Com1's ends in an ideographic space.
std::string PortOptionCaption(int portNumber);

// FrmOption without its widgets: the probe of ports 1 to 8, the preselection and the confirm.
class PortOptionsDialog {
 public:
  explicit PortOptionsDialog(Session& session);

  // The dialog's load: every port button disabled, FindPorts, then the current port selected
  // (even when the probe left its button disabled).
  void Load();
  // Tries to open ports 1 to 8 with the program's own port object, the port it had open taking
  // part, and reopens that port afterwards. Never reports anything to the user.
  void FindPorts();

  bool PortAvailable(int portNumber) const;
  bool OptionEnabled(int portNumber) const;
  // 0 when no port button is selected.
  int SelectedPort() const { return selectedPort_; }
  void SelectPort(int portNumber);

  // "确定" and "应用": opens the selected port. Returns whether the dialog closes; it stays open
  // when the port fails to open (the link has said why).
  bool Confirm();

  // The device behind a port number.
  std::string DevicePathOf(int portNumber) const;
  // A button's tool tip after the load: the device and its state, so that a disabled port
  // says why.
  std::string ToolTipOf(int portNumber) const;

 private:
  void DescribePorts();

  Session& session_;
  std::array<bool, kPortOptionCount + 1> available_{};
  std::array<bool, kPortOptionCount + 1> enabled_{};
  std::array<platform::OpenResult, kPortOptionCount + 1> probed_{};
  std::array<std::string, kPortOptionCount + 1> toolTips_{};
  int selectedPort_ = 0;
};

// The port-setting command: the searching message, the dialog, then "设置操作完成" whatever
// the user did there. The on-line check dialog's "配置系统" is the same.
void RunPortSetting(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
