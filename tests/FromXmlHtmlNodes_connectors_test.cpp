// Connections from connector elements.
#include <gtest/gtest.h>

#include <vector>

#include "FromXmlHtmlNodes/Connectors.h"

namespace bp {
namespace {

using doc::Node;

// Checks how connector elements become connections. Each table row builds a list of nodes and
// hands it to connectionsFromNodes as pointers, then compares the result with the expected
// entries, position by position. A connector lacking one end still takes its place, as an absent
// entry, while nodes with another tag take none. connectionOf is also tried directly on attribute
// lists, to pin which of several attributes counts.
Node connector(std::vector<doc::Attribute> attributes) { return doc::element("draw:connector", std::move(attributes)); }

std::vector<std::optional<Connection>> connectionsOf(const std::vector<Node>& nodes) {
  std::vector<const Node*> pointers;
  // The loop variable has to be a reference: the pointers must lead to the elements of `nodes`,
  // which outlive the call, and not to a copy that ends with each round.
  for (const Node& n : nodes) pointers.push_back(&n);
  return connectionsFromNodes(pointers);
}

TEST(ReaderConnectors, OneEntryPerConnectorInOrder) {
  using Entries = std::vector<std::optional<Connection>>;
  struct Case {
    const char* what;
    std::vector<Node> nodes;
    Entries entries;
  };
  const std::vector<Case> cases{
      {"empty", {}, {}},
      {"other nodes give no entry",
       {doc::text("t"), doc::Comment{"c"}, doc::element("draw:custom-shape", {{"draw:start-shape", "x"}, {"draw:end-shape", "y"}}),
        connector({{"draw:style-name", "gr1"}, {"draw:start-shape", "a"}, {"draw:end-shape", "b"}, {"svg:x1", "1cm"}})},
       {Cn("a", "b")}},
      {"drawing order", {connector({{"draw:start-shape", "s1"}, {"draw:end-shape", "s2"}}),
                         connector({{"draw:end-shape", "s1"}, {"draw:start-shape", "s3"}})},
       {Cn("s1", "s2"), Cn("s3", "s1")}},
      {"missing end or start gives an absent entry in place",
       {connector({{"draw:start-shape", "a"}}), connector({{"draw:end-shape", "b"}}),
        connector({{"draw:start-shape", "c"}, {"draw:end-shape", "d"}})},
       {std::nullopt, std::nullopt, Cn("c", "d")}},
      {"values unchanged, loops and duplicates kept",
       {connector({{"draw:start-shape", " a "}, {"draw:end-shape", ""}}),
        connector({{"draw:start-shape", "n1"}, {"draw:end-shape", "n1"}}),
        connector({{"draw:start-shape", "n1"}, {"draw:end-shape", "n1"}})},
       {Cn(" a ", ""), Cn("n1", "n1"), Cn("n1", "n1")}},
      {"tag must match exactly",
       {doc::element("Draw:Connector", {{"draw:start-shape", "a"}, {"draw:end-shape", "b"}}),
        doc::element("draw:connectors", {{"draw:start-shape", "a"}, {"draw:end-shape", "b"}})},
       {}},
      {"children are not searched",
       {doc::element("draw:g", {}, {connector({{"draw:start-shape", "a"}, {"draw:end-shape", "b"}})})},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(connectionsOf(c.nodes), c.entries) << c.what;
}

TEST(ReaderConnectors, FirstAttributeOfANameCounts) {
  // The later "b" is ignored, so the start stays "a".
  EXPECT_EQ(connectionOf({{"draw:start-shape", "a"}, {"draw:start-shape", "b"}, {"draw:end-shape", "c"}}), Cn("a", "c"));
  // Attribute names are compared with case: "draw:Start-shape" is no start, and one missing end
  // makes the whole connection absent.
  EXPECT_EQ(connectionOf({{"draw:Start-shape", "a"}, {"draw:end-shape", "c"}}), std::nullopt);
}

}  // namespace
}  // namespace bp
