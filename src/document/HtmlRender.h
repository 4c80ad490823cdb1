#pragma once
// Writing HTML documents.

#include <functional>
#include <string_view>

#include "document/Node.h"

namespace bp::doc {

/// Receives the rendered bytes piece by piece.
using ByteSink = std::function<void(std::string_view)>;

/// Writes `d` as HTML into `sink`: the document type first when there is one, then every node.
/// Throws Failure for a void element with children or a raw-text element with element children.
void renderHtml(const Document& d, const ByteSink& sink);

}  // namespace bp::doc
