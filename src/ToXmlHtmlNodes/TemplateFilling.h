#pragma once
// Filling the template's placeholder elements, and the display of one branch.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/Node.h"
#include "model/Branch.h"

namespace bp {

/// The id of the template element that receives the display of the first branch.
inline constexpr std::string_view displayId = "display";

/// The branches by name.
using BranchMap = std::map<std::string, Branch, std::less<>>;

/// `nodes` with the children of every placeholder replaced by `children`. A placeholder is a direct
/// child of a "body" element that is a direct child of a top-level "html" element, and whose first
/// "id" attribute is exactly `id`; nothing deeper is looked at.
std::vector<doc::Node> replaceChildrenById(std::string_view id, const std::vector<doc::Node>& nodes,
                                           const std::vector<doc::Node>& children);

/// The display of `b`: its content element, then an option element for each next name that `map`
/// holds a branch for, in the order of the next list.
std::vector<doc::Node> branchDisplay(const BranchMap& map, const Branch& b);

}  // namespace bp
