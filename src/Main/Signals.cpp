#include "Main/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace bp {

namespace {

/// The signals below the real-time ones whose default action ends the process, SIGXFSZ left out;
/// SIGKILL and SIGSTOP cannot be caught.
constexpr std::array fixedEndingSignals = {SIGHUP,    SIGINT,    SIGQUIT,   SIGILL,    SIGTRAP,   SIGABRT,   SIGBUS,
                                           SIGFPE,    SIGUSR1,   SIGSEGV,   SIGUSR2,   SIGPIPE,   SIGALRM,   SIGTERM,
                                           SIGSTKFLT, SIGXCPU,   SIGVTALRM, SIGPROF,   SIGIO,     SIGPWR,    SIGSYS};

/// The set of the ending signals: those above and the real-time ones. Built on the first call and
/// never changed after, so that holding and releasing the signals allocates nothing.
const sigset_t& endingSet() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int signal : fixedEndingSignals) sigaddset(&s, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&s, signal);
    return s;
  }();
  return set;
}

/// The file a signal removes. A handler can reach nothing but what lives at namespace scope: the
/// one piece of state the program keeps there, set only while the signals are held.
struct RegisteredFile {
  std::atomic<int> directory{AT_FDCWD};
  std::atomic<const char*> name{nullptr};
};
RegisteredFile registered;

/// Removes the registered file, then lets the signal take its default course. Only
/// async-signal-safe calls: unlinkat and raise.
extern "C" void removeAndRaise(int signal) {
  const int saved = errno;
  if (const char* name = registered.name.load()) ::unlinkat(registered.directory.load(), name, 0);
  // The handler was reset to the default on entry and the signal is blocked until it returns, so
  // the raised signal ends the process right after (a fault, met again, ends it at once).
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
  for (int s = 1; s < NSIG; ++s) {
    if (sigismember(&action.sa_mask, s) != 1) continue;
    struct sigaction previous;
    if (::sigaction(s, nullptr, &previous) != 0) continue;
    // Ignored at start, or handled already: left as it is.
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
    ::sigaction(s, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() noexcept { ::sigprocmask(SIG_BLOCK, &endingSet(), &previous_); }

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void removeOnSignal(int directory, const char* name) {
  registered.name.store(nullptr);
  registered.directory.store(directory);
  registered.name.store(name);
}

}  // namespace bp
