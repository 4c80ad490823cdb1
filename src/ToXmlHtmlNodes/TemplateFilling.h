#pragma once
// Filling the template's placeholder elements, and the display of one branch.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/HtmlRender.h"
#include "document/Node.h"
#include "model/Branch.h"

namespace bp {

/// The id of the template element that receives the display of the first branch.
inline constexpr std::string_view displayId = "display";

/// The branches by name: each name views the name of the branch it maps to, which outlives the map.
using BranchMap = std::map<std::string_view, const Branch*, std::less<>>;

/// What a filling does with the template's nodes as `walkTemplate` finds its placeholders.
class TemplateVisitor {
 public:
  virtual ~TemplateVisitor() = default;
  /// A node that stays as it is, with everything inside it.
  virtual void keep(const doc::Node& n) = 0;
  /// An html or body element whose children are walked next, up to `leave`.
  virtual void enter(const doc::Element& e) = 0;
  /// The end of an element handed to `enter`.
  virtual void leave(const doc::Element& e) = 0;
  /// A placeholder for the id `id`: its children are replaced.
  virtual void fill(const doc::Element& placeholder, std::string_view id) = 0;
};

/// Walks `nodes` in document order: top-level html elements and the body elements directly in
/// them are entered, each direct child of such a body whose first "id" attribute is exactly one of
/// `ids` is a placeholder, and every other node is kept; nothing deeper is looked at.
void walkTemplate(const std::vector<doc::Node>& nodes, const std::vector<std::string_view>& ids, TemplateVisitor& v);

/// `nodes` with the children of every placeholder replaced by `children`. A placeholder is a direct
/// child of a "body" element that is a direct child of a top-level "html" element, and whose first
/// "id" attribute is exactly `id`; nothing deeper is looked at.
std::vector<doc::Node> replaceChildrenById(std::string_view id, const std::vector<doc::Node>& nodes,
                                           const std::vector<doc::Node>& children);

/// The display of `b`: its content element, then an option element for each next name that `map`
/// holds a branch for, in the order of the next list.
std::vector<doc::Node> branchDisplay(const BranchMap& map, const Branch& b);

/// Writes the display of `b` into `out` as it is made: the bytes of branchDisplay(map, b) rendered,
/// its texts written as they are read and never held as nodes.
void writeBranchDisplay(const BranchMap& map, const Branch& b, doc::HtmlWriter& out);

}  // namespace bp
