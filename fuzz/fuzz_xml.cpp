// Fuzzes the XML reader and the drawing reader: every element below the top level is classified,
// the connectors are read, and every goto's position and coordinates are worked out. A Failure for
// an unreadable coordinate is a normal outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FromXmlHtmlNodes/Connectors.h"
#include "FromXmlHtmlNodes/Shapes.h"
#include "assembly/ShapeSelection.h"
#include "base/Failure.h"
#include "document/Xml.h"

namespace {

/// Reads a goto's position and both its coordinates, as a dump or the ordering of options would.
void readPosition(const bp::Goto& g) {
  try {
    if (const std::optional<bp::Point>& p = g._g_position.get()) {
      (void)p->_pt_x.get();
      (void)p->_pt_y.get();
    }
  } catch (const bp::Failure&) {
    // a coordinate or transform that cannot be read
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome parsed = bp::doc::parseXml(bytes, "fuzz.fodg");
  const auto* document = std::get_if<bp::doc::Document>(&parsed);
  if (!document) {
    if (!std::get<bp::doc::ParseError>(parsed).message.starts_with("fuzz.fodg:")) std::abort();
    return 0;
  }
  const std::vector<const bp::doc::Node*> all = bp::allDocumentNodes(document->nodes);
  for (const bp::doc::Node* node : all)
    if (std::optional<bp::Meaningfull> shape = bp::getMeaningfull(*node))
      if (const auto* g = std::get_if<bp::Goto>(&*shape)) readPosition(*g);
  (void)bp::connectionsFromNodes(all);
  return 0;
}
