#pragma once
// What libxml2 alone needs to read a drawing: the yardsticks the conversion is measured against.

#include <string_view>

namespace bp::bench {

/// Parses `bytes` into a libxml2 tree (xmlReadMemory, no network, no size limits) and frees the tree;
/// false when libxml2 rejects them.
bool parseIntoTree(std::string_view bytes);

/// Runs libxml2's namespace-aware SAX parser over `bytes` with no handler at all; false when it
/// rejects them.
bool parseWithoutHandlers(std::string_view bytes);

}  // namespace bp::bench
