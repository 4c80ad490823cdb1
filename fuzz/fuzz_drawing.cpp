// Fuzzes a whole conversion in memory: the drawing, read as the run reads it, goes through every
// stage of the run, debug dumps and notes on, and the page is rendered from a fixed template.
// Linked files are not read. A Failure (an unreadable coordinate, a refusal of the writer) is a
// normal outcome. Reading only what the drawing reader uses must give what the whole document gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "ToXmlHtmlNodes/OutputPage.h"
#include "assembly/BranchBuilding.h"
#include "assembly/Collection.h"
#include "assembly/Dumps.h"
#include "assembly/GotoUnification.h"
#include "assembly/Linking.h"
#include "assembly/ShapeSelection.h"
#include "document/Html.h"
#include "document/Xml.h"
#include "model/Failure.h"
#include "textform/Nodes.h"

namespace {

/// A template with both placeholders.
const bp::doc::Document& pageTemplate() {
  static const bp::doc::Document page = std::get<bp::doc::Document>(bp::doc::parseHtml(
      "<!DOCTYPE html>\n<html><body><div id='data'></div><div id='display'></div></body></html>", "template.html"));
  return page;
}

/// The text forms of what the drawing reader derives from a document: its connections, then the
/// shapes they touch (a failure of a shape's text form in its place).
std::vector<std::string> derived(const bp::doc::Document& d) {
  std::vector<std::string> forms;
  const std::vector<const bp::doc::Node*> all = bp::allDocumentNodes(d.nodes);
  const std::vector<bp::Connection> connections = bp::drawingConnections(all);
  for (const bp::Connection& c : connections) forms.push_back(bp::showConnection(c));
  for (const bp::Meaningfull& shape : bp::connectedShapes(all, bp::connectorEndpoints(connections))) {
    try {
      forms.push_back(bp::showMeaningfull(shape));
    } catch (const bp::Failure& f) {
      forms.push_back(std::string("failure: ") + f.what());
    }
  }
  return forms;
}

/// Stops the run with a message when the filtered reading and the whole document disagree.
void requireSameReading(const bp::doc::ParseOutcome& filtered, const bp::doc::ParseOutcome& whole) {
  const auto* a = std::get_if<bp::doc::Document>(&filtered);
  const auto* b = std::get_if<bp::doc::Document>(&whole);
  if (!a != !b) {
    std::fprintf(stderr, "the drawing %s when read in part but %s when read whole\n", a ? "parses" : "fails",
                 b ? "parses" : "fails");
    std::abort();
  }
  if (a && derived(*a) != derived(*b)) {
    std::fprintf(stderr, "reading in part gives other connections or shapes than reading whole\n");
    std::abort();
  }
}

/// Runs a stage on the node maps and hands on its result and node maps; the log is dropped.
template <class T>
T run(const bp::NodeStructure<T>& stage, const bp::TolvarConfig& config, bp::MeaningfullNodes& nodes) {
  bp::Outcome<T> o = stage.run(config, std::move(nodes));
  nodes = std::move(o.nodes).take();
  return std::move(o.result).take();
}

/// The stages of a run, in its order, on a parsed drawing.
void convert(const bp::doc::Document& drawing) {
  const bp::TolvarConfig config{"fuzz.fodg", "template.html", {"all"}};
  std::vector<bp::Meaningfull> shapes;
  bp::MeaningfullNodes nodes;
  const std::vector<const bp::doc::Node*> all = bp::allDocumentNodes(drawing.nodes);
  std::vector<bp::Connection> connections = bp::drawingConnections(all);
  shapes = bp::connectedShapes(all, bp::connectorEndpoints(connections));
  nodes._connections = bp::ConnectionList(std::move(connections));
  run(bp::insertAllShapes(shapes), config, nodes);

  auto [unified, rewritten] = bp::gotoStage(shapes, nodes);
  nodes._goto = bp::mergedGotoMap(std::move(unified));
  nodes._connections = bp::ConnectionList(std::move(rewritten));
  std::vector<bp::Meaningfull> processed = run(bp::processShapes(std::move(shapes)), config, nodes);
  run(bp::insertProcessedShapes(std::move(processed)), config, nodes);
  run(bp::dumpBNodes(true), config, nodes);
  run(bp::dumpGotos(true), config, nodes);
  run(bp::dumpConnections(true), config, nodes);
  run(bp::dumpRandomNext(true), config, nodes);
  bp::CollectedSet collected = run(bp::collectBranchConnections(), config, nodes);
  run(bp::dumpCollectedConnections(true, collected), config, nodes);
  std::vector<std::optional<bp::Branch>> branches = run(bp::buildBranchesStage(collected), config, nodes);
  std::size_t bytes = 0;
  bp::renderFilledTemplate(pageTemplate(), branches, [&](std::string_view piece) { bytes += piece.size(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome parsed = bp::parseDrawing(bytes, "fuzz.fodg");
  requireSameReading(parsed, bp::doc::parseXml(bytes, "fuzz.fodg"));
  if (const auto* drawing = std::get_if<bp::doc::Document>(&parsed)) {
    try {
      convert(*drawing);
    } catch (const bp::Failure&) {
      // an unreadable coordinate, or a page the writer refuses
    }
  }
  return 0;
}
