#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

struct Entry {
  std::string id;
  std::string source;
  std::string translation;
};

std::vector<Entry> EnglishEntries() {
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
  std::vector<Entry> entries;
  for (std::size_t m = ts.find("<message>"); m != std::string::npos;
       m = ts.find("<message>", m + 1)) {
    const std::size_t end = ts.find("</message>", m);
    entries.push_back(
        {inside(m, end, "comment"), inside(m, end, "source"), inside(m, end, "translation")});
  }
  return entries;
}

// Faults of a kind an English reader trips on, over the whole catalogue: the Chinese six-dot
// ellipsis, pidgin ("Addr is"), Chinese left in, titles that read as commands ("Check",
// "Attention"), and a count that reads "1 bytes" or hides behind "(s)".
TEST(Translations, ReadAsEnglish) {
  const std::regex faults[] = {
      std::regex("\\.\\.\\.\\."),
      std::regex("Addr is"),
      std::regex("[\xE3-\xE9][\x80-\xBF][\x80-\xBF]"),  // U+3000 to U+9FFF
      std::regex("\\w\\(s\\)"),
      std::regex("^(Check|Attention)$"),
      std::regex("(^|[^%\\w])1 (bytes|chips|outcomes|rows|records|lines|differences|steps|errors)\\b"),
  };
  // A count the sentence puts before its noun is never 1 here: a device's or a buffer's size, a
  // file larger than the room it was refused for, lines counted only when more than one.
  const std::set<std::string> neverOne = {"file_bin_empty",  "file_bin_too_large",
                                          "buffer_checksum", "file_bin_too_large_at_offset",
                                          "image_too_large", "file_skipped_lines"};
  const std::regex count(
      "%[1-9] (more )?(bytes|chips|outcomes|rows|records|lines|differences|steps|errors)\\b");
  const std::vector<Entry> entries = EnglishEntries();
  ASSERT_GT(entries.size(), 100u);
  for (const Entry& entry : entries) {
    for (const std::regex& fault : faults) {
      EXPECT_FALSE(std::regex_search(entry.translation, fault))
          << entry.id << ": " << entry.translation;
    }
    if (!neverOne.contains(entry.id)) {
      EXPECT_FALSE(std::regex_search(entry.translation, count))
          << entry.id << ": a count that may be 1 before a plural: " << entry.translation;
    }
  }
}

}  // namespace
}  // namespace corvane::text
