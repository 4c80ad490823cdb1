/*
 * Parses a drawing through one constant filter built from two functions: one picks attributes by
 * name, the other decides how much of an element survives. Both forms of the parse pass that same
 * filter.
 */
#include "FromXmlHtmlNodes/DrawingReading.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "FromXmlHtmlNodes/ElementQueries.h"

namespace bp {

bool isReadAttribute(std::string_view name) {
  // A name missing here is filtered out while parsing, so a later lookup of it would find nothing.
  static constexpr std::array<std::string_view, 7> read = {"draw:id", "draw:name", "draw:start-shape", "draw:end-shape",
                                                           "svg:x",   "svg:y",     "draw:transform"};
  return std::ranges::find(read, name) != read.end();
}

doc::Keep drawingRelevance(const doc::Element& e) {
  // Tested before the tag, so a connector with its own id keeps its children too.
  if (lookupAttribute("draw:id", e.attributes)) return doc::Keep::Subtree;
  if (e.tag == "draw:connector") return doc::Keep::Element;
  return doc::Keep::Contents;
}

namespace {
/// What of the drawing the reader keeps.
constexpr doc::ElementFilter kDrawingFilter{isReadAttribute, drawingRelevance};
}  // namespace

doc::ParseOutcome parseDrawing(std::string_view bytes, const std::string& source) {
  return doc::parseXml(bytes, source, kDrawingFilter);
}

doc::ParseOutcome parseDrawing(std::string_view bytes, const std::string& source, const doc::KeptNodeSink& sink) {
  return doc::parseXml(bytes, source, kDrawingFilter, sink);
}

}  // namespace bp
