#pragma once

namespace corvane::app {

// Our own settings section: what the three programs share stays in theirs, untouched.
inline constexpr const char* kOwnSettingsSection = "Corvane";

}  // namespace corvane::app
