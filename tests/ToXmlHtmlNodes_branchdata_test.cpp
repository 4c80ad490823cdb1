/*
 * Builds branches in code and compares the element that branchToData makes of them, either node
 * for node or by the "value" attributes of its children. A branch becomes a data element carrying
 * its name, with option, content and next first and then a child for each optional field that is
 * set. The content goes through parseFragment, which gives nodes for good markup and one text node
 * with the reader's message for rejected markup. The tests pick children by position, so they
 * depend on that fixed order.
 */
#include <gtest/gtest.h>

#include "ToXmlHtmlNodes/BranchData.h"
#include "document/Html.h"
#include "document_support.h"

namespace bp {
namespace {

using doc::Node;
using Nodes = std::vector<Node>;

/// An element with the single attribute "value".
Node valued(const std::string& tag, const std::string& value, std::vector<Node> children = {}) {
  return doc::element(tag, {{"value", value}}, std::move(children));
}

/// A branch with the given name, option, content and next names, no flag and no optional field.
Branch plainBranch(std::string name, std::string option, std::string content, std::vector<std::string> next) {
  return B(std::move(name), std::move(option), std::move(content), std::move(next), false, std::nullopt, std::nullopt,
           std::nullopt, false, {}, std::nullopt);
}

/// The "value" attributes of an element's children, in order.
std::vector<std::string> childValues(const Node& n) {
  std::vector<std::string> values;
  // std::get throws on a text or comment child, so this suits only elements whose children are all
  // elements. A child without the attribute counts as "?", which keeps the positions of the
  // others.
  for (const Node& c : std::get<doc::Element>(n).children)
    values.emplace_back(doc::attribute(std::get<doc::Element>(c), "value").value_or("?"));
  return values;
}

TEST(BranchToData, PlainBranchHasOptionContentAndNext) {
  const Node expected = valued("data", "b1",
                               {valued("data", "option", {doc::text("Go")}),
                                valued("data", "content", {doc::text("Hello")}),
                                valued("data", "next", {valued("param", "b2"), valued("param", "b3")})});
  EXPECT_EQ(branchToData(plainBranch("b1", "Go", "Hello", {"b2", "b3"})), expected);
}

TEST(BranchToData, EveryFieldSetGivesAllEightChildrenInOrder) {
  const std::vector<std::string> next{"b2"};
  // The 0 is set on purpose: a timeout of zero is present and must be written, unlike an empty
  // optional. The arguments 15 and true come out in the other order, randomNext before
  // autoContinue. The template data "t" and the final "b9" give no child.
  const Branch b = B("b1", "Go", "Hello", next, true, "Other", 0, 15, true, {TplData{"t"}}, "b9");
  const Node expected = valued("data", "b1",
                               {valued("data", "option", {doc::text("Go")}),
                                valued("data", "content", {doc::text("Hello")}),
                                valued("data", "next", {valued("param", "b2")}),
                                valued("param", "displayOnNewPage"),
                                valued("data", "altContent", {doc::text("Other")}),
                                valued("data", "altContentTimeout", {doc::text("0")}),
                                valued("param", "randomNext"),
                                valued("data", "autoContinue", {doc::text("15")})});
  EXPECT_EQ(branchToData(b), expected);
}

struct OptionalFieldsCase {
  const char* name;
  Branch branch;
  std::vector<std::string> childValues;
};

void PrintTo(const OptionalFieldsCase& c, std::ostream* os) { *os << c.name; }

class BranchToDataFields : public testing::TestWithParam<OptionalFieldsCase> {};

TEST_P(BranchToDataFields, EachOptionalChildDependsOnItsOwnField) {
  EXPECT_EQ(childValues(branchToData(GetParam().branch)), GetParam().childValues);
}

// The branch is taken by value, so the change is made to a copy and the shared base stays as it is
// for the next case.
Branch with(Branch b, auto set) {
  set(b);
  return b;
}

const Branch base = plainBranch("b", "o", "c", {});

// The cases set one optional field at a time, and one sets two together. A timeout is written
// without any alternative content, and alternative content set to "" still gives its element,
// because being set is what counts and not being non-empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, BranchToDataFields,
    testing::Values(
        OptionalFieldsCase{"none", base, {"option", "content", "next"}},
        OptionalFieldsCase{"timeout_without_alt_content",
                           with(base, [](Branch& b) { b._b_altContentTimeout = 7; }),
                           {"option", "content", "next", "altContentTimeout"}},
        OptionalFieldsCase{"alt_content_without_timeout",
                           with(base, [](Branch& b) { b._b_altContent = ""; }),
                           {"option", "content", "next", "altContent"}},
        OptionalFieldsCase{"display_on_new_page_only",
                           with(base, [](Branch& b) { b._b_displayOnNewPage = true; }),
                           {"option", "content", "next", "displayOnNewPage"}},
        OptionalFieldsCase{"random_next_and_auto_continue",
                           with(base,
                                [](Branch& b) {
                                  b._b_randomNext = true;
                                  // Set last and also written last, after randomNext; the child
                                  // order belongs to branchToData and not to the order of these
                                  // assignments.
                                  b._b_autoContinue = 1;
                                }),
                           {"option", "content", "next", "randomNext", "autoContinue"}}),
    [](const testing::TestParamInfo<OptionalFieldsCase>& info) { return std::string(info.param.name); });

TEST(BranchToData, EmptyTextsAndListsGiveChildlessElements) {
  // The three fixed elements are present even when they have nothing to hold, and an empty text
  // gives no text node at all.
  const Node d = branchToData(plainBranch("b", "", "", {}));
  for (const Node& child : std::get<doc::Element>(d).children)
    EXPECT_TRUE(std::get<doc::Element>(child).children.empty()) << childValues(d)[0];
}

TEST(BranchToData, NextNamesKeepOrderAndDuplicates) {
  const Node d = branchToData(plainBranch("b", "o", "c", {"x", "a", "x"}));
  // Index 2 is the next element, after option and content. The names are neither sorted nor
  // merged, so "x" appears twice.
  EXPECT_EQ(childValues(std::get<doc::Element>(d).children[2]), (std::vector<std::string>{"x", "a", "x"}));
}

TEST(BranchToData, LargestTimeoutIsWrittenInFull) {
  // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value; written as a signed number it would
  // come out as -1. Index 3 is the first optional child, and no other optional field is set.
  const Node d = branchToData(with(base, [](Branch& b) { b._b_autoContinue = 4294967295u; }));
  EXPECT_EQ(std::get<doc::Element>(std::get<doc::Element>(d).children[3]).children,
            std::vector<Node>{doc::text("4294967295")});
}

TEST(ParseFragment, MarkupBecomesElements) {
  // The blank before the element belongs to the text node and must survive, or the words would run
  // together.
  EXPECT_EQ(parseFragment("b", "word <b>second</b>"),
            (std::vector<Node>{doc::text("word "), doc::element("b", {}, {doc::text("second")})}));
  EXPECT_EQ(parseFragment("b", "plain"), std::vector<Node>{doc::text("plain")});
  // Empty text is not an error: it gives an empty list.
  EXPECT_TRUE(parseFragment("b", "").empty());
}

TEST(ParseFragment, RejectedTextBecomesTheMessageFollowedByTheText) {
  // The end tag has no start tag, which the reader rejects.
  const Node d = branchToData(plainBranch("b1", "Go", "a </b> c", {}));
  const Nodes content = std::get<doc::Element>(std::get<doc::Element>(d).children[1]).children;
  ASSERT_EQ(content.size(), 1u);
  // The branch name is the source the reader's message names.
  const std::string message = std::get<doc::ParseError>(doc::parseHtml("a </b> c", "b1")).message;
  // Checks the prefix on the reader's own message, since the comparison below would also hold if
  // the message left the source name out.
  EXPECT_TRUE(message.starts_with("b1:")) << message;
  // Message and text are joined without a separator into one text node, so the rejected tag stays
  // visible as characters.
  EXPECT_EQ(content[0], doc::text(message + "a </b> c"));
  // The same result from a direct call shows that branchToData passes the branch name as the
  // source.
  EXPECT_EQ(parseFragment("b1", "a </b> c"), content);
}

TEST(ParseFragment, ContentMarkupReachesTheDataElement) {
  // Goes through branchToData, so it would fail if the content were stored as plain text without
  // being parsed.
  const Node d = branchToData(plainBranch("b", "o", "a <i>b</i>", {}));
  EXPECT_EQ(std::get<doc::Element>(std::get<doc::Element>(d).children[1]).children,
            (std::vector<Node>{doc::text("a "), doc::element("i", {}, {doc::text("b")})}));
}

}  // namespace
}  // namespace bp
