#include "Main/Signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace bp {

namespace {

/// The signals after which no temporary page may stay behind.
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A handler can reach nothing but what lives at namespace scope: the one piece of state the
// program keeps there, set only while the signals are held.
std::atomic<const char*> registeredPath{nullptr};

/// The set of the ending signals.
sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : endingSignals) sigaddset(&set, s);
  return set;
}

/// Removes the registered file, then lets the signal take its default course. Only
/// async-signal-safe calls: unlink and raise.
extern "C" void removeAndRaise(int signal) {
  const int saved = errno;
  if (const char* path = registeredPath.load()) ::unlink(path);
  // The handler was reset to the default on entry and the signal is blocked until it returns, so
  // the raised signal ends the process right after.
  ::raise(signal);
  errno = saved;
}

}  // namespace

void installSignalHandling() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = removeAndRaise;
  action.sa_mask = endingSet();
  action.sa_flags = SA_RESETHAND;
  for (int s : endingSignals) {
    struct sigaction previous;
    if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  const sigset_t set = endingSet();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void removeOnSignal(const char* path) { registeredPath.store(path); }

}  // namespace bp
