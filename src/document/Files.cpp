#include "document/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/Failure.h"

namespace bp::doc {

namespace {

/// The name with each NUL character written as "\0", for a message.
std::string shownName(const std::string& path) {
  std::string shown;
  for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

}  // namespace

std::string readFileBytes(const std::string& path, std::string_view what) {
  const std::string shown = shownName(path);
  // The system would open the file named by the part before the NUL: another file than the one named.
  if (path.find('\0') != std::string::npos) throw fileFailure("open", what, shown, "the name holds a NUL character");
  auto fail = [&](std::string_view verb) { return fileFailure(verb, what, shown, systemReason(errno)); };
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw fail("open");
  // Read straight into a string of the file's size, so that a large file is neither copied nor
  // held twice while the string grows; a file that turns out longer (or reports no size) grows it.
  std::string bytes;
  struct stat info;
  if (::fstat(::fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);  // one more, to meet the end at once
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(std::max<std::size_t>(2 * bytes.size(), 1 << 16));
    const std::size_t n = std::fread(bytes.data() + filled, 1, bytes.size() - filled, file.get());
    filled += n;
    if (n == 0) break;
  }
  if (std::ferror(file.get())) throw fail("read");
  bytes.resize(filled);
  return bytes;
}

}  // namespace bp::doc
