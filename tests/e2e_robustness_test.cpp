// Bad input end to end: the built program, run in a temporary directory on broken drawings,
// templates, settings and fill-in files, ends with "can't parse", with one clear line on standard
// error, or with a page; it never crashes, never reads what it must not, and a failed run leaves
// an earlier page as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/Html.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using bp::testing::readText;
using bp::testing::writeText;

namespace {

/// What the earlier pages hold before a run.
const std::string earlierPage = "earlier page";
/// The text of the local file that no input may bring into the output.
const std::string secret = "TOP-SECRET-CONTENT";

/// A working directory with a good drawing (drawing.fodg), template (template.html), linked-file
/// drawing (fillin.fodg with fill.html), settings naming the first two, and earlier pages under
/// both names a run may write (drawing.fodg.html, and input.fodg.html for the default drawing).
class Box : public bp::testing::TempDir {
 public:
  Box() : TempDir("branchpage-robustness") {
    const fs::path fixtures = BRANCHPAGE_FIXTURES;
    fs::copy_file(fixtures / "e2e" / "tiny.fodg", dir() / "drawing.fodg");
    fs::copy_file(fixtures / "e2e" / "template.html", dir() / "template.html");
    fs::copy_file(fixtures / "robustness" / "fillin.fodg", dir() / "fillin.fodg");
    fs::copy_file(fixtures / "robustness" / "secret.txt", dir() / "secret.txt");
    fs::copy_file(fixtures / "e2e" / "good.html", dir() / "fill.html");
    settings("drawing.fodg");
    write("drawing.fodg.html", earlierPage);
    write("fillin.fodg.html", earlierPage);
    write("input.fodg.html", earlierPage);
  }
  /// Replaces a file by a directory of the same name.
  void makeDirectory(const std::string& name) const {
    fs::remove(dir() / name);
    fs::create_directory(dir() / name);
  }
  /// Writes settings naming the drawing and template.html, with the debug output off.
  void settings(const std::string& drawing) const {
    write("settings.json", "{\"inputFile\": \"" + drawing + "\", \"templateFile\": \"template.html\", \"verbosity\": []}");
  }
  /// The names in the directory.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir())) out.insert(e.path().filename().string());
    return out;
  }
};

/// `count` bytes of deterministic noise, most of which is not UTF-8.
std::string garbage(std::size_t count) {
  std::mt19937 random(20240601);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

/// The first `percent` per cent of `text`.
std::string truncated(const std::string& text, std::size_t percent) { return text.substr(0, text.size() * percent / 100); }

/// `depth` nested elements of one tag.
std::string nested(const std::string& tag, std::size_t depth) {
  std::string s;
  s.reserve(depth * (2 * tag.size() + 5));
  for (std::size_t i = 0; i < depth; ++i) s += "<" + tag + ">";
  for (std::size_t i = 0; i < depth; ++i) s += "</" + tag + ">";
  return s;
}

/// A document type declaring ten levels of entities, each ten of the one below: 10^10 bytes expanded.
std::string entityBombDoctype(const std::string& root) {
  std::string d = "<!DOCTYPE " + root + " [\n<!ENTITY e0 \"lol\">\n";
  for (int i = 1; i <= 10; ++i) {
    d += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) d += "&e" + std::to_string(i - 1) + ";";
    d += "\">\n";
  }
  return d + "]>\n";
}

/// The good drawing with `doctype` after the XML declaration, its first shape's description
/// replaced by `desc`, and `outside` in the page, outside every shape.
std::string drawingWith(const Box& box, const std::string& doctype, const std::string& desc, const std::string& outside = "") {
  std::string d = box.read("drawing.fodg");
  const std::string declarationEnd = "?>\n";
  d.insert(d.find(declarationEnd) + declarationEnd.size(), doctype);
  const std::string start = "<svg:desc>Start</svg:desc>";
  d.replace(d.find(start), start.size(), "<svg:desc>" + desc + "</svg:desc>");
  d.insert(d.find("<draw:connector"), outside);
  return d;
}

/// A document type declaring the entity "big", `size` bytes of `unit` repeated.
std::string bigEntityDoctype(const std::string& unit, std::size_t size) {
  std::string value;
  while (value.size() < size) value += unit;
  return "<!DOCTYPE office:document [<!ENTITY big \"" + value + "\">]>\n";
}

/// `count` copies of `text`.
std::string repeated(const std::string& text, std::size_t count) {
  std::string s;
  s.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) s += text;
  return s;
}

/// The good template with `doctype` in place of its own and `body` before its data element.
std::string templateWith(const Box& box, const std::string& doctype, const std::string& body) {
  std::string t = box.read("template.html");
  const std::string own = "<!DOCTYPE html>\n";
  t.replace(t.find(own), own.size(), doctype);
  const std::string data = "<div id=\"data\">";
  t.insert(t.find(data), body);
  return t;
}

/// A drawing of two scenes joined over two gotos and an auto-continue, with these coordinates and timeout.
std::string hugeNumbersDrawing(const std::string& x1, const std::string& x2, const std::string& timeout) {
  return R"(<?xml version="1.0"?>
<d xmlns:draw="urn:d" xmlns:svg="urn:s" xmlns:text="urn:t"><p>
<r draw:id="a"><svg:title>node</svg:title><svg:desc>A</svg:desc></r>
<r draw:id="b"><svg:title>node</svg:title><svg:desc>B</svg:desc></r>
<r draw:id="g1" svg:x=")" + x1 + R"(" svg:y="1"><svg:title>goto</svg:title><svg:desc>one</svg:desc></r>
<r draw:id="g2" svg:x=")" + x2 + R"(" svg:y="1"><svg:title>goto</svg:title><svg:desc>two</svg:desc></r>
<r draw:id="u"><svg:title>autoContinue</svg:title><text:p>)" + timeout + R"(</text:p></r>
<draw:connector draw:start-shape="a" draw:end-shape="g1"/><draw:connector draw:start-shape="g1" draw:end-shape="b"/>
<draw:connector draw:start-shape="a" draw:end-shape="g2"/><draw:connector draw:start-shape="g2" draw:end-shape="b"/>
<draw:connector draw:start-shape="u" draw:end-shape="a"/><draw:connector draw:start-shape="b" draw:end-shape="a"/>
</p></d>)";
}

/// How a run ends.
enum class Ends {
  cantParse,  // "can't parse" on standard output, status 0, nothing written
  fails,      // one line on standard error, status 1, nothing written
  converts,   // status 0 and a new page
};

struct Row {
  const char* name;
  std::function<void(Box&)> prepare;
  Ends ends;
  std::string mentions;  // for fails: a text of the error line; for converts: how standard output begins
  std::string page = "drawing.fodg.html";
};

/// Sixteen megabytes of one character: a value longer than any reader should need to hold at once.
const std::string& huge() {
  static const std::string value(16u << 20, '7');
  return value;
}

/// Runs every row in a fresh box and checks its ending.
void runRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Box box;
    row.prepare(box);
    const std::set<std::string> before = box.names();
    const bp::testing::RunResult r = box.run();
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
    switch (row.ends) {
      case Ends::cantParse:
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "can't parse\n");
        EXPECT_EQ(r.err, "");
        break;
      case Ends::fails:
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("branchpage: ")) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
        EXPECT_NE(r.err.find(row.mentions), std::string::npos) << r.err;
        break;
      case Ends::converts: {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (row.mentions.empty()) {
          EXPECT_EQ(r.out, "");
        } else {
          EXPECT_TRUE(r.out.starts_with(row.mentions)) << r.out.substr(0, 200);
        }
        const std::string page = box.read(row.page);
        EXPECT_NE(page, earlierPage);
        EXPECT_LT(page.size(), 2 * huge().size());  // nothing was blown up
        EXPECT_EQ(page.find(secret), std::string::npos);
        EXPECT_TRUE(std::holds_alternative<bp::doc::Document>(bp::doc::parseHtml(page, row.page)));
        continue;
      }
    }
    // Nothing was written: the earlier pages are as they were and no file was added.
    EXPECT_EQ(box.names(), before);
    for (const char* page : {"drawing.fodg.html", "fillin.fodg.html", "input.fodg.html"})
      EXPECT_EQ(box.read(page), earlierPage) << page;
  }
}

}  // namespace

TEST(RobustnessEndToEnd, BrokenDrawings) {
  const std::vector<Row> rows = {
      {"truncated", [](Box& b) { b.write("drawing.fodg", truncated(b.read("drawing.fodg"), 60)); }, Ends::cantParse, ""},
      {"empty", [](Box& b) { b.write("drawing.fodg", ""); }, Ends::cantParse, ""},
      {"binary garbage", [](Box& b) { b.write("drawing.fodg", garbage(1 << 16)); }, Ends::cantParse, ""},
      {"100,000 nested elements", [](Box& b) { b.write("drawing.fodg", "<?xml version=\"1.0\"?>" + nested("a", 100000)); },
       Ends::cantParse, ""},
      {"nested inside a shape",
       [](Box& b) { b.write("drawing.fodg", drawingWith(b, "", "x" + nested("text:span", 100000))); }, Ends::cantParse, ""},
      {"entity expansion bomb", [](Box& b) { b.write("drawing.fodg", drawingWith(b, entityBombDoctype("office:document"), "&e10;")); },
       Ends::cantParse, ""},
      {"entity expansion bomb in an attribute",
       [](Box& b) {
         std::string d = drawingWith(b, entityBombDoctype("office:document"), "x");
         d.insert(d.find("svg:x=\"1cm\""), "draw:name=\"&e10;\" ");
         b.write("drawing.fodg", d);
       },
       Ends::cantParse, ""},
      // One large entity referenced many times: 50 MB from a drawing of some kilobytes, in a shape
      // and outside every shape, where the reader keeps nothing but must not spend the time either.
      {"quadratic expansion in a shape",
       [](Box& b) { b.write("drawing.fodg", drawingWith(b, bigEntityDoctype("x", 10000), repeated("&big;", 5000))); },
       Ends::cantParse, ""},
      {"quadratic expansion outside the shapes",
       [](Box& b) {
         b.write("drawing.fodg", drawingWith(b, bigEntityDoctype("x", 10000), "x", "<text:p>" + repeated("&big;", 5000) + "</text:p>"));
       },
       Ends::cantParse, ""},
      {"quadratic expansion in attributes left out",
       [](Box& b) {
         b.write("drawing.fodg", drawingWith(b, bigEntityDoctype("x", 10000), "x", repeated("<text:p text:style-name=\"&big;\"/>", 5000)));
       },
       Ends::cantParse, ""},
      {"quadratic expansion in comments left out",
       [](Box& b) {
         b.write("drawing.fodg",
                 drawingWith(b, bigEntityDoctype("<!--xxxxxxxxxxxxxxxx-->", 10000), "x", "<text:p>" + repeated("&big;", 5000) + "</text:p>"));
       },
       Ends::cantParse, ""},
      {"external entity naming a local file",
       [](Box& b) { b.write("drawing.fodg", drawingWith(b, "<!DOCTYPE office:document [<!ENTITY x SYSTEM \"secret.txt\">]>\n", "&x;")); },
       Ends::cantParse, ""},
      {"external parameter entity",
       [](Box& b) {
         b.write("drawing.fodg", drawingWith(b, "<!DOCTYPE office:document [<!ENTITY % p SYSTEM \"secret.txt\"> %p;]>\n", "x"));
       },
       Ends::cantParse, ""},
      {"external document type naming a local file",
       [](Box& b) {
         b.write("secret.dtd", "<!ENTITY x \"" + secret + "\">");
         b.write("drawing.fodg", drawingWith(b, "<!DOCTYPE office:document SYSTEM \"secret.dtd\">\n", "&x;"));
       },
       Ends::cantParse, ""},  // had it been read, the entity would be declared
      {"invalid UTF-8", [](Box& b) { b.write("drawing.fodg", drawingWith(b, "", "bad \xC3\x28 byte")); }, Ends::cantParse, ""},
      {"bytes that are not in the declared encoding: nothing on standard error",
       [](Box& b) {
         std::string d = drawingWith(b, "", "\x81");
         const std::string utf8 = "encoding=\"UTF-8\"";
         d.replace(d.find(utf8), utf8.size(), "encoding=\"SHIFT_JIS\"");
         b.write("drawing.fodg", d);
       },
       Ends::cantParse, ""},
      {"encoded surrogate", [](Box& b) { b.write("drawing.fodg", drawingWith(b, "", "\xED\xA0\x80")); }, Ends::cantParse, ""},
      {"huge attribute value",
       [](Box& b) {
         std::string d = b.read("drawing.fodg");
         d.insert(d.find("svg:x=\"1cm\""), "draw:name=\"" + huge() + "\" ");
         b.write("drawing.fodg", d);
       },
       Ends::cantParse, ""},
      {"huge numbers", [](Box& b) { b.write("drawing.fodg", hugeNumbersDrawing("2147483648", std::string(400, '9'), "99999999999")); },
       Ends::converts, ""},
      {"unreadable coordinate", [](Box& b) { b.write("drawing.fodg", hugeNumbersDrawing("1.2.3", "1", "5")); }, Ends::fails, "g1"},
      {"a directory", [](Box& b) { b.makeDirectory("drawing.fodg"); }, Ends::fails, "drawing.fodg"},
      {"missing", [](Box& b) { fs::remove(b.dir() / "drawing.fodg"); }, Ends::fails, "drawing.fodg"},
  };
  runRows(rows);
}

TEST(RobustnessEndToEnd, BrokenTemplates) {
  const std::vector<Row> rows = {
      {"truncated inside a tag",
       [](Box& b) {
         const std::string t = b.read("template.html");
         b.write("template.html", t.substr(0, t.find("<meta") + 3));
       },
       Ends::cantParse, ""},
      {"binary garbage", [](Box& b) { b.write("template.html", garbage(1 << 16)); }, Ends::cantParse, ""},
      {"100,000 nested elements", [](Box& b) { b.write("template.html", templateWith(b, "", nested("div", 100000))); },
       Ends::cantParse, ""},
      {"entity expansion bomb: nothing is expanded",
       [](Box& b) { b.write("template.html", templateWith(b, entityBombDoctype("html"), "&e10;")); }, Ends::converts, ""},
      {"external entity: nothing is loaded",
       [](Box& b) { b.write("template.html", templateWith(b, "<!DOCTYPE html [<!ENTITY x SYSTEM \"secret.txt\">]>", "&x;")); },
       Ends::converts, ""},
      {"invalid UTF-8", [](Box& b) { b.write("template.html", templateWith(b, "", "\xFF\xFE")); }, Ends::cantParse, ""},
      {"huge attribute value", [](Box& b) { b.write("template.html", templateWith(b, "", "<p title=" + huge() + ">")); },
       Ends::converts, ""},
      {"unquoted value running to the end", [](Box& b) { b.write("template.html", "<p title='" + huge()); }, Ends::cantParse, ""},
      {"a directory", [](Box& b) { b.makeDirectory("template.html"); }, Ends::fails, "template.html"},
      {"page cannot be written: void element placeholder",
       [](Box& b) { b.write("template.html", "<html><body><input id=data></body></html>"); }, Ends::fails, "input must be empty"},
  };
  runRows(rows);
}

TEST(RobustnessEndToEnd, BrokenSettings) {
  const std::string good = R"("inputFile": "drawing.fodg", "templateFile": "template.html", "verbosity": [])";
  const std::vector<Row> rows = {
      // Text that gives no complete object gives the defaults, and there is no input.fodg.
      {"truncated", [&](Box& b) { b.write("settings.json", "{" + truncated(good, 70)); }, Ends::fails, "input.fodg"},
      {"binary garbage", [](Box& b) { b.write("settings.json", garbage(4096)); }, Ends::fails, "settings.json"},
      {"100,000 nested arrays, closed",
       [&](Box& b) { b.write("settings.json", "{" + good + ", \"deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}"); },
       Ends::converts, ""},
      {"100,000 nested objects, unclosed",
       [&](Box& b) {
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
         b.write("settings.json", "{" + good + ", \"deep\": " + deep);
       },
       Ends::fails, "input.fodg"},
      {"invalid UTF-8 in a name", [](Box& b) { b.write("settings.json", "{\"inputFile\": \"drawing\xC0\xAF.fodg\"}"); }, Ends::fails,
       "settings.json"},
      {"escaped lone surrogate in a name",
       [](Box& b) { b.write("settings.json", R"({"inputFile": "drawing\ud800.fodg", "templateFile": "template.html"})"); },
       Ends::fails, "input.fodg"},
      {"NUL in a name",
       [](Box& b) {
         b.write("settings.json", R"({"inputFile": "drawing.fodg\u0000x", "templateFile": "template.html", "verbosity": []})");
       },
       Ends::fails, "NUL"},
      {"huge name", [](Box& b) { b.write("settings.json", "{\"inputFile\": \"" + std::string(100000, 'd') + "\"}"); }, Ends::fails,
       "File name too long"},
      {"empty name", [](Box& b) { b.write("settings.json", R"({"inputFile": ""})"); }, Ends::fails, "cannot open"},
      {"a directory", [](Box& b) { b.makeDirectory("settings.json"); }, Ends::fails, "settings.json"},
  };
  runRows(rows);
}

TEST(RobustnessEndToEnd, BrokenFillInFiles) {
  // A linked file the HTML reader rejects prints its message and keeps the shape's text; one that
  // cannot be read ends the run.
  const auto linked = [](std::function<void(Box&)> makeFill) {
    return [makeFill](Box& b) {
      b.settings("fillin.fodg");
      makeFill(b);
    };
  };
  const std::string page = "fillin.fodg.html";
  const std::vector<Row> rows = {
      {"truncated inside a tag", linked([](Box& b) { b.write("fill.html", "<html><body><p cl"); }), Ends::converts, "fill.html:1:",
       page},
      {"binary garbage", linked([](Box& b) { b.write("fill.html", garbage(4096)); }), Ends::converts, "fill.html:", page},
      {"100,000 nested elements", linked([](Box& b) { b.write("fill.html", "<body>" + nested("b", 100000) + "</body>"); }),
       Ends::converts, "fill.html:1:", page},
      {"entity expansion bomb: nothing is expanded",
       linked([](Box& b) { b.write("fill.html", entityBombDoctype("html") + "<body>&e10;</body>"); }), Ends::converts, "", page},
      {"external entity: nothing is loaded",
       linked([](Box& b) { b.write("fill.html", "<!DOCTYPE html [<!ENTITY x SYSTEM \"secret.txt\">]><body>&x;</body>"); }),
       Ends::converts, "", page},
      {"invalid UTF-8", linked([](Box& b) { b.write("fill.html", "<body>\xF8\x88\x80\x80\x80</body>"); }), Ends::converts,
       "fill.html:1:", page},
      {"huge attribute value", linked([](Box& b) { b.write("fill.html", "<body><p title=\"" + huge() + "\">x</p></body>"); }),
       Ends::converts, "", page},
      {"a directory", linked([](Box& b) { b.makeDirectory("fill.html"); }), Ends::fails, "fill.html", page},
      {"missing", linked([](Box& b) { fs::remove(b.dir() / "fill.html"); }), Ends::fails, "fill.html", page},
  };
  runRows(rows);
}
