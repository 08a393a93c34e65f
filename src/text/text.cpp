/*
 * Renders catalogue entries through one installed Translator and keeps, for each thread, a ring of
 * its last 32 renderings, so that a shown string can be traced back to its entry (IdOf) or
 * rendered again in another language (SaidOf, SayAgain). Tr and Format both pass through Remember,
 * which records the result before returning it.
 */
#include "text/text.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "text/said.h"

namespace corvane::text {
namespace {

Translator& Installed() {
  // One translator for the whole process, made on first use; unlike the ring of renderings it is
  // not per thread.
  static Translator translator;
  return translator;
}

// The last renderings and the entries they came from: enough for the texts one step shows
// before its caller reports them.
struct Rendering {
  std::string text;
  // The literals' own storage: an entry may be a temporary.
  const char* context = nullptr;
  const char* id = nullptr;
  const char* source = nullptr;
  std::vector<std::string> arguments;
};
constexpr std::size_t kRemembered = 32;
// Once 32 renderings are held, each new one overwrites the oldest; `next` is the slot written
// next.
thread_local std::array<Rendering, kRemembered> recent;
thread_local std::size_t next = 0;

std::string Remember(const Text& entry, std::string rendered,
                     std::initializer_list<std::string_view> arguments = {}) {
  recent[next] = {rendered, entry.context, entry.id, entry.source,
                  std::vector<std::string>(arguments.begin(), arguments.end())};
  next = (next + 1) % kRemembered;
  return rendered;
}

std::string Translated(const Text& text) {
  const Translator& translator = Installed();
  return translator ? translator(text) : std::string(text.source);
}

}  // namespace

std::string Tr(const Text& text) {
  return Remember(text, Translated(text));
}

namespace {

// Replaces %1 to %9 with the matching argument: '%1 of %2' with {'3', '5'} gives '3 of 5'. A digit
// beyond the arguments, %0 or a lone '%' is copied as it is, and only one digit is read, so %12 is
// argument 1 followed by '2'.
std::string Substitute(const std::string& pattern, const std::vector<std::string_view>& arguments) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < arguments.size()) {
        out += arguments[index];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string Format(const Text& text, std::initializer_list<std::string_view> arguments) {
  return Remember(text, Substitute(Translated(text), std::vector<std::string_view>(arguments)),
                  arguments);
}

void SetTranslator(Translator translator) {
  Installed() = std::move(translator);
}

TranslatorScope::TranslatorScope(Translator translator) : before_(std::move(Installed())) {
  Installed() = std::move(translator);
}

TranslatorScope::~TranslatorScope() {
  Installed() = std::move(before_);
}

std::string IdOf(std::string_view rendered) {
  // Newest first, so a text said twice is credited to its latest entry.
  for (std::size_t back = 1; back <= kRemembered; ++back) {
    // With next = 0, back 1 reads slot 31, the newest, and back 32 reads slot 0, the oldest.
    const Rendering& r = recent[(next + kRemembered - back) % kRemembered];
    // A slot never written has a null id and is skipped.
    if (r.id != nullptr && r.text == rendered) {
      return std::string(r.context) + "." + r.id;
    }
  }
  return {};
}

std::optional<Said> SaidOf(std::string_view rendered) {
  for (std::size_t back = 1; back <= kRemembered; ++back) {
    const Rendering& r = recent[(next + kRemembered - back) % kRemembered];
    if (r.id != nullptr && r.text == rendered)
      return Said{{r.context, r.source, r.id}, r.arguments};
  }
  return std::nullopt;
}

std::string SayAgain(const Said& said) {
  if (said.entry.source == nullptr) return {};
  const std::vector<std::string_view> arguments(said.arguments.begin(), said.arguments.end());
  return Substitute(Translated(said.entry), arguments);
}

}  // namespace corvane::text
