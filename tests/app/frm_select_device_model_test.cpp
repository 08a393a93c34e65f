/*
 * Drives SelectDeviceDialog against the session's device catalogue. Open fills the class and maker
 * lists and lists the devices of the chosen pair, ClickDeviceType and ClickManufacture refilter
 * that list, and Confirm writes the chosen device's catalogue index into
 * session.device.SelectedDeviceIndex. Opening and clicking leave that index as it was; only
 * Confirm changes it, and only when the name text matches a catalogue entry. Every test calls Open
 * before any other dialog call, and the looping tests build a fresh dialog per case so no earlier
 * selection carries over.
 */
#include "app/dialogs/frm_select_device_model.h"

#include <gtest/gtest.h>

#include "session_fixture.h"

namespace corvane::app {
namespace {

using Names = std::vector<std::string>;
using testing::SessionFixture;

// SessionFixture is a base class, so its session is constructed before the dialog member that is
// built from it.
class SelectDevice : public ::testing::Test, public SessionFixture {
 protected:
  SelectDeviceDialog dialog{session};
};

TEST_F(SelectDevice, OpeningListsTheFirstClassAndMakerWithTheFirstDeviceSelected) {
  // Index 13 is set beforehand to show that Open ignores it and starts on the first class, the
  // first maker and the first listed device.
  session.device.SelectedDeviceIndex = 13;
  dialog.Open();
  EXPECT_EQ(dialog.DeviceTypeEntries(), (Names{"单片机", "存储器", "可编程逻辑器件"}));
  EXPECT_EQ(dialog.ManufactureEntries(), (Names{"Atmel", "Winbond", "ST", "AMD", "NS"}));
  EXPECT_EQ(dialog.DeviceTypePosition(), 0);
  EXPECT_EQ(dialog.ManufacturePosition(), 0);
  EXPECT_EQ(dialog.DeviceNameEntries(), (Names{"AT89C2051", "AT89C52", "AT89S51", "AT89C55WD",
                                               "AT89C51", "AT89S52", "AT89C4051"}));
  EXPECT_EQ(dialog.DeviceNamePosition(), 0);
  EXPECT_EQ(dialog.DeviceNameText(), "AT89C2051");
  EXPECT_EQ(session.device.SelectedDeviceIndex, 13) << "opening selects nothing yet";
}

TEST_F(SelectDevice, OpenAndConfirmSelectsTheFirstDeviceWhateverWasCurrent) {
  session.device.SelectedDeviceIndex = 13;
  dialog.Open();
  EXPECT_TRUE(dialog.Confirm());
  EXPECT_EQ(session.device.SelectedDeviceIndex, 0);
}

TEST_F(SelectDevice, MemoryFromAmdListsItsThreeDevicesInCatalogueOrder) {
  dialog.Open();
  dialog.ClickDeviceType(1);
  // The list shows the first name at position 0, yet Confirm stores its catalogue index, 8, not
  // its list position.
  dialog.ClickManufacture(3);
  EXPECT_EQ(dialog.DeviceNameEntries(), (Names{"AM29F040B", "AM28F256", "AM28F020"}));
  EXPECT_EQ(dialog.DeviceNameText(), "AM29F040B");
  EXPECT_TRUE(dialog.Confirm());
  EXPECT_EQ(session.device.SelectedDeviceIndex, 8);
}

TEST_F(SelectDevice, MakerFirstThenClassGivesTheSameList) {
  dialog.Open();
  dialog.ClickManufacture(3);
  dialog.ClickDeviceType(1);
  EXPECT_EQ(dialog.DeviceNameEntries(), (Names{"AM29F040B", "AM28F256", "AM28F020"}));
  // The dialog keeps both chosen positions whichever list was clicked last, so the filter always
  // uses the pair.
  EXPECT_EQ(dialog.SelectDeviceType, 1);
  EXPECT_EQ(dialog.SelectDeviceManufacture, 3);
}

TEST_F(SelectDevice, PairsWithoutDevicesLeaveAnEmptyListAndConfirmChangesNothing) {
  // None of these class and maker pairs has a device.
  const std::pair<int, int> emptyPairs[] = {{2, 0}, {2, 4}, {0, 2}, {0, 3}, {0, 4}};
  for (auto [type, maker] : emptyPairs) {
    // A new dialog per pair keeps the previous pair's lists and positions out of this case.
    SelectDeviceDialog fresh(session);
    session.device.SelectedDeviceIndex = 13;
    fresh.Open();
    fresh.ClickDeviceType(type);
    fresh.ClickManufacture(maker);
    // An empty list gives position -1 and blank text, so Confirm has no name to match and returns
    // false without touching the index.
    EXPECT_TRUE(fresh.DeviceNameEntries().empty()) << type << "/" << maker;
    EXPECT_EQ(fresh.DeviceNamePosition(), -1);
    EXPECT_EQ(fresh.DeviceNameText(), "");
    EXPECT_FALSE(fresh.Confirm());
    EXPECT_EQ(session.device.SelectedDeviceIndex, 13);
  }
}

TEST_F(SelectDevice, FilterCountsTheDevicesListed) {
  dialog.Open();
  EXPECT_EQ(dialog.FilterDeviceToCmbDeviceName(1, 1), 3);  // W29C020, W27E512, W29C040
  EXPECT_EQ(dialog.FilterDeviceToCmbDeviceName(1, 0), 5);  // the Atmel memories
  // A pair with nothing to list counts 0 rather than failing.
  EXPECT_EQ(dialog.FilterDeviceToCmbDeviceName(2, 0), 0);
}

TEST_F(SelectDevice, TypedNamesAreAcceptedOnlyWhenExact) {
  struct Case {
    const char* typed;
    std::int16_t expected;
  };
  // Confirm matches the typed text against the whole catalogue, exactly, case-sensitively and
  // without trimming; a miss leaves the preset index 13.
  const Case cases[] = {
      {"W29C040", 23},   // another class and maker than the lists show
      {"w29c040", 13},   // wrong case
      {"W29C040 ", 13},  // trailing blank
      {"", 13},          // nothing
      {"AT89C2051", 0},
  };
  for (const Case& c : cases) {
    session.device.SelectedDeviceIndex = 13;
    SelectDeviceDialog fresh(session);
    fresh.Open();
    fresh.SetDeviceNameText(c.typed);
    // The return value is not asserted here; the outcome is read from the session index alone.
    fresh.Confirm();
    EXPECT_EQ(session.device.SelectedDeviceIndex, c.expected) << '"' << c.typed << '"';
  }
}

TEST_F(SelectDevice, OutOfRangeClicksAreIgnored) {
  dialog.Open();
  // Classes run 0 to 2 and makers 0 to 4, so 3, -1 and 5 fall outside and leave the selection and
  // the shown name as Open set them.
  dialog.ClickDeviceType(3);
  dialog.ClickManufacture(-1);
  dialog.ClickManufacture(5);
  EXPECT_EQ(dialog.SelectDeviceType, 0);
  EXPECT_EQ(dialog.SelectDeviceManufacture, 0);
  EXPECT_EQ(dialog.DeviceNameText(), "AT89C2051");
}

TEST(SelectDeviceBootLoader, OpensOnPhilipsWithItsOneDevice) {
  // P89c61x2Edition adds a sixth maker, and Open starts on it, at position 5, instead of on the
  // first maker.
  SessionFixture fixture(P89c61x2Edition());
  SelectDeviceDialog dialog(fixture.session);
  dialog.Open();
  EXPECT_EQ(dialog.ManufactureEntries(), (Names{"Atmel", "Winbond", "ST", "AMD", "NS", "Philips"}));
  EXPECT_EQ(dialog.SelectDeviceType, 0);
  EXPECT_EQ(dialog.SelectDeviceManufacture, 5);
  EXPECT_EQ(dialog.ManufacturePosition(), 5);
  EXPECT_EQ(dialog.DeviceNameEntries(), Names{"P89C61X2"});
  EXPECT_TRUE(dialog.Confirm());
  // The one listed device sits at catalogue index 24.
  EXPECT_EQ(fixture.session.device.SelectedDeviceIndex, 24);
}

TEST(SelectDeviceBootLoader, EveryOtherPairListsNothing) {
  SessionFixture fixture(P89c61x2Edition());
  SelectDeviceDialog dialog(fixture.session);
  dialog.Open();
  // All 3 classes by 6 makers are checked; only the opening pair, class 0 with maker 5, may list
  // anything.
  for (int type = 0; type < 3; ++type) {
    for (int maker = 0; maker < 6; ++maker) {
      if (type == 0 && maker == 5) continue;
      EXPECT_EQ(dialog.FilterDeviceToCmbDeviceName(type, maker), 0) << type << "/" << maker;
    }
  }
}

}  // namespace
}  // namespace corvane::app
