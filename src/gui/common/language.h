#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session/language.h"
#include "platform/settings_store.h"
#include "text/text.h"

class QAction;

namespace corvane::gui {

// The word after the last --language on a command line, read before the line is parsed so that
// its help and errors already speak the language; the option table checks the word itself.
std::optional<std::string> LanguageOption(const std::vector<std::string>& args);

// The language of this run chosen (--language, the saved choice, the locale) and installed.
// Needs the application object.
app::Language StartLanguage(const std::optional<std::string>& option,
                            const platform::SettingsStore& settings, const std::string& program);

// Installs `language` now: our translation, Qt's own words (its dialogs and buttons) and the
// catalogue's translator; everything that follows the language is told once it is complete.
void SetLanguage(app::Language language);
app::Language CurrentLanguage();
// The catalogue's words in `language`, whatever the interface speaks now (for text::Tr under a
// text::TranslatorScope); empty for Chinese, whose words are the sources.
text::Translator TranslatorOf(app::Language language);

// Runs `apply` now and again each time the language changes, for as long as `owner` lives.
void FollowLanguage(QObject* owner, std::function<void()> apply);

// A caption that follows the language.
template <typename Control>
void SetTextFollowing(Control* control, const text::Text& entry) {
  FollowLanguage(control,
                 [control, entry] { control->setText(QString::fromStdString(text::Tr(entry))); });
}
void SetTitleFollowing(QWidget* window, const text::Text& entry);

}  // namespace corvane::gui
