#include "ToXmlHtmlNodes/OutputPage.h"

#include <unordered_set>

#include "ToXmlHtmlNodes/BranchData.h"

namespace bp {

namespace {

/// Of the branches named in `first`'s next list, the last of each name: all that its display reads
/// of the map of every branch.
BranchMap optionBranches(const Branch& first, const std::vector<const Branch*>& branches) {
  const std::vector<std::string>& next = first._b_next.get();
  const std::unordered_set<std::string_view> named(next.begin(), next.end());
  BranchMap map;
  for (const Branch* b : branches)
    if (named.contains(b->_b_name)) map.insert_or_assign(b->_b_name, b);
  return map;
}

/// Writes the page while the template is walked: each placeholder's new children are written as
/// they are made, their texts as they are read, so neither the page nor a text's nodes are held.
class FilledTemplateWriter : public TemplateVisitor {
 public:
  FilledTemplateWriter(doc::HtmlWriter& out, const std::vector<const Branch*>& branches) : out_(out), branches_(branches) {}
  void keep(const doc::Node& n) override { out_.node(n); }
  void enter(const doc::Element& e) override { out_.open(e, doc::childKindsOf(e.children)); }
  void leave(const doc::Element& e) override { out_.close(e); }
  void fill(const doc::Element& placeholder, std::string_view id) override {
    // Every new child is an element, and there is one at least when there is a branch.
    const bool any = !branches_.empty();
    out_.open(placeholder, doc::ChildKinds{any, any});
    if (id == dataName) {
      for (const Branch* b : branches_) writeBranchData(*b, out_);
    } else if (any) {
      const Branch& first = *branches_.front();
      writeBranchDisplay(optionBranches(first, branches_), first, out_);
    }
    out_.close(placeholder);
  }

 private:
  doc::HtmlWriter& out_;
  const std::vector<const Branch*>& branches_;
};

}  // namespace

BranchMap branchMap(const std::vector<Branch>& branches) {
  BranchMap map;
  for (const Branch& b : branches) map.insert_or_assign(b._b_name, &b);
  return map;
}

std::vector<doc::Node> firstBranchDisplay(const std::vector<Branch>& branches) {
  if (branches.empty()) return {};
  std::vector<const Branch*> all;
  for (const Branch& b : branches) all.push_back(&b);
  return branchDisplay(optionBranches(branches.front(), all), branches.front());
}

void renderFilledTemplate(const doc::Document& tmpl, const std::vector<std::optional<Branch>>& branches,
                          const doc::ByteSink& sink) {
  // The data placeholders receive the data elements, and then the display placeholders the
  // display of the first branch: the two fillings are independent, so one walk makes both.
  std::vector<const Branch*> present;
  for (const std::optional<Branch>& b : branches)
    if (b) present.push_back(&*b);
  doc::HtmlWriter out(sink);
  out.doctype(tmpl.doctype);
  FilledTemplateWriter writer(out, present);
  walkTemplate(tmpl.nodes, {dataName, displayId}, writer);
  out.flush();
}

void writeOutput(const doc::Document& tmpl, const std::vector<std::optional<Branch>>& branches, std::ostream& file) {
  renderFilledTemplate(tmpl, branches, [&](std::string_view bytes) {
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

}  // namespace bp
