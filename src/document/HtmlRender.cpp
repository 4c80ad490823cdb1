#include "document/HtmlRender.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "document/Html.h"

namespace bp::doc {
namespace {

/// Gathers the page into chunks of about this many bytes before handing them to the sink.
constexpr std::size_t chunkSize = 64 * 1024;

/// The entity that stands for a character that must not appear as itself, or empty.
std::string_view escapeOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\'': return "&apos;";
    case '"': return "&quot;";
    default: return {};
  }
}

/// The UTF-8 byte-order mark, which a reader skips at the start of a page.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

/// Whether an attribute name reads back as itself: not empty, and free of blanks, "/", ">" and "=",
/// which end a name or begin its value.
bool isWritableAttributeName(std::string_view name) {
  return !name.empty() && std::ranges::none_of(name, [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>' || c == '=';
  });
}

}  // namespace

ChildKinds childKindsOf(const std::vector<Node>& children) {
  ChildKinds kinds{!children.empty(), false};
  for (const Node& child : children)
    if (!std::holds_alternative<Text>(child)) {
      kinds.nonText = true;
      break;
    }
  return kinds;
}

HtmlWriter::HtmlWriter(const ByteSink& sink) : sink_(sink) { buffer_.reserve(chunkSize); }

/// Writes `s` as it stands.
void HtmlWriter::put(std::string_view s) {
  started_ = started_ || !s.empty();
  if (buffer_.size() + s.size() > chunkSize) {
    flush();
    if (s.size() >= chunkSize) {
      sink_(s);  // a large piece goes on its own
      return;
    }
  }
  buffer_.append(s);
}

/// Writes `s` with each character of `special` replaced by its entity.
void HtmlWriter::putEscaped(std::string_view s, std::string_view special) {
  // A plain scan: find_first_of would search the set of special characters once per byte. Only
  // the characters that have an entity can be special.
  std::size_t pos = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '&' && c != '<' && c != '>' && c != '\'' && c != '"') continue;
    if (special.find(c) == std::string_view::npos) continue;
    put(s.substr(pos, i - pos));
    put(escapeOf(s[i]));
    pos = i + 1;
  }
  put(s.substr(pos));
}

void HtmlWriter::flush() {
  if (buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

void HtmlWriter::doctype(const std::optional<std::string>& doctype) {
  if (!doctype) return;
  put("<!DOCTYPE");
  if (!doctype->empty()) {
    put(" ");
    put(*doctype);
  }
  put(">\n");
}

/// Writes one attribute: single quotes, double quotes for a value holding only single quotes,
/// and the bare name for an empty value (except href of an a element).
void HtmlWriter::putAttribute(const Element& e, const Attribute& a) {
  put(" ");
  put(a.name);
  if (a.value.empty()) {
    if (e.tag == "a" && a.name == "href") put("=''");
    return;
  }
  const bool single = a.value.find('\'') != std::string::npos;
  const bool dbl = a.value.find('"') != std::string::npos;
  if (single && !dbl) {
    put("=\"");
    putEscaped(a.value, "&");
    put("\"");
  } else {
    put("='");
    putEscaped(a.value, "&'");
    put("'");
  }
}

/// Refuses an element HTML cannot carry with such children; what is written so far reaches the sink first.
void HtmlWriter::check(const Element& e, bool isVoid, ChildKinds children) {
  if (isVoid && children.any) {
    flush();
    throw RenderRefusal(RenderRefusal::Of::children, e.tag + " must be empty");
  }
  if (isRawTextElement(e.tag) && children.nonText) {
    flush();
    throw RenderRefusal(RenderRefusal::Of::children, e.tag + " cannot contain child elements or comments");
  }
  for (const Attribute& a : e.attributes)
    if (!isWritableAttributeName(a.name)) {
      flush();
      throw RenderRefusal(RenderRefusal::Of::attributeName,
                          "the attribute name " + quotedInMessage(a.name, '"') + " of " + shownInMessage(e.tag) +
                              " cannot be written");
    }
}

bool HtmlWriter::open(const Element& e, ChildKinds children) {
  const bool isVoid = isVoidElement(e.tag);
  check(e, isVoid, children);
  put("<");
  put(e.tag);
  for (const Attribute& a : e.attributes) putAttribute(e, a);
  put(">");
  return !isVoid;
}

void HtmlWriter::close(const Element& e) {
  if (!isVoidElement(e.tag)) close(e.tag);
}

void HtmlWriter::close(std::string_view tag) {
  put("</");
  put(tag);
  put(">");
}

void HtmlWriter::text(std::string_view piece, bool raw) {
  if (!started_ && piece.starts_with(byteOrderMark)) {
    put("&#xFEFF;");  // as a character it would be taken for a byte-order mark and dropped
    piece.remove_prefix(byteOrderMark.size());
  }
  if (raw) put(piece);
  else putEscaped(piece, "&<>");
}

void HtmlWriter::comment(std::string_view text) {
  put("<!--");
  put(text);
  put("-->");
}

/// Writes the nodes, children of `owner` (null at the top), in document order, keeping the open
/// elements below them on a stack.
void HtmlWriter::putNodes(std::span<const Node> nodes, const Element* owner) {
  struct Frame {
    std::span<const Node> list;
    std::size_t next;
    const Element* owner;
  };
  std::vector<Frame> stack{{nodes, 0, owner}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.list.size()) {
      if (stack.size() > 1) close(f.owner->tag);  // the caller closes the owner of the nodes given
      stack.pop_back();
      continue;
    }
    const Node& n = f.list[f.next++];
    if (const Text* t = std::get_if<Text>(&n)) {
      text(t->text, f.owner && isRawTextElement(f.owner->tag));
    } else if (const Comment* c = std::get_if<Comment>(&n)) {
      comment(c->text);
    } else {
      const Element& e = std::get<Element>(n);
      if (open(e, childKindsOf(e.children))) stack.push_back({e.children, 0, &e});
    }
  }
}

void HtmlWriter::node(const Node& n) { putNodes({&n, 1}, nullptr); }

void renderHtml(const Document& d, const ByteSink& sink) {
  HtmlWriter out(sink);
  out.doctype(d.doctype);
  for (const Node& n : d.nodes) out.node(n);
  out.flush();
}

std::string renderedHtml(const Document& d) {
  std::string bytes;
  renderHtml(d, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

}  // namespace bp::doc
