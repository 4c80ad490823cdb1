// Inputs found by fuzzing the HTML writer: what the reader accepts is either written so that it
// reads back into the same nodes, or refused with a Failure, never written into other nodes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "document/Html.h"
#include "document/HtmlRender.h"
#include "document_support.h"

using namespace bp::doc;
using document_test::html;

namespace {

/// The refusal message of rendering `d`, or absent when it renders.
std::optional<std::string> refusalOf(const Document& d, std::string& rendered) {
  try {
    rendered = renderedHtml(d);
  } catch (const bp::Failure& f) {
    return f.what();
  }
  return std::nullopt;
}

}  // namespace

TEST(RobustnessRender, AcceptedPagesReadBackOrAreRefused) {
  struct Row {
    const char* name;
    std::string input;
    std::optional<std::string> refusal;  // absent: the page must read back into the same nodes
  };
  const std::vector<Row> rows = {
      // A bare attribute followed by one whose name begins with "=" would read back as one attribute
      // with a value.
      {"attribute name with =", "<a x/=y>", "the attribute name \"=y\" of a cannot be written"},
      {"attribute named =", "<zA< x/==v>", "the attribute name \"=\" of zA< cannot be written"},
      {"odd but writable names", "<a <x \"q\"='v' 'w' <>", std::nullopt},
      // "<!...>" comments are written as "<!--...-->"; dashes at their ends must not end them early.
      {"comments with dashes at their ends", "<!x-->y><!a-><!-><!><!-- - x --><!-x><!--->-->", std::nullopt},
      // The reader skips one byte-order mark: a U+FEFF that opens the text must not be taken for it.
      {"text opening with U+FEFF", "\xEF\xBB\xBF\xEF\xBB\xBF\x04", std::nullopt},
      {"U+FEFF after a doctype", "<!DOCTYPE html>\xEF\xBB\xBFx", std::nullopt},
      {"U+FEFF later in the text", "x\xEF\xBB\xBF<p>\xEF\xBB\xBF</p>", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Document d = html(row.input);
    std::string rendered;
    const std::optional<std::string> refusal = refusalOf(d, rendered);
    EXPECT_EQ(refusal, row.refusal);
    if (!refusal) {
      EXPECT_EQ(html(rendered), d) << rendered;
    }
  }
}

TEST(RobustnessRender, AttributeNamesThatWouldNotReadBackAreRefused) {
  struct Row {
    const char* name;
    Node refused;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"empty attribute name", element("p", {{"", "v"}}), "the attribute name \"\" of p cannot be written"},
      {"blank in a name", element("p", {{"a b", ""}}), "the attribute name \"a b\" of p cannot be written"},
      {"slash in a name", element("p", {{"a/b", "v"}}), "the attribute name \"a/b\" of p cannot be written"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string written;
    try {
      renderHtml(Document{"UTF-8", std::nullopt, {element("b", {}, {text("before")}), row.refused}},
                 [&](std::string_view piece) { written += piece; });
      ADD_FAILURE() << "rendered: " << written;
    } catch (const bp::Failure& f) {
      EXPECT_EQ(f.what(), row.message);
      EXPECT_EQ(written, "<b>before</b>");
    }
  }
}

TEST(RobustnessRender, ElementsAtTheDepthLimitReadBack) {
  // A self-closed element is written with an end tag: below maxHtmlDepth open elements it would
  // be one level too deep to read back, so the reader counts it as nested like any other.
  const auto inside = [](std::size_t depth, const std::string& leaf) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += "<b>";
    return s + leaf;
  };
  for (const std::string leaf : {"<i/>", "<br>", "<img/>"}) {
    SCOPED_TRACE(leaf);
    EXPECT_NE(document_test::htmlError(inside(maxHtmlDepth, leaf)).find("nested more than"), std::string::npos);
    const Document d = html(inside(maxHtmlDepth - 1, leaf));
    EXPECT_EQ(html(renderedHtml(d)), d);
  }
}
