/*
 * Maps between the two interface languages, their stored names and locale strings. For a run, the
 * language is picked by priority: a valid --language value, then a valid saved name, then the
 * messages locale. The choice is kept in the own settings section under the program's name.
 */
#include "app/session/language.h"

#include "app/session/own_settings.h"

namespace corvane::app {

std::optional<Language> LanguageNamed(std::string_view name) {
  if (name == "zh_CN") return Language::Chinese;
  if (name == "en") return Language::English;
  return std::nullopt;
}

const char* LanguageName(Language language) {
  // Every value other than English yields zh_CN, as the enum has only the two members.
  return language == Language::English ? "en" : "zh_CN";
}

Language LanguageOfLocale(std::string_view locale) {
  // Cuts off codeset and modifier: "en_US.UTF-8" becomes "en_US"; with neither character,
  // find_first_of gives npos and the whole string stays.
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX" || name == "zh" || name.starts_with("zh_")) {
    return Language::Chinese;
  }
  return Language::English;
}

std::string MessagesLocale(const platform::EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable that is set but empty is passed over, like an unset one.
    if (auto value = environment(name); value && !value->empty()) return *value;
  }
  return {};
}

Language ChooseLanguage(const std::optional<std::string>& option,
                        const std::optional<std::string>& saved, std::string_view locale) {
  if (option) {
    // An unrecognised name falls through to the next source instead of failing.
    if (const auto chosen = LanguageNamed(*option)) return *chosen;
  }
  if (saved) {
    if (const auto chosen = LanguageNamed(*saved)) return *chosen;
  }
  return LanguageOfLocale(locale);
}

std::optional<std::string> SavedLanguage(const platform::SettingsStore& settings,
                                         const std::string& program) {
  return settings.Get(program, kOwnSettingsSection, kLanguageKey);
}

void SaveLanguage(platform::SettingsStore& settings, const std::string& program,
                  Language language) {
  settings.Set(program, kOwnSettingsSection, kLanguageKey, LanguageName(language));
}

}  // namespace corvane::app
