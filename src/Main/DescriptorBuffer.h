#pragma once
// Writing to a file descriptor in large blocks, every write checked.

#include <functional>
#include <streambuf>
#include <vector>

#include "base/Failure.h"

namespace bp {

/// An output stream buffer over an open file descriptor, which it neither owns nor closes. Bytes
/// are gathered into large blocks; the first write(2) that fails throws the Failure that `failure`
/// makes of its error number, and every later write is refused. A stream that should pass that
/// Failure on instead of only setting its badbit has badbit among its exceptions.
class DescriptorBuffer : public std::streambuf {
 public:
  /// Makes the failure of a write from the system's error number.
  using FailureOf = std::function<Failure(int err)>;

  /// A buffer over `fd`, whose write errors `failure` words.
  DescriptorBuffer(int fd, FailureOf failure);

  /// The error number of the first failed write, or 0.
  int error() const { return error_; }

 protected:
  /// Drains the full buffer and stores `ch` in it.
  int_type overflow(int_type ch) override;
  /// Fills the buffer, draining it whenever it is full; a piece larger than the buffer goes straight through.
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  /// Hands everything buffered to the system.
  int sync() override;

 private:
  /// Writes the buffered bytes and empties the buffer.
  void drain();
  /// Writes `n` bytes from `s`, retrying short and interrupted writes; throws on a write error.
  void writeAll(const char* s, std::size_t n);

  int fd_;
  FailureOf failure_;
  std::vector<char> buffer_;
  int error_ = 0;
};

}  // namespace bp
