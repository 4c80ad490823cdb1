// The example story drawing, classified element by element.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "FromXmlHtmlNodes/Connectors.h"
#include "FromXmlHtmlNodes/Shapes.h"
#include "document/Xml.h"

namespace bp {
namespace {

/// The story drawing, parsed once.
const doc::Document& storyDrawing() {
  // The lambda runs on the first call and its result is kept for the rest of the program, so node
  // pointers taken from this document stay valid across tests.
  static const doc::Document drawing = [] {
    const std::string path = std::string(BRANCHPAGE_EXAMPLES) + "/story/drawing.fodg";
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    doc::ParseOutcome parsed = doc::parseXml(bytes.str(), path);
    // The failure is recorded without leaving the lambda, because a function that returns a value
    // cannot use the fatal form. After a failed parse the std::get below throws, so the static
    // stays unset and the next caller parses again.
    if (const auto* error = std::get_if<doc::ParseError>(&parsed)) ADD_FAILURE() << error->message;
    return std::get<doc::Document>(std::move(parsed));
  }();
  return drawing;
}

/// Every story node among the elements below the drawing's root, in document order.
std::vector<Meaningfull> classified() {
  std::vector<Meaningfull> out;
  // Text and other non-element nodes are passed over, and an element that classifies to nothing
  // adds no entry, so the result can be shorter than the list of elements.
  for (const doc::Node* n : doc::descendants(storyDrawing().nodes))
    if (doc::asElement(*n))
      if (std::optional<Meaningfull> m = getMeaningfull(*n)) out.push_back(std::move(*m));
  return out;
}

TEST(ReaderStory, ShapesClassifyAsTheReadmeDescribes) {
  // The scenes map below holds pointers into this vector, so it has to outlive that map and must
  // not grow once the pointers are taken.
  std::vector<Meaningfull> nodes = classified();
  std::map<std::size_t, int> kinds;
  for (const Meaningfull& m : nodes) ++kinds[m.index()];
  // The keys are positions in the node sum: 0 branch node, 1 text fill-in, 2 goto, 4 alternative
  // content. Comparing whole maps also proves that kinds 3, 5 and 6 do not occur.
  EXPECT_EQ(kinds, (std::map<std::size_t, int>{{0, 12}, {1, 1}, {2, 16}, {4, 1}}));

  std::map<std::string, const BNode*> scenes;
  std::map<std::string, int> marks;
  std::map<std::string, std::pair<double, double>> positions;
  for (const Meaningfull& m : nodes) {
    if (const BNode* b = std::get_if<BNode>(&m)) scenes[b->_bn_name] = b;
    if (const Goto* g = std::get_if<Goto>(&m)) {
      ASSERT_TRUE(g->_g_mark) << g->_g_id;
      ++marks[*g->_g_mark];
      const std::optional<Point>& p = g->_g_position.get();
      ASSERT_TRUE(p) << g->_g_id;
      positions[g->_g_id] = {p->_pt_x.get(), p->_pt_y.get()};
    }
  }
  EXPECT_EQ(scenes.at("id1")->_bn_content,
            "<h1>The Lighthouse at Gull Point</h1><p>A short adventure in eleven scenes.</p>");
  EXPECT_NE(scenes.at("id2")->_bn_content.find("You, ${playerName}, stand on the shore"), std::string::npos);
  EXPECT_EQ(marks.at("door"), 3);
  EXPECT_EQ(marks.at("stairs"), 2);
  EXPECT_EQ(marks.at("shore"), 2);
  EXPECT_EQ(positions.at("id30"), (std::pair{33.0, 26.0}));
  EXPECT_EQ(positions.at("id4"), (std::pair{9.0, 5.5}));

  auto fillIn = std::ranges::find_if(nodes, [](const Meaningfull& m) { return m.index() == 1; });
  const TextFillIn& t = std::get<TextFillIn>(*fillIn);
  EXPECT_EQ(t._tx_name, "playerName");
  EXPECT_EQ(t._tx_content, "Anna");
  EXPECT_EQ(t._tx_id, "id3");
  EXPECT_EQ(t._tx_link, std::nullopt);

  auto alt = std::ranges::find_if(nodes, [](const Meaningfull& m) { return m.index() == 4; });
  const AltContent& a = std::get<AltContent>(*alt);
  EXPECT_EQ(a._ac_timeout, 20u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // and the rest of the text is left open.
  EXPECT_EQ(a._ac_content.rfind("You hesitate.", 0), 0u);
}

TEST(ReaderStory, ConnectorsJoinEveryShape) {
  std::vector<std::optional<Connection>> connections = connectionsFromNodes(doc::descendants(storyDrawing().nodes));
  // The fatal form is needed because front() below requires an element.
  ASSERT_EQ(connections.size(), 32u);
  std::set<std::string> touched;
  for (const std::optional<Connection>& c : connections) {
    ASSERT_TRUE(c);
    touched.insert(c->_cn_start);
    touched.insert(c->_cn_end);
  }
  EXPECT_EQ(connections.front(), Cn("id1", "id2"));  // the one direct connector, Cover to Shore
  std::set<std::string> shapes;
  for (const Meaningfull& m : classified())
    shapes.insert(std::visit([](const auto& n) -> std::string {
      using T = std::decay_t<decltype(n)>;
      if constexpr (std::is_same_v<T, BNode>) return n._bn_name;
      else if constexpr (std::is_same_v<T, Goto>) return n._g_id;
      else if constexpr (std::is_same_v<T, TextFillIn>) return n._tx_id;
      else if constexpr (std::is_same_v<T, AltContent>) return n._ac_id;
      else return "";
    }, m));
  // Set equality checks both directions: a connector end that is no shape fails, and so does a
  // shape that no connector touches.
  EXPECT_EQ(touched, shapes);
}

}  // namespace
}  // namespace bp
