// Writing a text into the page as the reader reads it gives the bytes that reading it into nodes
// and writing those gives: the same page, the same rejection, the same refusal after the same bytes.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "base/Failure.h"
#include "document/Html.h"
#include "document/HtmlRender.h"
#include "document_support.h"
#include "test_support.h"

using namespace bp::doc;
using bp::test::repeated;

namespace {

/// What writing a text inside a page's element gave: the bytes that reached the sink, the reader's
/// message when it rejected the text, and the renderer's when it refused an element.
struct Written {
  std::string bytes;
  std::optional<std::string> rejection, refusal;
  friend bool operator==(const Written&, const Written&) = default;
};

void PrintTo(const Written& w, std::ostream* os) {
  *os << "bytes [" << w.bytes << "] rejection [" << w.rejection.value_or("-") << "] refusal [" << w.refusal.value_or("-")
      << "]";
}

/// Writes into a "data" element of a page what `write` writes, then closes it.
template <class Write>
Written inElement(Write write) {
  Written w;
  const Element holder{"data", {{"value", "content"}}, {}};
  try {
    const ByteSink sink = [&](std::string_view piece) { w.bytes += piece; };
    HtmlWriter out(sink);
    out.open(holder, {});
    w.rejection = write(out);
    out.close(holder);
    out.flush();
  } catch (const RenderRefusal& r) {
    w.refusal = r.what();
  }
  return w;
}

/// The text written as it is read.
Written streamed(std::string_view text, std::size_t maxDepth) {
  return inElement([&](HtmlWriter& out) -> std::optional<std::string> {
    if (auto rejected = writeHtmlNodes(text, "t", out, maxDepth)) return rejected->message;
    return std::nullopt;
  });
}

/// The text read into nodes, which are written.
Written whole(std::string_view text, std::size_t maxDepth) {
  const ParseOutcome parsed = parseHtml(text, "t", maxDepth);
  return inElement([&](HtmlWriter& out) -> std::optional<std::string> {
    if (const auto* error = std::get_if<ParseError>(&parsed)) return error->message;
    for (const Node& n : std::get<Document>(parsed).nodes) out.node(n);
    return std::nullopt;
  });
}

}  // namespace

TEST(HtmlWrittenAsRead, GivesTheBytesOfTheNodesOnRandomTexts) {
  std::mt19937 random(20250103);
  int rejected = 0, refused = 0, written = 0;
  for (int round = 0; round < 30000; ++round) {
    const std::string text = document_test::randomMarkup(random);
    // A small bound lets random texts pass it; the reader's own bound is met below.
    const std::size_t depth = round % 2 ? maxHtmlDepth : 3;
    const Written expected = whole(text, depth);
    ASSERT_EQ(streamed(text, depth), expected) << text;
    rejected += expected.rejection.has_value();
    refused += expected.refusal.has_value();
    written += !expected.rejection && !expected.refusal;
  }
  // The random texts reach every outcome often.
  EXPECT_GT(rejected, 3000);
  EXPECT_GT(refused, 500);
  EXPECT_GT(written, 3000);
}

TEST(HtmlWrittenAsRead, GivesTheBytesOfTheNodesAtTheEdges) {
  const std::string deep = repeated("<b>", maxHtmlDepth - 1);
  const std::string cases[] = {
      "",
      "plain text, > alone",
      "\xEF\xBB\xBF" "after a byte-order mark",
      "\xEF\xBB\xBF\xEF\xBB\xBF<b>a second one stays</b>",
      "&#xFEFF;<i>a reference to one</i>",
      "<!DOCTYPE html>\nthe document type is not written",
      deep + "<i>at the bound</i>",
      deep + "<i><u>past the bound</u></i>",
      deep + "<br>" + deep,
      deep + "<script>" + repeated("</b>", 5) + "</script>",
      "before <p a=1 =b>the refused element</p> after",
      "<script>open to the end & <b>",
      "\xFF after bytes that are not UTF-8",
      "<b>" + repeated("&amp;&#233; long text ", 100000) + "</b>",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(streamed(text, maxHtmlDepth), whole(text, maxHtmlDepth));
  }
  // The outcomes that matter, as the nodes give them.
  EXPECT_TRUE(whole(deep + "<i>x</i>", maxHtmlDepth).rejection == std::nullopt);
  EXPECT_NE(whole(deep + "<i><u>", maxHtmlDepth).rejection.value_or("").find("nested more than 1000 deep"), std::string::npos);
  const Written refusedHalfway = whole("before <p a=1 =b>x</p>", maxHtmlDepth);
  EXPECT_EQ(refusedHalfway.bytes, "<data value='content'>before ");
  EXPECT_EQ(refusedHalfway.refusal, "the attribute name \"=b\" of p cannot be written");
}
