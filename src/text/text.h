#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// Every text a user sees is one catalogue entry: its Simplified Chinese source, the context that
// groups it (the catalogue file it lives in) and an identifier that stays when the words change.
// The catalogues write each entry as CORVANE_TEXT("context", "source", "id"); lupdate reads that
// form as QT_TRANSLATE_NOOP3 (context, source, disambiguation), so the translations are ordinary
// Qt Linguist files while the core stays free of Qt.
namespace corvane::text {

struct Text {
  const char* context;
  const char* source;
  const char* id;
};

#define CORVANE_TEXT(context, source, id) \
  ::corvane::text::Text {                 \
    context, source, id                   \
  }

// The text in the interface's language. With no translator installed it is the source, byte for
// byte; the Qt shell installs one that asks QCoreApplication::translate.
std::string Tr(const Text& text);
// As Tr, with %1 ... %9 replaced by the arguments in order; any other '%' stays as it is.
std::string Format(const Text& text, std::initializer_list<std::string_view> arguments);

using Translator = std::function<std::string(const Text&)>;
// Installs the translator every later Tr and Format use; an empty one restores the sources.
void SetTranslator(Translator translator);

// Installs `translator` for as long as it lives, then the one before it again: words said in
// another language than the interface's (a record kept in one language for every station).
class TranslatorScope {
 public:
  explicit TranslatorScope(Translator translator);
  ~TranslatorScope();
  TranslatorScope(const TranslatorScope&) = delete;
  TranslatorScope& operator=(const TranslatorScope&) = delete;

 private:
  Translator before_;
};

// "context.id" of the catalogue entry whose rendering (by Tr or Format, on this thread, among
// the recent ones) is exactly `rendered`; empty when none is. What a text became on its way to
// the user is then reported with the entry that said it.
std::string IdOf(std::string_view rendered);

}  // namespace corvane::text
