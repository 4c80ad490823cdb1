#include "Main/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <streambuf>
#include <vector>

#include "base/Failure.h"

namespace bp {

namespace {

/// The failure for a file-system error `err` met while `doing` something to the output file `path`.
Failure outputFailure(std::string_view doing, const std::string& path, int err) {
  return fileFailure(doing, "output file", path, systemReason(err));
}

/// An output stream buffer that writes to a file descriptor and remembers the first write error.
class DescriptorBuffer : public std::streambuf {
 public:
  /// A buffer over the open descriptor `fd`, which it neither owns nor closes.
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  /// The error number of the first failed write, or 0.
  int error() const { return error_; }

 protected:
  /// Drains the full buffer and stores `ch` in it.
  int_type overflow(int_type ch) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }

  /// Writes a large piece straight through, a small one into the buffer.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n < epptr() - pptr()) {
      traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
      pbump(static_cast<int>(n));
      return n;
    }
    if (!drain() || !writeAll(s, static_cast<std::size_t>(n))) return 0;
    return n;
  }

  /// Hands everything buffered to the system.
  int sync() override { return drain() ? 0 : -1; }

 private:
  /// Writes the buffered bytes and empties the buffer; false after a write error.
  bool drain() {
    const bool ok = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok;
  }

  /// Writes `n` bytes from `s`, retrying short and interrupted writes; false after a write error.
  bool writeAll(const char* s, std::size_t n) {
    if (error_ != 0) return false;
    while (n > 0) {
      const ssize_t written = ::write(fd_, s, n);
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      s += written;
      n -= static_cast<std::size_t>(written);
    }
    return true;
  }

  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;
};

/// A new file next to an output file, removed again unless it has been moved over the output.
class TemporaryFile {
 public:
  /// Creates the file beside `target`, with the permissions of an existing `target` if there is one.
  explicit TemporaryFile(const std::string& target) : target_(target) {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".partial-%08x", static_cast<unsigned>(random()));
      path_ = target + suffix;
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) throw outputFailure("create", target, errno);
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd_, existing.st_mode & 07777) != 0) {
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
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw outputFailure("replace", target_, errno);
    path_.clear();
  }

 private:
  /// Closes and removes the file if it is still there.
  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
  }

  std::string target_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace

void writeFileSafely(const std::string& path, const std::function<void(std::ostream&)>& produce) {
  TemporaryFile file(path);
  DescriptorBuffer buffer(file.fd());
  std::ostream out(&buffer);
  out.exceptions(std::ios::badbit);
  try {
    produce(out);
    out.flush();
  } catch (const std::ios_base::failure&) {
    if (buffer.error() != 0) throw outputFailure("write", path, buffer.error());
    throw;
  }
  // A producer that swallowed the stream's exception still must not leave a short page.
  if (buffer.error() != 0) throw outputFailure("write", path, buffer.error());
  if (!out) throw fileFailure("write", "output file", path, "the page was not written whole");
  file.commit();
}

}  // namespace bp
