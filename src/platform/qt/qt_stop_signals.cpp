#include "platform/qt/qt_stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace corvane::platform::qt {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler may touch: lock-free atomics and a pipe's write end.
std::atomic<StopRequest*> watched{nullptr};
volatile std::sig_atomic_t caught = 0;
std::atomic<int> wakeFd{-1};
// CatchFromNow was called: what was caught since belongs to the next instance.
std::atomic<bool> caughtEarly{false};

static_assert(std::atomic<StopRequest*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int number) {
  const int savedErrno = errno;
  // The first signal decides the exit status: a Ctrl+C after a SIGTERM only hurries it.
  if (caught == 0) caught = number;
  if (StopRequest* request = watched.load()) request->Request();
  if (const int fd = wakeFd.load(); fd >= 0) {
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &wake, 1);
  }
  errno = savedErrno;
}

void SetAction(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // A stop signal never interrupts the handler of another, so "first" is the first handled.
  sigemptyset(&action.sa_mask);
  for (int stop : kStopSignals) sigaddset(&action.sa_mask, stop);
  action.sa_flags = SA_RESTART;
  ::sigaction(number, &action, nullptr);
}

}  // namespace

void StopSignals::CatchFromNow() {
  caught = 0;
  caughtEarly.store(true);
  for (int number : kStopSignals) SetAction(number, OnStopSignal);
}

StopSignals::StopSignals() {
  if (!caughtEarly.exchange(false)) caught = 0;
  if (::pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeFd.store(wakePipe_[1]);
    notifier_ = std::make_unique<QSocketNotifier>(wakePipe_[0], QSocketNotifier::Read);
    // The waits look at the request themselves; the notifier wakes the loop and tells the
    // owner, outside the handler, where it may do more than set a flag.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
      char drained[64];
      while (::read(wakePipe_[0], drained, sizeof drained) > 0) {
      }
      if (onSignal_) onSignal_();
    });
  }
  for (int number : kStopSignals) SetAction(number, OnStopSignal);
  SetAction(SIGPIPE, SIG_IGN);
  // One that came before the loop could be woken still tells the owner.
  if (caught != 0 && wakePipe_[1] >= 0) {
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &wake, 1);
  }
}

StopSignals::~StopSignals() {
  // SIGPIPE stays ignored: the output still flushed at exit must not kill a finished run.
  for (int number : kStopSignals) SetAction(number, SIG_DFL);
  watched.store(nullptr);
  wakeFd.store(-1);
  notifier_.reset();
  for (int& fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void StopSignals::Watch(StopRequest* request) {
  watched.store(request);
  if (request != nullptr && caught != 0) request->Request();
}

int StopSignals::Caught() const {
  return caught;
}

}  // namespace corvane::platform::qt
