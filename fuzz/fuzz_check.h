#pragma once

#include <cstdio>
#include <cstdlib>

namespace corvane::fuzz {

// A broken invariant: says which and aborts, so that libFuzzer keeps the input as a crash.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace corvane::fuzz
