/*
 * Defines the three programs' editions as function-local statics, each built once on its first
 * call and returned by reference. All three share one title, so message captions and the settings'
 * application name match. Fields that are not listed keep the defaults from Edition's declaration.
 */
#include "app/edition.h"

namespace corvane::app {

namespace {
constexpr const char* kTitle = "Corvane仿真编程器KRT520";
}

const Edition& ProgrammerEdition() {
  static const Edition edition{
      .programName = "corvane_prog",
      .title = kTitle,
      .caption = "Corvane仿真编程器",
      .family = ProtocolFamily::Programmer,
      .buildDeviceTable = devices::BuildDeviceTable,
      .makers = &devices::ProgrammerMakers(),
      .headerWaitMs = 3000,
      .dumpLayout = data::DumpLayout::HeadAndTail,
      .onLineTestAtStartup = true,
  };
  return edition;
}

const Edition& At29c256Edition() {
  // Differs from the programmer edition in five ways: a longer header wait, the word-address dump
  // layout, a notice instead of the check dialog when the on-line test fails, the fixed sequence,
  // and its own HEX address message.
  static const Edition edition{
      .programName = "corvane_prog_at29c256",
      .title = kTitle,
      .caption = "Corvane仿真编程器",
      .family = ProtocolFamily::Programmer,
      .buildDeviceTable = devices::BuildDeviceTable,
      .makers = &devices::ProgrammerMakers(),
      .headerWaitMs = 10000,
      .dumpLayout = data::DumpLayout::WordAddressHead,
      .onLineTestAtStartup = true,
      .startupNotice = StartupNotice::Notice,
      .autoSequence = AutoSequence::Fixed,
      .hexAddressText = "数据地址计数器有错，请检查HEX文件",
  };
  return edition;
}

const Edition& P89c61x2Edition() {
  // Skips the on-line test at start-up. It uses its own device table and maker list, a full dump,
  // and the configurable sequence followed by a reset.
  static const Edition edition{
      .programName = "corvane_prog_p89c61x2",
      .title = kTitle,
      .caption = "Corvane仿真编程器＿P89C61X2",
      .family = ProtocolFamily::BootLoader,
      .buildDeviceTable = devices::BuildP89C61X2DeviceTable,
      .makers = &devices::P89C61X2Makers(),
      .headerWaitMs = 6000,
      .dumpLayout = data::DumpLayout::Full,
      .onLineTestAtStartup = false,
      .autoSequence = AutoSequence::ConfigurableWithReset,
  };
  return edition;
}

}  // namespace corvane::app
