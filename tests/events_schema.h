#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// Every line a --json run wrote, checked against the schema the package installs, by Debian's
// python3-jsonschema through tools/check_events.py: what the schema refuses is named line by line.
// One checker serves the whole test program, so that a run costs no interpreter's start.
namespace corvane::events_schema {

class Checker {
 public:
  Checker() {
    int toChecker[2];
    int fromChecker[2];
    if (::pipe2(toChecker, O_CLOEXEC) != 0) return;
    if (::pipe2(fromChecker, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChecker[0], STDIN_FILENO);
      ::dup2(fromChecker[1], STDOUT_FILENO);
      const std::string script = std::string(CORVANE_SOURCE_DIR) + "/tools/check_events.py";
      const std::string schema =
          std::string(CORVANE_SOURCE_DIR) + "/docs/corvane-events.schema.json";
      ::execl("/usr/bin/python3", "python3", script.c_str(), "--schema", schema.c_str(), "--serve",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChecker[0]);
    ::close(fromChecker[1]);
    in_ = ::fdopen(toChecker[1], "w");
    out_ = ::fdopen(fromChecker[0], "r");
  }
  ~Checker() {
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // The refusals of one run's lines; nullopt when the checker could not be asked.
  std::optional<std::string> Check(const std::string& lines) {
    if (in_ == nullptr || out_ == nullptr) return std::nullopt;
    std::string run;
    for (std::size_t start = 0; start < lines.size();) {
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      if (end > start) run.append(lines, start, end - start).push_back('\n');
      start = end + 1;
    }
    run.push_back('\n');
    if (std::fwrite(run.data(), 1, run.size(), in_) != run.size() || std::fflush(in_) != 0) {
      return std::nullopt;
    }
    std::string said;
    char line[65536];
    while (std::fgets(line, sizeof line, out_) != nullptr) {
      if (std::string_view(line) == ".\n") return said;
      said += line;
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

inline ::testing::AssertionResult MatchesSchema(const std::string& lines) {
  static const bool ignored = [] { return ::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
  (void)ignored;
  static Checker checker;
  const std::optional<std::string> refused = checker.Check(lines);
  if (!refused) return ::testing::AssertionFailure() << "the events schema checker did not answer";
  if (refused->empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the events schema refuses:\n" << *refused;
}

}  // namespace corvane::events_schema
