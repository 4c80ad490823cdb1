// End-to-end runs of the built program in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/Html.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using bp::test::readText;
using bp::test::RunResult;
using bp::test::writeText;

namespace {

// Splits at newlines only, so a closing newline adds no empty entry: "a\nb\n" gives two lines and
// empty text gives none. This lets the log checks compare the size directly with 0, 1 or 11.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// A temporary working directory holding the end-to-end fixtures.
class Sandbox : public bp::test::TempDir {
 public:
  // Each sandbox gets its own copy of the fixture files, so a test may overwrite or delete them
  // without touching the source tree or other tests.
  Sandbox() : TempDir("branchpage-e2e") { fs::copy(fs::path(BRANCHPAGE_FIXTURES) / "e2e", dir()); }

  /// Writes settings.json naming the drawing and template, with the verbosity given as JSON.
  void settings(const std::string& drawing, const std::string& tmpl = "template.html", const std::string& verbosity = "[\"all\"]") {
    // The names are pasted in without JSON escaping, so they must hold no quote or backslash. The
    // verbosity is raw JSON: "[]" is an empty list, not a string.
    write("settings.json", "{\"inputFile\": \"" + drawing + "\", \"templateFile\": \"" + tmpl + "\", \"verbosity\": " + verbosity + "}");
  }
};

/// The text form of a branch node, as the dumps show it before their own quoting.
std::string bn(const std::string& name, const std::string& related, const std::string& content) {
  // Only the name, related list and content vary; the other fields are fixed, so this fits only
  // plain branches like those of tiny.fodg. `related` is text already rendered, and an empty one
  // yields [].
  return "BN {_bn_name = \"" + name + "\", _bn_textRelated = [], _bn_branchRelated = [" + related + "], _bn_content = \"" +
         content + "\", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing}";
}

/// The quoted form of an ASCII text: what a log line shows of it.
std::string quoted(const std::string& text) {
  // Quotes just one level. The inner quotes of a bn() text each gain a backslash, and a newline
  // becomes the two characters \n, so a dump of several lines still fills one log line.
  std::string q = "\"";
  for (char c : text) {
    // The comma operator keeps both appends under the if: the backslash goes in first, then the
    // character itself.
    if (c == '"' || c == '\\') q += '\\', q += c;
    else if (c == '\n') q += "\\n";
    else q += c;
  }
  return q + "\"";
}

/// The data elements of a parsed page whose "value" attribute is `value`.
void collect(const std::vector<bp::doc::Node>& nodes, const std::string& value, std::vector<const bp::doc::Element*>& out) {
  // Walks depth first and tests a node before its children, so matches land in document order. The
  // pointers lead into `nodes`, which must outlive `out`.
  for (const bp::doc::Node& n : nodes)
    if (const auto* e = bp::doc::asElement(n)) {
      // The tag test matters because a next list holds param elements with a branch's name as
      // value. Searching for "grright" must find the data element of that branch, not the param
      // that refers to it.
      if (auto v = bp::doc::attribute(*e, "value"); e->tag == "data" && v && *v == value) out.push_back(e);
      collect(e->children, value, out);
    }
}
// Returns the first match in document order, or null if there is none, so callers assert before
// dereferencing. The pointer stays valid only while the document lives; keep the parsed page in a
// variable.
const bp::doc::Element* byValue(const bp::doc::Document& d, const std::string& value) {
  std::vector<const bp::doc::Element*> found;
  collect(d.nodes, value, found);
  return found.empty() ? nullptr : found.front();
}
// Gives each child element as "tag=value" in order, so one comparison checks presence, order and
// tag together. Text between elements is skipped, and a child without the attribute shows as
// "tag=".
std::vector<std::string> childValues(const bp::doc::Element& e) {
  std::vector<std::string> out;
  for (const auto& c : e.children)
    if (const auto* ce = bp::doc::asElement(c)) out.push_back(ce->tag + "=" + std::string(bp::doc::attribute(*ce, "value").value_or("")));
  return out;
}

// EXPECT only records the failure and goes on; std::get then throws if the parse gave no document,
// which ends the calling test.
bp::doc::Document parsePage(const std::string& bytes) {
  auto parsed = bp::doc::parseHtml(bytes, "page");
  EXPECT_TRUE(std::holds_alternative<bp::doc::Document>(parsed));
  return std::get<bp::doc::Document>(parsed);
}

}  // namespace

TEST(EndToEnd, DefaultVerbosityPrintsEveryDumpAndNote) {
  Sandbox box;
  box.settings("tiny.fodg");
  RunResult r = box.run();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string d2 = "DirectConnection (BNR \"n2\")";
  // n1 is expected both with its connection to n2 and without it. n2 has no related branch, so its
  // two entries in the dumps are the same text.
  const std::string p1 = bn("n1", d2, "Start"), r1 = bn("n1", "", "Start"), n2 = bn("n2", "", "End");
  // Eleven entries, one for each log line. Later tests count 11 lines for the same drawing, so a
  // change in the number of dumps must be carried over to them. An entry of two quotes is an empty
  // dump, not a blank line.
  const std::vector<std::string> expected = {
      quoted("\n - " + p1 + "\n\n - " + r1 + "\n\n\n - " + n2 + "\n\n - " + n2 + "\n\n"),
      "\"\"",
      quoted("Cn {_cn_start = \"n1\", _cn_end = \"n2\"}\n"),
      "\"\"",
      quoted("[" + p1 + "," + r1 + "]"),
      quoted("c-" + d2),
      quoted("s'-" + d2),
      quoted("[" + n2 + "," + n2 + "]"),
      quoted("s-" + d2),
      quoted("s'-" + d2),
      quoted(d2 + "\n"),
  };
  EXPECT_EQ(lines(r.out), expected);
  ASSERT_TRUE(box.exists("tiny.fodg.html"));
  auto page = parsePage(box.read("tiny.fodg.html"));
  const auto* data = byValue(page, "n2");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(childValues(*data), (std::vector<std::string>{"data=option", "data=content", "data=next"}));
  // Looks at the raw bytes because the parsed page no longer shows which quote character was
  // written.
  EXPECT_NE(box.read("tiny.fodg.html").find("<data value='content_n2'>End</data>"), std::string::npos);
}

TEST(EndToEnd, EmptyVerbosityPrintsNothing) {
  Sandbox box;
  box.settings("tiny.fodg", "template.html", "[]");
  RunResult r = box.run();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(box.exists("tiny.fodg.html"));
}

TEST(EndToEnd, EveryNodeKindReachesThePage) {
  Sandbox box;
  box.settings("kinds.fodg", "template.html", "[]");
  RunResult r = box.run();
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = box.read("kinds.fodg.html");
  auto page = parsePage(html);

  const auto* scene = byValue(page, "scene");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(childValues(*scene), (std::vector<std::string>{"data=option", "data=content", "data=next", "data=altContent",
                                                           "data=altContentTimeout", "data=autoContinue"}));
  // byValue stops at the first match, so this is the first next list in the page; the lists of the
  // other branches are not looked at.
  const auto* next = byValue(page, "next");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(childValues(*next), (std::vector<std::string>{"param=grright", "param=glleft"}));  // ordered by position
  const auto* left = byValue(page, "glleft");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(childValues(*left), (std::vector<std::string>{"data=option", "data=content", "data=next", "param=displayOnNewPage"}));
  const auto* right = byValue(page, "grright");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(childValues(*right), (std::vector<std::string>{"data=option", "data=content", "data=next", "param=randomNext"}));

  // The display shows the first branch and one option per next branch, with that branch's option.
  EXPECT_NE(html.find("<data value='content_scene'>Hello Anna, <b>choose</b></data>"), std::string::npos) << html;
  // Both options stand in one search string, which checks their order and that nothing is written
  // between them.
  EXPECT_NE(html.find("<data value='option_grright'>Go right</data><data value='option_glleft'>Go left, Anna</data>"),
            std::string::npos);
  EXPECT_NE(html.find("<data value='altContentTimeout'>20</data>"), std::string::npos);
  EXPECT_NE(html.find("<data value='autoContinue'>5</data>"), std::string::npos);
  // Template attributes: a single quote switches to double quotes; an empty value is the bare name,
  // except href of a, which keeps its empty value.
  EXPECT_NE(html.find("content=\"It's a story\""), std::string::npos);
  EXPECT_NE(html.find("<div id='display' hidden>"), std::string::npos);
  EXPECT_NE(html.find("<a href=''>home</a>"), std::string::npos);
}

TEST(EndToEnd, TemplateDocumentTypeAfterBlankLinesStartsThePage) {
  Sandbox plain;
  plain.settings("tiny.fodg", "template.html", "[]");
  ASSERT_EQ(plain.run().status, 0);
  const std::string expected = plain.read("tiny.fodg.html");
  // rfind with position 0 can match only at the very start, so a result of 0 means "starts with".
  // The same idiom is used in later tests.
  ASSERT_EQ(expected.rfind("<!DOCTYPE html>\n<html", 0), 0u) << expected;

  const std::string lf = plain.read("template.html");
  std::string crlf;
  // Widens every LF to CRLF. The template must hold plain LF line ends, as an existing CRLF would
  // turn into two CRs and an LF.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* name;
    std::string tmpl;
    bool crlfBody;  // the template's own line breaks are CRLF, so its text nodes differ
  } rows[] = {
      {"blank lines", "\n\n" + lf, false},
      {"blanks of every kind", " \t\f\r\n" + lf, false},
      {"CRLF line ends", "\r\n\r\n" + crlf, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    box.write("blank-first.html", row.tmpl);
    box.settings("tiny.fodg", "blank-first.html", "[]");
    RunResult r = box.run();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = box.read("tiny.fodg.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html", 0), 0u) << page;
    // Rules out that the declaration comes through as a comment instead of a document type.
    EXPECT_EQ(page.find("<!--DOCTYPE"), std::string::npos) << page;
    if (!row.crlfBody) {
      // The blanks before the document type must leave no trace, so the page has to equal the one
      // from the unchanged template byte for byte.
      EXPECT_EQ(page, expected);
    }
  }
}

TEST(EndToEnd, LinkedFillInsLoadInKeyOrderAndBadFilesPrintTheirMessage) {
  Sandbox box;
  box.settings("linked.fodg", "template.html", "[]");
  RunResult r = box.run();
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  // With verbosity off, the message about the bad linked file is the only output, and the run
  // still succeeds and writes its page.
  ASSERT_EQ(out.size(), 1u) << r.out;
  // Pins the file name and line number that open the message and leaves the rest of its wording
  // free.
  EXPECT_EQ(out[0].rfind("broken.html:1:", 0), 0u) << out[0];
  EXPECT_NE(box.read("linked.fodg.html").find("kept and from file"), std::string::npos);
}

TEST(EndToEnd, CantParse) {
  for (auto [drawing, tmpl] : {std::pair{"broken.fodg", "template.html"}, std::pair{"tiny.fodg", "broken-template.html"}}) {
    SCOPED_TRACE(drawing + std::string(" ") + tmpl);
    Sandbox box;
    box.settings(drawing, tmpl);
    RunResult r = box.run();
    EXPECT_EQ(r.status, 0);
    // Verbosity is left at "all" here, so an exact match also shows that no dump is printed before
    // both the drawing and the template have parsed.
    EXPECT_EQ(r.out, "can't parse\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(box.exists(std::string(drawing) + ".html"));
  }
}

TEST(EndToEnd, FailuresEndWithStatusOneAndNameTheFile) {
  struct Row {
    const char* name;
    std::function<void(Sandbox&)> prepare;
    std::string args;
    std::string errorMentions;
    std::string output;  // the page that must not exist afterwards
  };
  // The row with both a missing template and a broken drawing settles precedence: the missing file
  // must win with status 1, where a broken drawing alone gives "can't parse" and status 0.
  const std::vector<Row> rows = {
      {"no argument", [](Sandbox&) {}, "", "argument", "tiny.fodg.html"},
      {"settings missing", [](Sandbox&) {}, "missing.json", "missing.json", "tiny.fodg.html"},
      {"drawing missing", [](Sandbox& b) { b.settings("nothere.fodg"); }, "settings.json", "nothere.fodg", "nothere.fodg.html"},
      {"template missing, drawing broken", [](Sandbox& b) { b.settings("broken.fodg", "nothere.html"); }, "settings.json",
       "nothere.html", "broken.fodg.html"},
      {"drawing is a directory", [](Sandbox& b) { fs::create_directory(b.dir() / "dir.fodg"); b.settings("dir.fodg"); },
       "settings.json", "dir.fodg", "dir.fodg.html"},
      {"linked file missing",
       [](Sandbox& b) {
         fs::remove(b.dir() / "good.html");
         b.settings("linked.fodg");
       },
       "settings.json", "good.html", "linked.fodg.html"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    row.prepare(box);
    RunResult r = box.run(row.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(row.errorMentions), std::string::npos) << r.err;
    EXPECT_FALSE(box.exists(row.output));
    // The linked drawing also refers to broken.html, whose message goes to standard output, so
    // that row leaves the output unchecked. The other rows must fail before anything is printed.
    if (std::string(row.name) != "linked file missing") {
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST(EndToEnd, OutputThatCannotBeCreatedFailsAfterTheLog) {
  Sandbox box;
  box.settings("tiny.fodg");
  // A directory under the page's name blocks its creation whatever rights the user running the
  // tests has.
  fs::create_directory(box.dir() / "tiny.fodg.html");
  RunResult r = box.run();
  EXPECT_EQ(r.status, 1);
  // All eleven lines are there, so the log was complete before the page failed.
  EXPECT_EQ(lines(r.out).size(), 11u);
  EXPECT_NE(r.err.find("tiny.fodg.html"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(box.dir() / "tiny.fodg.html"));
}

TEST(EndToEnd, UnreadableCoordinateFailsInTheGotoDump) {
  Sandbox box;
  box.settings("badcoordinate.fodg");
  RunResult r = box.run();
  EXPECT_EQ(r.status, 1);
  const auto out = lines(r.out);
  ASSERT_EQ(out.size(), 1u);  // the branch-node dump, and nothing of the goto dump
  // The backslash and n are two characters of the output here, since the dump is printed in quoted
  // form.
  EXPECT_EQ(out[0].rfind("\"\\n - BN {", 0), 0u);
  EXPECT_NE(r.err.find("cannot read drawing 'badcoordinate.fodg': goto \"g1\": the x coordinate can't be read"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("abc"), std::string::npos) << r.err;
  EXPECT_FALSE(box.exists("badcoordinate.fodg.html"));
}

TEST(EndToEnd, UnreadableCoordinateInANextListFailsOnlyWhileThePageIsWritten) {
  // The drawing's one branch has two next entries over gotos with positions, one of them unreadable.
  {
    // The page cannot be created (its directory takes no new file): that failure comes first.
    Sandbox box;
    // The page name is the drawing name plus ".html", so this drawing path puts the page inside
    // /proc/self/fd, where no file can be created. It needs Linux.
    box.settings("/proc/self/fd/7", "template.html", "[]");
    // The argument text carries a shell redirection that opens the drawing as descriptor 7, so
    // reading it works while writing beside it does not.
    RunResult r = box.run("settings.json 7<badcoordinate.fodg");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot create output file '/proc/self/fd/7.html'"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("coordinate"), std::string::npos) << r.err;
  }
  {
    // The page can be created: the coordinate fails while it is written; the temporary file is
    // removed and an earlier page stays as it was.
    Sandbox box;
    // Verbosity must be empty here: with "all" the goto dump would hit the bad coordinate first,
    // as in the test above, and the page would never be started.
    box.settings("badcoordinate.fodg", "template.html", "[]");
    writeText(box.dir() / "badcoordinate.fodg.html", "earlier page");
    const auto names = [&box] {
      std::set<std::string> all;
      for (const auto& e : fs::directory_iterator(box.dir())) all.insert(e.path().filename().string());
      return all;
    };
    // Taken after the settings and the earlier page are in place, so any difference later comes
    // from the run itself. A set makes the listing order irrelevant.
    const std::set<std::string> before = names();
    RunResult r = box.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot read drawing 'badcoordinate.fodg': goto \"g1\""), std::string::npos) << r.err;
    EXPECT_EQ(box.read("badcoordinate.fodg.html"), "earlier page");
    EXPECT_EQ(names(), before);  // no temporary file is left
  }
}

TEST(EndToEnd, SettingsFallBackKeyByKey) {
  struct Row {
    std::string settings;
    std::string output;  // the page written
    bool logged;         // whether the debug lines were printed
  };
  // The tail of a settings object without its braces. It turns logging off, so a row that prints
  // the log shows that these keys were not taken.
  const std::string quiet = R"("templateFile": "template.html", "verbosity": [])";
  // Text that can't be read as an object, such as one led by a byte order mark or form feed, falls
  // back as a whole; trailing text is ignored. Of duplicate keys the first wins. A value of the
  // wrong type loses only its own key: inputFile 5 gives input.fodg, while "all" inside the list
  // still counts. A verbosity that is no list logs, but a list without the exact entry "all" is
  // quiet.
  const std::vector<Row> rows = {
      {"", "input.fodg.html", true},
      {" \t\r\n{\"inputFile\": \"tiny.fodg\", " + quiet + "}", "tiny.fodg.html", false},
      {"\xEF\xBB\xBF{\"inputFile\": \"tiny.fodg\", " + quiet + "}", "input.fodg.html", true},
      {"\f{\"inputFile\": \"tiny.fodg\", " + quiet + "}", "input.fodg.html", true},
      {"{\"inputFile\": \"tiny.fodg\", " + quiet + "} trailing {", "tiny.fodg.html", false},
      {"{\"inputFile\": \"tiny.fodg\", \"inputFile\": \"nothere.fodg\", " + quiet + "}", "tiny.fodg.html", false},
      {"{\"inputFile\": \"tiny.fodg\", " + quiet, "input.fodg.html", true},
      {"{\"inputFile\": 5, \"verbosity\": [\"x\", \"all\"]}", "input.fodg.html", true},
      {"{\"inputFile\": \"tiny.fodg\", \"verbosity\": \"all\"}", "tiny.fodg.html", true},
      {"{\"inputFile\": \"tiny.fodg\", \"verbosity\": [\"ALL\"]}", "tiny.fodg.html", false},
      {"{\"inputFile\": \"ti\\u006ey.fodg\", \"verbosity\": [\"all \"]}", "tiny.fodg.html", false},
      {"[\"tiny.fodg\"]", "input.fodg.html", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    Sandbox box;
    // input.fodg and tmp.html are the names used when a key falls back. Copying the tiny drawing
    // there makes both cases log 11 lines, so the page name alone tells which drawing was taken.
    fs::copy_file(box.dir() / "tiny.fodg", box.dir() / "input.fodg");
    fs::copy_file(box.dir() / "template.html", box.dir() / "tmp.html");
    writeText(box.dir() / "settings.json", row.settings);
    RunResult r = box.run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(box.exists(row.output));
    EXPECT_EQ(lines(r.out).size(), row.logged ? 11u : 0u);
  }
  Sandbox box;
  // The byte 0xFF can't occur in UTF-8. Unlike malformed JSON, this ends the run with an error and
  // does not fall back.
  writeText(box.dir() / "settings.json", "{\"inputFile\": \"\xff\"}");
  RunResult r = box.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("settings.json"), std::string::npos) << r.err;
}

TEST(EndToEnd, BundledStoryConvertsToAPageThatReadsBack) {
  Sandbox box;
  // The fixtures are already in the directory, and without overwrite_existing a file of the same
  // name would make the copy throw. settings() is not called, so the story's own settings apply.
  fs::copy(fs::path(BRANCHPAGE_EXAMPLES) / "story", box.dir(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  RunResult r = box.run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");  // the bundled settings switch the debug output off
  const bp::doc::Document page = parsePage(box.read("drawing.fodg.html"));
  EXPECT_EQ(page.doctype, std::optional<std::string>("html"));
  // The cover leads directly to the shore, which is displayed first.
  const auto* shore = byValue(page, "content_id2");
  ASSERT_NE(shore, nullptr);
  EXPECT_NE(bp::doc::textOf(*shore).find("You, Anna, stand on the shore"), std::string::npos);
  EXPECT_NE(byValue(page, "option_id5id6"), nullptr);
}

TEST(EndToEnd, OnlyTheLastArgumentCounts) {
  Sandbox box;
  box.settings("tiny.fodg", "template.html", "[]");
  // An unreadable settings file ends with status 1, as the missing.json row shows. The test writes
  // neither of the first two names, so success means they were passed over.
  RunResult r = box.run("ignored.json other settings.json");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(box.exists("tiny.fodg.html"));
}
