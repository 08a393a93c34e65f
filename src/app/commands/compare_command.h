#pragma once

#include <cstddef>
#include <string>

#include "data/compare.h"

namespace corvane::app {

class Session;

// The log lists this many differences; --diff writes every one.
inline constexpr std::size_t kListedDifferences = 1000;

// 比较: reads the whole chip and compares it with the buffer without stopping at the first
// difference. The operation line says how many bytes differ and where; the log lists them with
// what the pattern means; session.compareDiffFile, when set, receives all of them as CSV. The
// buffer keeps what it held. True only when the chip and the buffer are identical.
bool CompareCommand(Session& session);

// What the pattern most likely means, one line.
std::string PatternText(const data::CompareReport& report, bool programmedOntoProvenBlank = false);

}  // namespace corvane::app
