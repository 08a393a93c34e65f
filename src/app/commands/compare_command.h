#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/compare.h"

namespace corvane::app {

class Session;

// The log lists this many differences; --diff writes every one.
inline constexpr std::size_t kListedDifferences = 1000;

// 比较: reads the whole chip and compares it with the buffer without stopping at the first
// difference. The operation line says how many bytes differ and where; the log lists them with
// what the pattern means; `diffFile` (batch mode's --diff), when given, receives all of them as
// CSV. The buffer keeps what it held. True only when the chip and the buffer are identical.
bool CompareCommand(Session& session, const std::optional<std::string>& diffFile = std::nullopt);

// What the pattern most likely means, one line.
std::string PatternText(const data::CompareReport& report, bool programmedOntoProvenBlank = false);

}  // namespace corvane::app
