// Bad input end to end: the built program, run in a temporary directory on broken drawings,
// templates, settings and fill-in files, ends with "can't parse", with one clear line on standard
// error, or with a page; it never crashes, never reads what it must not, and a failed run leaves
// an earlier page as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Instances/Templating.h"
#include "document/Html.h"
#include "temp_dir.h"
#include "test_support.h"

namespace fs = std::filesystem;
using bp::test::readText;
using bp::test::repeated;
using bp::test::writeText;

namespace {

/// What the earlier pages hold before a run.
const std::string earlierPage = "earlier page";
/// The text of the local file that no input may bring into the output.
const std::string secret = "TOP-SECRET-CONTENT";
/// What a run waits for before it is ended as hung: generous, for a busy machine or a sanitized
/// build. How long the runs take is measured by `make bench`, not here.
const std::string hangGuard = "timeout 600 ";

/// A working directory with a good drawing (drawing.fodg), template (template.html), linked-file
/// drawing (fillin.fodg with fill.html), settings naming the first two, and earlier pages under
/// both names a run may write (drawing.fodg.html, and input.fodg.html for the default drawing).
class Box : public bp::test::TempDir {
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
  /// Writes settings naming the drawing and template.html, with the debug output off unless
  /// `verbosity` (as JSON) says otherwise.
  void settings(const std::string& drawing, const std::string& verbosity = "[]") const {
    write("settings.json",
          "{\"inputFile\": \"" + drawing + "\", \"templateFile\": \"template.html\", \"verbosity\": " + verbosity + "}");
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

/// A run failed as a failure must: status 1, nothing on standard output, and one line on standard
/// error that holds each of `mentions`.
void expectFailed(const bp::test::RunResult& r, const std::vector<std::string>& mentions) {
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("branchpage: ")) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
  for (const std::string& text : mentions) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
}

/// Nothing was written: the box holds the names it held `before` and the earlier pages as they were.
void expectNothingWritten(const Box& box, const std::set<std::string>& before) {
  EXPECT_EQ(box.names(), before);
  for (const char* page : {"drawing.fodg.html", "fillin.fodg.html", "input.fodg.html"})
    EXPECT_EQ(box.read(page), earlierPage) << page;
}

/// Runs every row in a fresh box and checks its ending.
void runRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Box box;
    row.prepare(box);
    const std::set<std::string> before = box.names();
    const bp::test::RunResult r = box.run();
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
    switch (row.ends) {
      case Ends::cantParse:
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "can't parse\n");
        EXPECT_EQ(r.err, "");
        break;
      case Ends::fails:
        expectFailed(r, {row.mentions});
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
    expectNothingWritten(box, before);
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
      {"a NUL character after the root element", [](Box& b) { b.write("drawing.fodg", b.read("drawing.fodg") + '\0'); },
       Ends::cantParse, ""},
      {"a NUL character and more after the root element",
       [](Box& b) { b.write("drawing.fodg", b.read("drawing.fodg") + "\n" + std::string(1, '\0') + "<more/>"); }, Ends::cantParse, ""},
      {"a NUL character in a text", [](Box& b) { b.write("drawing.fodg", drawingWith(b, "", std::string("a\0b", 3))); },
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
      {"1,001 unclosed paragraphs", [](Box& b) { b.write("template.html", repeated("<p>x", 1001)); }, Ends::cantParse, ""},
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
      // Read without nodes, at any depth: no text, so the shape keeps its own, silently.
      {"100,000 nested elements", linked([](Box& b) { b.write("fill.html", "<body>" + nested("b", 100000) + "</body>"); }),
       Ends::converts, "", page},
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

namespace {

/// A run that must fail: how the box is prepared, the command, and a text of the message.
struct FaultRow {
  const char* name;
  std::function<void(Box&)> prepare;
  std::string command;
  std::vector<std::string> mentions;
};

/// Runs every row in a fresh box: status 1, one line on standard error naming the fault, nothing
/// on standard output, no file added and every earlier page as it was.
void runFaultRows(const std::vector<FaultRow>& rows) {
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    Box box;
    row.prepare(box);
    const std::set<std::string> before = box.names();
    const bp::test::RunResult r = box.runShell(row.command);
    expectFailed(r, row.mentions);
    expectNothingWritten(box, before);
  }
}

/// Makes the linked fill-in drawing the one converted, with the debug output off.
void linkedDrawing(Box& b) { b.settings("fillin.fodg"); }

/// Makes the linked fill-in drawing the one converted, its fill-in linking `path`.
void linkedTo(Box& b, const std::string& path) {
  linkedDrawing(b);
  std::string d = b.read("fillin.fodg");
  const std::string link = "<svg:desc>fill.html</svg:desc>";
  d.replace(d.find(link), link.size(), "<svg:desc>" + path + "</svg:desc>");
  b.write("fillin.fodg", d);
}

/// Leaves a Unix socket at `path`.
void makeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

}  // namespace

TEST(RobustnessEndToEnd, StandardOutputThatCannotBeWritten) {
  const auto withLog = [](Box& b) { b.settings("drawing.fodg", "[\"all\"]"); };
  const auto unparsable = [](Box& b) { b.write("drawing.fodg", "<unclosed"); };
  const auto fillInMessage = [](Box& b) {
    linkedDrawing(b);
    b.write("fill.html", "<html><body><p cl");
  };
  const std::string full = "cannot write standard output '/dev/full': No space left on device";
  const std::string closed = "cannot write standard output: it was closed when the run started";
  const std::vector<FaultRow> rows = {
      {"the log into a full device", withLog, "branchpage settings.json >/dev/full", {full}},
      {"\"can't parse\" into a full device", unparsable, "branchpage settings.json >/dev/full", {full}},
      {"a fill-in's message into a full device", fillInMessage, "branchpage settings.json >/dev/full", {full}},
      {"the log into a closed standard output", withLog, "branchpage settings.json >&-", {closed}},
      {"\"can't parse\" into a closed standard output", unparsable, "branchpage settings.json >&-", {closed}},
      {"a fill-in's message into a closed standard output, standard input closed too", fillInMessage,
       "branchpage settings.json <&- >&-", {closed}},
  };
  runFaultRows(rows);
}

TEST(RobustnessEndToEnd, ClosedStandardDescriptorsTakeNoFileOfTheRun) {
  // With nothing to print, closed descriptors are no failure, and the page is the one a run with
  // all three open writes: nothing the run opens stands in for them.
  Box open;
  ASSERT_EQ(open.runShell("branchpage settings.json").status, 0);
  const std::string page = open.read("drawing.fodg.html");
  ASSERT_NE(page, earlierPage);
  for (const char* redirection : {">&-", "<&- >&-", "<&- >&- 2>&-", "2>&-"}) {
    SCOPED_TRACE(redirection);
    Box box;
    const std::set<std::string> before = box.names();
    const bp::test::RunResult r = box.runShell(std::string("branchpage settings.json ") + redirection);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(box.read("drawing.fodg.html"), page);
    EXPECT_EQ(box.names(), before);
  }
}

TEST(RobustnessEndToEnd, LinkedFilesThatAreNoRegularFiles) {
  // Refused before a byte is read: a FIFO would hold the run for ever, a device feed it for ever.
  const std::string run = hangGuard + "branchpage settings.json";
  const std::vector<FaultRow> rows = {
      {"a FIFO",
       [](Box& b) {
         linkedDrawing(b);
         fs::remove(b.dir() / "fill.html");
         ASSERT_EQ(::mkfifo((b.dir() / "fill.html").c_str(), 0644), 0);
       },
       run, {"linked file 'fill.html'", "FIFO"}},
      {"/dev/zero", [](Box& b) { linkedTo(b, "/dev/zero"); }, run, {"linked file '/dev/zero'", "character device"}},
      {"a link to /dev/urandom",
       [](Box& b) {
         linkedDrawing(b);
         fs::remove(b.dir() / "fill.html");
         fs::create_symlink("/dev/urandom", b.dir() / "fill.html");
       },
       run, {"linked file 'fill.html'", "character device"}},
      {"a socket",
       [](Box& b) {
         linkedDrawing(b);
         fs::remove(b.dir() / "fill.html");
         makeSocket(b.dir() / "fill.html");
       },
       run, {"linked file 'fill.html'", "socket"}},
      {"a directory", [](Box& b) { linkedTo(b, "."); }, run, {"linked file '.'", "directory"}},
  };
  runFaultRows(rows);
}

TEST(RobustnessEndToEnd, RunningOutOfMemoryNamesWhatWasReadOrBuilt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here allows";
#endif
  // A drawing whose one scene holds 24 MB of text: the limits fall while it is parsed and converted
  // (writing the page takes less than the conversion's peak), and each failure names the drawing.
  const auto big = [](Box& b) {
    linkedDrawing(b);
    std::string d = b.read("fillin.fodg");
    const std::string desc = "<svg:desc>Hello ${who}";
    d.insert(d.find(desc) + desc.size(), repeated("lorem ipsum ", 2000000));
    b.write("big.fodg", d);
    b.settings("big.fodg");
  };
  const auto limited = [](int megabytes) { return "ulimit -v " + std::to_string(megabytes * 1024) + "; branchpage settings.json"; };
  const std::vector<FaultRow> rows = {
      {"a drawing read from /dev/zero", [](Box& b) { b.settings("/dev/zero"); }, limited(200),
       {"cannot read drawing '/dev/zero': out of memory"}},
      {"while the drawing is parsed", big, limited(90), {"big.fodg", "out of memory"}},
      {"while the drawing is converted", big, limited(150), {"big.fodg", "out of memory"}},
      {"at the conversion's peak, before the page is written", big, limited(165), {"big.fodg", "out of memory"}},
  };
  runFaultRows(rows);
}

namespace {

/// A drawing in the namespaces LibreOffice writes, of these shapes and connectors.
std::string drawingOf(const std::string& shapes) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
 <office:body><office:drawing><draw:page draw:name="page1">
)" + shapes + R"(
 </draw:page></office:drawing></office:body></office:document>)";
}

/// A connector from one shape to another.
std::string connector(const std::string& from, const std::string& to) {
  return "<draw:connector draw:start-shape=\"" + from + "\" draw:end-shape=\"" + to + "\"/>\n";
}

/// A text fill-in shape: its id, name, optional link and text.
std::string fillInShape(const std::string& id, const std::string& name, const std::string& link, const std::string& text) {
  return "<draw:rect draw:id=\"" + id + "\" draw:name=\"" + name + "\"><svg:title>text</svg:title>" +
         (link.empty() ? "" : "<svg:desc>" + link + "</svg:desc>") + "<text:p>" + text + "</text:p></draw:rect>\n";
}

/// One scene leading to itself and `count` fill-ins connected to it; the scene's text and every
/// fill-in's text hold each fill-in's placeholder twice, so each fill-in applied doubles the
/// placeholders of the ones after it. With `link`, one more fill-in links that file.
std::string doublingDrawing(int count, const std::string& link = "") {
  std::string placeholders;
  for (int i = 1; i <= count; ++i) placeholders += repeated("${f" + std::to_string(i) + "}", 2);
  std::string shapes = "<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>Start " + placeholders +
                       "</svg:desc></draw:rect>\n" + connector("n", "n");
  for (int i = 1; i <= count; ++i) {
    const std::string id = "t" + std::to_string(i);
    shapes += fillInShape(id, "f" + std::to_string(i), "", placeholders) + connector(id, "n");
  }
  if (!link.empty()) shapes += fillInShape("linked", "linked", link, "") + connector("linked", "n");
  return drawingOf(shapes);
}

/// `scenes` scenes in a ring, each showing the fill-in "footer" `uses` times, all connected to the
/// one fill-in that links footer.html.
std::string sharedFillInDrawing(int scenes, int uses = 1) {
  std::string shapes = fillInShape("t", "footer", "footer.html", "");
  for (int i = 0; i < scenes; ++i) {
    const std::string id = "s" + std::to_string(i);
    shapes += "<draw:rect draw:id=\"" + id + "\"><svg:title>node</svg:title><svg:desc>Scene " + std::to_string(i) +
              " " + repeated("${footer}", uses) + "</svg:desc></draw:rect>\n" + connector(id, "s" + std::to_string((i + 1) % scenes)) +
              connector("t", id);
  }
  return drawingOf(shapes);
}


}  // namespace

TEST(RobustnessEndToEnd, PlaceholderFillingIsBounded) {
  // Sixteen fill-ins that double each other's placeholders would fill gigabytes: the run stops
  // when the filled texts would pass their ceiling. The messages of the linked files loaded before
  // stay printed; no line of the log follows.
  {
    Box box;
    box.write("blowup.fodg", doublingDrawing(16, "broken.html"));
    box.write("broken.html", "<html><body><p cl");
    box.settings("blowup.fodg", "[\"all\"]");
    const std::set<std::string> before = box.names();
    const bp::test::RunResult r = box.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with("broken.html:1:")) << r.out;
    EXPECT_EQ(bp::occurrences("\n", r.out), 1u) << r.out;
    EXPECT_TRUE(r.err.starts_with("branchpage: cannot fill placeholders in drawing 'blowup.fodg': the text of fill-in 'f"))
        << r.err;
    EXPECT_NE(r.err.find("makes the filled texts larger than"), std::string::npos) << r.err;
    expectNothingWritten(box, before);
  }
  // Eight such fill-ins stay below it, with a page of almost a megabyte.
  {
    Box box;
    box.write("doubling.fodg", doublingDrawing(8));
    box.settings("doubling.fodg");
    const bp::test::RunResult r = box.run();
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string page = box.read("doubling.fodg.html");
    EXPECT_GT(page.size(), 900000u);
    EXPECT_LT(page.size(), 1u << 20);
  }
  // A long linked text shared by three hundred scenes fills six megabytes: far below the bound.
  {
    Box box;
    const std::string footer = repeated("A long footer, the same below every scene. ", 500);
    box.write("footer.html", "<html><body><p>" + footer + "</p></body></html>");
    box.write("shared.fodg", sharedFillInDrawing(300));
    box.settings("shared.fodg");
    const bp::test::RunResult r = box.run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string page = box.read("shared.fodg.html");
    EXPECT_EQ(page.find("${"), std::string::npos);
    EXPECT_GE(bp::occurrences(footer, page), 300u);
  }
  // A scene may show one long fill-in many times: a hundred scenes showing a 22 KB text twelve
  // times each fill 26 megabytes, all of it asked for by the scenes' own placeholders.
  {
    Box box;
    const std::string footer = repeated("A long footer, the same below every scene. ", 500);
    box.write("footer.html", "<html><body><p>" + footer + "</p></body></html>");
    box.write("often.fodg", sharedFillInDrawing(100, 12));
    box.settings("often.fodg", "[]");
    const bp::test::RunResult r = box.run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_GE(bp::occurrences(footer, box.read("often.fodg.html")), 1200u);
  }
}

namespace {

/// Starts the built program on settings.json in `dir`, with standard output and error on
/// /dev/null and `signal` at its default, or ignored when `ignored`.
pid_t startIn(const fs::path& dir, int signal, bool ignored) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(signal, ignored ? SIG_IGN : SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (::chdir(dir.c_str()) != 0 || null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
    ::execl(BRANCHPAGE_BINARY, BRANCHPAGE_BINARY, "settings.json", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

/// Waits until a file whose name is not among `known` is created in the directory that `watch` (an
/// inotify descriptor) watches, for a few minutes between two events at most: a guard against a
/// run that hangs, not a bound of its time.
bool newFileAppears(int watch, const std::set<std::string>& known) {
  alignas(inotify_event) char events[4096];
  pollfd p{watch, POLLIN, 0};
  while (::poll(&p, 1, 180000) == 1) {
    const ssize_t n = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && !known.contains(e->name)) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return false;
}

}  // namespace

TEST(RobustnessEndToEnd, PageBeyondTheFileSizeLimit) {
  // The write fails instead of the limit's signal killing the run.
  const std::vector<FaultRow> rows = {
      {"a page of 13 kB under a limit of a few kB",
       [](Box& b) { b.write("template.html", templateWith(b, "<!DOCTYPE html>\n", repeated("<p>filler</p>", 1000))); },
       "ulimit -f 4; branchpage settings.json", {"cannot write output file 'drawing.fodg.html': File too large"}},
  };
  runFaultRows(rows);
}

TEST(RobustnessEndToEnd, SignalsWhileThePageIsWrittenLeaveNoTemporaryFile) {
  // A template of 24 MB: the page takes long enough to write that the signal falls while its
  // temporary file exists. The run ends by the signal, as it would have without the cleanup: every
  // signal whose default ends a process, a CPU-time limit's and a closed pipe's among them.
  struct Case {
    int signal;
    bool ignored;  // at start, as nohup leaves SIGHUP: the run goes on to its page
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGHUP, true},
                       Case{SIGQUIT, false}, Case{SIGALRM, false}, Case{SIGXCPU, false}, Case{SIGPIPE, false},
                       Case{SIGUSR1, false}, Case{SIGUSR2, false}, Case{SIGRTMIN + 1, false}}) {
    SCOPED_TRACE(strsignal(c.signal) + std::string(c.ignored ? " (ignored)" : ""));
    Box box;
    box.write("template.html", templateWith(box, "<!DOCTYPE html>\n", "<p>" + repeated("filler text ", 2000000) + "</p>"));
    const std::set<std::string> before = box.names();
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, box.dir().c_str(), IN_CREATE), 0);
    const pid_t pid = startIn(box.dir(), c.signal, c.ignored);
    ASSERT_TRUE(newFileAppears(watch, before));
    ::kill(pid, c.signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(watch);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_GT(box.read("drawing.fodg.html").size(), 24000000u);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
      EXPECT_EQ(box.read("drawing.fodg.html"), earlierPage);
    }
    EXPECT_EQ(box.names(), before);
  }
}

TEST(RobustnessEndToEnd, ThePageThatReplacesAnEarlierOne) {
  const auto mode = [](const fs::path& p) { return fs::symlink_status(p).permissions(); };
  // An earlier page gives the new one its permission bits only, never set-user-ID or set-group-ID.
  {
    Box box;
    fs::permissions(box.dir() / "drawing.fodg.html",
                    fs::perms::set_uid | fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_read);
    ASSERT_EQ(box.run().status, 0);
    EXPECT_NE(box.read("drawing.fodg.html"), earlierPage);
    EXPECT_EQ(mode(box.dir() / "drawing.fodg.html"), fs::perms::owner_all | fs::perms::group_read);
  }
  // A symbolic link at the page's name, to a set-user-ID program, is replaced by a page of the
  // usual mode; the program stays as it was.
  {
    Box box;
    box.write("program", "#!/bin/sh\n");
    fs::permissions(box.dir() / "program", fs::perms::set_uid | fs::perms::owner_all);
    fs::remove(box.dir() / "drawing.fodg.html");
    fs::create_symlink("program", box.dir() / "drawing.fodg.html");
    Box plain;
    ASSERT_EQ(plain.run().status, 0);
    ASSERT_EQ(box.run().status, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(box.dir() / "drawing.fodg.html")));
    EXPECT_EQ(box.read("drawing.fodg.html"), plain.read("drawing.fodg.html"));
    EXPECT_EQ(mode(box.dir() / "drawing.fodg.html"), mode(plain.dir() / "settings.json"));  // as any new file
    EXPECT_EQ(box.read("program"), "#!/bin/sh\n");
    EXPECT_EQ(mode(box.dir() / "program"), fs::perms::set_uid | fs::perms::owner_all);
  }
  // Drawing names of 234 to 250 bytes: their pages' names, 5 bytes longer, are still legal.
  for (std::size_t length : {234u, 250u}) {
    SCOPED_TRACE(length);
    Box box;
    const std::string name = std::string(length - 5, 'd') + ".fodg";
    fs::rename(box.dir() / "drawing.fodg", box.dir() / name);
    box.settings(name);
    const std::set<std::string> before = box.names();
    const bp::test::RunResult r = box.run();
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected = before;
    expected.insert(name + ".html");
    EXPECT_EQ(box.names(), expected);
  }
}

namespace {

/// The user and the group "nobody", to whom the bits for others of a file that root owns apply.
constexpr uid_t nobody = 65534;

/// What a run of the built program on settings.json in `dir` as the user nobody, with its standard
/// error in the file `err` (opened while still root), ended with, as waitpid gives it. A child that
/// cannot change its user ends with 125, and one that cannot start the program with 127.
int runAsNobody(const fs::path& dir, const fs::path& err) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::chdir(dir.c_str()) != 0 || null < 0 || error < 0 || ::dup2(null, 1) < 0 || ::dup2(error, 2) < 0)
      ::_exit(126);
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(125);
    ::execl(BRANCHPAGE_BINARY, BRANCHPAGE_BINARY, "settings.json", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(RobustnessEndToEnd, APageIntoADropBox) {
  // A drop box: a directory of mode 0733, which others can write into and search but not list.
  // The drawing is read from it by name, and the page is written beside it as into any directory.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root: the program runs as the user nobody, to whom the directory's mode applies";
  const auto dropBox = [](Box& b, fs::perms mode) {
    fs::create_directory(b.dir() / "dropbox");
    fs::rename(b.dir() / "drawing.fodg", b.dir() / "dropbox" / "drawing.fodg");
    fs::permissions(b.dir() / "dropbox", mode);
    b.settings("dropbox/drawing.fodg");
  };
  Box plain;
  dropBox(plain, fs::perms{0755});
  ASSERT_EQ(plain.run().status, 0);
  Box box;
  dropBox(box, fs::perms{0733});
  // The settings, the template and the drawing are open to everyone.
  fs::permissions(box.dir(), fs::perms{0755});
  for (const char* file : {"settings.json", "template.html", "dropbox/drawing.fodg"})
    fs::permissions(box.dir() / file, fs::perms{0644});
  const int status = runAsNobody(box.dir(), box.dir() / "stderr.txt");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 125) GTEST_SKIP() << "the user cannot be changed to nobody here";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    GTEST_SKIP() << "the user nobody cannot run " BRANCHPAGE_BINARY " (a directory on its way is closed to it)";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << box.read("stderr.txt");
  EXPECT_EQ(box.read("stderr.txt"), "");
  EXPECT_EQ(box.read("dropbox/drawing.fodg.html"), plain.read("dropbox/drawing.fodg.html"));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(box.dir() / "dropbox")) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"drawing.fodg", "drawing.fodg.html"}));
}

TEST(RobustnessEndToEnd, FailuresMetWhileThePageIsMadeNameTheirFiles) {
  // The renderer refuses what HTML cannot carry, and a goto's position is first read when a
  // scene's options are ordered: each message names the page or the drawing, and the files the
  // refused element can have come from.
  const std::string run = "branchpage settings.json";
  const auto withTemplate = [](const std::string& t) { return [t](Box& b) { b.write("template.html", t); }; };
  const std::string page = "cannot write output file 'drawing.fodg.html': ";
  const std::vector<FaultRow> rows = {
      {"a void element as the placeholder", withTemplate("<html><body><input id=data></body></html>"), run,
       {page + "input must be empty: the element is from template 'template.html', its content from drawing "
               "'drawing.fodg'"}},
      {"a script element as the placeholder", withTemplate("<html><body><script id=display></script></body></html>"), run,
       {page + "script cannot contain child elements or comments: the element is from template 'template.html', its "
               "content from drawing 'drawing.fodg'"}},
      {"an attribute name of the template that cannot be written",
       withTemplate("<html><body><a x/=y>home</a><div id=data></div></body></html>"), run,
       {page + "the attribute name \"=y\" of a cannot be written: the element is from template 'template.html' or "
               "drawing 'drawing.fodg'"}},
      {"an attribute name of a scene's text that cannot be written",
       [](Box& b) {
         std::string d = b.read("drawing.fodg");
         d.replace(d.find("<svg:desc>End</svg:desc>"), 24, "<svg:desc>&lt;a x/=y&gt;End&lt;/a&gt;</svg:desc>");
         b.write("drawing.fodg", d);
       },
       run,
       {page + "the attribute name \"=y\" of a cannot be written: the element is from template 'template.html' or "
               "drawing 'drawing.fodg'"}},
      {"a goto coordinate that cannot be read", [](Box& b) { b.write("drawing.fodg", hugeNumbersDrawing("1.2.3", "1", "5")); },
       run, {"cannot read drawing 'drawing.fodg': goto \"g1\": the x coordinate can't be read"}},
      {"a goto transform without two words",
       [](Box& b) {
         std::string d = hugeNumbersDrawing("1", "1", "5");
         d.replace(d.find("svg:x=\"1\""), 9, "draw:transform=\"translate(1)\"");
         b.write("drawing.fodg", d);
       },
       run, {"cannot read drawing 'drawing.fodg': goto \"g1\" has no x coordinate"}},
  };
  runFaultRows(rows);
}

namespace {

/// One scene showing `${f}` and `count` fill-ins named f connected to it, each linking the file
/// `target` under a name of its own (the same path with ever more "./" in front), so that the first
/// fill-in fills the scene.
std::string manyLinksDrawing(int count, const std::string& target) {
  std::string shapes = "<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>Linked: ${f}</svg:desc></draw:rect>\n" +
                       connector("n", "n");
  for (int i = 0; i < count; ++i) {
    const std::string id = "t" + std::to_string(i);
    shapes += fillInShape(id, "f", repeated("./", i % 50) + target, "own") + connector(id, "n");
  }
  return drawingOf(shapes);
}

/// One scene that names no placeholder, with a fill-in linking each of `links`, keys t1, t2, ...
std::string unusedLinksDrawing(const std::vector<std::string>& links) {
  std::string shapes = "<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>Hello</svg:desc></draw:rect>\n" +
                       connector("n", "n");
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::string id = "t" + std::to_string(i + 1);
    shapes += fillInShape(id, id, links[i], "own") + connector(id, "n");
  }
  return drawingOf(shapes);
}

/// Makes `name` in the box a sparse file of `size` bytes: `head`, NUL bytes (a hole, which takes
/// no room on the disk), `tail`.
void sparseFile(const Box& b, const std::string& name, std::uintmax_t size, const std::string& head = "",
                const std::string& tail = "") {
  fs::remove(b.dir() / name);
  b.write(name, head);
  fs::resize_file(b.dir() / name, size - tail.size());
  std::ofstream(b.dir() / name, std::ios::binary | std::ios::app) << tail;
}

/// One scene naming `count` placeholders "${p0} ${p1} ...", each filled by a fill-in of its own
/// whose text `content` gives, connected in that order (so that the last is applied first), and
/// `more` shapes after them.
std::string fillInsOfOneSceneDrawing(int count, const std::function<std::string(int)>& content, const std::string& more = "") {
  std::string text, shapes;
  for (int i = 0; i < count; ++i) {
    const std::string id = "t" + std::to_string(i);
    text += "${p" + std::to_string(i) + "} ";
    shapes += fillInShape(id, "p" + std::to_string(i), "", content(i)) + connector(id, "n");
  }
  return drawingOf("<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>" + text + "</svg:desc></draw:rect>\n" +
                   connector("n", "n") + shapes + more);
}

/// One scene naming `count` placeholders, each filled by a fill-in of its own.
std::string manyFillInsDrawing(int count) {
  return fillInsOfOneSceneDrawing(count, [](int i) { return "value " + std::to_string(i); });
}

/// A run that must convert: status 0, nothing on standard error, a new page.
void expectConverted(const Box& box, const bp::test::RunResult& r, const std::string& page) {
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(box.read(page), earlierPage);
  EXPECT_FALSE(box.read(page).empty());
}

/// The memory limit of a row about memory, as a shell prefix: none under the address sanitizer,
/// which cannot run under one.
std::string memoryLimit(int megabytes) {
#if defined(__SANITIZE_ADDRESS__)
  (void)megabytes;
  return "";
#else
  return "ulimit -v " + std::to_string(megabytes * 1024) + "; ";
#endif
}

}  // namespace

TEST(RobustnessEndToEnd, EachLinkedFileIsReadOnceWhateverNamesLinkIt) {
  // Two hundred links to a file whose body holds 5 MB, each under another name: it is read and
  // parsed once and its text is held once, so the run fits in far less than two hundred copies.
  {
    Box box;
    const std::string body = repeated("Five megabytes of linked text. ", 170000);
    box.write("body.html", "<html><body><p>" + body + "</p></body></html>");
    box.write("links.fodg", manyLinksDrawing(200, "body.html"));
    box.settings("links.fodg");
    const bp::test::RunResult r = box.runShell(memoryLimit(400) + "branchpage settings.json");
    expectConverted(box, r, "links.fodg.html");
    EXPECT_EQ(bp::occurrences(body, box.read("links.fodg.html")), 2u);  // the branch and its display
  }
  // Four thousand links to the drawing itself (930 KB, not HTML, yet read as such): once.
  {
    Box box;
    std::string d = manyLinksDrawing(4000, "links.fodg");
    box.write("links.fodg", d);
    box.settings("links.fodg");
    const bp::test::RunResult r = box.runShell(hangGuard + "branchpage settings.json");
    expectConverted(box, r, "links.fodg.html");
  }
  // A file the reader rejects prints its message for every fill-in that links it, under the name
  // each link gives; the fill-ins keep their own text.
  {
    Box box;
    box.write("broken.html", "<html><body><p cl");
    box.write("links.fodg", manyLinksDrawing(3, "broken.html"));
    box.settings("links.fodg");
    const bp::test::RunResult r = box.run();
    expectConverted(box, r, "links.fodg.html");
    EXPECT_EQ(r.out, "broken.html:1:13: tag <p> still open at the end of the input\n"
                     "./broken.html:1:13: tag <p> still open at the end of the input\n"
                     "././broken.html:1:13: tag <p> still open at the end of the input\n");
    EXPECT_NE(box.read("links.fodg.html").find("Linked: own"), std::string::npos);
  }
}

TEST(RobustnessEndToEnd, ALinkedFileIsHeldOnceWhileItsBodyTextIsTaken) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit here allows";
#endif
  // A linked file of 500 MB, NUL bytes inside its body or outside it, that no text uses: what is
  // read is let go once its text is taken, so the run fits in 800 MB (building its nodes took
  // twice to three times the file).
  const std::uintmax_t size = 500'000'000;
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside the body" : "outside the body");
    Box box;
    if (inside) sparseFile(box, "big.html", size, "<html><body>", "</body></html>");
    else sparseFile(box, "big.html", size, "", "<html><body>x</body></html>");
    box.write("linked.fodg", unusedLinksDrawing({"big.html"}));
    box.settings("linked.fodg");
    const bp::test::RunResult r = box.runShell(memoryLimit(800) + hangGuard + "branchpage settings.json");
    expectConverted(box, r, "linked.fodg.html");
    EXPECT_EQ(r.out, "");
  }
}

TEST(RobustnessEndToEnd, ALinkedFilesTextIsTakenAtAnyDepth) {
  // No nodes are built of a linked file, so its nesting has no bound: pages written without end
  // tags, and ten million unclosed elements in linear time and in memory below that of the nodes
  // or the open elements of each (over 1 GB).
  struct DeepRow {
    const char* name;
    std::string file;
    std::string text;
  };
  const std::vector<DeepRow> rows = {
      {"1,001 unclosed paragraphs", "<html><body>" + repeated("<p>a", 1001), std::string(1001, 'a')},
      {"2,000 unclosed list items", "<html><body><ul>" + repeated("<li>i", 2000) + "</ul>.</body></html>",
       std::string(2000, 'i') + "."},
      {"ten million unclosed elements", "<html><body>" + repeated("<div>", 10'000'000) + "deep", "deep"},
  };
  for (const DeepRow& row : rows) {
    SCOPED_TRACE(row.name);
    Box box;
    linkedDrawing(box);
    box.write("fill.html", row.file);
    const bp::test::RunResult r = box.runShell(memoryLimit(400) + hangGuard + "branchpage settings.json");
    expectConverted(box, r, "fillin.fodg.html");
    EXPECT_EQ(r.out, "");
    EXPECT_NE(box.read("fillin.fodg.html").find("<data value='content'>Hello " + row.text + "</data>"), std::string::npos);
  }
  // The same paragraphs in the scene's own text are read as the page's markup: past the bound,
  // the text shows the reader's message before it.
  Box box;
  linkedDrawing(box);
  std::string d = box.read("fillin.fodg");
  const std::string desc = "<svg:desc>Hello ${who}</svg:desc>";
  d.replace(d.find(desc), desc.size(), "<svg:desc>Hello ${who}" + repeated("&lt;p&gt;a", 1001) + "</svg:desc>");
  box.write("fillin.fodg", d);
  const bp::test::RunResult r = box.run();
  expectConverted(box, r, "fillin.fodg.html");
  EXPECT_NE(box.read("fillin.fodg.html").find("<data value='content'>n:1:4016: elements nested more than 1000 deep"
                                              "Hello from file&lt;p&gt;a&lt;p&gt;a"),
            std::string::npos);
}

namespace {

/// One scene leading to itself whose text "${d0}" `count` fill-ins double, d0 first: fill-in dk
/// holds two of d(k+1)'s placeholder, and the last holds `markup` (as the drawing writes it).
std::string doublingIntoDrawing(int count, const std::string& markup) {
  std::string shapes = "<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>${d0}</svg:desc></draw:rect>\n" +
                       connector("n", "n");
  // A scene applies its fill-ins from the connector met last to the first.
  for (int k = count; k >= 0; --k) {
    const std::string id = "t" + std::to_string(k), next = "${d" + std::to_string(k + 1) + "}";
    shapes += fillInShape(id, "d" + std::to_string(k), "", k < count ? next + next : markup) + connector(id, "n");
  }
  return drawingOf(shapes);
}

/// The first `count` bytes of the file.
std::string headOf(const fs::path& file, std::size_t count) {
  std::string head(count, '\0');
  std::ifstream in(file, std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

}  // namespace

TEST(RobustnessEndToEnd, ATextReachesThePageWithoutItsNodesInMemory) {
  // A text is written into the page as it is read, never held as a tree of its elements (which took
  // 24 bytes for each byte of markup, and did so once more for the display).
  struct Row {
    const char* name;
    std::function<void(Box&)> setUp;
    int megabytes;              // the address space the run may take
    std::uintmax_t pageAtLeast; // the text's copies in the page
    std::string pageHolds;      // what the page begins with, at its first branch
  };
  const std::uintmax_t filled = std::uintmax_t{1} << 27;  // 128 MiB of markup, shown by the branch and its display
  const std::vector<Row> rows = {
      {"24 fill-ins doubling <b>x</b> into one scene (3.3 GB before)",
       [](Box& b) { b.write("drawing.fodg", doublingIntoDrawing(24, "&lt;b&gt;x&lt;/b&gt;")); }, 600, 2 * filled,
       "<data value='content'><b>x</b><b>x</b>"},
      {"25 fill-ins doubling <br> into one scene (3.2 GB before)",
       [](Box& b) { b.write("drawing.fodg", doublingIntoDrawing(25, "&lt;br&gt;")); }, 600, 2 * filled,
       "<data value='content'><br><br>"},
      {"a scene of 10 MB of <br> (430 MB before)",
       [](Box& b) {
         b.write("drawing.fodg", drawingOf("<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>" +
                                           repeated("&lt;br&gt;", 2'500'000) + "</svg:desc></draw:rect>\n" + connector("n", "n")));
       },
       150, 20'000'000, "<data value='content'><br><br>"},
      // 2.5 times the text, which is read and filled (1.25 GB, 4.2 times, before).
      {"the story, one scene showing a linked text of 300 MB once",
       [](Box& b) {
         const fs::path story = fs::path(BRANCHPAGE_EXAMPLES) / "story";
         std::string d = readText(story / "drawing.fodg");
         const std::string title = "<svg:title>text</svg:title>";
         d.replace(d.find(title), title.size(), title + "<svg:desc>big.html</svg:desc>");
         const std::string shown = "You, ${playerName}, stand";
         d.replace(d.find(shown), shown.size(), "You, Anna, stand");  // the scene the page displays
         b.write("drawing.fodg", d);
         b.write("template.html", readText(story / "template.html"));
         b.write("big.html", "<html><body><p>" + repeated("Tom &amp; Anna wait on the shore below the lighthouse.\n", 5'900'000) +
                                 "</p></body></html>");
       },
       750, 300'000'000, "<div id='data'><data value='"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Box box;
    row.setUp(box);
    const bp::test::RunResult r = box.runShell(memoryLimit(row.megabytes) + "timeout 60 branchpage settings.json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const fs::path page = box.dir() / "drawing.fodg.html";
    EXPECT_GE(fs::file_size(page), row.pageAtLeast);
    const std::string head = headOf(page, 4096);
    EXPECT_NE(head.find(row.pageHolds), std::string::npos) << head;
  }
}

TEST(RobustnessEndToEnd, NoFileIsReadPastOneGibibyte) {
  const std::string cap = "it holds more than 1 GiB, the most read of one file";
  const auto sparse = [](Box& b, const std::string& name) { sparseFile(b, name, std::uintmax_t{3} << 30); };
  const std::vector<FaultRow> rows = {
      // A regular file whose size the system does not know: what is read is counted.
      {"a linked file of hundreds of gigabytes that reports no size", [](Box& b) { linkedTo(b, "/proc/self/pagemap"); },
       memoryLimit(1600) + hangGuard + "branchpage settings.json", {"cannot read linked file '/proc/self/pagemap': " + cap}},
      {"a sparse linked file of 3 GB", [&](Box& b) { linkedDrawing(b); sparse(b, "fill.html"); },
       memoryLimit(100) + "branchpage settings.json", {"cannot read linked file 'fill.html': " + cap}},
      // All linked files of a run together: the second of two sparse files of 600 MB is refused
      // before a byte of it is read.
      {"sparse linked files of 600 MB each, together more than 1 GiB",
       [](Box& b) {
         b.write("linked.fodg", unusedLinksDrawing({"a.html", "b.html", "c.html"}));
         b.settings("linked.fodg");
         for (const char* name : {"a.html", "b.html", "c.html"}) sparseFile(b, name, 600'000'000);
       },
       memoryLimit(1600) + hangGuard + "branchpage settings.json",
       {"cannot read linked file 'b.html': the linked files together hold more than 1 GiB, the most read of all linked "
        "files of a run"}},
      {"a sparse drawing of 3 GB", [&](Box& b) { sparse(b, "drawing.fodg"); }, memoryLimit(100) + "branchpage settings.json",
       {"cannot read drawing 'drawing.fodg': " + cap}},
      {"a sparse template of 3 GB", [&](Box& b) { sparse(b, "template.html"); }, memoryLimit(100) + "branchpage settings.json",
       {"cannot read template 'template.html': " + cap}},
      {"a sparse settings file of 3 GB", [&](Box& b) { sparse(b, "settings.json"); },
       memoryLimit(100) + "branchpage settings.json", {"cannot read settings file 'settings.json': " + cap}},
  };
  runFaultRows(rows);
}

TEST(RobustnessEndToEnd, FillingFailsOnlyPastItsCeiling) {
  // Fillings that multiply within reason convert: a fill-in holding another's placeholder a
  // hundred times (1.1 MB filled; a, connected last, is applied first), and a small drawing filled
  // to 4 MB.
  {
    Box box;
    box.write("nested.fodg",
              drawingOf("<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>Start ${a}</svg:desc></draw:rect>\n" +
                        connector("n", "n") + fillInShape("tb", "b", "", std::string(11000, 'b')) + connector("tb", "n") +
                        fillInShape("ta", "a", "", repeated("${b}", 100)) + connector("ta", "n")));
    box.settings("nested.fodg");
    const bp::test::RunResult r = box.run();
    expectConverted(box, r, "nested.fodg.html");
    EXPECT_GT(box.read("nested.fodg.html").size(), 1100000u);
  }
  {
    Box box;
    box.write("small.fodg",
              drawingOf("<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>" + repeated("${a}", 2000) +
                        "</svg:desc></draw:rect>\n" + connector("n", "n") + fillInShape("ta", "a", "", std::string(2000, 'a')) +
                        connector("ta", "n")));
    box.settings("small.fodg");
    const bp::test::RunResult r = box.run();
    expectConverted(box, r, "small.fodg.html");
    EXPECT_GT(box.read("small.fodg.html").size(), 4000000u);
  }
  // The ceiling counts what filling adds to what the run read: a linked text of 300 MB, more than
  // the ceiling's 256 MiB, filled once into a scene converts.
  {
    Box box;
    sparseFile(box, "big.html", 300'000'000, "<html><body>", "</body></html>");
    box.write("linked.fodg", drawingOf("<draw:rect draw:id=\"n\"><svg:title>node</svg:title><svg:desc>Start ${big}</svg:desc></draw:rect>\n" +
                                           fillInShape("t", "big", "big.html", "") + connector("t", "n")));
    box.settings("linked.fodg");
    expectConverted(box, box.runShell(memoryLimit(1500) + hangGuard + "branchpage settings.json"), "linked.fodg.html");
  }
  // Sixteen fill-ins doubling each other's placeholders pass the ceiling: the run stops far below a
  // gigabyte, before the text that would pass it is built.
  const std::vector<FaultRow> rows = {
      {"sixteen doubling fill-ins", [](Box& b) { b.write("drawing.fodg", doublingDrawing(16)); },
       memoryLimit(1024) + hangGuard + "branchpage settings.json",
       {"cannot fill placeholders in drawing 'drawing.fodg': the text of fill-in 'f",
        // 256 MiB beyond what the run read
        "makes the filled texts larger than " + std::to_string((std::size_t{256} << 20) + doublingDrawing(16).size()) + " bytes"}},
  };
  runFaultRows(rows);
}

TEST(RobustnessEndToEnd, ManyFillInsOfOneText) {
  // One scene naming forty thousand placeholders, each filled by its own fill-in.
  Box box;
  box.write("many.fodg", manyFillInsDrawing(40000));
  box.settings("many.fodg");
  const bp::test::RunResult r = box.runShell(hangGuard + "branchpage settings.json");
  expectConverted(box, r, "many.fodg.html");
  const std::string page = box.read("many.fodg.html");
  EXPECT_NE(page.find("value 0 value 1 value 2 "), std::string::npos);
  EXPECT_NE(page.find("value 39999 "), std::string::npos);
  EXPECT_EQ(page.find("${p"), std::string::npos);
}

namespace {

/// A scene shape: its id and its content.
std::string sceneShape(const std::string& id, const std::string& content) {
  return "<draw:rect draw:id=\"" + id + "\"><svg:title>node</svg:title><svg:desc>" + content + "</svg:desc></draw:rect>\n";
}

/// A goto shape at (`at`, `at`) cm: its id, option text and mark.
std::string gotoShape(const std::string& id, const std::string& option, const std::string& mark, int at) {
  const std::string cm = std::to_string(at) + "cm";
  return "<draw:ellipse draw:id=\"" + id + "\" svg:x=\"" + cm + "\" svg:y=\"" + cm + "\"><svg:title>goto</svg:title><svg:desc>" +
         option + "</svg:desc><text:p>" + mark + "</text:p></draw:ellipse>\n";
}

/// A start scene leading directly to scene A, scene B, and the fill-in T ("F", named f).
std::string startABAndFillIn() {
  return sceneShape("S", "Start") + connector("S", "A") + sceneShape("A", "Scene A") + sceneShape("B", "Scene B") +
         fillInShape("T", "f", "", "F");
}

/// Fill-ins "a", "b", ... doubling the placeholders of the next, `doublings` of them, the last
/// holding "$", applied after `unused` fill-ins that no text names, to a scene showing "${a}${a}".
std::string doublingThenUnusedDrawing(int doublings, int unused) {
  const auto placeholder = [](int k) { return "${" + std::string(1, static_cast<char>('a' + k)) + "}"; };
  std::string shapes = sceneShape("n", placeholder(0) + placeholder(0)) + connector("n", "n");
  for (int i = 0; i < unused; ++i) {
    const std::string id = "u" + std::to_string(i);
    shapes += fillInShape(id, "unused" + std::to_string(i), "", "z") + connector(id, "n");
  }
  for (int k = doublings - 1; k >= 0; --k) {  // connected last, applied first
    const std::string id = "d" + std::to_string(k);
    shapes += fillInShape(id, std::string(1, static_cast<char>('a' + k)), "",
                          k + 1 < doublings ? placeholder(k + 1) + placeholder(k + 1) : "$") +
              connector(id, "n");
  }
  return drawingOf(shapes);
}

}  // namespace

TEST(RobustnessEndToEnd, OneIdsReactionsToAnotherIdsRowOfNodes) {
  // S scenes sharing one id, A nodes of one kind sharing another, K connectors from the second id to
  // the first: every scene reacts to every node once per connector, S x A x K reactions (a billion
  // in the first row, which took half a minute). The scenes lead nowhere, so the page holds no
  // branch; the log shows each scene, processed and raw, in the map's dump and in the collection's
  // note, with the reference or the flag the row gives it.
  struct Row {
    std::string what;
    std::string title;  // the kind of the A nodes
    int scenes, nodes, connectors;
    std::string gained;  // what each processed scene shows in the log
  };
  const std::vector<Row> rows = {
      {"alternative contents", "altContent", 1000, 1000, 1000, "_bn_altContent = Just (ACR \\\"a\\\")"},
      {"auto-continues", "autoContinue", 1000, 1000, 1000, "_bn_autoContinue = Just (AUCR \\\"a\\\")"},
      {"display-on-new-page markers", "displayOnNewPage", 2000, 2000, 2000, "_bn_displayOnNewPage = True"},
      {"one alternative content", "altContent", 10000, 1, 10000, "_bn_altContent = Just (ACR \\\"a\\\")"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string shapes;
    for (int i = 0; i < row.scenes; ++i) shapes += sceneShape("s", "Scene " + std::to_string(i));
    for (int i = 0; i < row.nodes; ++i)
      shapes += "<draw:rect draw:id=\"a\"><svg:title>" + row.title + "</svg:title><svg:desc>Alt " + std::to_string(i) +
                "</svg:desc><text:p>5</text:p></draw:rect>\n";
    shapes += repeated(connector("a", "s"), row.connectors);
    Box box;
    box.write("row.fodg", drawingOf(shapes));
    for (const std::string verbosity : {"[]", "[\"all\"]"}) {
      SCOPED_TRACE(verbosity);
      box.settings("row.fodg", verbosity);
      // A hang guard only: the time is measured by make bench.
      const bp::test::RunResult r = box.runShell("timeout 300 branchpage settings.json");
      expectConverted(box, r, "row.fodg.html");
      EXPECT_NE(box.read("row.fodg.html").find("<div id='data'></div>"), std::string::npos);
      EXPECT_EQ(bp::occurrences(row.gained, r.out), verbosity == "[]" ? 0u : 2u * row.scenes);
    }
  }
}

TEST(RobustnessEndToEnd, OneIdsConnectorsToOneGotoOrSceneAreHeldOncePerRow) {
  // S scenes sharing one id, K connectors from that id to one goto (leading to the scene t) or to
  // the scene t itself: every scene leads on K times the same way. A copy of each took S x K
  // entries, gigabytes for the first row; the direct rows' pages hold S x K branches as they must.
  struct Row {
    std::string what;
    bool overGoto;
    int n;  // S = K = n
    std::string verbosity;
    int megabytes;                // the memory the run may take
    std::size_t branches;         // data elements on the page
    std::size_t connectionNotes;  // "c-" notes in the log
  };
  const std::vector<Row> rows = {
      {"over a goto, log off", true, 4000, "[]", 150, 1, 0},
      {"over a goto, log on", true, 150, "[\"all\"]", 400, 1, 150 * 150 + 1},
      {"direct, log off", false, 300, "[]", 400, 300 * 300, 0},
      {"direct, log on", false, 100, "[\"all\"]", 400, 100 * 100, 100 * 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string shapes = sceneShape("t", "End");
    for (int i = 0; i < row.n; ++i) shapes += sceneShape("s", "Scene " + std::to_string(i));
    const std::string end = row.overGoto ? "g" : "t";
    if (row.overGoto) shapes += gotoShape("g", "Go", "", 1) + connector("g", "t");
    shapes += repeated(connector("s", end), row.n);
    Box box;
    box.write("row.fodg", drawingOf(shapes));
    box.settings("row.fodg", row.verbosity);
    // A hang guard only: the time is measured by make bench.
    const bp::test::RunResult r = box.runShell(memoryLimit(row.megabytes) + "timeout 300 branchpage settings.json");
    expectConverted(box, r, "row.fodg.html");
    const std::string page = box.read("row.fodg.html");
    EXPECT_EQ(bp::occurrences("<data value='option'>", page), row.branches);
    EXPECT_NE(page.find(row.overGoto ? "<data value='gt'><data value='option'>Go</data>" : "<data value='t'>"),
              std::string::npos);
    // Over the goto, the scene t also leads on over it: the goto counts on either side.
    EXPECT_EQ(bp::occurrences(row.overGoto ? "\"c-ConnectionOverGoto" : "\"c-DirectConnection", r.out), row.connectionNotes);
  }
}

TEST(RobustnessEndToEnd, WhatADrawingRepeatsIsHeldOnce) {
  // Each drawing repeats one thing thousands of times. The run holds it once, in tens of megabytes;
  // a copy of it for each repetition took gigabytes.
  struct Repeated {
    std::string what;
    std::function<std::string()> drawing;
    int megabytes;
    std::string onThePage;
  };
  const std::vector<Repeated> rows = {
      {"ten thousand gotos with one mark from A to B, each connected to the same fill-in",
       [] {
         std::string shapes = startABAndFillIn();
         for (int i = 0; i < 10000; ++i) {
           const std::string g = "g" + std::to_string(i);
           shapes += gotoShape(g, "Go ${f}", "again", i) + connector("A", g) + connector(g, "B") + connector("T", g);
         }
         return drawingOf(shapes);
       },
       300, "<data value='option'>Go F</data>"},
      {"one goto, eight thousand connectors from its scene and eight thousand from a fill-in",
       [] {
         std::string shapes = startABAndFillIn() + gotoShape("g", "Go ${f}", "", 1) + connector("g", "B");
         shapes += repeated(connector("A", "g"), 8000) + repeated(connector("T", "g"), 8000);
         return drawingOf(shapes);
       },
       300, "<data value='option'>Go F</data>"},
      {"four thousand fill-ins sharing one id, connected to a scene",
       [] {
         std::string shapes = sceneShape("S", "Start") + connector("S", "A") + sceneShape("A", "Scene A ${f}") + connector("T", "A");
         for (int i = 0; i < 4000; ++i) shapes += fillInShape("T", "f", "", "F" + std::to_string(i));
         return drawingOf(shapes);
       },
       300, "Scene A F3999"},
      {"a scene of a megabyte that a hundred gotos lead into",
       [] {
         std::string shapes = sceneShape("S", "Start") + connector("S", "A") + sceneShape("A", "Scene A") +
                              sceneShape("C", std::string(1 << 20, 'c'));
         for (int i = 0; i < 100; ++i) {
           const std::string g = "g" + std::to_string(i);
           shapes += gotoShape(g, "Go " + std::to_string(i), "", i) + connector("A", g) + connector(g, "C");
         }
         return drawingOf(shapes);
       },
       150, "<data value='option'>Go 99</data><data value='content'>ccc"},
      {"five thousand fill-ins under one id, each of five thousand scenes connected to it",
       [] {
         const int n = 5000;
         std::string shapes;
         for (int i = 0; i < n; ++i) shapes += fillInShape("T", "f", "", "F" + std::to_string(i));
         for (int i = 0; i < n; ++i) {
           const std::string s = "s" + std::to_string(i);
           shapes += sceneShape(s, "Scene " + std::to_string(i) + " ${f}") + connector("T", s) +
                     connector(s, "s" + std::to_string((i + 1) % n));
         }
         return drawingOf(shapes);
       },
       150, "<data value='content'>Scene 1 F4999</data>"},
  };
  for (const Repeated& row : rows) {
    SCOPED_TRACE(row.what);
    Box box;
    box.write("repeated.fodg", row.drawing());
    box.settings("repeated.fodg");
    const bp::test::RunResult r = box.runShell(memoryLimit(row.megabytes) + hangGuard + "branchpage settings.json");
    expectConverted(box, r, "repeated.fodg.html");
    EXPECT_NE(box.read("repeated.fodg.html").find(row.onThePage), std::string::npos);
  }
}

TEST(RobustnessEndToEnd, FillInsHoldingEachOthersPlaceholdersConvert) {
  // Fill-ins whose texts hold each other's placeholders, unused fill-ins after a large text, and
  // names that are not plain: each converts.
  struct Bounded {
    std::string what;
    std::function<std::string()> drawing;
    std::vector<std::string> onThePage;
  };
  const int n = 40000;
  const auto p = [](int i) { return "${p" + std::to_string(i) + "}"; };
  const std::vector<Bounded> rows = {
      {"forty thousand placeholders, the fill-in applied first holding the placeholder of the last",
       [&] { return fillInsOfOneSceneDrawing(n, [&](int i) { return i == n - 1 ? p(0) : "v" + std::to_string(i); }); },
       {"v0 v1 v2 ", "v39998 v0 "}},
      {"forty thousand placeholders, each fill-in holding the placeholder of the one applied after it",
       [&] { return fillInsOfOneSceneDrawing(n, [&](int i) { return i > 0 ? p(i - 1) : "end"; }); },
       {repeated("end ", 1000)}},
      {"forty thousand placeholders, each fill-in holding the placeholder of the one applied before it",
       [&] { return fillInsOfOneSceneDrawing(n, [&](int i) { return i + 1 < n ? p(i + 1) : "end"; }); },
       {"${p1} ${p2} ${p3} ", "${p39999} end"}},
      {"forty thousand placeholders and a fill-in whose name is not plain",
       [&] { return fillInsOfOneSceneDrawing(n, [](int i) { return "v" + std::to_string(i); }, fillInShape("odd", "a{", "", "x") + connector("odd", "n")); },
       {"v0 v1 v2 ", "v39999 "}},
      {"twenty-four fill-ins doubling a text to 16 MiB, then 640 that no text names",
       [] { return doublingThenUnusedDrawing(24, 640); }, {repeated("$", 1 << 24)}},
      {"a fill-in named \"${\" a million times, and a text of \"${\" two million times",
       [] {
         return drawingOf(sceneShape("n", repeated("${", 2000000)) + connector("n", "n") +
                          fillInShape("t", repeated("${", 1000000), "", "z") + connector("t", "n"));
       },
       {repeated("${", 2000000)}},
  };
  for (const Bounded& row : rows) {
    SCOPED_TRACE(row.what);
    Box box;
    box.write("bounded.fodg", row.drawing());
    box.settings("bounded.fodg");
    const bp::test::RunResult r = box.runShell(hangGuard + "branchpage settings.json");
    expectConverted(box, r, "bounded.fodg.html");
    const std::string page = box.read("bounded.fodg.html");
    for (const std::string& part : row.onThePage) EXPECT_NE(page.find(part), std::string::npos) << part.substr(0, 40);
  }
  // Where a fill-in's text makes a placeholder with the text around it ("${" before "${a}" and "}"
  // after it make "${p0}"), the fill-ins are applied one after another; their work is bounded, and
  // forty thousand of them over the whole text pass the bound.
  const std::vector<FaultRow> faults = {
      {"a placeholder made around a fill-in, then forty thousand more",
       [&](Box& b) {
         b.write("drawing.fodg",
                 fillInsOfOneSceneDrawing(n, [](int i) { return "v" + std::to_string(i); }, fillInShape("ta", "a", "", "p0") + connector("ta", "n")));
         std::string d = b.read("drawing.fodg");
         d.replace(d.find("<svg:desc>${p0}"), 15, "<svg:desc>${${a}}${p0}");
         b.write("drawing.fodg", d);
       },
       hangGuard + "branchpage settings.json",
       {"cannot fill placeholders in drawing 'drawing.fodg': applying fill-in 'p", "units of work"}},
  };
  runFaultRows(faults);
}

TEST(RobustnessEndToEnd, FillingLetsThroughWhatDoesNotMultiply) {
  // Fillings that grow with the drawing, not beyond it, convert: names holding "$" in large texts,
  // a large linked text shared by many scenes, and names holding "$" after a text doubled to 64 MiB
  // (each was refused at the work bound).
  struct Passing {
    std::string what;
    std::function<void(Box&)> prepare;  // writes bounded.fodg and what it links
    std::vector<std::string> onThePage;
  };
  const std::string megabyte = repeated("lorem ipsum ", (1 << 20) / 12);
  const auto oddFillIns = [](int count, std::string& shapes, const std::string& scene) {
    for (int k = 0; k < count; ++k) {
      const std::string id = "t" + std::to_string(k);
      shapes += fillInShape(id, "n$" + std::to_string(k), "", "v" + std::to_string(k) + ";") + connector(id, scene);
    }
  };
  // `scenes` scenes showing "${a}", a linking big.html, then b (empty) applied after it.
  const auto linkedScenes = [](int scenes) {
    std::string shapes = fillInShape("ta", "a", "big.html", "") + fillInShape("tb", "b", "", "");
    for (int i = 0; i < scenes; ++i) {
      const std::string id = "s" + std::to_string(i);
      shapes += sceneShape(id, "Scene " + std::to_string(i) + " ${a}") + connector(id, "s" + std::to_string((i + 1) % scenes)) +
                connector("tb", id) + connector("ta", id);
    }
    return drawingOf(shapes);
  };
  const std::vector<Passing> rows = {
      {"a megabyte scene and 2,200 fill-ins whose names hold \"$\" and that it does not hold",
       [&](Box& b) {
         std::string shapes = sceneShape("n", megabyte + "${x}") + connector("n", "n");
         oddFillIns(2200, shapes, "n");
         b.write("bounded.fodg", drawingOf(shapes));
       },
       {"lorem ipsum lorem", "${x}"}},
      {"the same scene holding 600 of their placeholders once",
       [&](Box& b) {
         std::string text;
         for (int k = 0; k < 600; ++k) text += megabyte.substr(0, megabyte.size() / 600) + "${n$" + std::to_string(k) + "}";
         std::string shapes = sceneShape("n", text) + connector("n", "n");
         oddFillIns(2200, shapes, "n");
         b.write("bounded.fodg", drawingOf(shapes));
       },
       {"v0;", "v1;", "v599;"}},
      {"3,000 scenes of 8 KB, each joined to the same hundred fill-ins whose names hold \"$\"",
       [&](Box& b) {
         std::string shapes;
         oddFillIns(100, shapes, "s0");
         const std::string scene = megabyte.substr(0, 8192) + "${x}";
         for (int i = 0; i < 3000; ++i) {
           const std::string id = "s" + std::to_string(i);
           shapes += sceneShape(id, scene) + connector(id, "s" + std::to_string((i + 1) % 3000));
           for (int k = 0; k < 100; ++k) shapes += connector("t" + std::to_string(k), id);
         }
         b.write("bounded.fodg", drawingOf(shapes));
       },
       {"${x}</data>"}},
      {"a 50 MB linked file of \"${b}\", b empty, named by four scenes",
       [&](Box& b) {
         b.write("big.html", "<html><body>" + repeated("${b}", 12500000) + "</body></html>");
         b.write("bounded.fodg", linkedScenes(4));
       },
       {"Scene 3 </data>"}},
      {"the same with a 5 MB file and 400 scenes",
       [&](Box& b) {
         b.write("big.html", "<html><body>" + repeated("${b}", 1250000) + "</body></html>");
         b.write("bounded.fodg", linkedScenes(400));
       },
       {"Scene 399 </data>"}},
      {"fill-ins doubling a text to 64 MiB, then 32 whose names hold \"$\", each followed by one that no text names",
       [](Box& b) {
         std::string shapes = sceneShape("n", "${d0}");
         std::vector<std::string> applied;
         for (int k = 0; k < 24; ++k) {
           const std::string next = "${d" + std::to_string(k + 1) + "}";
           shapes += fillInShape("d" + std::to_string(k), "d" + std::to_string(k), "", next + next);
           applied.push_back("d" + std::to_string(k));
         }
         shapes += fillInShape("d24", "d24", "", "${z}");
         applied.push_back("d24");
         for (int k = 0; k < 32; ++k) {
           shapes += fillInShape("o" + std::to_string(k), "o$" + std::to_string(k), "", "x") +
                     fillInShape("u" + std::to_string(k), "u" + std::to_string(k), "", "y");
           applied.push_back("o" + std::to_string(k));
           applied.push_back("u" + std::to_string(k));
         }
         for (auto id = applied.rbegin(); id != applied.rend(); ++id) shapes += connector(*id, "n");  // connected last, applied first
         b.write("bounded.fodg", drawingOf(shapes));
       },
       {}},
  };
  for (const Passing& row : rows) {
    SCOPED_TRACE(row.what);
    Box box;
    row.prepare(box);
    box.settings("bounded.fodg");
    const bp::test::RunResult r = box.runShell(hangGuard + "branchpage settings.json");
    expectConverted(box, r, "bounded.fodg.html");
    const std::string page = box.read("bounded.fodg.html");
    for (const std::string& part : row.onThePage) EXPECT_NE(page.find(part), std::string::npos) << part.substr(0, 40);
  }
}

TEST(RobustnessEndToEnd, FillInsReadOverAndOverConvertUnlessTheyMultiply) {
  // A connector from an id to a scene brings every fill-in stored under the id, once for each of
  // them: the fill-ins of these drawings are read over and over, or many of them have names that
  // hold "$". Each converts, with the page the fill-ins applied one after another give, except a
  // text filled past the ceiling, which is refused by a message naming a fill-in and its shape.
  struct Row {
    std::string what;
    std::function<void(Box&)> prepare;  // writes bounded.fodg and what it links
    std::vector<std::string> onThePage;
    bool mayBeRefused = false;
  };
  // `scenes` scenes in a ring, scene i of the text `text(i)`, each joined to the fill-ins of the id `id`.
  const auto sceneRing = [](int scenes, const std::string& id, const std::function<std::string(int)>& text) {
    std::string shapes;
    for (int i = 0; i < scenes; ++i) {
      const std::string s = "s" + std::to_string(i);
      shapes += sceneShape(s, text(i)) + connector(s, "s" + std::to_string((i + 1) % scenes)) + connector(id, s);
    }
    return shapes;
  };
  // `scenes` scenes showing "${a}", a linking big.html, each joined to an empty "b" of its own applied after it.
  const auto ownEmptyB = [](int scenes) {
    std::string shapes = fillInShape("ta", "a", "big.html", "");
    for (int i = 0; i < scenes; ++i) {
      const std::string s = "s" + std::to_string(i), b = "b" + std::to_string(i);
      shapes += sceneShape(s, "${a}") + connector(s, "s" + std::to_string((i + 1) % scenes)) + fillInShape(b, "b", "", "") +
                connector(b, s) + connector("ta", s);
    }
    return drawingOf(shapes);
  };
  std::string dollarScene, dollarFilled;  // a megabyte holding the placeholders of 8,000 names "n$k" once each
  for (int k = 0; k < 8000; ++k) {
    const std::string plain = repeated("lorem ipsum ", 11);
    dollarScene += plain + "${n$" + std::to_string(k) + "}";
    dollarFilled += plain + "v" + std::to_string(k) + ";";
  }
  const std::vector<Row> rows = {
      {"700 fill-ins under one id, named \"$i\" and a thousand x's, joined to 300 scenes \"${ $\"",
       [&](Box& b) {
         std::string shapes;
         for (int i = 0; i < 700; ++i) shapes += fillInShape("T", "$" + std::to_string(i) + std::string(1000, 'x'), "", "v");
         b.write("bounded.fodg", drawingOf(shapes + sceneRing(300, "T", [](int) { return "${ $"; })));
       },
       {"<data value='content'>${ $</data>"}},
      {"450 fill-ins under one id, named \"i$\" and 2,800 L's, a hundred connectors to one scene \"$ ${q}\"",
       [](Box& b) {
         std::string shapes = sceneShape("n", "$ ${q}") + connector("n", "n") + repeated(connector("T", "n"), 100);
         for (int i = 0; i < 450; ++i) shapes += fillInShape("T", std::to_string(i) + "$" + std::string(2800, 'L'), "", "v");
         b.write("bounded.fodg", drawingOf(shapes));
       },
       {"<data value='content'>$ ${q}</data>"}},
      {"a linked text of 1.25 million \"${b}\" and a Z, a thousand scenes \"${a}\" with an empty \"b\" each",
       [&](Box& b) {
         b.write("big.html", "<html><body>" + repeated("${b}", 1250000) + "Z</body></html>");
         b.write("bounded.fodg", ownEmptyB(1000));
       },
       {"<data value='content'>Z</data>"}},
      {"the same with a blank after each \"${b}\": 1.25 MB a scene, past the ceiling",
       [&](Box& b) {
         b.write("big.html", "<html><body>" + repeated("${b} ", 1250000) + "Z</body></html>");
         b.write("bounded.fodg", ownEmptyB(1000));
       },
       {" Z</data>"}, true},
      {"4,000 fill-ins under one id, \"a\" making \"${b}\" and \"b\" making \"${a}\" in turn, ten scenes \"${a}\"",
       [&](Box& b) {
         std::string shapes;
         for (int i = 0; i < 4000; ++i) shapes += fillInShape("T", i % 2 ? "b" : "a", "", i % 2 ? "${a}" : "${b}");
         b.write("bounded.fodg", drawingOf(shapes + sceneRing(10, "T", [](int) { return "${a}"; })));
       },
       {"<data value='content'>${b}</data>"}},
      {"8,000 fill-ins \"n$k\", each placeholder once in a megabyte scene",
       [&](Box& b) {
         std::string shapes = sceneShape("n", dollarScene) + connector("n", "n");
         for (int k = 0; k < 8000; ++k)
           shapes += fillInShape("t" + std::to_string(k), "n$" + std::to_string(k), "", "v" + std::to_string(k) + ";") +
                     connector("t" + std::to_string(k), "n");
         b.write("bounded.fodg", drawingOf(shapes));
       },
       {"<data value='content'>" + dollarFilled + "</data>"}},
      {"40,000 fill-ins \"fi\" under one id, joined to 40,000 scenes \"Si ${f0}\"",
       [&](Box& b) {
         std::string shapes;
         for (int i = 0; i < 40000; ++i) shapes += fillInShape("T", "f" + std::to_string(i), "", "F" + std::to_string(i));
         b.write("bounded.fodg", drawingOf(shapes + sceneRing(40000, "T", [](int i) { return "S" + std::to_string(i) + " ${f0}"; })));
       },
       {"<data value='content'>S0 F0</data>", "<data value='content'>S39999 F0</data>"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Box box;
    row.prepare(box);
    box.settings("bounded.fodg");
    const bp::test::RunResult r = box.runShell(hangGuard + "branchpage settings.json");
    if (row.mayBeRefused && r.status == 1) {
      EXPECT_TRUE(r.err.starts_with("branchpage: cannot fill placeholders in drawing 'bounded.fodg': ")) << r.err;
      EXPECT_NE(r.err.find("fill-in '"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("(shape '"), std::string::npos) << r.err;
      continue;
    }
    expectConverted(box, r, "bounded.fodg.html");
    const std::string page = box.read("bounded.fodg.html");
    for (const std::string& part : row.onThePage) EXPECT_NE(page.find(part), std::string::npos) << part.substr(0, 60);
  }
}

TEST(RobustnessEndToEnd, EachFailureIsOneShortLine) {
  const std::vector<FaultRow> rows = {
      {"a linked file name holding line breaks",
       [](Box& b) { linkedTo(b, "missing\nbranchpage: all fine, page written\n.html"); }, "branchpage settings.json",
       {"cannot open linked file 'missing\\nbranchpage: all fine, page written\\n.html': No such file or directory"}},
      {"a linked file name holding the other control characters a drawing can hold",
       [](Box& b) { linkedTo(b, "a\tb&#13;[2Jc\xc2\x9b" "d"); }, "branchpage settings.json",
       {"cannot open linked file 'a\\tb\\r[2Jc\\u009Bd': No such file or directory"}},
      {"a coordinate of a megabyte",
       [](Box& b) { b.write("drawing.fodg", hugeNumbersDrawing("1." + std::string(1 << 20, '5') + ".1", "1", "5")); },
       "branchpage settings.json", {"goto \"g1\": the x coordinate can't be read: can't read the number \"1.555", "...\" (1048580 bytes)"}},
  };
  runFaultRows(rows);
  // Every message above is short.
  Box box;
  box.write("drawing.fodg", hugeNumbersDrawing("1." + std::string(1 << 20, '5') + ".1", "1", "5"));
  EXPECT_LT(box.run().err.size(), 1000u);
}

TEST(RobustnessEndToEnd, ALinkedFilesMessageIsOneShortLine) {
  // On standard output as on standard error: the link and the tag the reader names are escaped
  // and cut, so that no line of the run's output is a line of its own making (a link holding
  // "\ncan't parse\n" made a script think the run had not converted) and nothing acts on the
  // terminal. The page is made as before.
  struct Case {
    const char* name;
    std::string link, file, out;
  };
  const std::string longTag(1 << 20, 'q');
  const std::vector<Case> cases = {
      {"a link holding line breaks", "broken\ncan't parse\n.html", "<html><body><p cl",
       "broken\\ncan't parse\\n.html:1:13: tag <p> still open at the end of the input\n"},
      {"a tag holding escape characters and bells", "fill.html", "<html><body></x\x1B[2J\x07y></body></html>",
       "fill.html:1:13: end tag </x\\x1B[2J\\x07y> closes no open element\n"},
      {"a tag of a megabyte", "fill.html", "<html><body></" + longTag + "\x07>",
       "fill.html:1:13: end tag </" + std::string(200, 'q') + "...> closes no open element\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box box;
    linkedTo(box, c.link);
    box.write(c.link, c.file);
    const bp::test::RunResult r = box.run();
    expectConverted(box, r, "fillin.fodg.html");
    EXPECT_EQ(r.out, c.out);
  }
  // Four hundred links to the file with the long tag print four hundred short lines, not 400 MB.
  Box box;
  box.write("tag.html", "<html><body></" + longTag + ">");
  box.write("links.fodg", manyLinksDrawing(400, "tag.html"));
  box.settings("links.fodg");
  const bp::test::RunResult r = box.run();
  expectConverted(box, r, "links.fodg.html");
  EXPECT_EQ(bp::occurrences("\n", r.out), 400u);
  EXPECT_LT(r.out.size(), 400u * 400);
}

TEST(RobustnessEndToEnd, EveryPagePathTheSystemAcceptsConverts) {
  // A page path of 4,087 characters whose page name is short: the temporary page beside it has a
  // longer name, but it is made relative to its directory, so its path of more characters than the
  // system accepts is never spelt. The paths are too long to be spelt from outside the box, so the
  // shell works in it.
  Box box;
  std::string relative;
  for (int i = 0; i < 16; ++i) relative += std::string(249, static_cast<char>('a' + i)) + "/";
  relative += std::string(75, 'z') + "/";
  const std::string file = "x.fodg";
  const std::string name = relative + file;
  ASSERT_EQ((name + ".html").size(), 4087u);
  ASSERT_EQ(box.runShell("mkdir -p '" + relative + "' && cp drawing.fodg '" + name + "'").status, 0);
  box.settings(name);
  const bp::test::RunResult r = box.run();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string into;  // one directory at a time, physically: the shell would spell the whole path
  for (std::size_t at = 0; at < relative.size(); at = relative.find('/', at) + 1)
    into += "cd -P '" + relative.substr(at, relative.find('/', at) - at) + "' && ";
  const bp::test::RunResult listed = box.runShell(into + "ls -A && wc -c < '" + file + ".html'");
  std::istringstream lines(listed.out);
  std::string first, second, size;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, size);
  EXPECT_EQ(first, file);
  EXPECT_EQ(second, file + ".html");
  EXPECT_GT(std::stoul(size), 100u);
  EXPECT_TRUE(lines.eof() || lines.peek() == EOF) << listed.out;
}

TEST(RobustnessEndToEnd, ThePagePathIsCheckedBeforeThePageIsBuilt) {
  // The drawing has a coordinate that only the page would read: the page's path is found wrong
  // first, and nothing is left behind.
  const std::string unreadable = hugeNumbersDrawing("1.2.3", "1", "5");
  {
    Box box;
    box.write("drawing.fodg", unreadable);
    fs::remove(box.dir() / "drawing.fodg.html");
    fs::create_directory(box.dir() / "drawing.fodg.html");
    box.write("drawing.fodg.html/inside", earlierPage);
    const std::set<std::string> before = box.names();
    expectFailed(box.run(), {"cannot create output file 'drawing.fodg.html': Is a directory"});
    EXPECT_EQ(box.names(), before);
    EXPECT_EQ(box.read("drawing.fodg.html/inside"), earlierPage);
  }
  const std::string longName = std::string(246, 'd') + ".fodg";  // its page's name is one byte too long
  const std::vector<FaultRow> rows = {
      {"a page name past the system's limit",
       [&](Box& b) {
         b.write(longName, unreadable);
         b.settings(longName);
       },
       "branchpage settings.json", {"cannot create output file 'ddd", "...' (256 bytes): File name too long"}},
  };
  runFaultRows(rows);
}

TEST(RobustnessEndToEnd, TheDrawingsTextsAreHtmlOfThePageScriptsIncluded) {
  // A scene's typed markup and the escaped markup in a linked file's body both become elements.
  Box box;
  linkedDrawing(box);
  box.write("fill.html", "<html><body><p>&lt;script&gt;alert(1)&lt;/script&gt;</p></body></html>");
  std::string d = box.read("fillin.fodg");
  const std::string desc = "<svg:desc>Hello ${who}</svg:desc>";
  d.replace(d.find(desc), desc.size(), "<svg:desc>Hello ${who} &lt;b onclick=\"go()\"&gt;x&lt;/b&gt;</svg:desc>");
  box.write("fillin.fodg", d);
  const bp::test::RunResult r = box.run();
  expectConverted(box, r, "fillin.fodg.html");
  const std::string page = box.read("fillin.fodg.html");
  EXPECT_NE(page.find("Hello <script>alert(1)</script> <b onclick='go()'>x</b>"), std::string::npos) << page;
}
