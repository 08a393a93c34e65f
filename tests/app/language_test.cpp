/*
 * Tests how the interface language is picked: an explicit option first, then the saved choice,
 * then the locale read from the environment, with Chinese for Chinese, C and POSIX locales and
 * English for the rest. The saved choice is stored by name in the program's own settings section
 * and read back through SavedLanguage.
 */
#include "app/session/language.h"

#include <gtest/gtest.h>

#include <map>

#include "app/session/own_settings.h"
#include "platform/fakes/memory_settings.h"

namespace corvane::app {
namespace {

TEST(LanguageOfLocale, ChineseAndCKeepChineseEveryOtherLocaleGetsEnglish) {
  // Only zh as the whole language part counts: zh_CN, zh_TW and zh do, zhx_XX does not. An empty
  // locale is treated like C.
  const std::pair<const char*, Language> cases[] = {
      {"zh_CN.UTF-8", Language::Chinese},
      {"zh_TW.UTF-8", Language::Chinese},
      {"zh", Language::Chinese},
      {"C", Language::Chinese},
      {"C.UTF-8", Language::Chinese},
      {"POSIX", Language::Chinese},
      {"", Language::Chinese},
      {"en_US.UTF-8", Language::English},
      {"en_GB", Language::English},
      {"de_DE.UTF-8@euro", Language::English},
      {"ja_JP.UTF-8", Language::English},
      {"zhx_XX", Language::English},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(LanguageOfLocale(locale), language) << locale;
  }
}

TEST(ChooseLanguage, TheOptionThenTheSavedChoiceThenTheLocale) {
  using S = std::optional<std::string>;
  // Each argument is used only when all earlier ones are absent or unknown.
  EXPECT_EQ(ChooseLanguage(S("en"), S("zh_CN"), "zh_CN.UTF-8"), Language::English);
  EXPECT_EQ(ChooseLanguage(S("zh_CN"), S("en"), "en_US.UTF-8"), Language::Chinese);
  EXPECT_EQ(ChooseLanguage(std::nullopt, S("en"), "C.UTF-8"), Language::English);
  EXPECT_EQ(ChooseLanguage(std::nullopt, S("zh_CN"), "en_US.UTF-8"), Language::Chinese);
  EXPECT_EQ(ChooseLanguage(std::nullopt, std::nullopt, "en_US.UTF-8"), Language::English);
  // A saved value this version does not know is no choice.
  EXPECT_EQ(ChooseLanguage(std::nullopt, S("fr"), "C"), Language::Chinese);
}

TEST(MessagesLocale, LcAllThenLcMessagesThenLang) {
  std::map<std::string, std::string> environment = {
      {"LC_ALL", ""}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}};
  // The lookup reads the map, returning nullopt for a name it lacks.
  const auto lookup = [&environment](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(MessagesLocale(lookup), "en_US.UTF-8") << "an empty LC_ALL is unset";
  environment["LC_ALL"] = "C";
  EXPECT_EQ(MessagesLocale(lookup), "C");
  environment.clear();
  // With none of the three set the locale is empty, which LanguageOfLocale takes as Chinese.
  EXPECT_EQ(MessagesLocale(lookup), "");
}

TEST(SavedLanguage, LivesInOurOwnSection) {
  platform::fakes::MemorySettings settings;
  // Nothing is stored yet for program P, so there is no saved choice.
  EXPECT_EQ(SavedLanguage(settings, "P"), std::nullopt);
  SaveLanguage(settings, "P", Language::English);
  EXPECT_EQ(settings.Get("P", kOwnSettingsSection, "Language"), "en");
  EXPECT_EQ(SavedLanguage(settings, "P"), "en");
  for (Language language : {Language::Chinese, Language::English}) {
    // Name and parse round-trip for both languages, so a saved name reads back as the same
    // language.
    EXPECT_EQ(LanguageNamed(LanguageName(language)), language);
  }
}

}  // namespace
}  // namespace corvane::app
