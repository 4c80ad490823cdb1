#include "document/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/Failure.h"

namespace bp::doc {

namespace {

/// What a file that is not a regular one is, for a message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

std::string sizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  return std::to_string(bytes) + " bytes";
}

InputFile::InputFile(const std::string& path, std::string_view what, bool regularOnly) : path_(path), what_(what) {
  // The system would open the file named by the part before the NUL: another file than the one named.
  if (path.find('\0') != std::string::npos) throw fileFailure("open", what, path, "the name holds a NUL character");
  const auto notRegular = [&](mode_t mode) {
    return fileFailure("read", what, path, std::string("it is ") + kindOf(mode) + ", not a regular file");
  };
  struct stat status;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
  if (fd_ < 0) {
    const int err = errno;
    // A socket cannot be opened at all: say what it is rather than the system's puzzling reason.
    if (regularOnly && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) throw notRegular(status.st_mode);
    throw fileFailure("open", what, path, systemReason(err));
  }
  if (::fstat(fd_, &status) != 0) {
    const int err = errno;
    ::close(fd_);
    throw fileFailure("read", what, path, systemReason(err));
  }
  if (regularOnly && !S_ISREG(status.st_mode)) {
    ::close(fd_);
    throw notRegular(status.st_mode);
  }
  identity_ = FileIdentity{status.st_dev, status.st_ino};
  reportedSize_ = S_ISREG(status.st_mode) ? status.st_size : 0;
}

InputFile::~InputFile() { ::close(fd_); }

std::string InputFile::readAll(std::size_t limit) {
  return readAll(limit, "it holds more than " + sizeText(limit) + ", the most read of one file");
}

std::string InputFile::readAll(std::size_t limit, std::string_view beyondLimit) {
  const auto tooLarge = [&] { return fileFailure("read", what_, path_, beyondLimit); };
  // A regular file says how large it is; a file that says nothing (those of /proc) is counted.
  if (reportedSize_ > 0 && static_cast<std::uintmax_t>(reportedSize_) > limit) throw tooLarge();
  return namingOutOfMemory("read", what_, path_, [&] {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(reportedSize_));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n == 0) return bytes;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw fileFailure("read", what_, path_, systemReason(errno));
      }
      const auto got = static_cast<std::size_t>(n);
      if (got > limit - bytes.size()) throw tooLarge();
      // Grown by doubling, but never beyond the limit.
      if (bytes.size() + got > bytes.capacity()) bytes.reserve(std::min(limit, std::max(2 * bytes.capacity(), bytes.size() + got)));
      bytes.append(buffer, got);
    }
  });
}

std::string readFileBytes(const std::string& path, std::string_view what) { return InputFile(path, what, false).readAll(); }

}  // namespace bp::doc
