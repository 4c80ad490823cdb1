/*
 * Gathers stream output in a 64 KiB block that overflow, xsputn and sync all empty through drain,
 * which leaves the system calls to writeAll. Nothing is drained on destruction, so the stream must
 * be flushed before the buffer goes away.
 */
#include "Main/DescriptorBuffer.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace bp {

DescriptorBuffer::DescriptorBuffer(int fd, FailureOf failure) : fd_(fd), failure_(std::move(failure)), buffer_(1 << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  drain();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
  const auto size = static_cast<std::streamsize>(buffer_.size());
  if (n >= size) {
    drain();
    writeAll(s, static_cast<std::size_t>(n));
    return n;
  }
  const std::streamsize room = epptr() - pptr();
  const std::streamsize first = n < room ? n : room;
  traits_type::copy(pptr(), s, static_cast<std::size_t>(first));
  pbump(static_cast<int>(first));
  // With 65530 bytes held and n = 10, room is 6: six bytes fill the block, it is drained, and the
  // other four start the next one. They fit because n is below the block size here.
  if (first < n) {
    drain();
    traits_type::copy(pptr(), s + first, static_cast<std::size_t>(n - first));
    pbump(static_cast<int>(n - first));
  }
  return n;
}

int DescriptorBuffer::sync() {
  drain();
  return 0;
}

void DescriptorBuffer::drain() {
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  // Emptied before writing, so that bytes of a failed write are not offered again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  writeAll(buffer_.data(), n);
}

void DescriptorBuffer::writeAll(const char* s, std::size_t n) {
  if (error_ != 0) throw failure_(error_);
  while (n > 0) {
    const ssize_t written = ::write(fd_, s, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      throw failure_(error_);
    }
    s += written;
    n -= static_cast<std::size_t>(written);
  }
}

}  // namespace bp
