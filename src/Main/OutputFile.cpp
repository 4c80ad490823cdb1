#include "Main/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "Main/DescriptorBuffer.h"
#include "Main/Signals.h"
#include "base/Failure.h"

namespace bp {

namespace {

/// The failure for a file-system error `err` met while `doing` something to the output file `path`.
Failure outputFailure(std::string_view doing, const std::string& path, int err) {
  return fileFailure(doing, "output file", path, systemReason(err));
}

/// The directory part of `path` ("" or ending in '/') and its last name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

/// A new file next to an output file, removed again unless it has been moved over the output.
class TemporaryFile {
 public:
  /// Checks that the page can take the place of what stands at `target` (nothing, a regular file or
  /// a symbolic link; a name the directory can hold), then creates the file in the directory of
  /// `target` under a short name of its own, relative to that directory, so that every page path
  /// the system accepts will do; it has the permission bits of a regular file at `target` if there
  /// is one (a symbolic link there is not followed). Until it is renamed or removed, a signal that
  /// ends the run removes it.
  explicit TemporaryFile(const std::string& target) : target_(target) {
    auto [directory, name] = splitPath(target);
    name_ = std::move(name);
    if (!directory.empty()) {
      // A path descriptor: it needs the directory to be searchable only, not readable (a drop box).
      directory_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (directory_ < 0) throw outputFailure("create", target, errno);
    }
    struct stat existing;
    const bool exists = ::fstatat(directory_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) fail("create", errno);  // a name too long, a part that is no directory
    if (exists && S_ISDIR(existing.st_mode)) fail("create", EISDIR);
    std::random_device random;
    {
      const SignalsHeld held;
      for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::snprintf(temporary_, sizeof temporary_, ".branchpage-%08x.partial", static_cast<unsigned>(random()));
        fd_ = ::openat(directory_, temporary_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
      }
      if (fd_ < 0) fail("create", errno);
      removeOnSignal(directory_, temporary_);
    }
    // Only the permission bits: set-user-ID, set-group-ID and sticky bits are not carried over.
    if (exists && S_ISREG(existing.st_mode) && ::fchmod(fd_, existing.st_mode & 0777) != 0) fail("create", errno);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { discard(); }

  /// The open descriptor of the file.
  int fd() const { return fd_; }

  /// Flushes the file to disk, closes it and renames it over the target.
  void commit() {
    if (::fsync(fd_) != 0) fail("write", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("write", errno);
    const SignalsHeld held;
    if (::renameat(directory_, temporary_, directory_, name_.c_str()) != 0) fail("replace", errno);
    removeOnSignal(AT_FDCWD, nullptr);
    temporary_[0] = '\0';
  }

 private:
  /// Removes the file and throws the failure of `doing` with the error `err`.
  [[noreturn]] void fail(std::string_view doing, int err) {
    discard();
    throw outputFailure(doing, target_, err);
  }

  /// Closes and removes the file if it is still there, and closes the directory.
  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (temporary_[0] != '\0') {
      const SignalsHeld held;
      ::unlinkat(directory_, temporary_, 0);
      removeOnSignal(AT_FDCWD, nullptr);
      temporary_[0] = '\0';
    }
    if (directory_ >= 0) ::close(directory_);
    directory_ = AT_FDCWD;
  }

  std::string target_;
  std::string name_;         // the target's name in its directory
  int directory_ = AT_FDCWD; // a path descriptor of the target's directory, or the working directory
  char temporary_[32] = {};  // the temporary file's name in that directory, "" once it is gone
  int fd_ = -1;
};

}  // namespace

void writeFileSafely(const std::string& path, const std::function<void(std::ostream&)>& produce) {
  TemporaryFile file(path);
  DescriptorBuffer buffer(file.fd(), [&path](int err) { return outputFailure("write", path, err); });
  std::ostream out(&buffer);
  out.exceptions(std::ios::badbit);  // a write error reaches the producer as the buffer's Failure
  namingOutOfMemory("write", "output file", path, [&] {
    produce(out);
    out.flush();
  });
  // A producer that swallowed the stream's failure still must not leave a short page.
  if (buffer.error() != 0 || !out) throw fileFailure("write", "output file", path, "the page was not written whole");
  file.commit();
}

}  // namespace bp
