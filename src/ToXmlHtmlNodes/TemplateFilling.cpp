#include "ToXmlHtmlNodes/TemplateFilling.h"

#include <optional>

#include "ToXmlHtmlNodes/ElementOutput.h"

namespace bp {

namespace {

/// The id of a placeholder: the first "id" attribute of an element, when it is one of `ids`.
std::optional<std::string_view> placeholderId(const doc::Node& n, const std::vector<std::string_view>& ids) {
  const doc::Element* e = doc::asElement(n);
  if (e == nullptr) return std::nullopt;
  const auto value = doc::attribute(*e, "id");
  if (!value) return std::nullopt;
  for (std::string_view id : ids)
    if (*value == id) return id;
  return std::nullopt;
}

/// The element `n` when it is tagged exactly `tag`, else null.
const doc::Element* taggedElement(const doc::Node& n, std::string_view tag) {
  const doc::Element* e = doc::asElement(n);
  return e != nullptr && e->tag == tag ? e : nullptr;
}

/// Builds the node list of a filling: the template's nodes, with each placeholder's children replaced.
class FillingBuilder : public TemplateVisitor {
 public:
  explicit FillingBuilder(const std::vector<doc::Node>& children) : children_(children) {}
  void keep(const doc::Node& n) override { open_.back().children.push_back(n); }
  void enter(const doc::Element& e) override { open_.push_back(doc::Element{e.tag, e.attributes, {}}); }
  void leave(const doc::Element&) override {
    doc::Element done = std::move(open_.back());
    open_.pop_back();
    open_.back().children.push_back(std::move(done));
  }
  void fill(const doc::Element& placeholder, std::string_view) override {
    open_.back().children.push_back(doc::Element{placeholder.tag, placeholder.attributes, children_});
  }
  /// The filled node list.
  std::vector<doc::Node> result() && { return std::move(open_.front().children); }

 private:
  const std::vector<doc::Node>& children_;
  std::vector<doc::Element> open_{1};  // the top level, then the entered elements
};

/// Walks `nodes`: each element tagged exactly `tag` is entered and its children go to `inside`;
/// every other node is kept.
template <class Inside>
void walkTagged(const std::vector<doc::Node>& nodes, std::string_view tag, TemplateVisitor& v, const Inside& inside) {
  for (const doc::Node& n : nodes) {
    const doc::Element* e = taggedElement(n, tag);
    if (!e) {
      v.keep(n);
      continue;
    }
    v.enter(*e);
    inside(e->children);
    v.leave(*e);
  }
}

}  // namespace

void walkTemplate(const std::vector<doc::Node>& nodes, const std::vector<std::string_view>& ids, TemplateVisitor& v) {
  walkTagged(nodes, "html", v, [&](const std::vector<doc::Node>& htmlChildren) {
    walkTagged(htmlChildren, "body", v, [&](const std::vector<doc::Node>& bodyChildren) {
      for (const doc::Node& n : bodyChildren) {
        if (auto id = placeholderId(n, ids)) v.fill(std::get<doc::Element>(n), *id);
        else v.keep(n);
      }
    });
  });
}

std::vector<doc::Node> replaceChildrenById(std::string_view id, const std::vector<doc::Node>& nodes,
                                           const std::vector<doc::Node>& children) {
  FillingBuilder builder(children);
  walkTemplate(nodes, {id}, builder);
  return std::move(builder).result();
}

namespace {

/// Makes the display of `b` in `out` (ElementOutput.h).
template <class Out>
void branchDisplayInto(const BranchMap& map, const Branch& b, Out& out) {
  textData(out, "content_" + b._b_name, b._b_name, b._b_content);
  for (const std::string& name : b._b_next.get()) {
    const auto found = map.find(name);
    if (found == map.end()) continue;
    const Branch& target = *found->second;
    textData(out, "option_" + name, target._b_name, target._b_option);
  }
}

}  // namespace

std::vector<doc::Node> branchDisplay(const BranchMap& map, const Branch& b) {
  NodeOutput out;
  branchDisplayInto(map, b, out);
  return std::move(out).nodes();
}

void writeBranchDisplay(const BranchMap& map, const Branch& b, doc::HtmlWriter& out) {
  PageOutput page(out);
  branchDisplayInto(map, b, page);
}

}  // namespace bp
