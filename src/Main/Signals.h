#pragma once
// What the signals that can end a run do to the temporary page.

#include <signal.h>

namespace bp {

/// Makes every signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
/// SIGPIPE, SIGALRM, SIGUSR1, SIGXCPU, the real-time signals, ...) remove the temporary file
/// registered with removeOnSignal before it ends the process as it would have. A signal that is
/// ignored at start stays ignored, and one that has a handler already (a sanitizer's) keeps it.
/// SIGXFSZ is ignored, so that a write beyond the file-size limit fails instead of killing the run.
void installSignalHandling();

/// While it lives, the signals that remove the temporary file wait: a file can be created, renamed
/// or removed and registered with removeOnSignal as one step.
class SignalsHeld {
 public:
  SignalsHeld() noexcept;
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

/// Registers the file that the signals remove, by its name `name` in the directory open on
/// `directory` (AT_FDCWD for the working directory), or none for nullptr. The name must stay as it
/// is until it is replaced; call it while the signals are held.
void removeOnSignal(int directory, const char* name);

}  // namespace bp
