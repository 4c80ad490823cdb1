#pragma once
// Reading a drawing, keeping only what the drawing reader can use.

#include <string>
#include <string_view>

#include "document/Xml.h"

namespace bp {

/// Whether the drawing reader reads an attribute of this name on some element.
bool isReadAttribute(std::string_view name);

/// What of an element below the drawing's top level the drawing reader can use: an element with
/// a "draw:id" whole (it may be a shape), a connector by itself (only its attributes are read),
/// and of any other element only what it holds.
doc::Keep drawingRelevance(const doc::Element& e);

/// Parses a drawing as XML, keeping of the elements below its top level what `drawingRelevance`
/// asks for, with the attributes the reader reads. Every node list the drawing reader derives from it (the connections, the shapes and
/// their order) is the one it derives from the whole document.
doc::ParseOutcome parseDrawing(std::string_view bytes, const std::string& source);

/// As `parseDrawing`, handing each element kept directly inside the top-level element to `sink`
/// as soon as it has been read (see the sink form of `doc::parseXml`).
doc::ParseOutcome parseDrawing(std::string_view bytes, const std::string& source, const doc::KeptNodeSink& sink);

}  // namespace bp
