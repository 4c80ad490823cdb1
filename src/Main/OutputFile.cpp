#include "Main/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "Main/DescriptorBuffer.h"
#include "Main/Signals.h"
#include "base/Failure.h"

namespace bp {

namespace {

/// The failure for a file-system error `err` met while `doing` something to the output file `path`.
Failure outputFailure(std::string_view doing, const std::string& path, int err) {
  return fileFailure(doing, "output file", path, systemReason(err));
}

/// A new file next to an output file, removed again unless it has been moved over the output.
class TemporaryFile {
 public:
  /// Creates the file in the directory of `target` under a short name of its own, so that any
  /// legal page name will do, with the permission bits of a regular file at `target` if there is
  /// one (a symbolic link there is not followed). Until it is renamed or removed, a signal that
  /// ends the run removes it.
  explicit TemporaryFile(const std::string& target) : target_(target) {
    const std::string directory = target.substr(0, target.rfind('/') + 1);  // "" or ending in '/'
    std::random_device random;
    {
      const SignalsHeld held;
      for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".branchpage-%08x.partial", static_cast<unsigned>(random()));
        path_ = directory + name;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
      }
      if (fd_ < 0) throw outputFailure("create", target, errno);
      removeOnSignal(path_.c_str());
    }
    // Only the permission bits: set-user-ID, set-group-ID and sticky bits are not carried over.
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd_, existing.st_mode & 0777) != 0) {
      const int err = errno;
      discard();
      throw outputFailure("create", target, err);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { discard(); }

  /// The open descriptor of the file.
  int fd() const { return fd_; }

  /// Flushes the file to disk, closes it and renames it over the target.
  void commit() {
    if (::fsync(fd_) != 0) throw outputFailure("write", target_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw outputFailure("write", target_, errno);
    const SignalsHeld held;
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw outputFailure("replace", target_, errno);
    removeOnSignal(nullptr);
    path_.clear();
  }

 private:
  /// Closes and removes the file if it is still there.
  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (path_.empty()) return;
    const SignalsHeld held;
    ::unlink(path_.c_str());
    removeOnSignal(nullptr);
    path_.clear();
  }

  std::string target_;
  std::string path_;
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
