// Reading whole files, and the most that is read of one.
#include <gtest/gtest.h>

#include <string>

#include "base/Failure.h"
#include "document/Files.h"
#include "temp_dir.h"

namespace bp {
namespace {

/// The message of the failure of reading `path` with at most `limit` bytes, or "read N bytes".
std::string readingOf(const std::string& path, std::size_t limit) {
  try {
    return "read " + std::to_string(doc::InputFile(path, "file", false).readAll(limit).size()) + " bytes";
  } catch (const Failure& f) {
    return f.what();
  }
}

TEST(FileReading, NoMoreThanTheLimitIsRead) {
  const test::TempDir dir("branchpage-files");
  const std::string ten = dir.write("ten.txt", "0123456789");
  EXPECT_EQ(readingOf(ten, 10), "read 10 bytes");
  EXPECT_EQ(readingOf(ten, 9), "cannot read file '" + ten + "': it holds more than 9 bytes, the most read of one file");
  // A file of the system's that reports no size is counted as it is read.
  EXPECT_EQ(readingOf("/proc/self/status", 10),
            "cannot read file '/proc/self/status': it holds more than 10 bytes, the most read of one file");
  EXPECT_EQ(readingOf("/proc/self/status", 1 << 20).substr(0, 5), "read ");
  EXPECT_EQ(doc::maxFileBytes, std::size_t{1} << 30);
}

TEST(FileReading, EveryNameOfOneFileIsOneFile) {
  const test::TempDir dir("branchpage-files");
  const std::string path = dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  std::filesystem::create_symlink("a.txt", dir.dir() / "link.txt");
  const auto identity = [](const std::string& p) { return doc::InputFile(p, "file", true).identity(); };
  EXPECT_EQ(identity(path), identity(dir.path("./link.txt")));
  EXPECT_NE(identity(path), identity(dir.path("b.txt")));
}

}  // namespace
}  // namespace bp
