// One conversion of a parsed drawing: when each stage's log lines are printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Main/Conversion.h"
#include "Main/FillInMapLoading.h"
#include "base/Failure.h"
#include "document/Files.h"
#include "document/Html.h"

namespace bp {
namespace {

/// The fixture drawing or template `name`, parsed.
doc::Document parsedFixture(const std::string& name) {
  const std::string path = std::string(BRANCHPAGE_FIXTURES) + "/e2e/" + name;
  const std::string bytes = doc::readFileBytes(path);
  doc::ParseOutcome parsed = name.ends_with(".html") ? doc::parseHtml(bytes, path) : parseDrawing(bytes, path);
  return std::get<doc::Document>(std::move(parsed));
}

/// What a conversion showed: each stage that ended with the number of lines printed by then, the
/// lines printed when the page began to be written (-1 when it never did), and every line.
struct Shown {
  std::vector<std::pair<std::string, int>> ended;
  int linesAtPage = -1;
  std::string out;
};

/// Converts the fixture drawing with the verbosity given; `failure` gets the message it ends with.
Shown convertFixture(const std::string& drawing, std::vector<std::string> verbosity, std::string* failure = nullptr) {
  Shown shown;
  std::ostringstream out;
  auto printed = [&out] {
    const std::string text = out.str();
    return int(std::count(text.begin(), text.end(), '\n'));
  };
  const PageSink page = [&](const PageWriter& write) {
    shown.linesAtPage = printed();
    std::ostringstream file;
    write(file);
  };
  const StageHook hook = [&](std::string_view stage) { shown.ended.emplace_back(stage, printed()); };
  const TolvarConfig settings{drawing, "template.html", std::move(verbosity)};
  try {
    convertDrawing(parsedFixture(drawing), parsedFixture("template.html"), settings,
                   ConversionSinks{out, page, loadTextFillIn, hook});
  } catch (const Failure& f) {
    if (!failure) throw;
    *failure = f.what();
  }
  shown.out = out.str();
  return shown;
}

/// The number of lines printed when `stage` ended; -1 when it never did.
int linesWhenEnded(const Shown& shown, const std::string& stage) {
  for (const auto& [name, lines] : shown.ended)
    if (name == stage) return lines;
  return -1;
}

TEST(Conversion, TheTextsOfLinkedFilesAreCountedOnceEach) {
  // What the run read of linked files: each text taken from one once, however many fill-ins share
  // it. The drawing's own texts are counted with the drawing: that of a fill-in without link, and
  // that of one whose linked file is rejected or has an empty body, which keeps it.
  NodeMap<TextFillIn> drawn;
  drawn.emplace("t1", FrontList<TextFillIn>{Tx("own a", "a", "t1", "f.html"), Tx("own b", "b", "t1", std::nullopt)});
  drawn.emplace("t2", FrontList<TextFillIn>{Tx("own c", "c", "t2", "f.html"), Tx(SharedText(std::string(1 << 20, 'd')), "d", "t2", "bad.html"),
                                            Tx(SharedText(std::string(10, 'e')), "e", "t2", "g.html")});
  const SharedText body(std::string(1000, 'f')), other(std::string(10, 'g'));
  // As loading does: each list copied, a fill-in given the body of its linked file when it has one.
  const auto loadedWith = [&](const std::string& key, std::map<std::size_t, SharedText> bodies) {
    std::vector<TextFillIn> fills(drawn.at(key).begin(), drawn.at(key).end());
    for (auto& [i, b] : bodies) fills[i]._tx_content = b;
    return FrontList<TextFillIn>::fromRange(fills);
  };
  NodeMap<TextFillIn> loaded;
  loaded.emplace("t1", loadedWith("t1", {{0, body}}));
  loaded.emplace("t2", loadedWith("t2", {{0, body}, {2, other}}));
  EXPECT_EQ(linkedTextBytes(drawn, loaded), 1010u);
  EXPECT_EQ(linkedTextBytes(drawn, drawn), 0u);
}

TEST(Conversion, EachStageOfTheOutputPipelineIsPrintedBeforeTheNextRuns) {
  const Shown shown = convertFixture("tiny.fodg", {"all"});
  // The four dumps, one note per collected connection (tiny has one) and the collected dump.
  EXPECT_EQ(linesWhenEnded(shown, "insert linked shapes"), 0);
  EXPECT_EQ(linesWhenEnded(shown, "dump maps and connections"), 4);
  const int collected = linesWhenEnded(shown, "collect connections (+ notes)");
  EXPECT_GT(collected, 4);
  EXPECT_EQ(linesWhenEnded(shown, "dump collected set"), collected + 1);
  EXPECT_EQ(linesWhenEnded(shown, "build branches"), collected + 1);
  EXPECT_EQ(shown.linesAtPage, collected + 1);

  const Shown quiet = convertFixture("tiny.fodg", {});
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(linesWhenEnded(quiet, "build branches"), 0);
  EXPECT_EQ(quiet.linesAtPage, 0);
}

TEST(Conversion, AFailingStageEndsThePrintingAtItsPlace) {
  std::string failure;
  const Shown shown = convertFixture("badcoordinate.fodg", {"all"}, &failure);
  EXPECT_NE(failure.find("abc"), std::string::npos) << failure;
  EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 1);  // the branch-node dump alone
  EXPECT_EQ(linesWhenEnded(shown, "insert linked shapes"), 0);
  EXPECT_EQ(linesWhenEnded(shown, "dump maps and connections"), -1);
  EXPECT_EQ(shown.linesAtPage, -1);
}

TEST(Conversion, ANextListIsOrderedOnlyWhileThePageIsWritten) {
  // Without the goto dump, nothing reads the unreadable coordinate before the page writer orders
  // the next list that holds its goto.
  std::string failure;
  const Shown shown = convertFixture("badcoordinate.fodg", {}, &failure);
  EXPECT_NE(failure.find("goto \"g1\""), std::string::npos) << failure;
  EXPECT_EQ(linesWhenEnded(shown, "build branches"), 0);
  EXPECT_EQ(shown.linesAtPage, 0);
  EXPECT_EQ(linesWhenEnded(shown, "write page"), -1);
}

}  // namespace
}  // namespace bp
