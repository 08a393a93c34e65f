#pragma once

#include <string>
#include <vector>

#include "data/dump.h"
#include "devices/catalogue.h"

namespace corvane::app {

enum class ProtocolFamily {
  Programmer,  // KRT520 command frames
  BootLoader,  // P89C61X2 boot-loader records
};

// What start-up shows when the on-line test fails.
enum class StartupNotice {
  CheckDialog,  // retry or configure the port
  Notice,       // a red notice with a single "确定"
};

// Which automatic sequence the program runs.
enum class AutoSequence {
  Configurable,           // the options' steps; the first failure ends it
  ConfigurableWithReset,  // the same, then the chip is reset into its user program
  Fixed,                  // every step always; a failure does not stop later steps
};

// What differs between the three programs, as data. Behaviour that only one edition has lives
// in app/ and isp/ and is chosen by these fields.
struct Edition {
  std::string programName;  // the executable
  // The program's title: message-box captions and the settings' application name.
  std::string title;
  std::string caption;  // the main window's caption
  ProtocolFamily family = ProtocolFamily::Programmer;
  devices::DeviceTable (*buildDeviceTable)() = nullptr;
  const std::vector<std::string>* makers = nullptr;
  int headerWaitMs = 3000;
  data::DumpLayout dumpLayout = data::DumpLayout::HeadAndTail;
  bool onLineTestAtStartup = true;
  StartupNotice startupNotice = StartupNotice::CheckDialog;
  AutoSequence autoSequence = AutoSequence::Configurable;
  // The HEX reader's message for data addressed beyond the device.
  const char* hexAddressText = "数据地址大于器件的最大地址范围，请检查HEX文件";
};

const Edition& ProgrammerEdition();  // corvane_prog
const Edition& At29c256Edition();    // corvane_prog_at29c256
const Edition& P89c61x2Edition();    // corvane_prog_p89c61x2

}  // namespace corvane::app
