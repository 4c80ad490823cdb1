#pragma once
// Reading whole files, never more than a fixed number of bytes of one.

#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bp::doc {

/// The most bytes read of any one file (1 GiB): a file that holds more is refused.
inline constexpr std::size_t maxFileBytes = std::size_t{1} << 30;

/// Which file an open descriptor reads: the same for every name of one file.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

/// A file open for reading, closed with the value. Failures are Failure naming the file (`what`
/// and its path) and the reason.
class InputFile {
 public:
  /// Opens the file at `path`: a name holding a NUL character (which would name another file) and
  /// a file that cannot be opened are failures. With `regularOnly`, a FIFO, a device, a socket or a
  /// directory is a failure too, met without reading from it or waiting for it.
  InputFile(const std::string& path, std::string_view what, bool regularOnly);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// Which file is open.
  FileIdentity identity() const { return identity_; }

  /// All its bytes from where reading stands, read in binary mode. A file that holds more than
  /// `limit` bytes (as counted while reading, or as the system reports its size) is a failure,
  /// met before more than `limit` bytes are held; so is a read error and running out of memory.
  std::string readAll(std::size_t limit = maxFileBytes);
  /// The same, the failure of a file that holds more than `limit` bytes giving `beyondLimit` as
  /// its reason.
  std::string readAll(std::size_t limit, std::string_view beyondLimit);

  /// The size the system reports for a regular file (0 for one that reports none, and for others).
  std::uintmax_t reportedSize() const { return static_cast<std::uintmax_t>(reportedSize_); }

 private:
  std::string path_;
  std::string what_;
  int fd_ = -1;
  FileIdentity identity_{};
  off_t reportedSize_ = 0;
};

/// A number of bytes in words: "1 GiB" for whole gibibytes, "N bytes" otherwise.
std::string sizeText(std::size_t bytes);

/// All bytes of the file at `path`, read in binary mode and closed, as `InputFile::readAll` reads
/// them (a directory is a failure when it is read).
std::string readFileBytes(const std::string& path, std::string_view what = "file");

}  // namespace bp::doc
