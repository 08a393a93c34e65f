#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::text {
namespace {

constexpr Text kAddress = CORVANE_TEXT("test", "地址 %1 处应为 %2，实为 %3", "address");
constexpr Text kPercent = CORVANE_TEXT("test", "完成 %1%，余 %9", "percent");

// Restores the sources after a test that installed a translator.
struct SourcesAfter {
  ~SourcesAfter() { SetTranslator({}); }
};

TEST(Text, WithoutATranslatorTheSourceStandsByteForByte) {
  EXPECT_EQ(Tr(kAddress), "地址 %1 处应为 %2，实为 %3");
  EXPECT_EQ(Format(kAddress, {"0x0010", "A5", "FF"}), "地址 0x0010 处应为 A5，实为 FF");
}

TEST(Text, ArgumentsGoWhereTheTranslationPutsThem) {
  SourcesAfter restore;
  SetTranslator([](const Text&) { return std::string("found %3, expected %2 at %1"); });
  EXPECT_EQ(Format(kAddress, {"0x0010", "A5", "FF"}), "found FF, expected A5 at 0x0010");
}

TEST(Text, APercentSignWithoutItsArgumentStays) {
  // A percentage, and a number past the arguments given, are left as written.
  EXPECT_EQ(Format(kPercent, {"50"}), "完成 50%，余 %9");
  EXPECT_EQ(Format(kAddress, {}), "地址 %1 处应为 %2，实为 %3");
}

TEST(Text, ARenderingIsCreditedToItsEntry) {
  const std::string said = Format(kAddress, {"0x0020", "00", "01"});
  EXPECT_EQ(IdOf(said), "test.address");
  EXPECT_EQ(IdOf("not said by any entry"), "");
  // The same words from a later entry belong to that entry.
  constexpr Text kSame = CORVANE_TEXT("test", "地址 0x0020 处应为 00，实为 01", "same");
  Tr(kSame);
  EXPECT_EQ(IdOf(said), "test.same");
}

}  // namespace
}  // namespace corvane::text
