#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/port_map.h"
#include "platform/settings_store.h"

namespace corvane::app {

// The interface's languages: the catalogue's Simplified Chinese sources and their English.
enum class Language { Chinese, English };

// Where the window's choice is kept, in our own settings section.
inline constexpr const char* kLanguageKey = "Language";

// "zh_CN" and "en", as --language takes them and the settings keep them.
std::optional<Language> LanguageNamed(std::string_view name);
const char* LanguageName(Language language);

// The language a locale name such as "en_US.UTF-8" asks for: Chinese locales and the C/POSIX
// locale keep the Chinese texts existing scripts read, every other locale gets English.
Language LanguageOfLocale(std::string_view locale);

// The locale that decides the language of messages: LC_ALL, else LC_MESSAGES, else LANG.
std::string MessagesLocale(const platform::EnvironmentLookup& environment);

// For one run: --language, else the saved choice, else the locale (LC_ALL, LC_MESSAGES, LANG).
Language ChooseLanguage(const std::optional<std::string>& option,
                        const std::optional<std::string>& saved, std::string_view locale);

std::optional<std::string> SavedLanguage(const platform::SettingsStore& settings,
                                         const std::string& program);
void SaveLanguage(platform::SettingsStore& settings, const std::string& program, Language language);

}  // namespace corvane::app
