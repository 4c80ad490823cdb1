#pragma once
// What the signals that can end a run do to the temporary page.

#include <signal.h>

namespace bp {

/// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file registered with removeOnSignal
/// before they end the process as they would have (a signal ignored at start stays ignored), and
/// ignores SIGXFSZ, so that a write beyond the file-size limit fails instead of killing the run.
void installSignalHandling();

/// While it lives, SIGINT, SIGTERM and SIGHUP wait: a file can be created, renamed or removed and
/// registered with removeOnSignal as one step.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

/// Registers the file that the signals remove, or none for nullptr. The text must stay as it is
/// until it is replaced; call it while the signals are held.
void removeOnSignal(const char* path);

}  // namespace bp
