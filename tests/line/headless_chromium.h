#pragma once

// Debian's chromium, headless, driven over its DevTools pipe: one page stays open while the test
// changes what it shows, and the test reads the page's own DOM as its scripts left it.
// (--dump-dom cannot do this: it dumps once, at the load event, before the page's requests and
// its event stream have said anything, and a live event stream never lets
// --virtual-time-budget end.)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../data/temp_dir.h"

extern char** environ;

namespace corvane::testing {

class HeadlessChromium {
 public:
  using Json = nlohmann::json;

  // Starts chromium; false when it could not be started.
  bool Start() {
    int toChrome[2];
    int fromChrome[2];
    if (::pipe2(toChrome, O_CLOEXEC) != 0 || ::pipe2(fromChrome, O_CLOEXEC) != 0) return false;
    // Chromium reads its commands on descriptor 3 and answers on 4.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChrome[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fromChrome[1], 4);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, null, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, null, STDERR_FILENO);
    // As root (the test machines) chromium's sandbox cannot start; its profile, crash reports and
    // caches go to a directory of the test's own, never the user's home.
    const std::string home = dir_.PathOf("home");
    std::vector<std::string> args{
        "/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
        "--disable-dev-shm-usage", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--disable-extensions", "--no-first-run", "--no-default-browser-check",
        // A page in the background still runs its timers at once.
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--user-data-dir=" + dir_.PathOf("profile"), "--remote-debugging-pipe", "about:blank"};
    std::vector<std::string> environment{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                         "XDG_CACHE_HOME=" + home + "/cache"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0) continue;
      environment.push_back(entry);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(null);
    ::close(toChrome[0]);
    ::close(fromChrome[1]);
    in_ = toChrome[1];
    out_ = fromChrome[0];
    if (spawned != 0) pid_ = -1;
    return spawned == 0;
  }

  ~HeadlessChromium() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Opens `url` in a new page that asks for `language` (Accept-Language) and waits until it has
  // loaded; false when chromium did not. Each page is then the one Evaluate and WaitFor ask.
  bool Open(const std::string& url, const std::string& language) {
    const Json target = Call("Target.createTarget", {{"url", "about:blank"}});
    if (!target.contains("targetId")) return false;
    const Json attached =
        Call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
    if (!attached.contains("sessionId")) return false;
    session_ = attached["sessionId"];
    const Json version = Call("Browser.getVersion", Json::object());
    Call("Emulation.setUserAgentOverride",
         {{"userAgent", version.value("userAgent", "")}, {"acceptLanguage", language}}, session_);
    if (!Call("Page.navigate", {{"url", url}}, session_).contains("frameId")) return false;
    return WaitFor("location.href === " + Json(url).dump() +
                   " && document.readyState === 'complete'");
  }

  // The value of `expression` in the page, awaited when it is a promise; null when it threw or
  // chromium did not answer.
  Json Evaluate(const std::string& expression) {
    const Json result = Call(
        "Runtime.evaluate",
        {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}, session_);
    if (!result.contains("result") || result.contains("exceptionDetails")) return nullptr;
    return result["result"].value("value", Json(nullptr));
  }

  // Evaluates `condition` in the page every 20 ms until it holds, up to `limitMs` (a bound only
  // against a hang); whether it came to hold. A page still loading (its context replaced under
  // the evaluation) is asked again.
  bool WaitFor(const std::string& condition, int limitMs = 30000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    do {
      const Json held = Evaluate(
          "new Promise((done) => { const until = performance.now() + 2000; const look = () => { "
          "let ok = false; try { ok = !!(" +
          condition +
          "); } catch (e) {} if (ok) done(true); else if (performance.now() > until) "
          "done(false); else setTimeout(look, 20); }; look(); })");
      if (held == true) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

 private:
  // Sends one command and reads until its answer; its result, or null.
  Json Call(const std::string& method, const Json& params, const std::string& session = {}) {
    Json message{{"id", ++lastId_}, {"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    std::string text = message.dump();
    text.push_back('\0');
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = ::write(in_, text.data() + sent, text.size() - sent);
      if (n <= 0) return nullptr;
      sent += static_cast<std::size_t>(n);
    }
    // A bound against a chromium that hangs, far beyond any answer's time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until) {
      for (std::size_t end; (end = buffer_.find('\0')) != std::string::npos;) {
        const Json answer = Json::parse(buffer_.substr(0, end), nullptr, false);
        buffer_.erase(0, end + 1);
        if (answer.is_object() && answer.value("id", -1) == lastId_) {
          return answer.value("result", Json(nullptr));
        }
      }
      pollfd watch{out_, POLLIN, 0};
      if (::poll(&watch, 1, 1000) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return nullptr;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return nullptr;
  }

  TempDir dir_;
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int lastId_ = 0;
  std::string buffer_;
  std::string session_;
};

}  // namespace corvane::testing
