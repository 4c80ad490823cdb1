/*
 * Runs writeFileSafely against a real directory and looks at what is left on disk. Each test gets
 * its own temporary directory, passes a producer that streams the page, then compares the text of
 * the page and the list of file names; a temporary file left behind would show as an extra name.
 * The failures come from the producer, from a refused write, from a missing directory and from a
 * directory standing at the page's path.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "Main/OutputFile.h"
#include "base/Failure.h"
#include "temp_dir.h"

namespace bp {
namespace {

namespace fs = std::filesystem;

class OutputFile : public testing::Test {
 protected:
  void writeEarlierPage() const { dir_.write("page.html", "earlier page"); }
  /// The names of the files in the directory.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.dir())) names.push_back(e.path().filename().string());
    return names;
  }

  // Declared before `path_`, which is computed from it during construction.
  const test::TempDir dir_{"branchpage-output"};
  const std::string path_ = dir_.path("page.html");
};

TEST_F(OutputFile, CreatesThePage) {
  writeFileSafely(path_, [](std::ostream& out) { out << "<p>page</p>"; });
  EXPECT_EQ(test::readText(path_), "<p>page</p>");
  EXPECT_EQ(files(), std::vector<std::string>{"page.html"});
}

TEST_F(OutputFile, ReplacesAnEarlierPageAndKeepsItsPermissions) {
  writeEarlierPage();
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // 3 << 16 is 196608 bytes. The single letters around it show that small and large writes keep
  // their order.
  const std::string big(3 << 16, 'x');  // larger than the stream's buffer
  writeFileSafely(path_, [&](std::ostream& out) {
    out << "a";
    out.write(big.data(), static_cast<std::streamsize>(big.size()));
    out << "z";
  });
  EXPECT_EQ(test::readText(path_), "a" + big + "z");
  EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(files(), std::vector<std::string>{"page.html"});
}

TEST_F(OutputFile, ProducerFailureLeavesTheEarlierPageAndNoTemporaryFile) {
  writeEarlierPage();
  // The output comes before the throw, so the failure strikes a page that is already partly
  // produced.
  const auto failing = [](std::ostream& out) {
    out << std::string(200000, 'x');
    throw Failure("value failed");
  };
  EXPECT_THROW(
      {
        try {
          writeFileSafely(path_, failing);
        } catch (const Failure& f) {
          EXPECT_STREQ(f.what(), "value failed");
          // Rethrown so that EXPECT_THROW sees the type after the message was checked.
          throw;
        }
      },
      Failure);
  EXPECT_EQ(test::readText(path_), "earlier page");
  EXPECT_EQ(files(), std::vector<std::string>{"page.html"});
}

TEST_F(OutputFile, ProducerFailureWithoutEarlierPageLeavesNothing) {
  EXPECT_THROW(writeFileSafely(path_, [](std::ostream&) { throw std::runtime_error("x"); }), std::runtime_error);
  EXPECT_TRUE(files().empty());
}

/// Writes a large page to `path` under a file size limit, as a full disk would refuse it, and
/// exits with 0 when the failure names the file and its reason, the producer stopped at the
/// first refused write, and `dir` holds only the earlier page.
[[noreturn]] void writeBeyondTheSizeLimit(const std::string& path, const fs::path& dir) {
  // Soft and hard limit are both 1000 bytes. The limit holds for the whole process, so this
  // function runs only in the child process of EXPECT_EXIT.
  const rlimit limit{1000, 1000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // The signal's default action would end the process; ignored, the write fails with an error
  // whose text contains "too large".
  std::signal(SIGXFSZ, SIG_IGN);
  bool producerStopped = true;
  try {
    writeFileSafely(path, [&](std::ostream& out) {
      // Offers 10,000,000 bytes; only an exception leaving the loop keeps `producerStopped` true.
      for (int i = 0; i < 100; ++i) out << std::string(100000, 'x');
      producerStopped = false;
    });
  } catch (const Failure& f) {
    const std::string message = f.what();
    const bool named = message.find(path) != std::string::npos && message.find("too large") != std::string::npos;
    const bool intact = test::readText(path) == "earlier page" &&
                        std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == 1;
    // 0 means all conditions held, 2 that one did not, and 3 below that no failure came.
    std::exit(named && intact && producerStopped ? 0 : 2);
  }
  std::exit(3);
}

TEST_F(OutputFile, WriteErrorIsAFailureThatLeavesTheEarlierPage) {
  writeEarlierPage();
  EXPECT_EXIT(writeBeyondTheSizeLimit(path_, dir_.dir()), testing::ExitedWithCode(0), "");
}

TEST_F(OutputFile, UnwritableDirectoryIsAFailureNamingTheFile) {
  const std::string path = (dir_.dir() / "missing-dir" / "page.html").string();
  try {
    writeFileSafely(path, [](std::ostream& out) { out << "page"; });
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find(path), std::string::npos) << f.what();
    EXPECT_NE(std::string(f.what()).find("No such file or directory"), std::string::npos) << f.what();
  }
}

TEST_F(OutputFile, ADirectoryInTheWayIsAFailureAndLeavesNoTemporaryFile) {
  // With a directory at the target path, the listing must still show that one name.
  fs::create_directory(path_);
  EXPECT_THROW(writeFileSafely(path_, [](std::ostream& out) { out << "page"; }), Failure);
  EXPECT_EQ(files(), std::vector<std::string>{"page.html"});
  EXPECT_TRUE(fs::is_directory(path_));
}

}  // namespace
}  // namespace bp
