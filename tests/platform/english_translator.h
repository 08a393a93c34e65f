#pragma once

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "text/text.h"

namespace corvane::translations {

// The English of translations/corvane_en.ts as a translator, so that a core test sees what an
// English user sees, without Qt. An entry the file does not translate keeps its source.
inline text::Translator EnglishTranslator() {
  std::ifstream in(CORVANE_SOURCE_DIR "/translations/corvane_en.ts");
  std::stringstream file;
  file << in.rdbuf();
  const std::string ts = file.str();
  const auto decode = [](std::string value) {
    const std::pair<const char*, const char*> escapes[] = {{"<byte value=\"xd\"/>", "\r"},
                                                           {"&lt;", "<"},
                                                           {"&gt;", ">"},
                                                           {"&quot;", "\""},
                                                           {"&apos;", "'"},
                                                           {"&amp;", "&"}};
    for (const auto& [from, to] : escapes) {
      for (std::size_t at = value.find(from); at != std::string::npos;
           at = value.find(from, at + std::string(to).size())) {
        value.replace(at, std::string(from).size(), to);
      }
    }
    return value;
  };
  // Between `open` and `close` from `at` on, moving `at` past it; empty when there is none.
  const auto between = [&ts](std::size_t& at, std::size_t limit, const std::string& open,
                             const std::string& close) {
    const std::size_t from = ts.find(open, at);
    if (from == std::string::npos || from >= limit) return std::string();
    const std::size_t to = ts.find(close, from + open.size());
    at = to + close.size();
    return ts.substr(from + open.size(), to - from - open.size());
  };
  auto english = std::make_shared<std::map<std::string, std::string>>();
  for (std::size_t context = ts.find("<context>"); context != std::string::npos;) {
    const std::size_t next = std::min(ts.find("<context>", context + 1), ts.size());
    std::size_t at = context;
    const std::string name = between(at, next, "<name>", "</name>");
    for (std::size_t m = ts.find("<message>", at); m < next; m = ts.find("<message>", m + 1)) {
      std::size_t in = m;
      const std::size_t end = ts.find("</message>", m);
      const std::string id = between(in, end, "<comment>", "</comment>");
      const std::string translated = between(in, end, "<translation>", "</translation>");
      if (!id.empty()) (*english)[name + "." + id] = decode(translated);
    }
    context = next < ts.size() ? next : std::string::npos;
  }
  return [english](const text::Text& entry) {
    const auto found = english->find(std::string(entry.context) + "." + entry.id);
    return found != english->end() ? found->second : std::string(entry.source);
  };
}

// Installs the English for the scope of a test; the sources come back after it.
struct EnglishForThisTest {
  EnglishForThisTest() { text::SetTranslator(EnglishTranslator()); }
  ~EnglishForThisTest() { text::SetTranslator({}); }
  EnglishForThisTest(const EnglishForThisTest&) = delete;
  EnglishForThisTest& operator=(const EnglishForThisTest&) = delete;
};

}  // namespace corvane::translations
