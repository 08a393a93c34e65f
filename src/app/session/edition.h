#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/texts/edition_texts.h"
#include "data/dump.h"
#include "devices/catalogue.h"
#include "text/text.h"

namespace corvane::app {

struct AboutTexts;

// Which link, protocol and emulator the program uses.
enum class ProtocolFamily {
  Programmer,  // KRT520 command frames
  BootLoader,  // P89C61X2 boot-loader records
};

// What start-up shows when the on-line test fails.
enum class StartupNotice {
  CheckDialog,  // retry or configure the port
  Notice,       // a red notice with a single "确定"
};

// Which automatic sequence the program runs (both are tables in auto_sequence.cpp).
enum class AutoSequence {
  Configurable,  // the options' steps; the first failure ends it
  Fixed,         // every step always; a failure does not stop later steps
};

// Everything that differs between the three programs, as data: the core and the window branch
// on these fields only, so adding an edition is filling in one more of these.
struct Edition {
  std::string programName;  // the executable
  // The application name the settings are kept under; never translated.
  const char* settingsApplication = nullptr;
  text::Text title{};    // the message boxes' caption
  text::Text caption{};  // the main window's caption
  ProtocolFamily family = ProtocolFamily::Programmer;
  devices::DeviceTable (*buildDeviceTable)() = nullptr;
  const std::vector<std::string>* makers = nullptr;
  // The maker the device selection dialog opens on.
  std::uint8_t openingMaker = 0;
  int headerWaitMs = 3000;
  data::DumpLayout dumpLayout = data::DumpLayout::HeadAndTail;
  bool onLineTestAtStartup = true;
  StartupNotice startupNotice = StartupNotice::CheckDialog;
  AutoSequence autoSequence = AutoSequence::Configurable;
  // The automatic sequence's signature match confirms the device as a single command's does.
  bool autoSignatureConfirms = false;
  // A completed automatic sequence ends by resetting the chip into its user program.
  bool resetAfterAutoSequence = false;
  // A program command whose device was confirmed before it resets the chip afterwards.
  bool resetAfterProgramming = false;
  // The HEX reader's message for data addressed beyond the device.
  text::Text hexAddressText = kHexBeyondDeviceText;
  // The lowest level --lock-level takes; 0 turns the lock step off, as the lock-level dialog's
  // "不加密" does.
  int lowestLockLevel = 1;
  // The steps of the automatic sequence are chosen: the options dialog's, and the command
  // line's --no-... and --lock-level. Off where the sequence is fixed.
  bool autoStepOptions = true;

  // The window and the commands it offers.
  // The 多次校验 button with its count box, and batch mode's verify-times.
  bool repeatedVerify = false;
  // "选项(&S)" holds "设置" (the port options) itself, with no automatic options or on-line test.
  bool shortOptionsMenu = false;
  // "设置" opens the port options without writing the operation line before and after.
  bool portOptionsWithoutMessages = false;
  // "设置加密等级": the lock-level dialog.
  bool lockLevelDialog = false;
  // "复位机器" in the menu and batch mode's reset.
  bool resetCommand = false;
  // The dump view is a rich-text box rather than a plain one.
  bool richTextDump = false;
  // "编辑" and "查找" can be chosen.
  bool editAndFindItems = true;
  // "运行操作" can be chosen.
  bool runItem = true;
  // "帮助" can be chosen.
  bool helpItem = true;
  // "设置音乐", "设置背景" and "批量模式" are shown (none of them does anything).
  bool musicBackgroundAndBatchItems = true;
  // The About dialog's texts.
  const AboutTexts& (*aboutTexts)() = nullptr;
  // The telephone number of "联系我们" when the settings name none.
  const char* defaultTelephone = nullptr;
};

const Edition& ProgrammerEdition();  // corvane_prog
const Edition& At29c256Edition();    // corvane_prog_at29c256
const Edition& P89c61x2Edition();    // corvane_prog_p89c61x2

}  // namespace corvane::app
