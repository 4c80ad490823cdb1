#include "document/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/Failure.h"

namespace bp::doc {

std::string readFileBytes(const std::string& path) {
  auto fail = [&path](const char* what) { return Failure(std::string(what) + " \"" + path + "\": " + std::strerror(errno)); };
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw fail("cannot open");
  std::string bytes;
  char buffer[1 << 16];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) bytes.append(buffer, n);
  if (std::ferror(file.get())) throw fail("cannot read");
  return bytes;
}

}  // namespace bp::doc
