/*
 * Checks the text of the finished page. A template is parsed from a string, writeOutput streams it
 * with the branches filled in, and the result is compared with expected markup. Two further tests
 * take as their measure the same template filled as nodes and rendered whole, since streaming must
 * give the same bytes. The rest cover attribute quoting, templates whose placeholder cannot hold
 * the new content, and an earlier file that must survive such a refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "Main/OutputFile.h"
#include "ToXmlHtmlNodes/BranchData.h"
#include "ToXmlHtmlNodes/OutputPage.h"
#include "base/Failure.h"
#include "document/Html.h"
#include "document_support.h"
#include "temp_dir.h"

namespace bp {
namespace {

using Branches = std::vector<std::optional<Branch>>;

/// A branch with a name, option, content and next names.
Branch branch(std::string name, std::string option, std::string content, std::vector<std::string> next = {}) {
  return B(std::move(name), std::move(option), std::move(content), std::move(next), false, std::nullopt, std::nullopt,
           std::nullopt, false, {}, std::nullopt);
}

/// The template parsed from `html`.
doc::Document parsedTemplate(const std::string& html) {
  // std::get throws if the template did not parse, so a mistake in a test's markup does not pass
  // unnoticed.
  return std::get<doc::Document>(doc::parseHtml(html, "template"));
}

/// The page that writeOutput writes for a template text and branches.
std::string page(const std::string& html, const Branches& branches) {
  // When writeOutput throws, the bytes written so far are lost with this local stream; a test that
  // needs them calls writeOutput itself.
  std::ostringstream out;
  writeOutput(parsedTemplate(html), branches, out);
  return out.str();
}

// Both placeholders start with "old", so rows that expect empty contents also show that the old
// text is removed.
const std::string placeholders = R"(<html><body><div id="data" class="d">old</div><p id="display">old</p></body></html>)";

/// The placeholder template's page with `data` and `display` as the placeholders' contents.
std::string filled(const std::string& data, const std::string& display) {
  // Single quotes although the template uses double ones, because the page is written anew from
  // the parsed nodes.
  return "<html><body><div id='data' class='d'>" + data + "</div><p id='display'>" + display + "</p></body></html>";
}

/// The data element of a branch without next names, flags or optional fields.
std::string dataOf(const std::string& name, const std::string& option, const std::string& content,
                   const std::string& next = "") {
  // The parts come in the fixed order option, content, next. `next` is passed as ready markup,
  // with param elements that have no end tag.
  return "<data value='" + name + "'><data value='option'>" + option + "</data><data value='content'>" + content +
         "</data><data value='next'>" + next + "</data></data>";
}

// `data` and `display` are the markup expected inside the two placeholders, without the elements
// around it.
struct PageCase {
  const char* name;
  Branches branches;
  std::string data;
  std::string display;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class RenderFilledTemplate : public testing::TestWithParam<PageCase> {};

// The whole page is compared, so text outside the placeholders is checked in each row too.
TEST_P(RenderFilledTemplate, FillsDataWithEveryBranchAndDisplayWithTheFirst) {
  const PageCase& c = GetParam();
  EXPECT_EQ(page(placeholders, c.branches), filled(c.data, c.display));
}

// Absent entries are skipped, and the display belongs to the first branch present: {absent, b2,
// absent, b3} shows the content of b2. When two branches share a name, both get a data element,
// but the display takes the option of the later one, here "late". A next name without a branch
// stays as a param in the data and gives no option in the display. A branch may name itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFilledTemplate,
    testing::Values(
        PageCase{"no_branch", {}, "", ""},
        PageCase{"only_absent_entries", {std::nullopt, std::nullopt}, "", ""},
        PageCase{"three_branches",
                 {branch("b1", "Go", "Hello <b>you</b>", {"b2", "b3"}), branch("b2", "To two", "Two"),
                  branch("b3", "To three", "Three")},
                 dataOf("b1", "Go", "Hello <b>you</b>", "<param value='b2'><param value='b3'>") +
                     dataOf("b2", "To two", "Two") + dataOf("b3", "To three", "Three"),
                 "<data value='content_b1'>Hello <b>you</b></data><data value='option_b2'>To two</data>"
                 "<data value='option_b3'>To three</data>"},
        PageCase{"first_entry_absent",
                 {std::nullopt, branch("b2", "O2", "C2", {"b3"}), std::nullopt, branch("b3", "O3", "C3")},
                 dataOf("b2", "O2", "C2", "<param value='b3'>") + dataOf("b3", "O3", "C3"),
                 "<data value='content_b2'>C2</data><data value='option_b3'>O3</data>"},
        PageCase{"duplicate_names_later_option_shown",
                 {branch("a", "Oa", "Ca", {"b"}), branch("b", "early", "C1"), branch("b", "late", "C2")},
                 dataOf("a", "Oa", "Ca", "<param value='b'>") + dataOf("b", "early", "C1") + dataOf("b", "late", "C2"),
                 "<data value='content_a'>Ca</data><data value='option_b'>late</data>"},
        PageCase{"next_name_without_branch",
                 {branch("a", "Oa", "Ca", {"missing", "a"})},
                 dataOf("a", "Oa", "Ca", "<param value='missing'><param value='a'>"),
                 "<data value='content_a'>Ca</data><data value='option_a'>Oa</data>"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

/// The template with the data elements of the present branches and the first one's display put
/// into its placeholders as nodes, by the two fillings one after the other.
doc::Document filledWhole(const doc::Document& t, const Branches& branches) {
  // Collected without the gaps, because firstBranchDisplay takes plain branches and its first
  // element has to be the first one present.
  std::vector<Branch> present;
  std::vector<doc::Node> data;
  for (const auto& b : branches)
    if (b) present.push_back(*b), data.push_back(branchToData(*b));
  // The data filling runs first and the display filling works on its result. Only direct children
  // of body are candidates, so the second does not look inside the nodes the first put in.
  return {t.encoding, t.doctype,
          replaceChildrenById(displayId, replaceChildrenById(dataName, t.nodes, data), firstBranchDisplay(present))};
}

TEST(RenderFilledTemplate, StreamedPageEqualsTheTwoFillingsRenderedWhole) {
  // Display before data, two data placeholders, two html elements, and places that are no placeholder.
  const std::string tmpl =
      "<!DOCTYPE html>\n<!-- top --><html><head id=\"data\"></head><body><p id=\"display\">x</p>"
      "<div><span id=\"data\">deep</span></div><div id=\"data\">a</div><i id=\"data\"></i></body>"
      "<BODY><b id=\"data\"></b></BODY></html><html><body><em id=\"display\"></em></body></html>";
  // The next list repeats "b2" and names "none", which has no branch, and "b2" exists twice, so
  // the streamed page must resolve names just as the node version does.
  const Branches branches{std::nullopt, branch("b1", "Go", "Hi <b>you</b>", {"b2", "none", "b2"}),
                          branch("b2", "Two", "2"), branch("b2", "Later two", "2b")};
  EXPECT_EQ(page(tmpl, branches), doc::renderedHtml(filledWhole(parsedTemplate(tmpl), branches)));
}

/// The bytes that reach the sink before `write` ends, and the message of its refusal if any.
template <class Write>
std::pair<std::string, std::string> bytesAndRefusal(Write write) {
  // Kept outside the try block so that the bytes sent before a refusal can still be returned with
  // its message.
  std::string bytes;
  const doc::ByteSink sink = [&](std::string_view piece) { bytes += piece; };
  try {
    write(sink);
  } catch (const doc::RenderRefusal& r) {
    // Only a RenderRefusal is turned into a result; other exceptions pass through and fail the
    // test.
    return {bytes, r.what()};
  }
  // An empty message stands for a page written to its end; the count of refusals in the random
  // test relies on this.
  return {bytes, ""};
}

TEST(RenderFilledTemplate, StreamedPageEqualsTheFillingsRenderedWholeOnRandomTexts) {
  // Options, contents and alternative contents with markup of every kind, markup the reader rejects
  // and markup the renderer refuses: the page written as the texts are read is the page of their
  // nodes, up to the same refusal.
  const doc::Document t = parsedTemplate(R"(<html><body><p id="display"></p><div id="data"></div></body></html>)");
  // The fixed seed lets a failing round be met again when the same build is rerun.
  std::mt19937 random(20250104);
  const std::vector<std::string> names = {"b1", "b2", "b3"};
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    Branches branches;
    // One to four entries in turn: round 6 gives 1 + 6 % 4 = 3.
    for (int i = 0, count = 1 + round % 4; i < count; ++i) {
      const auto text = [&] { return document_test::randomMarkup(random); };
      std::vector<std::string> next;
      // Zero to three names out of only three, so repeats, links to the branch itself and names
      // without a branch come up often.
      for (int k = random() % 4; k > 0; --k) next.push_back(names[random() % names.size()]);
      Branch b = branch(names[random() % names.size()], text(), text(), next);
      b._b_displayOnNewPage = random() % 2;
      b._b_randomNext = random() % 2;
      if (random() % 2) b._b_altContent = SharedText(text());
      if (random() % 2) b._b_altContentTimeout = random() % 100;
      if (random() % 2) b._b_autoContinue = random();
      // About one entry in five is absent, which also produces rounds with no branch at all.
      branches.push_back(random() % 5 ? std::optional<Branch>(std::move(b)) : std::nullopt);
    }
    const doc::Document whole = filledWhole(t, branches);
    // Holds the bytes and the refusal together, so the streamed page must stop after the same byte
    // and with the same message, not merely fail as well.
    const auto expected = bytesAndRefusal([&](const doc::ByteSink& sink) { doc::renderHtml(whole, sink); });
    // ASSERT ends the test at the first differing round instead of reporting thousands.
    ASSERT_EQ(bytesAndRefusal([&](const doc::ByteSink& sink) { renderFilledTemplate(t, branches, sink); }), expected);
    refused += !expected.second.empty();
  }
  // Guards the test itself: unless more than 300 of the 3000 rounds are refused, the comparison of
  // refusals would have too little to work on.
  EXPECT_GT(refused, 300);
}

TEST(RenderFilledTemplateQuoting, TemplateIsWrittenAnewWithItsQuotingRules) {
  const std::string tmpl =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><title data-x='say \"hi\" it&apos;s'>Gull's</title></head>"
      "<body title=\"Gull's Point\"><input type=checkbox checked=\"\"><a href=\"\">home</a><a name=\"\">x</a>"
      "\n<!-- note --></body></html>\n";
  // Values get single quotes, or double ones when they contain a single quote but no double one,
  // as in "Gull's Point". With both kinds inside, single quotes stay and the inner one becomes
  // &apos;. An empty value leaves the bare name for `checked` and for `name`, but href keeps ''.
  // The template has no placeholder, so the branch adds nothing.
  const std::string expected =
      "<!DOCTYPE html>\n<html lang='en'><head><title data-x='say \"hi\" it&apos;s'>Gull's</title></head>"
      "<body title=\"Gull's Point\"><input type='checkbox' checked><a href=''>home</a><a name>x</a>"
      "\n<!-- note --></body></html>\n";
  EXPECT_EQ(page(tmpl, {branch("b", "o", "c")}), expected);
}

// A name also appears with a prefix in the display, and both values must switch to double quotes
// because of the apostrophe.
TEST(RenderFilledTemplateQuoting, BranchNamesAreQuotedLikeAnyValue) {
  const std::string out = page(placeholders, {branch("it's", "o", "c")});
  EXPECT_NE(out.find("<data value=\"it's\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<data value=\"content_it's\">"), std::string::npos) << out;
}

// An input element cannot have children, and whether it would get any is known only when writing
// reaches it.
TEST(RenderFilledTemplateRefusal, VoidPlaceholderWithBranchesFailsAfterTheBytesBeforeIt) {
  const std::string tmpl = R"(<html><body><p>before</p><input id="data"></body></html>)";
  std::ostringstream out;
  try {
    writeOutput(parsedTemplate(tmpl), {branch("b", "o", "c")}, out);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_TRUE(std::string(f.what()).find("input must be empty") != std::string::npos) << f.what();
  }
  // Streaming has already passed on what comes before the placeholder, but not the placeholder's
  // own start tag. A caller of writeOutput must therefore expect a partial page on failure.
  EXPECT_EQ(out.str(), "<html><body><p>before</p>");
  // Without branches the placeholder receives nothing and is written as it stands.
  EXPECT_EQ(page(tmpl, {}), "<html><body><p>before</p><input id='data'></body></html>");
}

// A script element holds raw text only, while the display of a branch is made of data elements.
TEST(RenderFilledTemplateRefusal, RawTextPlaceholderWithDisplayFails) {
  const std::string tmpl = R"(<html><body><script id="display"></script></body></html>)";
  EXPECT_THROW(page(tmpl, {branch("b", "o", "c")}), Failure);
}

// Joins the two halves: writeOutput fails partway, and writeFileSafely keeps the partial page away
// from the existing file.
TEST(WriteOutputSafely, RefusedPageLeavesTheEarlierFile) {
  const test::TempDir dir("branchpage-page-refusal");
  const std::string path = dir.write("page.html", "earlier");
  // An img cannot have children, and one branch is enough to give the display something to put
  // there.
  const doc::Document tmpl = parsedTemplate(R"(<html><body><img id="display"></body></html>)");
  const Branches branches{branch("b", "o", "c")};
  EXPECT_THROW(writeFileSafely(path, [&](std::ostream& out) { writeOutput(tmpl, branches, out); }), Failure);
  EXPECT_EQ(dir.read("page.html"), "earlier");
  // One entry means that no temporary file stayed beside the page.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), std::filesystem::directory_iterator()), 1);
}

// An empty list has no first branch to read, so the result is an empty list of nodes rather than a
// failure.
TEST(FirstBranchDisplay, NoBranchGivesNothing) { EXPECT_TRUE(firstBranchDisplay({}).empty()); }

}  // namespace
}  // namespace bp
