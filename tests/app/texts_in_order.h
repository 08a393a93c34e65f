#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::testing_support {

// Success when `wanted` appears in `texts` in that order, other texts between them allowed:
// a history checked this way keeps its meaning when a command learns to say one line more.
inline ::testing::AssertionResult TextsInOrder(const std::vector<std::string>& texts,
                                               const std::vector<std::string>& wanted) {
  std::size_t at = 0;
  for (const std::string& text : wanted) {
    while (at < texts.size() && texts[at] != text) ++at;
    if (at == texts.size()) {
      ::testing::AssertionResult failure = ::testing::AssertionFailure();
      failure << "\"" << text << "\" does not follow the texts before it in:";
      for (const std::string& line : texts) failure << "\n  " << line;
      return failure;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace corvane::testing_support
