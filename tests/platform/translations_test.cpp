#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace corvane::text {
namespace {

std::set<std::string> ArgumentsOf(const std::string& text) {
  std::set<std::string> arguments;
  const std::regex argument("%[1-9]");
  for (std::sregex_iterator a(text.begin(), text.end(), argument), end; a != end; ++a) {
    arguments.insert(a->str());
  }
  return arguments;
}

// A translation that drops or invents a %N loses a number the user needs, or shows "%3".
TEST(Translations, EachTakesTheArgumentsOfItsSource) {
  std::ifstream in(CORVANE_SOURCE_DIR "/translations/corvane_en.ts");
  std::stringstream file;
  file << in.rdbuf();
  const std::string ts = file.str();
  const auto inside = [&ts](std::size_t from, std::size_t to, const std::string& tag) {
    const std::size_t open = ts.find("<" + tag + ">", from);
    if (open == std::string::npos || open >= to) return std::string();
    const std::size_t start = open + tag.size() + 2;
    return ts.substr(start, ts.find("</" + tag + ">", start) - start);
  };
  int checked = 0;
  for (std::size_t m = ts.find("<message>"); m != std::string::npos;
       m = ts.find("<message>", m + 1), ++checked) {
    const std::size_t end = ts.find("</message>", m);
    const std::string translation = inside(m, end, "translation");
    EXPECT_EQ(ArgumentsOf(translation), ArgumentsOf(inside(m, end, "source")))
        << inside(m, end, "comment") << ": " << translation;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace corvane::text
