#include "document/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Failure.h"

namespace bp::doc {

namespace {

/// The name with each NUL character written as "\0", for a message.
std::string shownName(const std::string& path) {
  std::string shown;
  for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

/// What a file that is not a regular one is, for a message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

/// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

/// All bytes of the file at `path`; with `regularOnly`, anything but a regular file is refused
/// before a byte is read, and opening never waits (for a FIFO's writer, say).
std::string readBytes(const std::string& path, std::string_view what, bool regularOnly) {
  const std::string shown = shownName(path);
  // The system would open the file named by the part before the NUL: another file than the one named.
  if (path.find('\0') != std::string::npos) throw fileFailure("open", what, shown, "the name holds a NUL character");
  auto fail = [&](std::string_view verb) { return fileFailure(verb, what, shown, systemReason(errno)); };
  const auto notRegular = [&](mode_t mode) {
    return fileFailure("read", what, shown, std::string("it is ") + kindOf(mode) + ", not a regular file");
  };
  struct stat status;
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0))};
  if (file.fd < 0) {
    const int err = errno;
    // A socket cannot be opened at all: say what it is rather than the system's puzzling reason.
    if (regularOnly && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) throw notRegular(status.st_mode);
    errno = err;
    throw fail("open");
  }
  if (::fstat(file.fd, &status) != 0) throw fail("read");
  if (regularOnly && !S_ISREG(status.st_mode)) throw notRegular(status.st_mode);
  return namingOutOfMemory("read", what, shown, [&] {
    std::string bytes;
    if (S_ISREG(status.st_mode) && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
      if (n == 0) return bytes;
      if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
      else if (errno != EINTR) throw fail("read");
    }
  });
}

}  // namespace

std::string readFileBytes(const std::string& path, std::string_view what) { return readBytes(path, what, false); }

std::string readRegularFileBytes(const std::string& path, std::string_view what) { return readBytes(path, what, true); }

}  // namespace bp::doc
