/*
 * Defines the three editions as function-local statics, each built once on its first call, with
 * every returned reference valid for the rest of the run. Fields not named take the defaults
 * declared in Edition, so each edition lists only where it differs. The two programmer editions
 * share the frame protocol, the device catalogue and its makers; the P89C61X2 edition uses the
 * boot-loader family with its own catalogue, makers and About texts.
 */
#include "app/session/edition.h"

#include "app/session/about_content.h"

namespace corvane::app {

namespace {
// The maker the P89C61X2 edition's device selection dialog opens on.
constexpr std::uint8_t kPhilips = 5;
}  // namespace

const Edition& ProgrammerEdition() {
  // Designated initializers must follow Edition's declaration order, so a new field is named here
  // in that same order.
  static const Edition edition{
      .programName = "corvane_prog",
      .settingsApplication = kSettingsApplication,
      .title = kProgrammerTitle,
      .caption = kProgrammerCaption,
      .family = ProtocolFamily::Programmer,
      .buildDeviceTable = devices::BuildDeviceTable,
      .makers = &devices::ProgrammerMakers(),
      .headerWaitMs = 3000,
      .dumpLayout = data::DumpLayout::HeadAndTail,
      .onLineTestAtStartup = true,
      .aboutTexts = ProgrammerAboutTexts,
      .defaultTelephone = kDefaultTelephone,
  };
  return edition;
}

const Edition& At29c256Edition() {
  // Differs from the plain programmer: a 10 s header wait, a word-address dump head, the start-up
  // notice, a fixed automatic sequence with no step options, repeated verify and the short options
  // menu.
  static const Edition edition{
      .programName = "corvane_prog_at29c256",
      .settingsApplication = kSettingsApplication,
      .title = kProgrammerTitle,
      .caption = kProgrammerCaption,
      .family = ProtocolFamily::Programmer,
      .buildDeviceTable = devices::BuildDeviceTable,
      .makers = &devices::ProgrammerMakers(),
      .headerWaitMs = 10000,
      .dumpLayout = data::DumpLayout::WordAddressHead,
      .onLineTestAtStartup = true,
      .startupNotice = StartupNotice::Notice,
      .autoSequence = AutoSequence::Fixed,
      .hexAddressText = kHexCounterFaultText,
      .autoStepOptions = false,
      .repeatedVerify = true,
      .shortOptionsMenu = true,
      .portOptionsWithoutMessages = true,
      .aboutTexts = ProgrammerAboutTexts,
      .defaultTelephone = kDefaultTelephone,
  };
  return edition;
}

const Edition& P89c61x2Edition() {
  // The boot-loader edition skips the start-up on-line test, allows lock level 0 and resets the
  // chip after the automatic sequence and after programming; it shows the full dump in a rich-text
  // box and turns off several menu items.
  static const Edition edition{
      .programName = "corvane_prog_p89c61x2",
      .settingsApplication = kSettingsApplication,
      .title = kProgrammerTitle,
      .caption = kP89c61x2Caption,
      .family = ProtocolFamily::BootLoader,
      .buildDeviceTable = devices::BuildP89C61X2DeviceTable,
      .makers = &devices::P89C61X2Makers(),
      .openingMaker = kPhilips,
      .headerWaitMs = 6000,
      .dumpLayout = data::DumpLayout::Full,
      .onLineTestAtStartup = false,
      .autoSequence = AutoSequence::Configurable,
      .autoSignatureConfirms = true,
      .resetAfterAutoSequence = true,
      .resetAfterProgramming = true,
      .lowestLockLevel = 0,
      .lockLevelDialog = true,
      .resetCommand = true,
      .richTextDump = true,
      .editAndFindItems = false,
      .runItem = false,
      .helpItem = false,
      .musicBackgroundAndBatchItems = false,
      .aboutTexts = BootLoaderAboutTexts,
      .defaultTelephone = kBootLoaderDefaultTelephone,
  };
  return edition;
}

}  // namespace corvane::app
