/*
 * Forks and execs a program, times it with a steady clock and takes its exit status and peak
 * memory from wait4. Measuring through the helper uses the same routine twice: the report runs its
 * own binary with output going to a scratch file, and that process runs the program and prints one
 * line of figures, which the report reads back.
 */
#include "Processes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace bp::bench {

namespace {

/// Points the descriptor `target` at the file `path`, created or emptied; false when that fails.
bool redirect(int target, const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, target) < 0) return false;
  close(fd);
  return true;
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                     const std::string& stderrPath) {
  if (argv.empty()) throw std::invalid_argument("runChild: no program");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // execv needs a closing null pointer; the other entries point into the strings of argv, which
  // outlive the call.
  args.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // _exit skips flushing stdio buffers copied from the parent, which would write its pending
    // output twice.
    if (!redirect(STDOUT_FILENO, stdoutPath)) _exit(126);
    if (stderrPath != "-" && !redirect(STDERR_FILENO, stderrPath)) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  ChildResult r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakRssKb = usage.ru_maxrss;
  return r;
}

ChildResult runChildFromHelper(const std::string& self, const std::vector<std::string>& argv,
                               const std::string& stdoutPath, const std::string& scratch,
                               const std::string& stderrPath) {
  std::vector<std::string> helper{self, "--child", stdoutPath, stderrPath};
  helper.insert(helper.end(), argv.begin(), argv.end());
  const ChildResult h = runChild(helper, scratch);
  ChildResult r;
  std::ifstream in(scratch);
  // Fields are read in the order childHelperMain prints them; h tells how the helper ended, r how
  // the program did.
  if (h.exitStatus != 0 || !(in >> r.exitStatus >> r.peakRssKb >> r.seconds))
    throw std::runtime_error("the measuring helper failed for " + argv.front());
  return r;
}

int childHelperMain(const std::vector<std::string>& args) {
  // Two paths and a program, so runChild gets a non-empty argv.
  if (args.size() < 3) return 2;
  const ChildResult r = runChild(std::vector<std::string>(args.begin() + 2, args.end()), args[0], args[1]);
  std::printf("%d %ld %.6f\n", r.exitStatus, r.peakRssKb, r.seconds);
  return 0;
}

}  // namespace bp::bench
