// Loading the texts of linked fill-in files from real files.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "FromXmlHtmlNodes/LinkedFiles.h"
#include "base/Failure.h"
#include "document/Html.h"
#include "temp_dir.h"
#include "test_support.h"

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

TEST(LinkedFiles, TheMessageIsOneShortLineHoweverLinkAndTagsAreSpelt) {
  // The link's name and the tag named are shown as failures show them: escaped and cut.
  const test::TempDir dir("branchpage-linked");
  std::filesystem::create_directory(dir.dir() / "a\nb");
  const std::string path = dir.write("a\nb/x.html", "<html><body>\n</q\x1B[2J\x07>" + std::string(1000, 'q') + "</body>");
  const std::string tail = dir.write("tail.html", "<p>x</" + std::string(1000, 'q') + "\x1B>");
  std::ostringstream printed;
  LinkedFiles files;
  files.load(Tx("own", "n", "t1", path), printed);
  files.load(Tx("own", "n", "t2", tail), printed);
  EXPECT_EQ(printed.str(), shownInMessage(path) + ":2:1: end tag </q\\x1B[2J\\x07> closes no open element\n" + tail +
                               ":1:5: end tag </" + std::string(200, 'q') + "...> closes no open element\n");
  EXPECT_NE(shownInMessage(path).find("a\\nb/x.html"), std::string::npos);
}

/// What loading a fill-in linked to `path` with `files` gives: "loaded", or the failure's message.
std::string loading(LinkedFiles& files, const std::string& path, std::ostream& out) {
  try {
    files.load(Tx("own", "n", "t", path), out);
    return "loaded";
  } catch (const Failure& f) {
    return f.what();
  }
}

TEST(LinkedFiles, AllLinkedFilesTogetherHoldNoMoreThanTheMostRead) {
  // Counted as read: a file met again under another name is not read again, and counts once.
  const test::TempDir dir("branchpage-linked");
  const std::string eight = dir.write("eight.html", "<p>8</p>");
  std::filesystem::create_symlink("eight.html", dir.dir() / "again.html");
  const std::string seven = dir.write("seven.html", "<p></p");
  const std::string more = dir.write("more.html", "<p>x</p>");
  const std::string beyond = "the linked files together hold more than 20 bytes, the most read of all linked files of a run";
  std::ostringstream printed;
  LinkedFiles files(20);
  EXPECT_EQ(loading(files, eight, printed), "loaded");
  EXPECT_EQ(loading(files, dir.path("again.html"), printed), "loaded");
  EXPECT_EQ(loading(files, seven, printed), "loaded");
  EXPECT_EQ(loading(files, dir.path("./eight.html"), printed), "loaded");
  EXPECT_EQ(printed.str(), seven + ":1:4: end tag </p> still open at the end of the input\n");
  EXPECT_EQ(loading(files, more, printed), "cannot read linked file '" + more + "': " + beyond);  // 15 + 8 bytes
  // A file of the system's that reports no size is counted as it is read.
  LinkedFiles few(10);
  EXPECT_EQ(loading(few, "/proc/self/status", printed), "cannot read linked file '/proc/self/status': the linked files "
                                                       "together hold more than 10 bytes, the most read of all linked "
                                                       "files of a run");
}

/// Random HTML-like bytes, rich in markup, references, the names that matter and bytes that are
/// not UTF-8.
std::string randomHtml(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "<", ">", "/", "!", "-", "&", ";", "\"", "'", "=", " ", "\n", "\r\n", "\t", "body", "BODY", "bodyx", "html",
      "script", "style", "p", "b", "br", "x", "amp", "lt", "#", "#x", "41", "e9", "eacute", "<!--", "-->", "<!DOCTYPE html>",
      "\xC3\xA9", "\xC3", "\xFF", "\xE2\x82", std::string(1, '\0'), "\xEF\xBB\xBF", "<body>", "</body>", "<html>",
      "</html>", "<p>", "</p>", "<script>", "</script>", "text", std::string(40, 'w')};
  std::string s;
  const std::size_t count = random() % 40;
  for (std::size_t i = 0; i < count; ++i) s += pieces[random() % pieces.size()];
  return s;
}

/// Expects the body text read in place from `bytes` with `prefix` to be what the nodes of the tree
/// reader without a bound on the nesting give, or its rejection to be that reader's, at the same place.
void expectAsTheTreeReader(const std::string& bytes, const std::string& prefix) {
  const doc::ParseOutcome parsed = doc::parseHtml(bytes, "f.html", std::numeric_limits<std::size_t>::max());
  const doc::HtmlTextOutcome read = doc::childTextOfTopElements(bytes, prefix);
  if (const auto* error = std::get_if<doc::ParseError>(&parsed)) {
    const auto* rejection = std::get_if<doc::HtmlRejection>(&read);
    ASSERT_TRUE(rejection) << bytes.substr(0, 200);
    ASSERT_EQ(rejection->message("f.html"), error->message) << bytes.substr(0, 200);
    return;
  }
  std::string expected;
  for (const doc::Node& node : std::get<doc::Document>(parsed).nodes) expected += childTextByPrefix(prefix, node);
  const auto* text = std::get_if<std::string>(&read);
  ASSERT_TRUE(text) << bytes.substr(0, 200);
  ASSERT_EQ(*text, expected) << bytes.substr(0, 200);
}

TEST(LinkedFiles, TheBodyTextReadInPlaceIsTheTreeReadersOnEveryInput) {
  // Random inputs, against the reader that builds the nodes.
  std::mt19937 random(20240611);
  for (int round = 0; round < 100000; ++round) {
    const std::string bytes = (round % 3 == 0 ? "<html><body>" : "") + randomHtml(random);
    expectAsTheTreeReader(bytes, round % 2 ? std::string(bodyPrefix) : "b");
    if (testing::Test::HasFatalFailure()) return;
  }
  // Inputs longer and deeper than those: nesting past the tree reader's bound, long texts full of
  // references written over the tags of the open elements' long names, and a rejection far behind them.
  std::string deep = "<html><body>", references;
  for (std::size_t i = 2; i < 3 * doc::maxHtmlDepth; ++i) deep += "<b" + std::string(i % 7 * 100, 'n') + ">";
  for (int i = 0; i < 20000; ++i) references += "&amp;&#233;&#x1F600;&eacute;&nope; t\n";
  for (const std::string& bytes :
       {deep + references, deep + references + "</b>" + references + "</body>" + references, deep + "<b>" + references,
        deep + references + "</body></html></p>", deep + references + "<a title='x", "\xEF\xBB\xBF" + deep + references + "\xFF",
        "<html><body>" + references + "</body><p>" + references + "</p></html><html><body>" + references + "</body>"})
    expectAsTheTreeReader(bytes, std::string(bodyPrefix));
}

using test::repeated;

TEST(LinkedFiles, TheBodyTextIsReadInPlaceAtAnyDepth) {
  // Far deeper than a tree may go: the tree reader stops at its bound, the reading in place goes
  // on, closes a million elements at one end tag, and places a rejection a million deep.
  const std::string million = "<html><body><ul>" + repeated("<li>t\n", 1'000'000);
  const doc::ParseOutcome tree = doc::parseHtml(million, "f.html");
  ASSERT_TRUE(std::holds_alternative<doc::ParseError>(tree));
  EXPECT_EQ(std::get<doc::ParseError>(tree).message, "f.html:998:1: elements nested more than 1000 deep");
  EXPECT_EQ(std::get<std::string>(doc::childTextOfTopElements(million, bodyPrefix)), repeated("t\n", 1'000'000));
  EXPECT_EQ(std::get<std::string>(doc::childTextOfTopElements(million + "</UL>end</body><body>", bodyPrefix)),
            repeated("t\n", 1'000'000) + "end");
  const doc::HtmlTextOutcome stray = doc::childTextOfTopElements(million + "</ol>", bodyPrefix);
  ASSERT_TRUE(std::holds_alternative<doc::HtmlRejection>(stray));
  EXPECT_EQ(std::get<doc::HtmlRejection>(stray).message("f.html"), "f.html:1000001:1: end tag </ol> closes no open element");
}

}  // namespace
}  // namespace bp
