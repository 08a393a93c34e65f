#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/session/own_settings.h"

namespace corvane::app {

class Session;

inline constexpr std::size_t kRecentFileCount = 6;

// The folder of the last file loaded or saved; empty before the first.
std::string LastFolder(const Session& session);
// The files loaded or saved last, newest first, at most kRecentFileCount.
std::vector<std::string> RecentFiles(const Session& session);
// Puts `path` first among the recent files and makes its folder the last folder.
void RememberFile(Session& session, const std::string& path);
// Takes `path` off the recent files (a file that is gone).
void ForgetRecentFile(Session& session, const std::string& path);

}  // namespace corvane::app
