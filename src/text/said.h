#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace corvane::text {

// What a rendering said: its entry and the arguments it was formatted with.
struct Said {
  Text entry{nullptr, nullptr, nullptr};
  std::vector<std::string> arguments;
};
// The entry and arguments of the recent rendering that is exactly `rendered`, so that a text
// already shown can be said again once the language changed; nullopt when none is.
std::optional<Said> SaidOf(std::string_view rendered);
// `said` in the language of the moment.
std::string SayAgain(const Said& said);

}  // namespace corvane::text
