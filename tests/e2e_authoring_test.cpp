// End-to-end runs of the small drawings with which the README explains how a drawing becomes a
// page (tests/fixtures/authoring): one test per rule an author relies on, a table where a rule has
// several cases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/Html.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using bp::test::RunResult;

namespace {

/// One textual change to a file: the first occurrence of `from` becomes `to`.
struct Edit {
  std::string file, from, to;
};

/// A working directory holding the authoring drawings, their template and their linked file.
class Desk : public bp::test::TempDir {
 public:
  Desk() : TempDir("branchpage-authoring") { fs::copy(fs::path(BRANCHPAGE_FIXTURES) / "authoring", dir()); }

  /// Applies an edit; a text that is not there fails the test, so a row never tests the fixture unchanged.
  void apply(const Edit& e) const {
    std::string text = read(e.file);
    const std::size_t at = text.find(e.from);
    ASSERT_NE(at, std::string::npos) << e.file << " holds no " << e.from;
    write(e.file, text.replace(at, e.from.size(), e.to));
  }

  /// Gives shapes of `file` new ids, as a save of LibreOffice can: every quoted id that `ids` names
  /// becomes its new one, all in one pass.
  void renumber(const std::string& file, const std::map<std::string, std::string>& ids) const {
    const std::string text = read(file);
    std::string out;
    std::size_t at = 0;
    for (std::size_t open; (open = text.find("\"id", at)) != std::string::npos;) {
      const std::size_t close = text.find('"', open + 1);
      const auto renamed = ids.find(text.substr(open + 1, close - open - 1));
      out += text.substr(at, open + 1 - at);
      out += renamed == ids.end() ? text.substr(open + 1, close - open - 1) : renamed->second;
      at = close;
    }
    write(file, out + text.substr(at));
  }

  /// Converts `drawing` with the template and the verbosity (a JSON value) given.
  RunResult convert(const std::string& drawing, const std::string& verbosity,
                    const std::string& tmpl = "template.html") const {
    write("settings.json", "{\"inputFile\": \"" + drawing + "\", \"templateFile\": \"" + tmpl + "\", \"verbosity\": " + verbosity + "}");
    return run();
  }

  /// Converts `drawing` quietly and returns its page; a run that fails or prints fails the test.
  std::string pageOf(const std::string& drawing, const std::string& tmpl = "template.html") const {
    RunResult r = convert(drawing, "[]", tmpl);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    return read(drawing + ".html");
  }
};

/// What a page holds between `start` and the next "</div>": the inside of one placeholder.
std::string inside(const std::string& page, const std::string& start) {
  const std::size_t from = page.find(start);
  if (from == std::string::npos) return "(no " + start + ")";
  const std::size_t begin = from + start.size();
  return page.substr(begin, page.find("</div>", begin) - begin);
}

/// The names of the branches in a page's data placeholder, in page order.
std::vector<std::string> branchNames(const std::string& page) {
  std::vector<std::string> names;
  auto parsed = bp::doc::parseHtml(inside(page, "<div id='data' hidden>"), "data");
  if (const auto* d = std::get_if<bp::doc::Document>(&parsed))
    for (const bp::doc::Node& n : d->nodes)
      if (const auto* e = bp::doc::asElement(n)) names.emplace_back(bp::doc::attribute(*e, "value").value_or("?"));
  return names;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// How many times `part` stands in `text`.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

/// The inside of the next list of the branch `name` in a page.
std::string nextOf(const std::string& page, const std::string& name) {
  const std::size_t branch = page.find("<data value='" + name + "'>");
  if (branch == std::string::npos) return "(no branch " + name + ")";
  const std::string start = "<data value='next'>";
  const std::size_t begin = page.find(start, branch) + start.size();
  return page.substr(begin, page.find("</data>", begin) - begin);
}

/// A connector from the shape `start` to the shape `end`, as LibreOffice writes it.
std::string connector(const std::string& start, const std::string& end) {
  return "    <draw:connector draw:style-name=\"gr5\" draw:text-style-name=\"P1\" draw:layer=\"layout\" "
         "draw:type=\"line\" svg:x1=\"7cm\" svg:y1=\"2.5cm\" svg:x2=\"8cm\" svg:y2=\"6cm\" draw:start-shape=\"" +
         start + "\" draw:end-shape=\"" + end +
         "\" svg:d=\"M7000 2500L8000 6000\" svg:viewBox=\"0 0 1001 3501\">\n     <text:p/>\n    </draw:connector>\n";
}

/// A scene (title "node", a rectangle) or a goto (an ellipse) at (x, 8cm), as LibreOffice writes it.
std::string shape(const std::string& title, const std::string& id, const std::string& description,
                  const std::string& inside, const std::string& x) {
  const std::string tag = title == "goto" ? "draw:ellipse" : "draw:rect";
  return "    <" + tag + " draw:style-name=\"gr1\" draw:text-style-name=\"P1\" xml:id=\"" + id + "\" draw:id=\"" + id +
         "\" draw:layer=\"layout\" svg:width=\"4.5cm\" svg:height=\"2.2cm\" svg:x=\"" + x +
         "cm\" svg:y=\"8cm\">\n     <svg:title>" + title + "</svg:title>\n     <svg:desc>" + description +
         "</svg:desc>\n     <text:p>" + inside + "</text:p>\n    </" + tag + ">\n";
}

/// The edit that adds `elements` at the end of the page of `file`, as drawing them last does.
Edit drawnLast(const std::string& file, const std::string& elements) {
  return {file, "   </draw:page>", elements + "   </draw:page>"};
}

/// The edits that move `element` of `file` to the end of its page, as Arrange > Bring to Front does.
std::vector<Edit> bringToFront(const std::string& file, const std::string& element) {
  return {{file, element, ""}, drawnLast(file, element)};
}

/// The edits that move `element` of `file` to the start of its page, as Arrange > Send to Back does.
std::vector<Edit> sendToBack(const std::string& file, const std::string& element) {
  const std::string pageStart = "draw:master-page-name=\"Default\">\n";
  return {{file, element, ""}, {file, pageStart, pageStart + element}};
}

/// The size of the pipe that `runIntoPipe` gives the program, the usual one on Linux.
constexpr std::size_t pipeCapacity = 64 * 1024;

/// Runs the program on settings.json in `dir`, its standard output into a pipe of `pipeCapacity`
/// bytes and its standard error into /dev/null. The reader closes the pipe before the run starts,
/// or after it has read `taken` bytes; gives the run's end as waitpid reports it.
int runIntoPipe(const fs::path& dir, bool closedFirst, std::size_t taken) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  if (closedFirst) ::close(ends[0]);
  const pid_t pid =
      ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(pipeCapacity)) == static_cast<int>(pipeCapacity) ? ::fork() : -1;
  if (pid < 0) {
    if (!closedFirst) ::close(ends[0]);
    ::close(ends[1]);
    return -1;
  }
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (::chdir(dir.c_str()) != 0 || null < 0 || ::dup2(ends[1], 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
    if (!closedFirst) ::close(ends[0]);  // else the run would read its own pipe
    ::close(ends[1]);
    ::execl(BRANCHPAGE_BINARY, BRANCHPAGE_BINARY, "settings.json", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  if (!closedFirst) {
    char buffer[64];
    for (std::size_t got = 0; got < taken;) {
      const ssize_t n = ::read(ends[0], buffer, std::min(sizeof buffer, taken - got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(ends[0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The first page of start.fodg, the first story of the README as LibreOffice saved it: Start id1,
// Hall id2, the gotos id3 and id5, Garden id4, Attic id6.
const std::string hallDisplay =
    "<data value='content_id2'>You stand in the <b>hall</b>.</data>"
    "<data value='option_id3id4'>Open the door</data><data value='option_id5id6'>Go upstairs</data>";

}  // namespace

// The first story of the README, as its page holds it: a branch per way into a scene, each with its
// option, content and next list, and the display of the first.
TEST(AuthoringEndToEnd, FirstStoryPage) {
  Desk desk;
  const std::string page = desk.pageOf("start.fodg");
  EXPECT_EQ(inside(page, "<div id='data' hidden>"),
            "<data value='id2'><data value='option'>id2</data><data value='content'>You stand in the <b>hall</b>.</data>"
            "<data value='next'><param value='id3id4'><param value='id5id6'></data></data>"
            "<data value='id3id4'><data value='option'>Open the door</data><data value='content'>A quiet garden.</data>"
            "<data value='next'></data></data>"
            "<data value='id5id6'><data value='option'>Go upstairs</data><data value='content'>A dusty attic.</data>"
            "<data value='next'></data></data>");
  EXPECT_EQ(inside(page, "<div id='display'>"), hallDisplay);
  EXPECT_NE(page.find("<script src='player.js' defer></script>"), std::string::npos) << page;
}

// A branch is one way into a scene: a direct connector from a scene, or a goto. The page shows the
// branch of a direct connector first; without one, the goto branch of the smallest scene id; the
// others follow by scene id, then goto id, as texts. A goto leads where its first connector in the
// file leads. Of several direct connectors, the scenes they leave are taken by id: one leaving a
// scene goes in front, unless the scene's first goto branch comes before all earlier ones; two or
// more go behind, in an order of the file. New ids change the first page unless one direct
// connector leaves the start scene.
TEST(AuthoringEndToEnd, BranchesAreTheWaysIntoScenes) {
  // South's second connector, to the sea.
  const std::string seaConnector =
      R"(    <draw:connector draw:style-name="gr5" draw:text-style-name="P1" draw:layer="layout" draw:type="line" )"
      R"(svg:x1="5.5cm" svg:y1="9.1cm" svg:x2="20cm" svg:y2="11.5cm" draw:start-shape="id5" draw:end-shape="id10" )"
      R"(svg:d="M5500 9100L20000 11500" svg:viewBox="0 0 14501 2401">)" "\n     <text:p/>\n    </draw:connector>\n";
  struct Row {
    const char* rule;
    const char* drawing;
    std::vector<Edit> edits;
    std::vector<std::string> branches;  // in page order
    std::string display;
    std::string absent;  // a text of the drawing that must not reach the page
    std::map<std::string, std::string> ids = {};  // new ids, given after the edits
  };
  // A goto, Go out, and the garden it leads to.
  const std::string garden = shape("goto", "id4", "Go out", "out", "8") + shape("node", "id5", "The garden.", "Garden", "15") +
                             connector("id4", "id5");
  // The cellar's connector in direct.fodg, up to its start.
  const std::string toCellar =
      R"(    <draw:connector draw:style-name="gr5" draw:text-style-name="P1" draw:layer="layout" draw:type="line" svg:x1="14cm")";
  const std::vector<Row> rows = {
      {"nothing leads into the hall: it has no branch; id10 sorts before id4", "nostart.fodg", {}, {"id3id10", "id2id4"},
       "<data value='content_id3id10'>A dusty attic.</data>", "You stand in the"},
      {"a start scene leads directly to the hall: the hall is shown first, the start scene nowhere", "start.fodg", {},
       {"id2", "id3id4", "id5id6"}, hallDisplay, ">Start<"},
      {"a title that is not exactly a keyword drops the shape, and the way through it",
       "start.fodg",
       {{"start.fodg", "<svg:title>node</svg:title>\n     <svg:desc>A quiet garden.",
         "<svg:title>Node</svg:title>\n     <svg:desc>A quiet garden."}},
       {"id2", "id5id6"},
       "<data value='content_id2'>You stand in the <b>hall</b>.</data><data value='option_id5id6'>Go upstairs</data>",
       "A quiet garden."},
      {"start -> hall -> cellar, both direct: the cellar is shown first, and it is no option of the hall", "direct.fodg",
       {}, {"id3", "id2"}, "<data value='content_id3'>The cellar.</data>", "<param value='id3'>"},
      {"the same with the hall's id before the start's: the hall is shown first", "direct.fodg", {}, {"id1", "id3"},
       "<data value='content_id1'>The hall.</data>", "content_id3", {{"id1", "id2"}, {"id2", "id1"}}},
      {"the hall has an option too, and the start scene no goto branch: the hall's direct branch goes behind",
       "direct.fodg", {drawnLast("direct.fodg", garden + connector("id2", "id4"))}, {"id2", "id3", "id4id5"},
       "<data value='content_id2'>The hall.</data><data value='option_id4id5'>Go out</data>", "content_id3"},
      {"the hall leads directly to the attic too: its two direct branches go behind, the later connector first",
       "direct.fodg", {drawnLast("direct.fodg", shape("node", "id4", "The attic.", "Attic", "22") + connector("id2", "id4"))},
       {"id2", "id4", "id3"}, "<data value='content_id2'>The hall.</data>", "content_id3"},
      {"start leads directly to the hall and then to the cellar: the later connector first", "direct.fodg",
       {{"direct.fodg", R"(draw:start-shape="id2" draw:end-shape="id3")", R"(draw:start-shape="id1" draw:end-shape="id3")"}},
       {"id3", "id2"}, "<data value='content_id3'>The cellar.</data>", "content_id2"},
      {"the same with start's connector to a goto between them in the file: the two in the file's order", "direct.fodg",
       {{"direct.fodg", R"(draw:start-shape="id2" draw:end-shape="id3")", R"(draw:start-shape="id1" draw:end-shape="id3")"},
        {"direct.fodg", toCellar, connector("id1", "id4") + toCellar},
        drawnLast("direct.fodg", garden)},
       {"id2", "id3", "id4id5"}, "<data value='content_id2'>The hall.</data>", "content_id3"},
      {"one direct connector, from the start scene: with every id new (as LibreOffice numbers the story after Send to "
       "Back on its last connector) the hall is still shown first",
       "start.fodg", {}, {"id4", "id1id2", "id5id6"},
       "<data value='content_id4'>You stand in the <b>hall</b>.</data><data value='option_id5id6'>Open the door</data>"
       "<data value='option_id1id2'>Go upstairs</data>",
       "id3id4",
       {{"id1", "id3"}, {"id2", "id4"}, {"id3", "id5"}, {"id4", "id6"}, {"id5", "id1"}, {"id6", "id2"}}},
      {"goto ids compare as texts: Anywhere renamed id17 comes before id3 into the road",
       "options.fodg",
       {{"options.fodg", "xml:id=\"id7\" draw:id=\"id7\"", "xml:id=\"id17\" draw:id=\"id17\""},
        {"options.fodg", "draw:end-shape=\"id7\"", "draw:end-shape=\"id17\""},
        {"options.fodg", "draw:start-shape=\"id7\"", "draw:start-shape=\"id17\""}},
       {"id2", "id8id2", "id17id9", "id3id9", "id4id9", "id5id9", "id6id9"},
       "<data value='content_id2'>A crossroads.</data><data value='option_id17id9'>Anywhere</data>"
       "<data value='option_id4id9'>North-west</data><data value='option_id3id9'>North-east</data>"
       "<data value='option_id6id9'>Middle</data><data value='option_id5id9'>South</data>",
       "id7id9"},
      {"South's connector to the sea sent to back, so first in the file: South leads to the sea", "options.fodg",
       sendToBack("options.fodg", seaConnector), {"id2", "id5id10", "id8id2", "id3id9", "id4id9", "id6id9", "id7id9"},
       "<data value='content_id2'>A crossroads.</data><data value='option_id7id9'>Anywhere</data>"
       "<data value='option_id4id9'>North-west</data><data value='option_id3id9'>North-east</data>"
       "<data value='option_id6id9'>Middle</data><data value='option_id5id10'>South</data>",
       "id5id9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    for (const Edit& e : row.edits) desk.apply(e);
    if (!row.ids.empty()) desk.renumber(row.drawing, row.ids);
    const std::string page = desk.pageOf(row.drawing);
    EXPECT_EQ(branchNames(page), row.branches);
    EXPECT_EQ(inside(page, "<div id='display'>"), row.display);
    EXPECT_EQ(page.find(row.absent), std::string::npos);
  }
}

// Which direct branch comes first. The scenes are taken by id, as texts, each adding the branches of
// the direct connectors that leave it: one goes in front of those added before, unless the scene's
// first goto branch comes strictly before every goto branch of the scenes before it, or these have
// none; two or more go behind, those before the scene's last connector to a goto in the file's
// order, the others the later first. A scene's goto branches are those over every goto joined to it,
// the one that leads into it included. Each row is a small drawing, its connectors in file order.
TEST(AuthoringEndToEnd, TheFirstPageIsTheFirstDirectBranch) {
  using Shapes = std::vector<std::pair<std::string, std::string>>;  // id, then the text
  struct Row {
    const char* rule;
    Shapes scenes, gotos;                                      // a scene's text is its content, a goto's its option
    std::vector<std::pair<std::string, std::string>> connectors;  // start, end
    std::vector<std::string> branches;                         // in page order
    std::string first;                                         // the content shown first
  };
  const std::vector<Row> rows = {
      {"no direct connector: the goto branches by scene id, then goto id, as texts",
       {{"id1", "Start"}, {"id10", "Hall"}, {"id4", "Yard"}},
       {{"id3", "a"}, {"id17", "b"}, {"id2", "c"}},
       {{"id1", "id3"}, {"id3", "id10"}, {"id1", "id17"}, {"id17", "id10"}, {"id1", "id2"}, {"id2", "id4"}},
       {"id17id10", "id3id10", "id2id4"},
       "Hall"},
      {"a direct branch comes before every goto branch", {{"id1", "Start"}, {"id3", "Hall"}, {"id4", "Cellar"}},
       {{"id2", "Go in"}}, {{"id1", "id2"}, {"id2", "id3"}, {"id3", "id4"}}, {"id4", "id2id3"}, "Cellar"},
      {"one direct connector, no goto branch: in front of the earlier ones",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}}, {}, {{"id1", "id2"}, {"id2", "id3"}}, {"id3", "id2"},
       "Cellar"},
      {"one direct connector and a goto branch, none in the scenes before: behind",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}, {"id5", "Garden"}}, {{"id4", "Go out"}},
       {{"id1", "id2"}, {"id2", "id3"}, {"id2", "id4"}, {"id4", "id5"}}, {"id2", "id3", "id4id5"}, "Hall"},
      {"its first goto branch (into id6) before every one of the scenes before (into id9): behind",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id4", "Cellar"}, {"id6", "Garden"}, {"id9", "Yard"}},
       {{"id3", "To the yard"}, {"id5", "Go out"}},
       {{"id1", "id2"}, {"id1", "id3"}, {"id3", "id9"}, {"id2", "id4"}, {"id2", "id5"}, {"id5", "id6"}},
       {"id2", "id4", "id5id6", "id3id9"},
       "Hall"},
      {"its first goto branch (into id9) after one of the scenes before (into id6): in front",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id4", "Cellar"}, {"id6", "Yard"}, {"id9", "Garden"}},
       {{"id3", "To the yard"}, {"id5", "Go out"}},
       {{"id1", "id2"}, {"id1", "id3"}, {"id3", "id6"}, {"id2", "id4"}, {"id2", "id5"}, {"id5", "id9"}},
       {"id4", "id2", "id3id6", "id5id9"},
       "Cellar"},
      {"the drawing of the shop: Shop's first goto branch, over In into itself, is Gate's too: in front, so Face",
       {{"id1", "Start"}, {"id2", "Gate"}, {"id4", "Shop"}, {"id6", "Bell"}, {"id7", "Face"}},
       {{"id3", "In"}, {"id5", "Up"}},
       {{"id1", "id2"}, {"id2", "id3"}, {"id3", "id4"}, {"id4", "id5"}, {"id5", "id6"}, {"id4", "id7"}},
       {"id7", "id2", "id3id4", "id5id6"},
       "Face"},
      {"a scene before it that no direct connector leaves counts too: Gate's goto branch puts the hall's in front",
       {{"id1", "Start"}, {"id2", "Gate"}, {"id3", "Hall"}, {"id5", "Cellar"}, {"id8", "Yard"}, {"id9", "Garden"}},
       {{"id4", "To the yard"}, {"id6", "Go out"}},
       {{"id1", "id3"}, {"id2", "id4"}, {"id4", "id8"}, {"id3", "id5"}, {"id3", "id6"}, {"id6", "id9"}},
       {"id5", "id3", "id4id8", "id6id9"},
       "Cellar"},
      {"a goto that leads into the scene is a goto branch of it: the loft's way down puts the hall's behind",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}, {"id4", "Loft"}}, {{"id5", "Go down"}},
       {{"id1", "id2"}, {"id2", "id3"}, {"id4", "id5"}, {"id5", "id2"}}, {"id2", "id3", "id5id2"}, "Hall"},
      {"two direct connectors: behind the earlier ones, the later connector first",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}, {"id4", "Attic"}}, {},
       {{"id1", "id2"}, {"id2", "id3"}, {"id2", "id4"}}, {"id2", "id4", "id3"}, "Hall"},
      {"two from the start scene: the later connector first", {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}},
       {}, {{"id1", "id2"}, {"id1", "id3"}}, {"id3", "id2"}, "Cellar"},
      {"a connector to a goto between them: those before it in the file's order, the others the later first",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}, {"id5", "Garden"}, {"id6", "Attic"}}, {{"id4", "Go out"}},
       {{"id1", "id2"}, {"id1", "id4"}, {"id4", "id5"}, {"id1", "id3"}, {"id1", "id6"}},
       {"id2", "id6", "id3", "id4id5"},
       "Hall"},
      {"the connector to a goto before both: the later connector first",
       {{"id1", "Start"}, {"id2", "Hall"}, {"id3", "Cellar"}, {"id5", "Garden"}}, {{"id4", "Go out"}},
       {{"id1", "id4"}, {"id4", "id5"}, {"id1", "id2"}, {"id1", "id3"}}, {"id3", "id2", "id4id5"}, "Cellar"},
      {"the shop with Face over a goto: one direct connector, from the start scene, and Gate is first",
       {{"id1", "Start"}, {"id2", "Gate"}, {"id4", "Shop"}, {"id6", "Bell"}, {"id7", "Face"}},
       {{"id3", "In"}, {"id5", "Up"}, {"id8", "Look"}},
       {{"id1", "id2"}, {"id2", "id3"}, {"id3", "id4"}, {"id4", "id5"}, {"id5", "id6"}, {"id4", "id8"}, {"id8", "id7"}},
       {"id2", "id3id4", "id5id6", "id8id7"},
       "Gate"},
  };
  const std::string frame = bp::test::readText(fs::path(BRANCHPAGE_FIXTURES) / "authoring/direct.fodg");
  const std::string pageStart = "draw:master-page-name=\"Default\">\n";
  const std::size_t bodyBegin = frame.find(pageStart) + pageStart.size();
  const std::size_t bodyEnd = frame.find("   </draw:page>");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    std::string elements;
    for (const auto& [id, text] : row.scenes) elements += shape("node", id, text, text, "1");
    for (const auto& [id, text] : row.gotos) elements += shape("goto", id, text, "", "8");
    for (const auto& [start, end] : row.connectors) elements += connector(start, end);
    Desk desk;
    desk.write("drawn.fodg", frame.substr(0, bodyBegin) + elements + frame.substr(bodyEnd));
    const std::string page = desk.pageOf("drawn.fodg");
    EXPECT_EQ(branchNames(page), row.branches);
    EXPECT_TRUE(inside(page, "<div id='display'>")
                    .starts_with("<data value='content_" + row.branches.front() + "'>" + row.first + "</data>"))
        << page;
  }
}

// A scene's options are its gotos, top to bottom and then left to right; a goto without a position
// comes first. A goto leads to the end of the first connector that leaves it; an option back to the
// scene itself is left out, though its branch is on the page.
TEST(AuthoringEndToEnd, OptionsFollowTheGotoPositions) {
  Desk desk;
  const std::string page = desk.pageOf("options.fodg");
  EXPECT_EQ(inside(page, "<div id='display'>"),
            "<data value='content_id2'>A crossroads.</data>"
            "<data value='option_id7id9'>Anywhere</data>"     // no position
            "<data value='option_id4id9'>North-west</data>"   // x 2, y 2
            "<data value='option_id3id9'>North-east</data>"   // x 10, y 2
            "<data value='option_id6id9'>Middle</data>"       // rotated: translate (5cm 5cm)
            "<data value='option_id5id9'>South</data>");      // x 1, y 8; its second connector, to the sea, is not used
  EXPECT_EQ(branchNames(page),
            (std::vector<std::string>{"id2", "id8id2", "id3id9", "id4id9", "id5id9", "id6id9", "id7id9"}));
  EXPECT_EQ(page.find("The sea."), std::string::npos);
  // Both branches into the crossroads carry its five options.
  EXPECT_EQ(count(inside(page, "<div id='data' hidden>"), "<param "), 2u * 5u);
}

// A goto is an option of every scene a connector joins it to, whichever way the connector points,
// except the scene it leads to; each such connector offers it once. A connector from the goto to the
// scene, first in the file, makes the goto lead back into that scene.
TEST(AuthoringEndToEnd, OptionsAreTheGotosJoinedToTheScene) {
  const std::string crossroads = "<param value='id7id9'><param value='id4id9'><param value='id3id9'>"
                                 "<param value='id6id9'><param value='id5id9'>";
  const std::vector<std::string> branches = {"id2", "id8id2", "id3id9", "id4id9", "id5id9", "id6id9", "id7id9"};
  struct Row {
    const char* rule;
    Edit edit;
    std::string roadNext, crossroadsNext;
    std::vector<std::string> branches;
  };
  const std::vector<Row> rows = {
      {"Wait here's second connector, into the road: the road offers it, and it still leads to the crossroads",
       drawnLast("options.fodg", connector("id8", "id9")), "<param value='id8id2'>", crossroads, branches},
      {"a connector from the road to Wait here: the same", drawnLast("options.fodg", connector("id9", "id8")),
       "<param value='id8id2'>", crossroads, branches},
      {"a second connector between the crossroads and North-west: offered twice",
       drawnLast("options.fodg", connector("id4", "id2")), "",
       "<param value='id7id9'><param value='id4id9'><param value='id4id9'><param value='id3id9'>"
       "<param value='id6id9'><param value='id5id9'>",
       branches},
      {"the crossroads' connector to North-west drawn from North-west, before its connector to the road: "
       "North-west leads back into the crossroads, which does not offer it, and over it into the road leads nothing",
       {"options.fodg", R"(draw:start-shape="id2" draw:end-shape="id4")", R"(draw:start-shape="id4" draw:end-shape="id2")"},
       "<param value='id4id2'>", "<param value='id7id9'><param value='id3id9'><param value='id6id9'><param value='id5id9'>",
       {"id2", "id4id2", "id8id2", "id3id9", "id5id9", "id6id9", "id7id9"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    desk.apply(row.edit);
    const std::string page = desk.pageOf("options.fodg");
    EXPECT_EQ(branchNames(page), row.branches);
    for (const char* into : {"id3id9", "id7id9"}) EXPECT_EQ(nextOf(page, into), row.roadNext) << into;
    EXPECT_EQ(nextOf(page, "id2"), row.crossroadsNext);
    EXPECT_EQ(nextOf(page, "id8id2"), row.crossroadsNext);
  }
}

// Gotos whose shape texts are the same are one goto: the first in the file. Its option text and its
// position count; it leads where the first connector leaving any of them leads.
TEST(AuthoringEndToEnd, GotosWithOneMarkAreOne) {
  const std::string knock =
      R"(    <draw:ellipse draw:name="g_knock" draw:style-name="gr3" draw:text-style-name="P3" xml:id="id3" draw:id="id3" )"
      R"(draw:layer="layout" svg:width="4.5cm" svg:height="2.2cm" svg:x="8cm" svg:y="8cm">)"
      "\n     <svg:title>goto</svg:title>\n     <svg:desc>Knock</svg:desc>\n     <text:p>inside</text:p>\n"
      "    </draw:ellipse>\n";
  struct Row {
    const char* rule;
    std::vector<Edit> edits;
    std::vector<std::string> branches;
    std::string display;
    std::vector<std::string> absent;
  };
  const std::vector<Row> rows = {
      {"Knock and Ring the bell are both marked inside: the door shows Knock, below Run away, leading inside",
       {},
       {"id2", "id4id5", "id3id6"},
       "<data value='content_id2'>A locked door.</data><data value='option_id4id5'>Run away</data>"
       "<data value='option_id3id6'>Knock</data>",
       {"Ring the bell", "A hidden room."}},
      {"marks differ in letter case: two gotos, and the door's option is Ring the bell",
       {{"marks.fodg", "<text:p>inside</text:p>\n    </draw:ellipse>\n    <draw:rect draw:name=\"hidden\"",
         "<text:p>Inside</text:p>\n    </draw:ellipse>\n    <draw:rect draw:name=\"hidden\""}},
       {"id2", "id4id5", "id3id6", "id7id8"},
       "<data value='content_id2'>A locked door.</data><data value='option_id7id8'>Ring the bell</data>"
       "<data value='option_id4id5'>Run away</data>",
       {}},
      {"Knock brought to front, so last in the file: Ring the bell stands for both, above Run away; the group "
       "still leads inside, where the first of its connectors in the file leads",
       bringToFront("marks.fodg", knock),
       {"id2", "id4id5", "id7id6"},
       "<data value='content_id2'>A locked door.</data><data value='option_id7id6'>Ring the bell</data>"
       "<data value='option_id4id5'>Run away</data>",
       {"Knock", "A hidden room."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    for (const Edit& e : row.edits) desk.apply(e);
    const std::string page = desk.pageOf("marks.fodg");
    EXPECT_EQ(branchNames(page), row.branches);
    EXPECT_EQ(inside(page, "<div id='display'>"), row.display);
    for (const std::string& text : row.absent) EXPECT_EQ(page.find(text), std::string::npos) << text;
  }
}

// What the edits an author makes in LibreOffice do to the page. edits/story.fodg is the first story with
// a copy of Go upstairs beside the garden (the same text inside, the Description Back upstairs, a
// connector from the garden); every other drawing of edits/ is that file opened in LibreOffice 7.4,
// edited once and saved again, so its ids and its order are LibreOffice's. LibreOffice numbers the
// shapes anew at each save, in the order of the connectors in the file: moving a connector in that
// order can renumber only the shapes met first between its old place and its new one, deleting one
// those met first from its place on. With
// one direct connector, from the start scene, the hall is the first page whatever the ids. The first
// goto of a mark in the file names the mark's branch and gives its option text.
TEST(AuthoringEndToEnd, EditsInLibreOffice) {
  using Options = std::vector<std::pair<std::string, std::string>>;  // branch, option text
  struct Row {
    const char* edit;
    const char* drawing;  // in edits/
    std::vector<std::string> branches;
    std::string hall;     // the hall's branch, shown first
    Options hallOptions;  // in the order of the display
    std::string garden;   // the branch into the garden, "" where there is none
    std::string gardenNext;
  };
  const Options asDrawn = {{"id3id4", "Open the door"}, {"id5id6", "Go upstairs"}};
  const std::vector<std::string> drawn = {"id2", "id3id4", "id5id6"};
  const std::string upstairs = "<param value='id5id6'>";
  const std::vector<Row> rows = {
      {"as drawn: the copy of Go upstairs is the same goto, so the garden offers Go upstairs", "story.fodg", drawn, "id2",
       asDrawn, "id3id4", upstairs},
      {"Go upstairs moved above Open the door: no id changes; the hall's options change places", "moved.fodg", drawn,
       "id2", {{"id5id6", "Go upstairs"}, {"id3id4", "Open the door"}}, "id3id4", upstairs},
      {"Bring to Front on the hall: nothing changes", "scene-to-front.fodg", drawn, "id2", asDrawn, "id3id4", upstairs},
      {"Send to Back on the garden: nothing changes", "scene-to-back.fodg", drawn, "id2", asDrawn, "id3id4", upstairs},
      {"Bring to Front on Go upstairs, the first goto of its mark: no id changes, but its copy is now the first in the "
       "file, so the mark's branch is named by the copy's id and offered as Back upstairs, where the copy is drawn",
       "goto-to-front.fodg", {"id2", "id3id4", "id7id6"}, "id2", {{"id3id4", "Open the door"}, {"id7id6", "Back upstairs"}},
       "id3id4", "<param value='id7id6'>"},
      {"Send to Back on the copy: the same", "goto-to-back.fodg", {"id2", "id3id4", "id7id6"}, "id2",
       {{"id3id4", "Open the door"}, {"id7id6", "Back upstairs"}}, "id3id4", "<param value='id7id6'>"},
      {"Bring to Front on the first connector (Start to Hall): every shape is met first elsewhere, every id is new; "
       "the hall is still shown first",
       "connector-to-front.fodg", {"id1", "id2id3", "id4id5"}, "id1",
       {{"id2id3", "Open the door"}, {"id4id5", "Go upstairs"}}, "id2id3", "<param value='id4id5'>"},
      {"the first connector deleted and drawn again: the same as Bring to Front on it", "redrawn-first.fodg",
       {"id1", "id2id3", "id4id5"}, "id1", {{"id2id3", "Open the door"}, {"id4id5", "Go upstairs"}}, "id2id3",
       "<param value='id4id5'>"},
      {"Send to Back on the third connector (Open the door to Garden): the shapes met first up to its old place "
       "(Start, Hall, Open the door, Garden) are renumbered; Go upstairs, Attic and the copy keep id5, id6 and id7",
       "connector-to-back.fodg", {"id4", "id1id2", "id5id6"}, "id4",
       {{"id1id2", "Open the door"}, {"id5id6", "Go upstairs"}}, "id1id2", upstairs},
      {"the second connector (Hall to Open the door) deleted and drawn again: each of its shapes is met first at "
       "another connector, so every id stays",
       "redrawn-second.fodg", drawn, "id2", asDrawn, "id3id4", upstairs},
      {"a goto Go down into a cellar added, with its connectors: they take the next ids", "goto-added.fodg",
       {"id2", "id3id4", "id5id6", "id8id9"}, "id2",
       {{"id3id4", "Open the door"}, {"id5id6", "Go upstairs"}, {"id8id9", "Go down"}}, "id3id4", upstairs},
      {"the last connector (Garden to the copy) deleted: the copy loses its id and the garden its option",
       "last-deleted.fodg", drawn, "id2", asDrawn, "id3id4", ""},
      {"the third connector (Open the door to Garden) deleted: the shapes met first from its place on are "
       "renumbered (Go upstairs id4, Attic id5, Garden id6); nothing leads into the garden any more, and the door "
       "leads nowhere",
       "middle-deleted.fodg", {"id2", "id4id5"}, "id2", {{"id4id5", "Go upstairs"}}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit);
    Desk desk;
    desk.write(row.drawing, bp::test::readText(fs::path(BRANCHPAGE_FIXTURES) / "authoring/edits" / row.drawing));
    const std::string page = desk.pageOf(row.drawing);
    EXPECT_EQ(branchNames(page), row.branches);
    std::string display = "<data value='content_" + row.hall + "'>You stand in the <b>hall</b>.</data>";
    for (const auto& [branch, text] : row.hallOptions) display += "<data value='option_" + branch + "'>" + text + "</data>";
    EXPECT_EQ(inside(page, "<div id='display'>"), display);
    if (!row.garden.empty()) {
      EXPECT_EQ(nextOf(page, row.garden), row.gardenNext);
    }
  }
}

// A drawing of several pages is read as one: a mark joins gotos on two pages, and LibreOffice numbers
// the shapes across the pages. Grouped shapes and custom shapes take part like the rest; so does a text
// box, but the text inside it is not read: a fill-in of that kind fills with nothing, and an
// alternative content has no timeout. Both drawings are as LibreOffice 7.4 saved them.
TEST(AuthoringEndToEnd, PagesGroupsAndShapeKinds) {
  struct Row {
    const char* rule;
    const char* drawing;
    std::vector<std::string> branches;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Row> rows = {
      {"the hall's Go upstairs on page 1 leads over Climb, of the same mark, into the attic on page 2 (id5)",
       "pages.fodg", {"id2", "id3id5"},
       {"<div id='display'><data value='content_id2'>You stand in the hall.</data>"
        "<data value='option_id3id5'>Go upstairs</data></div>",
        "<data value='id3id5'><data value='option'>Go upstairs</data><data value='content'>A dusty attic.</data>"},
       {"Climb"}},
      {"a hexagon as the hall, the door goto a hexagon in a group with the garden, a text box; the fill-in hero and "
       "the alternative content are text boxes",
       "kinds.fodg", {"id2", "id3id4", "id5id6"},
       {"<data value='content_id2'>A hexagonal hall, .</data><data value='option_id3id4'>Open the door</data>",
        "<data value='content'>A garden in a text box.</data>", "<data value='altContent'>Too late.</data></data>"},
       {"Anna", "altContentTimeout"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    const std::string page = desk.pageOf(row.drawing);
    EXPECT_EQ(branchNames(page), row.branches);
    for (const std::string& text : row.present) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    for (const std::string& text : row.absent) EXPECT_EQ(page.find(text), std::string::npos) << text;
  }
}

// A fill-in fills the placeholders of the scenes, gotos and alternative contents it is connected
// to, and no others; a linked file's body text takes the place of the fill-in's own text, but only
// that of a body directly inside a top-level element: any other file leaves it, without a message.
// The body's text keeps its line breaks and blanks and loses its elements without a blank; a file
// that is not UTF-8 is rejected with a message, whatever charset it declares.
TEST(AuthoringEndToEnd, FillInsFillWhatTheyAreConnectedTo) {
  const auto placeHolding = [](const std::string& html) -> Edit {
    return {"place.html", "<!DOCTYPE html>\n<html><body><p>the <b>old</b> mill</p></body></html>", html};
  };
  const std::string filled = "<data value='content'>You reach the old mill, ${hero}.</data>";
  const std::string unfilled = "<data value='content'>You reach somewhere, ${hero}.</data>";
  struct Row {
    const char* rule;
    std::vector<Edit> edits;
    std::vector<std::string> present;
    std::string printed = "";  // on standard output
  };
  const std::vector<Row> rows = {
      {"hero is connected to the hall, the goto and the hall's alternative content; place links place.html",
       {},
       {"<data value='content'>Hello Anna.</data>", "<data value='option'>Follow Anna</data>",
        "<data value='option_id4id5'>Follow Anna</data>", "<data value='altContent'>Too late, Anna.</data>",
        "<data value='content'>You reach the old mill, ${hero}.</data>",
        "<data value='altContent'>${hero} waits at ${place}.</data>"}},
      {"a linked file without body text leaves the fill-in's own text",
       {{"place.html", "<body><p>the <b>old</b> mill</p></body>", "<body></body>"}},
       {unfilled}},
      {"the smallest linked file that works", {placeHolding("<html><body><p>the <b>old</b> mill</p></body></html>")},
       {filled}},
      {"a head before the body", {placeHolding("<html><head><title>t</title></head><body>the old mill</body></html>")},
       {filled}},
      {"a child of the html whose tag begins with body", {placeHolding("<html><bodyguard>the old mill</bodyguard></html>")},
       {filled}},
      {"just a paragraph", {placeHolding("<p>the <b>old</b> mill</p>")}, {unfilled}},
      {"a body without html", {placeHolding("<body><p>the <b>old</b> mill</p></body>")}, {unfilled}},
      {"a document type and a paragraph", {placeHolding("<!DOCTYPE html><p>the <b>old</b> mill</p>")}, {unfilled}},
      {"tags in capitals", {placeHolding("<HTML><BODY><p>the <b>old</b> mill</p></BODY></HTML>")}, {unfilled}},
      {"a body inside a div of the html", {placeHolding("<html><div><body>the old mill</body></div></html>")},
       {unfilled}},
      {"an indented body: its line breaks and blanks stay", {placeHolding("<html><body>\n    the old mill\n  </body></html>")},
       {"<data value='content'>You reach \n    the old mill\n  , ${hero}.</data>"}},
      {"elements go without a blank in their place", {placeHolding("<html><body><p>the old<br>mill</p><p>!</p></body></html>")},
       {"<data value='content'>You reach the oldmill!, ${hero}.</data>"}},
      {"the file's own references are decoded as its text is taken, and that text is inserted as it stands: "
       "&amp;lt; in the file shows a <",
       {placeHolding("<html><body>the &amp;lt;i>old mill</body></html>")},
       {"<data value='content'>You reach the &lt;i&gt;old mill, ${hero}.</data>"}},
      {"&#60; in the file becomes a real <", {placeHolding("<html><body>the &#60;i>old&#60;/i> mill</body></html>")},
       {"<data value='content'>You reach the <i>old</i> mill, ${hero}.</data>"}},
      {"and so does &lt;", {placeHolding("<html><body>the &lt;i>old&lt;/i> mill</body></html>")},
       {"<data value='content'>You reach the <i>old</i> mill, ${hero}.</data>"}},
      {"bytes that are not UTF-8, though the file declares their charset: rejected, the fill-in's own text stays",
       {placeHolding("<html><head><meta charset=\"iso-8859-1\"></head><body>the old mill, caf\xE9</body></html>")},
       {unfilled},
       "place.html:1:70: bytes that are not UTF-8\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    for (const Edit& e : row.edits) desk.apply(e);
    const RunResult r = desk.convert("fillins.fodg", "[]");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, row.printed);
    EXPECT_EQ(r.err, "");
    const std::string page = desk.read("fillins.fodg.html");
    for (const std::string& text : row.present) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
}

// Fill-ins that multiply end the run naming one of them: the text (sixteen fill-ins, each holding
// every placeholder twice) at the filling's ceiling, 256 MiB beyond the drawing's bytes, and the work
// (26 fill-ins double "${" into 128 MiB, then forty whose names hold braces are each searched for in
// the whole of it) at its bound, 2^32 units and 16 for each byte of the drawing. No page is written.
TEST(AuthoringEndToEnd, FillInsThatMultiplyAreRefusedNamingOne) {
  struct Row {
    const char* drawing;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"doubling.fodg",
       "branchpage: cannot fill placeholders in drawing 'doubling.fodg': the text of fill-in 'f4' (shape 't4') makes "
       "the filled texts larger than 268441499 bytes\n"},
      {"searches.fodg",
       "branchpage: cannot fill placeholders in drawing 'searches.fodg': applying fill-in 'x{0}' (shape 'u0') takes "
       "the filling past 4295146464 units of work\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.drawing);
    Desk desk;
    const RunResult r = desk.convert(row.drawing, "[]");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.message);
    EXPECT_FALSE(fs::exists(desk.dir() / (std::string(row.drawing) + ".html")));
  }
}

// Descriptions are HTML; one the reader rejects shows as its message followed immediately by the text,
// every tag of it shown as text.
TEST(AuthoringEndToEnd, DescriptionsAreHtml) {
  struct Row {
    const char* rule;
    std::string description;  // as LibreOffice writes it into the file
    std::string content;      // the garden branch's content on the page
  };
  const std::vector<Row> rows = {
      {"markup typed into the description", "A &lt;i&gt;quiet&lt;/i&gt; garden.", "A <i>quiet</i> garden."},
      {"&lt; and &gt; typed as text work as < and >", "A &amp;lt;i&amp;gt;quiet&amp;lt;/i&amp;gt; garden.",
       "A <i>quiet</i> garden."},
      {"3 &lt; 4 typed as text stays a less-than sign", "3 &amp;lt; 4", "3 &lt; 4"},
      {"so does 3 < 4 typed, and a < before a digit", "3 &lt; 4, 3 &lt;4", "3 &lt; 4, 3 &lt;4"},
      {"&#60; typed shows a tag as text", "&amp;#60;b&gt; is bold", "&lt;b&gt; is bold"},
      {"&amp;lt; typed shows &lt;", "&amp;amp;lt;b&amp;amp;gt;", "&amp;lt;b&amp;gt;"},
      {"a stray end tag", "A quiet&lt;/i&gt; garden.",
       "id3id4:1:8: end tag &lt;/i&gt; closes no open elementA quiet&lt;/i&gt; garden."},
      {"a rejected text shows every tag as text, the valid ones too", "A &lt;b&gt;quiet&lt;/b&gt;&lt;/i&gt; garden.",
       "id3id4:1:15: end tag &lt;/i&gt; closes no open elementA &lt;b&gt;quiet&lt;/b&gt;&lt;/i&gt; garden."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    desk.apply({"start.fodg", "<svg:desc>A quiet garden.</svg:desc>", "<svg:desc>" + row.description + "</svg:desc>"});
    const std::string page = desk.pageOf("start.fodg");
    EXPECT_NE(page.find("<data value='option'>Open the door</data><data value='content'>" + row.content + "</data>"),
              std::string::npos)
        << page;
  }
}

// What the timers and markers connected to a scene put into each branch into it.
TEST(AuthoringEndToEnd, TimersAndMarkersGoIntoTheBranchData) {
  const std::string head =
      "<data value='id3id4'><data value='option'>Climb</data><data value='content'>On the ledge.</data>"
      "<data value='next'><param value='id5id6'></data><param value='displayOnNewPage'>";
  const std::string alt = "<data value='altContent'>You slip back down.</data>";
  const std::string tail = "<param value='randomNext'><data value='autoContinue'>15</data></data>";
  // A second alternative content for the ledge, and its connector.
  const std::string secondAlt =
      "    <draw:rect draw:style-name=\"gr4\" draw:text-style-name=\"P4\" xml:id=\"id11\" draw:id=\"id11\" "
      "draw:layer=\"layout\" svg:width=\"4cm\" svg:height=\"1.8cm\" svg:x=\"15cm\" svg:y=\"12cm\">\n"
      "     <svg:title>altContent</svg:title>\n     <svg:desc>You fall.</svg:desc>\n     <text:p>Wait 9 s</text:p>\n"
      "    </draw:rect>\n";
  const std::string fallConnector =
      "    <draw:connector draw:style-name=\"gr5\" draw:text-style-name=\"P1\" draw:layer=\"layout\" draw:type=\"line\" "
      "svg:x1=\"17cm\" svg:y1=\"12cm\" svg:x2=\"17cm\" svg:y2=\"4cm\" draw:start-shape=\"id11\" draw:end-shape=\"id4\" "
      "svg:d=\"M17000 12000L17000 4000\" svg:viewBox=\"0 0 1 8001\">\n     <text:p/>\n    </draw:connector>\n";
  struct Row {
    const char* rule;
    std::vector<Edit> edits;
    std::string branch;
  };
  const std::vector<Row> rows = {
      {"every kind connected; the digits of Wait 20 s make 20, those of after 15 s 15", {},
       head + alt + "<data value='altContentTimeout'>20</data>" + tail},
      {"all the digits read as one number: after 1.5 s makes 15 too",
       {{"extras.fodg", "<text:p>after 15 s</text:p>", "<text:p>after 1.5 s</text:p>"}},
       head + alt + "<data value='altContentTimeout'>20</data>" + tail},
      {"an alternative content without digits has no timeout",
       {{"extras.fodg", "<text:p>Wait 20 s</text:p>", "<text:p>Wait</text:p>"}}, head + alt + tail},
      {"an auto-continue without digits puts nothing on the page",
       {{"extras.fodg", "<text:p>after 15 s</text:p>", "<text:p>soon</text:p>"}},
       head + alt + "<data value='altContentTimeout'>20</data><param value='randomNext'></data>"},
      {"of two alternative contents, the one whose connector comes later in the file counts",
       {{"extras.fodg", "   </draw:page>", secondAlt + fallConnector + "   </draw:page>"}},
       head + "<data value='altContent'>You fall.</data><data value='altContentTimeout'>9</data>" + tail},
      {"the same with its connector first: the first alternative content counts",
       {{"extras.fodg", "   </draw:page>", secondAlt + "   </draw:page>"},
        {"extras.fodg", "    <draw:connector", fallConnector + "    <draw:connector"}},
       head + alt + "<data value='altContentTimeout'>20</data>" + tail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    for (const Edit& e : row.edits) desk.apply(e);
    const std::string page = desk.pageOf("extras.fodg");
    EXPECT_NE(page.find(row.branch + "<data value='id5id6'>"), std::string::npos) << page;
  }
}

// The branches go into the elements with the ids data and display only when these are direct
// children of the body of a top-level html element, each of them all; otherwise the page has none,
// and nothing says so. The page holds data only: a script it has comes from the template.
TEST(AuthoringEndToEnd, TemplateTakesTheBranchesOnlyAsBodyChildren) {
  struct Row {
    const char* rule;
    std::string tmpl;
    std::size_t copies;  // of the branches and of the display
  };
  const std::vector<Row> rows = {
      {"the fixture's template, with its script", bp::test::readText(fs::path(BRANCHPAGE_FIXTURES) / "authoring/template.html"), 1},
      {"any element will do", "<html><body><section id=\"data\"></section><p id=\"display\"></p></body></html>", 1},
      {"two of each: each receives them all",
       "<html><body><div id=\"data\"></div><div id=\"display\"></div><p id=\"data\"></p><p id=\"display\"></p></body></html>", 2},
      {"inside a main element", "<html><body><main><div id=\"data\"></div><div id=\"display\"></div></main></body></html>", 0},
      {"tags in capitals", "<HTML><BODY><div id=\"data\"></div><div id=\"display\"></div></BODY></HTML>", 0},
      {"no html and body", "<div id=\"data\"></div><div id=\"display\"></div>", 0},
      {"ids in capitals", "<html><body><div id=\"DATA\"></div><div id=\"Display\"></div></body></html>", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    desk.write("page.html", row.tmpl);
    const std::string page = desk.pageOf("start.fodg", "page.html");
    EXPECT_EQ(count(page, "<data value='id2'>"), row.copies) << page;
    EXPECT_EQ(count(page, hallDisplay), row.copies) << page;
    EXPECT_EQ(page.find("<script") != std::string::npos, row.tmpl.find("<script") != std::string::npos) << page;
  }
}

// A script typed into a description is on the page once for each copy of its text: a scene's
// content once per branch into the scene, an option text once per branch over its goto, and the
// first branch's content and option texts once more in the display.
TEST(AuthoringEndToEnd, ScriptsInTheTextsStandOncePerCopy) {
  struct Row {
    const char* rule;
    std::vector<Edit> edits;
    std::size_t hall, door;  // the copies of the hall's script and of the door option's
  };
  const std::vector<Row> rows = {
      {"one branch into the hall, the first: its data and the display", {}, 2, 2},
      {"a second connector from the start scene: two branches into the hall", {drawnLast("start.fodg", connector("id1", "id2"))},
       3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    desk.apply({"start.fodg", "<svg:desc>You stand in the &lt;b&gt;hall&lt;/b&gt;.</svg:desc>",
                "<svg:desc>You stand in the hall.&lt;script&gt;hall()&lt;/script&gt;</svg:desc>"});
    desk.apply({"start.fodg", "<svg:desc>Open the door</svg:desc>",
                "<svg:desc>Open the door&lt;script&gt;door()&lt;/script&gt;</svg:desc>"});
    for (const Edit& e : row.edits) desk.apply(e);
    const std::string page = desk.pageOf("start.fodg");
    EXPECT_EQ(count(page, "<script>hall()</script>"), row.hall) << page;
    EXPECT_EQ(count(page, "<script>door()</script>"), row.door) << page;
  }
}

// The debug log: the scenes, the gotos, the connectors and the random-next shapes, one line each;
// then for each scene, in id order, a line listing it, the ways collected before it, its own ways
// and the ways collected after it; last the collected ways, one line.
TEST(AuthoringEndToEnd, DebugLogShowsItsBlocksInOrder) {
  Desk desk;
  RunResult r = desk.convert("start.fodg", "[\"all\"]");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> log = lines(r.out);
  // One letter per line: B scenes, G gotos, C connectors, R random-next, L a scene's list, s before,
  // c its own ways, a after, W the collected ways.
  std::string kinds;
  for (const std::string& line : log) {
    const std::pair<const char*, char> prefixes[] = {{"\"\\n - BN {", 'B'}, {"\"\\n - G {", 'G'}, {"\"Cn {", 'C'},
                                                     {"\"\"", 'R'},         {"\"[BN {", 'L'},     {"\"s-", 's'},
                                                     {"\"c-", 'c'},         {"\"s'-", 'a'},       {"\"DirectConnection", 'W'}};
    char kind = '?';
    for (auto [prefix, letter] : prefixes)
      if (line.starts_with(prefix)) kind = letter;
    kinds += kind;
  }
  // All scenes on one line, all gotos, all connectors, all random-next shapes; then each scene by id,
  // Start id1, Hall id2, Garden id4, Attic id6: its line, one line per way collected before it, per
  // way of its own and per way collected after it; last all collected ways on one line.
  EXPECT_EQ(kinds, "BGCR" "Lca" "Lsccaaa" "Lssscaaa" "Lssscaaa" "W");
  // What a scene's block lists as collected before it is what the block before it listed after.
  std::vector<std::string> after;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (kinds[i] != 'L') continue;
    std::vector<std::string> before, now;
    for (std::size_t j = i + 1; j < log.size() && kinds[j] != 'L' && kinds[j] != 'W'; ++j) {
      if (kinds[j] == 's') before.push_back(log[j].substr(3));
      if (kinds[j] == 'a') now.push_back(log[j].substr(4));
    }
    EXPECT_EQ(before, after) << log[i];
    after = now;
  }

  // The bundled example: twelve scenes and thirteen ways.
  Desk story;
  fs::copy(fs::path(BRANCHPAGE_EXAMPLES) / "story", story.dir(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  RunResult all = story.convert("drawing.fodg", "[\"all\"]");
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(lines(all.out).size(), 255u);
  EXPECT_EQ(all.out.size(), 36128u);
}

// What the dumps of the debug log show of each shape, field by field: scenes, gotos and random-next
// shapes twice, as linked and as first read; a group of gotos with one mark once per member, as
// linked, and once merged (its texts joined, the last one's first); connector ends that named a later
// goto of the group name its first.
TEST(AuthoringEndToEnd, DebugDumpsShowTheShapesFieldByField) {
  enum Dump : std::size_t { scenes, gotos, connectors, randomNext };
  struct Row {
    const char* rule;
    const char* drawing;
    Dump dump;
    std::string text;
    bool whole;  // the dump's whole line, or a part of it
  };
  const std::vector<Row> rows = {
      {"the ledge as linked, with its ways and attachments, then as first read", "extras.fodg", scenes,
       R"(\n - BN {_bn_name = \"id4\", _bn_textRelated = [], _bn_branchRelated = [ConnectionOverGoto (GR \"id5\") )"
       R"((BNR \"id6\"),ConnectionOverGoto (GR \"id3\") (BNR \"id4\")], _bn_content = \"On the ledge.\", )"
       R"(_bn_displayOnNewPage = True, _bn_altContent = Just (ACR \"id7\"), _bn_randomNext = True, )"
       R"(_bn_autoContinue = Just (AUCR \"id8\")}\n\n - BN {_bn_name = \"id4\", _bn_textRelated = [], )"
       R"(_bn_branchRelated = [], _bn_content = \"On the ledge.\", _bn_displayOnNewPage = False, )"
       R"(_bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing}\n\n)",
       false},
      {"the hall's content filled from the fill-in it is connected to; as first read, unfilled", "fillins.fodg", scenes,
       R"(_bn_textRelated = [TxR \"id3\"], _bn_branchRelated = [ConnectionOverGoto (GR \"id4\") (BNR \"id5\")], )"
       R"(_bn_content = \"Hello Anna.\", _bn_displayOnNewPage = False, _bn_altContent = Just (ACR \"id7\"), )"
       R"(_bn_randomNext = False, _bn_autoContinue = Nothing}\n\n - BN {_bn_name = \"id2\", _bn_textRelated = [], )"
       R"(_bn_branchRelated = [], _bn_content = \"Hello ${hero}.\")",
       false},
      {"a goto twice: filled as linked, unfilled as first read", "fillins.fodg", gotos,
       R"("\n - G {_g_option = \"Follow Anna\", _g_related = [TxR \"id3\"], _g_id = \"id4\", _g_mark = Nothing, )"
       R"(_g_position = Just (Point {_pt_x = 8.0, _pt_y = 1.0})}\n\n - G {_g_option = \"Follow ${hero}\", )"
       R"(_g_related = [], _g_id = \"id4\", _g_mark = Nothing, _g_position = Just (Point {_pt_x = 8.0, _pt_y = 1.0})}\n")",
       true},
      {"Knock and Ring the bell: merged under Knock's id at Ring the bell's place, each also alone; Run away twice",
       "marks.fodg", gotos,
       R"("\n - G {_g_option = \"Ring the bellKnock\", _g_related = [], _g_id = \"id3\", _g_mark = Just \"inside\", )"
       R"(_g_position = Just (Point {_pt_x = 8.0, _pt_y = 2.0})}\n\n - G {_g_option = \"Ring the bell\", _g_related = [], )"
       R"(_g_id = \"id7\", _g_mark = Just \"inside\", _g_position = Just (Point {_pt_x = 8.0, _pt_y = 2.0})}\n)"
       R"(\n - G {_g_option = \"Run away\", _g_related = [], _g_id = \"id4\", _g_mark = Nothing, )"
       R"(_g_position = Just (Point {_pt_x = 8.0, _pt_y = 5.0})}\n\n - G {_g_option = \"Run away\", _g_related = [], )"
       R"(_g_id = \"id4\", _g_mark = Nothing, _g_position = Just (Point {_pt_x = 8.0, _pt_y = 5.0})}\n)"
       R"(\n - G {_g_option = \"Knock\", _g_related = [], _g_id = \"id3\", _g_mark = Just \"inside\", )"
       R"(_g_position = Just (Point {_pt_x = 8.0, _pt_y = 8.0})}\n")",
       true},
      {"the connectors drawn to and from Ring the bell name Knock", "marks.fodg", connectors,
       R"("Cn {_cn_start = \"id1\", _cn_end = \"id2\"}\nCn {_cn_start = \"id2\", _cn_end = \"id3\"}\n)"
       R"(Cn {_cn_start = \"id2\", _cn_end = \"id4\"}\nCn {_cn_start = \"id4\", _cn_end = \"id5\"}\n)"
       R"(Cn {_cn_start = \"id3\", _cn_end = \"id6\"}\nCn {_cn_start = \"id3\", _cn_end = \"id8\"}\n")",
       true},
      {"a random-next shape twice", "extras.fodg", randomNext,
       R"("\n - RandomNext {_rndnxt_id = \"id10\"}\n\n - RandomNext {_rndnxt_id = \"id10\"}\n\n")", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    RunResult r = desk.convert(row.drawing, "[\"all\"]");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> log = lines(r.out);
    ASSERT_GT(log.size(), static_cast<std::size_t>(row.dump));
    const std::string& line = log[row.dump];
    if (row.whole) {
      EXPECT_EQ(line, row.text);
    } else {
      EXPECT_NE(line.find(row.text), std::string::npos) << line;
    }
  }
}

// A drawing or a template that does not parse ends with status 0, as a conversion does, and leaves an
// earlier page as it was; the README's line for scripts tells the two apart by "can't parse".
TEST(AuthoringEndToEnd, ScriptsTellCantParseFromAConversion) {
  const std::string readmeLine =
      "branchpage settings.json >run.log && ! grep -qx \"can't parse\" run.log && echo converted";
  struct Row {
    const char* rule;
    std::vector<Edit> edits;
    bool converts;
  };
  const std::vector<Row> rows = {
      {"the first story", {}, true},
      {"a drawing cut short", {{"start.fodg", "</office:document>", ""}}, false},
      {"a template with a stray end tag", {{"template.html", "</html>", "</html></i>"}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    for (const Edit& e : row.edits) desk.apply(e);
    desk.write("settings.json", R"({"inputFile": "start.fodg", "templateFile": "template.html", "verbosity": []})");
    desk.write("start.fodg.html", "an earlier page");
    RunResult r = desk.runShell(readmeLine);
    EXPECT_EQ(r.out, row.converts ? "converted\n" : "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(desk.read("run.log"), row.converts ? "" : "can't parse\n");
    EXPECT_EQ(desk.read("start.fodg.html") == "an earlier page", !row.converts);
  }
}

// The log is written before the page, in one piece when the pipe holds it: a run whose log comes
// after the reader has closed the pipe, or is longer than the pipe holds and the reader takes, ends
// by SIGPIPE without a page; a log the pipe holds whole is written, and then the page, whatever the
// reader does next. Without a log the pipe plays no part.
TEST(AuthoringEndToEnd, AClosedPipeEndsTheRunOnlyWhenTheLogComesAfterTheClose) {
  std::string repeated;  // 400 more connectors from the start scene into the hall: a log of some 150 KB
  for (int i = 0; i < 400; ++i) repeated += connector("id1", "id2");
  struct Row {
    const char* rule;
    bool story;  // examples/story, else start.fodg
    std::vector<Edit> edits;
    const char* verbosity;
    bool closedFirst;  // else the reader takes 10 bytes and closes
    bool signalled;
  };
  const std::vector<Row> rows = {
      {"the reader gone before the log comes", false, {}, "[\"all\"]", true, true},
      {"no log: the pipe plays no part", false, {}, "[]", true, false},
      {"a reader that takes 10 bytes, as head -c10, of the 36 KB log of examples/story: the pipe holds it", true, {}, "[\"all\"]", false, false},
      {"the same on a log longer than the pipe holds", false, {drawnLast("start.fodg", repeated)}, "[\"all\"]", false,
       true},
  };
  const std::size_t taken = 10;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    if (row.story)
      fs::copy(fs::path(BRANCHPAGE_EXAMPLES) / "story", desk.dir(),
               fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    for (const Edit& e : row.edits) desk.apply(e);
    const std::string drawing = row.story ? "drawing.fodg" : "start.fodg";
    const RunResult full = desk.convert(drawing, row.verbosity);
    ASSERT_EQ(full.status, 0) << full.err;
    const std::string page = desk.read(drawing + ".html");
    // What the row shows rests on the size of the log.
    if (row.closedFirst) {
      EXPECT_EQ(!full.out.empty(), row.signalled) << full.out.size();
    } else {
      EXPECT_EQ(full.out.size() > pipeCapacity + taken, row.signalled) << full.out.size();
    }
    desk.write(drawing + ".html", "an earlier page");
    const int status = runIntoPipe(desk.dir(), row.closedFirst, taken);
    if (row.signalled) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
      EXPECT_EQ(desk.read(drawing + ".html"), "an earlier page");
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(desk.read(drawing + ".html"), page);
    }
  }
}

// Settings that cannot be read fall back to the defaults without a word: a drawing that cannot be
// opened under the name input.fodg means the settings' inputFile was not read.
TEST(AuthoringEndToEnd, SettingsMistakesFallBackWithoutAWord) {
  struct Row {
    const char* rule;
    std::string settings;
    int status;
    std::string errorMentions;  // each word on standard error, in order
    std::size_t logLines;
  };
  const std::string rest = "\"templateFile\": \"template.html\", \"verbosity\": []";
  const std::vector<Row> rows = {
      {"a trailing comma", "{\"inputFile\": \"start.fodg\", " + rest + ",}", 1, "cannot open drawing input.fodg", 0},
      {"a misspelt key", "{\"inputfile\": \"start.fodg\", " + rest + "}", 1, "cannot open drawing input.fodg", 0},
      {"a name without quotes", "{\"inputFile\": start.fodg, " + rest + "}", 1, "cannot open drawing input.fodg", 0},
      {"a misspelt template key", "{\"inputFile\": \"start.fodg\", \"template\": \"template.html\"}", 1,
       "cannot open template tmp.html", 0},
      {"a misspelt verbosity key: the log is on", "{\"inputFile\": \"start.fodg\", \"templateFile\": \"template.html\", \"verbose\": []}",
       0, "", 31},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Desk desk;
    desk.write("settings.json", row.settings);
    RunResult r = desk.run();
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(lines(r.out).size(), row.logLines);
    std::size_t at = 0;
    std::istringstream words(row.errorMentions);
    for (std::string w; words >> w; at += w.size()) {
      at = r.err.find(w, at);
      ASSERT_NE(at, std::string::npos) << w << " in " << r.err;
    }
    if (row.status == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
}
