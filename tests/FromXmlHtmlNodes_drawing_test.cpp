#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "assembly/ShapeSelection.h"
#include "document/Xml.h"
#include "textform/Nodes.h"

using namespace bp;

namespace {

/// The connections and the classified shapes, as the run takes them from a parsed drawing.
std::string selection(const doc::ParseOutcome& parsed) {
  const auto& d = std::get<doc::Document>(parsed);
  const auto all = allDocumentNodes(d.nodes);
  const auto connections = drawingConnections(all);
  std::string out;
  for (const Connection& c : connections) out += showConnection(c) + "\n";
  for (const Meaningfull& m : connectedShapes(all, connectorEndpoints(connections))) {
    if (const auto* g = std::get_if<Goto>(&m)) out += showGoto(*g) + "\n";  // reads the position too
    else out += showMeaningfull(m) + "\n";
  }
  return out;
}

/// The same, from what is taken while the drawing is read; "can't parse" when it does not parse.
std::string streamedSelection(const std::string& bytes) {
  std::optional<SelectedShapes> selected = readSelectedShapes(bytes, "d.fodg");
  if (!selected) return "can't parse";
  std::string out;
  for (const Connection& c : selected->connections) out += showConnection(c) + "\n";
  for (const Meaningfull& m : selected->shapes) {
    if (const auto* g = std::get_if<Goto>(&m)) out += showGoto(*g) + "\n";
    else out += showMeaningfull(m) + "\n";
  }
  return out;
}

std::string example(const std::string& name) {
  std::ifstream in(std::string(BRANCHPAGE_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(DrawingReading, KeepsWhatTheReaderUsesAndNothingElse) {
  // Shapes nested in a group with an id, a shape inside a connector, comments and styles around.
  const std::string drawing = R"(<?xml version="1.0"?>
<office:document xmlns:office="o" xmlns:draw="d" xmlns:svg="s" xmlns:text="t" draw:id="root">
 <office:styles><style draw:name="x">ignored <!-- c --></style></office:styles>
 <draw:page draw:name="page1" draw:style-name="dp1">
  <draw:g draw:id="grp"><svg:title>node</svg:title>
   <draw:rect draw:id="inner" draw:style-name="gr1" svg:x="1cm" svg:y="2cm"><svg:title>goto</svg:title><svg:desc>Go</svg:desc><text:p>m<!--x-->ark</text:p></draw:rect>
  </draw:g>
  <draw:connector draw:start-shape="grp" draw:end-shape="inner"><text:p>label</text:p>
   <draw:rect draw:id="hidden"><svg:title>node</svg:title></draw:rect></draw:connector>
  <draw:connector draw:start-shape="hidden" draw:end-shape="root" draw:id="c2"><svg:title>node</svg:title></draw:connector>
 </draw:page>
</office:document>)";
  const auto pruned = parseDrawing(drawing, "d.fodg");
  ASSERT_TRUE(std::holds_alternative<doc::Document>(pruned));
  EXPECT_EQ(selection(pruned), selection(doc::parseXml(drawing, "d.fodg")));
  EXPECT_NE(selection(pruned).find("IsBNode (BN {_bn_name = \"hidden\""), std::string::npos);
  EXPECT_EQ(streamedSelection(drawing), selection(pruned));
  EXPECT_EQ(streamedSelection(drawing.substr(0, drawing.size() - 5)), "can't parse");

  // Nothing outside the kept elements is held: the styles and the connector's paragraph are gone.
  std::vector<std::string> kept;
  for (const doc::Node* n : doc::descendants(std::get<doc::Document>(pruned).nodes)) kept.push_back(doc::asElement(*n) ? doc::asElement(*n)->tag : "#");
  EXPECT_EQ(kept.front(), "draw:g");
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "style"), 0);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "draw:connector"), 2);
  // Of the attributes only those the reader reads stay (the top-level element keeps all of its own).
  for (const doc::Node* n : doc::descendants(std::get<doc::Document>(pruned).nodes)) {
    const doc::Element* e = doc::asElement(*n);
    if (!e) continue;
    for (const doc::Attribute& a : e->attributes) EXPECT_TRUE(isReadAttribute(a.name)) << a.name;
  }
}

TEST(DrawingReading, TheStoryGivesTheSameSelection) {
  const std::string story = example("story/drawing.fodg");
  EXPECT_EQ(selection(parseDrawing(story, "story.fodg")), selection(doc::parseXml(story, "story.fodg")));
  EXPECT_EQ(streamedSelection(story), selection(doc::parseXml(story, "story.fodg")));
}

TEST(DrawingReading, TheSelectionKnowsHowLargeItsDrawingWas) {
  // The bounds of filling grow with what the run read.
  const std::string story = example("story/drawing.fodg");
  EXPECT_EQ(readSelectedShapes(story, "d.fodg")->drawingBytes, story.size());
}
