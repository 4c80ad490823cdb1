#include "Main/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "base/Failure.h"

namespace bp {

void reserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is `fd` itself, since the ones below it are open.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened < 0)
      throw fileFailure("open", "stand-in for closed descriptor " + std::to_string(fd), "/dev/null", systemReason(errno));
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

namespace {

/// The failure of a write to standard output: it names the file standard output is, as the
/// system shows it, or says that there was none.
DescriptorBuffer::FailureOf standardOutputFailure() {
  char target[4096];
  const ssize_t n = ::readlink("/proc/self/fd/1", target, sizeof target);
  if (n < 0 && ::fcntl(STDOUT_FILENO, F_GETFD) == -1)
    return [](int) { return Failure("cannot write standard output: it was closed when the run started"); };
  const std::string file = n > 0 && n < static_cast<ssize_t>(sizeof target) ? std::string(target, n) : "/dev/stdout";
  return [file](int err) { return fileFailure("write", "standard output", file, systemReason(err)); };
}

}  // namespace

CheckedStandardOutput::CheckedStandardOutput() : buffer_(STDOUT_FILENO, standardOutputFailure()) {
  std::cout.flush();
  previous_ = std::cout.rdbuf(&buffer_);
  std::cout.exceptions(std::ios::badbit);
  // Standard error would flush standard output before each message, and so fail again.
  previousTie_ = std::cerr.tie(nullptr);
}

CheckedStandardOutput::~CheckedStandardOutput() {
  flushBeforeFailure();
  std::cout.exceptions(std::ios::goodbit);
  std::cout.clear();
  std::cout.rdbuf(previous_);
  std::cerr.tie(previousTie_);
}

void CheckedStandardOutput::flushBeforeFailure() {
  if (std::cout.bad()) return;  // a write has failed already: nothing more goes out
  try {
    std::cout.flush();
  } catch (const std::exception&) {
  }
}

}  // namespace bp
