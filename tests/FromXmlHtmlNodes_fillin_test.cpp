// Loading the texts of linked fill-in files from real files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "FromXmlHtmlNodes/LinkedFiles.h"
#include "base/Failure.h"
#include "temp_dir.h"

namespace bp {
namespace {

class ReaderFillIn : public testing::Test {
 protected:
  /// A fill-in linked to `path`.
  static TextFillIn linked(const std::string& path) { return Tx("own", "playerName", "t1", path); }
  /// Loads `fillIn`, returning what it printed.
  static std::string loadPrinting(const TextFillIn& fillIn, TextFillIn& loaded) {
    std::ostringstream printed;
    loaded = loadTextFillIn(fillIn, printed);
    return printed.str();
  }

  const test::TempDir dir_{"branchpage-reader"};
};

bool sameFillIn(const TextFillIn& a, const TextFillIn& b) {
  return a._tx_content == b._tx_content && a._tx_name == b._tx_name && a._tx_id == b._tx_id && a._tx_link == b._tx_link;
}

TEST_F(ReaderFillIn, WithoutLinkNothingIsRead) {
  TextFillIn plain = Tx("Anna", "playerName", "t1", std::nullopt);
  TextFillIn loaded = plain;
  EXPECT_EQ(loadPrinting(plain, loaded), "");
  EXPECT_TRUE(sameFillIn(loaded, plain));
  EXPECT_TRUE(emptyListIO().empty());
}

TEST_F(ReaderFillIn, BodyTextReplacesTheContent) {
  struct Case {
    const char* what;
    std::string html;
    std::string content;
  };
  const std::vector<Case> cases{
      {"bold word", "<html><body><p>Hello <b>world</b></p></body></html>", "Hello world"},
      {"head left out", "<html><head><title>T</title></head><body>B<!-- c --></body></html>", "B"},
      {"blank body text is text", "<html><body>\n  \n</body></html>", "\n  \n"},
      {"empty body keeps the content", "<html><body></body></html>", "own"},
      {"only a paragraph has no body", "<p>Hi</p>", "own"},
      {"body lying deeper", "<html><div><body>deep</body></div></html>", "own"},
      {"two top-level elements joined", "<html><body>one</body></html>\n<html><body>two</body></html>", "onetwo"},
      {"every body child joined", "<html><body>a</body><bodyx>b</bodyx></html>", "ab"},
      {"empty file", "", "own"},
  };
  for (const Case& c : cases) {
    std::string path = dir_.write("fill.html", c.html);
    TextFillIn loaded;
    EXPECT_EQ(loadPrinting(linked(path), loaded), "") << c.what;
    EXPECT_EQ(loaded._tx_content, c.content) << c.what;
    EXPECT_EQ(loaded._tx_name, "playerName");
    EXPECT_EQ(loaded._tx_id, "t1");
    EXPECT_EQ(loaded._tx_link, path);
  }
}

TEST_F(ReaderFillIn, RejectedFilePrintsTheMessageAndKeepsTheContent) {
  std::string broken = dir_.write("broken.html", "<html><body>x</div></body></html>");
  std::string good = dir_.write("good.html", "<html><body>loaded</body></html>");
  TextFillIn first;
  std::string printed = loadPrinting(linked(broken), first);
  EXPECT_TRUE(sameFillIn(first, linked(broken)));
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.rfind(broken + ":1:", 0), 0u) << printed;
  EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;

  TextFillIn second;
  EXPECT_EQ(loadPrinting(linked(good), second), "");
  EXPECT_EQ(second._tx_content, "loaded");
}

TEST_F(ReaderFillIn, UnreadableFileIsAFailureNamingFileAndReason) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::string fifo = dir_.path("fifo.html");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Neither is read from: the FIFO would wait for a writer.
  const std::vector<Case> cases{{dir_.path("missing.html"), "No such file or directory"},
                                {dir_.dir().string(), "it is a directory, not a regular file"},
                                {fifo, "it is a FIFO, not a regular file"}};
  for (const Case& c : cases) {
    try {
      std::ostringstream printed;
      loadTextFillIn(linked(c.path), printed);
      ADD_FAILURE() << c.path << " was read";
    } catch (const Failure& f) {
      std::string message = f.what();
      EXPECT_NE(message.find(c.path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

TEST(LinkedFiles, EachFileIsReadOnceUnderEveryNameAndItsTextShared) {
  const test::TempDir dir("branchpage-linked");
  const std::string path = dir.write("fill.html", "<html><body>first</body></html>");
  std::filesystem::create_symlink("fill.html", dir.dir() / "link.html");
  LinkedFiles files;
  std::ostringstream printed;
  const TextFillIn a = files.load(Tx("own", "n", "t1", path), printed);
  // Rewritten in place, the file is the same file: what was read stands for it.
  dir.write("fill.html", "<html><body>second</body></html>");
  const TextFillIn b = files.load(Tx("own", "n", "t2", dir.path("./fill.html")), printed);
  const TextFillIn c = files.load(Tx("own", "m", "t3", dir.path("link.html")), printed);
  EXPECT_EQ(a._tx_content, "first");
  EXPECT_EQ(b._tx_content, "first");
  EXPECT_EQ(c._tx_content, "first");
  EXPECT_EQ(a._tx_content.view().data(), c._tx_content.view().data());  // one text, held once
  EXPECT_EQ(b._tx_id, "t2");
  EXPECT_EQ(b._tx_link, dir.path("./fill.html"));
  EXPECT_EQ(printed.str(), "");
  // A fresh loader reads the file again; a missing one still fails on every load.
  LinkedFiles fresh;
  EXPECT_EQ(fresh.load(Tx("own", "n", "t1", path), printed)._tx_content, "second");
  EXPECT_THROW(files.load(Tx("own", "n", "t4", dir.path("missing.html")), printed), Failure);
}

TEST(LinkedFiles, ARejectedFileIsReportedUnderEachNameThatLinksIt) {
  const test::TempDir dir("branchpage-linked");
  const std::string path = dir.write("broken.html", "<p cl");
  LinkedFiles files;
  std::ostringstream printed;
  EXPECT_EQ(files.load(Tx("own", "n", "t1", path), printed)._tx_content, "own");
  EXPECT_EQ(files.load(Tx("mine", "n", "t2", dir.path("./broken.html")), printed)._tx_content, "mine");
  EXPECT_EQ(printed.str(), path + ":1:1: tag <p> still open at the end of the input\n" + dir.path("./broken.html") +
                               ":1:1: tag <p> still open at the end of the input\n");
}

}  // namespace
}  // namespace bp
