/*
 * Tests the device catalogue: the 24-row main table and the single-row table from
 * BuildP89C61X2DeviceTable. It covers lookup by index, by name, and by class with maker, and the
 * device code packed from class, maker and number. It also covers the class texts in both
 * languages, the signature text, and the CurrentDevice made from a row. Each test builds a fresh
 * table and compares rows with fixed values, so a change to the catalogue data fails here row by
 * row.
 */
#include "devices/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../platform/english_translator.h"
#include "devices/current_device.h"

namespace corvane::devices {
namespace {

// Keeps the order the lookup returned, so the group tests compare order as well as membership.
std::vector<std::string> Names(const std::vector<const DeviceRecord*>& rows) {
  std::vector<std::string> names;
  for (const auto* row : rows) names.push_back(row->DeviceName);
  return names;
}

TEST(DeviceTable, HasTwentyFourRowsEachAtItsOwnIndex) {
  const DeviceTable table = BuildDeviceTable();
  ASSERT_EQ(table.size(), 24u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Row i carries DeviceIndex i, so in this table lookup by index and by position agree.
    EXPECT_EQ(table[i].DeviceIndex, static_cast<int>(i));
    EXPECT_EQ(MakerName(table[i].ManufactureID),
              ProgrammerMakers().at(static_cast<std::size_t>(table[i].ManufactureID)));
    EXPECT_EQ(table[i].Capacity % 16, 0) << table[i].DeviceName;
  }
}

struct RowCase {
  int index;
  const char* name;
  int capacity;
  const char* signature;
  int deviceCode;
};

class DeviceRows : public testing::TestWithParam<RowCase> {};

TEST_P(DeviceRows, MatchTheCatalogueAndDeriveTheirCode) {
  const RowCase& expected = GetParam();
  const DeviceTable table = BuildDeviceTable();
  const DeviceRecord* row = FindDeviceByIndex(table, expected.index);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->DeviceName, expected.name);
  EXPECT_EQ(row->Capacity, expected.capacity);
  EXPECT_EQ(SignatureText(row->Signature), expected.signature);
  EXPECT_EQ(DeviceCodeOf(*row), expected.deviceCode);
}

// Rows 2 and 3 share a signature, so signatures need not be unique even where indices and names
// must be.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, DeviceRows,
    testing::Values(RowCase{0, "AT89C2051", 2048, "1E 21 FF", 0x00},
                    RowCase{1, "AT29C256", 32768, "1F DC 88", 0x40},
                    RowCase{2, "AT28C256", 32768, "28 C2 56", 0x41},
                    RowCase{3, "AT28C64", 8192, "28 C2 56", 0x41},
                    RowCase{5, "ST27C512", 65536, "20 8D 9A", 0x61},
                    RowCase{7, "ST27C4001", 524288, "20 41 9C", 0x63},
                    RowCase{8, "AM29F040B", 524288, "01 A4 00", 0x70},
                    RowCase{10, "W29C020", 262144, "DA 45 00", 0x51},
                    RowCase{11, "AT24C02", 256, "24 C0 02", 0x40},  // code 128 adds nothing
                    RowCase{12, "AT93C46", 128, "93 C0 46", 0x40},  // code 192 adds nothing
                    RowCase{14, "AT89C55WD", 20480, "1E 55 06", 0x03},
                    RowCase{19, "NMC27C64Q", 8192, "8F C2 9B", 0x40},  // maker 4 counts as 0
                    RowCase{21, "AM28F020", 131072, "01 2A 00", 0x72},
                    RowCase{23, "W29C040", 524288, "DA 46 00", 0x52}));

TEST(DeviceTable, IndexLookupOutsideTheTableFindsNothing) {
  const DeviceTable table = BuildDeviceTable();
  // Lookup matches DeviceIndex, so indices past either end, the 16-bit extremes included, give
  // nullptr.
  for (int index : {-1, 24, 25, 32767, -32768}) {
    EXPECT_EQ(FindDeviceByIndex(table, index), nullptr) << index;
  }
}

struct GroupCase {
  int deviceClass;
  int maker;
  std::vector<std::string> names;
};

class DeviceGroups : public testing::TestWithParam<GroupCase> {};

TEST_P(DeviceGroups, ListInRowOrder) {
  const GroupCase& group = GetParam();
  const DeviceTable table = BuildDeviceTable();
  EXPECT_EQ(Names(FindDevicesByClassAndMaker(table, group.deviceClass, group.maker)), group.names);
}

// Class and maker pairs with no rows yield an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, DeviceGroups,
    testing::Values(GroupCase{0,
                              0,
                              {"AT89C2051", "AT89C52", "AT89S51", "AT89C55WD", "AT89C51", "AT89S52",
                               "AT89C4051"}},
                    GroupCase{0, 1, {"W78E52B"}},
                    GroupCase{1, 0, {"AT29C256", "AT28C256", "AT28C64", "AT24C02", "AT93C46"}},
                    GroupCase{1, 1, {"W29C020", "W27E512", "W29C040"}},
                    GroupCase{1, 2, {"ST27C256", "ST27C512", "ST27C128B", "ST27C4001"}},
                    GroupCase{1, 3, {"AM29F040B", "AM28F256", "AM28F020"}},
                    GroupCase{1, 4, {"NMC27C64Q"}}, GroupCase{0, 2, {}}, GroupCase{0, 4, {}},
                    GroupCase{2, 0, {}}, GroupCase{2, 4, {}}));

TEST(DeviceTable, EveryRowBelongsToExactlyOneListedGroup) {
  const DeviceTable table = BuildDeviceTable();
  std::size_t listed = 0;
  // The loops cover every class and every maker in ProgrammerMakers. A total equal to the table
  // size means no row falls outside them, and no row is counted twice.
  for (int deviceClass = 0; deviceClass < kDeviceClassCount; ++deviceClass) {
    for (std::size_t maker = 0; maker < ProgrammerMakers().size(); ++maker) {
      listed += FindDevicesByClassAndMaker(table, deviceClass, maker).size();
    }
  }
  EXPECT_EQ(listed, table.size());
}

TEST(DeviceTable, NameLookupIsExactAndCaseSensitive) {
  const DeviceTable table = BuildDeviceTable();
  // Names match exactly, so a different case, a trailing blank or the empty string find nothing.
  // The second table's row is absent from the main table.
  ASSERT_NE(FindDeviceByName(table, "AT89C51"), nullptr);
  EXPECT_EQ(FindDeviceByName(table, "AT89C51")->DeviceIndex, 16);
  EXPECT_EQ(FindDeviceByName(table, "at89c51"), nullptr);
  EXPECT_EQ(FindDeviceByName(table, "AT89C51 "), nullptr);
  EXPECT_EQ(FindDeviceByName(table, ""), nullptr);
  EXPECT_EQ(FindDeviceByName(table, "P89C61X2"), nullptr);
}

// The padding counts each of these characters as two columns and pads to one column past the
// widest text. The seven-character class is 14 wide plus one blank, and the three-character ones
// are 6 wide plus nine blanks, so all are 15 columns. A value outside the three classes gives
// nothing, or an empty padded string.
TEST(DeviceClassTexts, PlainAndPaddedForms) {
  EXPECT_EQ(DeviceClassText(0), "单片机");
  EXPECT_EQ(DeviceClassText(1), "存储器");
  EXPECT_EQ(DeviceClassText(2), "可编程逻辑器件");
  EXPECT_FALSE(DeviceClassText(3).has_value());
  EXPECT_EQ(PaddedDeviceClassText(DeviceClass::Microcontroller), "单片机" + std::string(9, ' '));
  EXPECT_EQ(PaddedDeviceClassText(DeviceClass::Memory), "存储器" + std::string(9, ' '));
  EXPECT_EQ(PaddedDeviceClassText(DeviceClass::ProgrammableLogic), "可编程逻辑器件 ");
  EXPECT_EQ(PaddedDeviceClassText(static_cast<DeviceClass>(7)), "");
}

TEST(DeviceClassTexts, TranslatedClassesArePaddedToTheWidestOfThem) {
  // While the translator object lives the texts are English; the widest, 18 characters, sets the
  // padded width to 19.
  corvane::translations::EnglishForThisTest english;
  EXPECT_EQ(DeviceClassText(0), "Microcontroller");
  EXPECT_EQ(PaddedDeviceClassText(DeviceClass::Microcontroller), "Microcontroller    ");
  EXPECT_EQ(PaddedDeviceClassText(DeviceClass::Memory), "Memory" + std::string(13, ' '));
  EXPECT_EQ(PaddedDeviceClassText(DeviceClass::ProgrammableLogic), "Programmable logic ");
}

TEST(DeviceCode, UsesOnlyTheLowBitsOfEachTerm) {
  // Each term is masked first: class and maker to two bits, shifted to bits 7–6 and 5–4, and the
  // number to four bits. So (1, 1, 2) gives 0x40 + 0x10 + 0x02 = 0x52, and -1 leaves 0xF.
  EXPECT_EQ(DeviceCodeOf(1, 1, 2), 0x52);
  EXPECT_EQ(DeviceCodeOf(5, 4, 0x1F3), 0x43);  // class 5 -> 1, maker 4 -> 0, 0xF3 -> 3
  EXPECT_EQ(DeviceCodeOf(3, 3, 15), 0xFF);
  EXPECT_EQ(DeviceCodeOf(0, 0, -1), 0x0F);
}

// The only row has DeviceIndex 24, so index 0 finds nothing: lookup goes by DeviceIndex, not by
// position. Maker 5 indexes P89C61X2Makers, not ProgrammerMakers. The code is class 0, plus maker
// 5 masked to 1, plus number bits 0, giving 0x10.
TEST(P89C61X2Table, HasOnlyItsOwnRow) {
  const DeviceTable table = BuildP89C61X2DeviceTable();
  ASSERT_EQ(table.size(), 1u);
  const DeviceRecord& row = table[0];
  EXPECT_EQ(row.DeviceIndex, 24);
  EXPECT_STREQ(MakerName(row.ManufactureID), "Philips");
  EXPECT_EQ(P89C61X2Makers().at(static_cast<std::size_t>(row.ManufactureID)), "Philips");
  EXPECT_EQ(row.Capacity, 65536);
  EXPECT_EQ(SignatureText(row.Signature), "15 C2 F0");
  EXPECT_EQ(DeviceCodeOf(row), 0x10);
  EXPECT_EQ(FindDeviceByIndex(table, 0), nullptr);
  EXPECT_EQ(Names(FindDevicesByClassAndMaker(table, 0, 5)), std::vector<std::string>{"P89C61X2"});
}

// A default CurrentDevice means no device is chosen: capacity 0, no expected signature and both
// flags false.
TEST(CurrentDevice, StartsEmptyWithBothFlagsClear) {
  const CurrentDevice device;
  EXPECT_EQ(device.DeviceCapacity, 0);
  EXPECT_EQ(device.ExpectedSignature, "");
  EXPECT_FALSE(device.SignatureChecked);
  EXPECT_FALSE(device.DeviceSelected);
}

// The programs share one settings file, whose "DeviceID" names a device by its index: an index
// (or a name, which the command line looks up) used twice would bring up the wrong device.
TEST(DeviceTables, NoIndexOrNameIsUsedTwiceAcrossThePrograms) {
  std::set<std::int32_t> indices;
  std::set<std::string> names;
  std::size_t devices = 0;
  for (const DeviceTable& table : {BuildDeviceTable(), BuildP89C61X2DeviceTable()}) {
    for (const DeviceRecord& row : table) {
      ++devices;
      EXPECT_TRUE(indices.insert(row.DeviceIndex).second) << row.DeviceIndex;
      EXPECT_TRUE(names.insert(row.DeviceName).second) << row.DeviceName;
    }
  }
  EXPECT_EQ(devices, 25u);
  EXPECT_EQ(BuildP89C61X2DeviceTable().front().DeviceIndex, 24);
}

TEST(DeviceTable, OnlyTheEepromsAndTheFlashWithItsOwnBufferAreByteWritable) {
  std::vector<std::string> byteWritable;
  for (const DeviceRecord& row : BuildDeviceTable()) {
    if (row.ByteWritable) byteWritable.emplace_back(row.DeviceName);
  }
  EXPECT_EQ(byteWritable,
            (std::vector<std::string>{"AT29C256", "AT28C256", "AT28C64", "AT24C02", "AT93C46"}));
  EXPECT_FALSE(BuildP89C61X2DeviceTable().front().ByteWritable);
}

// A signature with no bytes prints as three zero bytes.
TEST(SignatureText, TwoUpperCaseDigitsAByteWithSingleBlanks) {
  EXPECT_EQ(SignatureText({0x01, 0xA4, 0x00}), "01 A4 00");
  EXPECT_EQ(SignatureText({0xDA, 0x08, 0xA0}), "DA 08 A0");
  EXPECT_EQ(SignatureText({0xFF, 0xFF, 0xFF}), "FF FF FF");
  EXPECT_EQ(SignatureText({}), "00 00 00");
}

// Row 12 has class 1, maker 0 and number 192 = 0xC0, whose low four bits are 0, so its code is
// 0x40 alone. CurrentDeviceOf copies these values and the signature text but leaves both flags
// clear.
TEST(CurrentDevice, TakesTheRowsNumbersCodeAndSignatureWithBothFlagsClear) {
  const DeviceTable table = BuildDeviceTable();
  const CurrentDevice device = CurrentDeviceOf(*FindDeviceByName(table, "AT93C46"));
  EXPECT_EQ(device.SelectedDeviceIndex, 12);
  EXPECT_EQ(device.DeviceCapacity, 128);
  EXPECT_EQ(device.CurDeviceTypeID, 1);
  EXPECT_EQ(device.CurManufactureID, 0);
  EXPECT_EQ(device.CurDeviceNumber, 192);
  EXPECT_EQ(device.DeviceCode, 0x40);
  EXPECT_EQ(device.ExpectedSignature, "93 C0 46");
  EXPECT_FALSE(device.SignatureChecked);
  EXPECT_FALSE(device.DeviceSelected);
  const CurrentDevice p89 = CurrentDeviceOf(BuildP89C61X2DeviceTable().front());
  EXPECT_EQ(p89.SelectedDeviceIndex, 24);
  EXPECT_EQ(p89.CurManufactureID, 5);
  EXPECT_EQ(p89.ExpectedSignature, "15 C2 F0");
}

}  // namespace
}  // namespace corvane::devices
