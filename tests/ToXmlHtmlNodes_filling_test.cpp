/*
 * Checks two steps that work on nodes: replaceChildrenById puts nodes into a template's
 * placeholders, and branchDisplay builds the nodes shown for one branch. Small helpers build the
 * trees by hand, and whole trees are compared, so a change outside the placeholder fails a test
 * just as a wrong filling does.
 */
#include <gtest/gtest.h>

#include "ToXmlHtmlNodes/BranchData.h"
#include "ToXmlHtmlNodes/TemplateFilling.h"
#include "document_support.h"

namespace bp {
namespace {

using doc::Node;
using Nodes = std::vector<Node>;

/// An element with attributes and children.
Node el(const std::string& tag, std::vector<doc::Attribute> attributes = {}, Nodes children = {}) {
  return doc::element(tag, std::move(attributes), std::move(children));
}
/// An element whose only attribute is its id.
Node withId(const std::string& tag, const std::string& id, Nodes children = {}) {
  return el(tag, {{"id", id}}, std::move(children));
}
/// A top-level html element around a body holding `bodyChildren`.
Node page(Nodes bodyChildren) { return el("html", {}, {el("body", {}, std::move(bodyChildren))}); }

// A text and an element with a child, so that a filling which drops, merges or flattens nodes is
// noticed.
const Nodes fresh{doc::text("new"), el("em", {}, {doc::text("x")})};
const Node old = doc::text("old");

// `before` and `after` are lists of top-level nodes; in rows where nothing may be filled the two
// are equal.
struct FillCase {
  const char* name;
  Nodes before;
  Nodes after;  // the expected result of filling "data" with `fresh`
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ReplaceChildrenById : public testing::TestWithParam<FillCase> {};

// `fresh` is the same for every row, so a template with several placeholders must receive a full
// copy in each.
TEST_P(ReplaceChildrenById, FillsExactlyTheDirectChildrenOfBody) {
  const FillCase& c = GetParam();
  EXPECT_EQ(replaceChildrenById(dataName, c.before, fresh), c.after);
}

// A placeholder is filled only on the exact path top-level html, its direct child body, and a
// direct child of that whose id is "data". The first four rows fill every such place and keep
// attributes and siblings; each of the others breaks one condition and must come back unchanged.
// Names and ids are compared with case and blanks, so "Data" and "data " do not match. With two id
// attributes the first decides: id "x" followed by id "data" counts as "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceChildrenById,
    testing::Values(
        FillCase{"data_filled_display_kept",
                 {page({el("div", {{"class", "c"}, {"id", "data"}, {"hidden", ""}}, {old}), withId("div", "display", {old})})},
                 {page({el("div", {{"class", "c"}, {"id", "data"}, {"hidden", ""}}, fresh),
                        withId("div", "display", {old})})}},
        FillCase{"two_placeholders_both_filled",
                 {page({withId("p", "data", {old}), doc::text(" "), withId("span", "data")})},
                 {page({withId("p", "data", fresh), doc::text(" "), withId("span", "data", fresh)})}},
        FillCase{"two_html_elements",
                 {doc::Comment{"c"}, page({withId("div", "data")}), page({withId("div", "data")})},
                 {doc::Comment{"c"}, page({withId("div", "data", fresh)}), page({withId("div", "data", fresh)})}},
        FillCase{"head_and_other_html_children_kept",
                 {el("html", {{"lang", "en"}}, {el("head", {}, {withId("div", "data")}), el("body", {}, {withId("div", "data")})})},
                 {el("html", {{"lang", "en"}}, {el("head", {}, {withId("div", "data")}), el("body", {}, {withId("div", "data", fresh)})})}},
        FillCase{"nested_in_division", {page({el("div", {}, {withId("div", "data")})})},
                 {page({el("div", {}, {withId("div", "data")})})}},
        FillCase{"inside_a_placeholder_not_searched", {page({withId("div", "x", {withId("div", "data", {old})})})},
                 {page({withId("div", "x", {withId("div", "data", {old})})})}},
        FillCase{"id_in_other_case", {page({withId("div", "Data"), withId("div", "data ")})},
                 {page({withId("div", "Data"), withId("div", "data ")})}},
        FillCase{"attribute_name_in_other_case", {page({el("div", {{"ID", "data"}})})}, {page({el("div", {{"ID", "data"}})})}},
        FillCase{"html_in_capitals", {el("HTML", {}, {el("body", {}, {withId("div", "data")})})},
                 {el("HTML", {}, {el("body", {}, {withId("div", "data")})})}},
        FillCase{"body_in_capitals", {el("html", {}, {el("BODY", {}, {withId("div", "data")})})},
                 {el("html", {}, {el("BODY", {}, {withId("div", "data")})})}},
        FillCase{"first_id_decides", {page({el("div", {{"id", "x"}, {"id", "data"}})})},
                 {page({el("div", {{"id", "x"}, {"id", "data"}})})}},
        FillCase{"body_not_directly_under_html", {el("html", {}, {el("div", {}, {el("body", {}, {withId("p", "data")})})})},
                 {el("html", {}, {el("div", {}, {el("body", {}, {withId("p", "data")})})})}},
        FillCase{"html_not_at_top_level", {el("div", {}, {page({withId("p", "data")})})},
                 {el("div", {}, {page({withId("p", "data")})})}},
        FillCase{"body_at_top_level", {el("body", {}, {withId("p", "data")})}, {el("body", {}, {withId("p", "data")})}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// An empty list is still a filling: the two old children go and none replace them, rather than the
// placeholder being left alone.
TEST(ReplaceChildrenByIdEmpty, EmptyChildrenEmptyThePlaceholder) {
  EXPECT_EQ(replaceChildrenById(displayId, {page({withId("div", "display", {old, old})})}, {}),
            Nodes{page({withId("div", "display")})});
}

/// A branch with a name, option, content and next names.
Branch branch(std::string name, std::string option, std::string content, std::vector<std::string> next = {}) {
  // The remaining values are false, absent or empty, so the expected nodes depend on the four
  // arguments alone.
  return B(std::move(name), std::move(option), std::move(content), std::move(next), false, std::nullopt, std::nullopt,
           std::nullopt, false, {}, std::nullopt);
}

/// An element with the single attribute "value".
Node valued(const std::string& value, Nodes children) { return el("data", {{"value", value}}, std::move(children)); }

// The content is read as markup: "Hello <b>you</b>" becomes a text node and a b element, not one
// text. The branch's own option "Go" does not appear.
TEST(BranchDisplay, EmptyNextListGivesTheContentAlone) {
  EXPECT_EQ(branchDisplay({}, branch("b1", "Go", "Hello <b>you</b>")),
            (Nodes{valued("content_b1", {doc::text("Hello "), el("b", {}, {doc::text("you")})})}));
}

TEST(BranchDisplay, OptionsShowTheNamedBranchesOptionsInNextOrder) {
  // The map below holds pointers to these two, so they must outlive it.
  const Branch two = branch("b2", "To two", "c2"), three = branch("b3", "To three", "c3");
  const BranchMap map{{"b2", &two}, {"b3", &three}};
  // The order is that of the next list, not of the map. "missing" has no entry and is skipped,
  // while "b3" is named twice and shown twice, giving b3, b2, b3 after the content.
  EXPECT_EQ(branchDisplay(map, branch("b1", "Own option", "Hello", {"b3", "missing", "b2", "b3"})),
            (Nodes{valued("content_b1", {doc::text("Hello")}), valued("option_b3", {doc::text("To three")}),
                   valued("option_b2", {doc::text("To two")}), valued("option_b3", {doc::text("To three")})}));
}

}  // namespace
}  // namespace bp
