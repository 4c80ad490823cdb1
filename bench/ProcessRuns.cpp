/*
 * Runs one command as a child process under a time and a memory limit and measures it. The child
 * limits and redirects itself before it becomes the command, while the caller takes turns asking
 * for its status and sleeping until SIGCHLD or the deadline. The usage collected along with the
 * status gives the peak memory, and the rest of the result is filled in after that.
 */
#include "ProcessRuns.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace bp::bench {

Run runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir, const std::string& out, int expected,
               const Limits& limits, const std::string& err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const rlimit space{limits.addressSpace, limits.addressSpace};

  // SIGCHLD is blocked before the fork, so that a child ending between wait4 and sigtimedwait
  // leaves the signal pending and the sleep returns at once.
  sigset_t childSignal, previous;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, &previous);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (limits.addressSpace && setrlimit(RLIMIT_AS, &space) != 0) _exit(126);
    // The files are opened before chdir, so relative output paths count from the caller's
    // directory, while a relative argv[0] counts from `dir`.
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  Run r;
  int status = 0;
  rusage usage{};
  while (true) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("wait4 failed");
    const double left = limits.seconds - elapsed();
    if (left <= 0) {
      kill(pid, SIGKILL);
      while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
      }
      r.timedOut = true;
      break;
    }
    timespec wait{std::time_t(left), long((left - std::floor(left)) * 1e9)};
    sigtimedwait(&childSignal, nullptr, &wait);
  }
  r.seconds = elapsed();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.ok = !r.timedOut && r.status == expected;
  r.peakMb = double(usage.ru_maxrss) * 1024.0 / 1e6;
  return r;
}

}  // namespace bp::bench
