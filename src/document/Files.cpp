#include "document/Files.h"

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
  std::string bytes;
  char buffer[1 << 16];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) bytes.append(buffer, n);
  if (std::ferror(file.get())) throw fail("read");
  return bytes;
}

}  // namespace bp::doc
