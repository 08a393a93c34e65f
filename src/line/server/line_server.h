#pragma once

#include <string>
#include <vector>

namespace corvane::line {

// `corvane_line --gang LIST --job FILE [--simulate] [--listen ADDR:PORT] [--token-file PATH]
// [--language zh_CN|en]`: the line's stations under one supervisor, its HTTP API, metrics and
// dashboard. Returns the exit status. Needs the application object.
int RunLineServer(const std::vector<std::string>& args);

}  // namespace corvane::line
