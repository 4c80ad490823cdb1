#include "Main/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "model/Failure.h"

namespace bp {

void reserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is `fd` itself, since the ones below it are open.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened < 0) throw Failure("cannot open /dev/null in place of closed descriptor " + std::to_string(fd));
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

CheckedStandardOutput::CheckedStandardOutput() : buffer_(STDOUT_FILENO, "standard output") {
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
