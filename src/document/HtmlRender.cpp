#include "document/HtmlRender.h"

#include <string>
#include <vector>

#include "document/Html.h"
#include "base/Failure.h"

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

/// The rendered bytes on their way to the sink, in chunks.
class Output {
 public:
  explicit Output(const ByteSink& sink) : sink_(sink) { buffer_.reserve(chunkSize); }

  /// Whether nothing has been written yet.
  bool atStart() const { return !started_; }

  /// Writes `s` as it stands.
  void put(std::string_view s) {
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
  void putEscaped(std::string_view s, std::string_view special) {
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find_first_of(special, pos)) != std::string_view::npos; pos = hit + 1) {
      put(s.substr(pos, hit - pos));
      put(escapeOf(s[hit]));
    }
    put(s.substr(pos));
  }

  /// Hands what is gathered to the sink.
  void flush() {
    if (buffer_.empty()) return;
    sink_(buffer_);
    buffer_.clear();
  }

 private:
  const ByteSink& sink_;
  std::string buffer_;
  bool started_ = false;
};

/// The UTF-8 byte-order mark, which a reader skips at the start of a page.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

/// Writes one attribute: single quotes, double quotes for a value holding only single quotes,
/// and the bare name for an empty value (except href of an a element).
void putAttribute(const Element& e, const Attribute& a, Output& out) {
  out.put(" ");
  out.put(a.name);
  if (a.value.empty()) {
    if (e.tag == "a" && a.name == "href") out.put("=''");
    return;
  }
  const bool single = a.value.find('\'') != std::string::npos;
  const bool dbl = a.value.find('"') != std::string::npos;
  if (single && !dbl) {
    out.put("=\"");
    out.putEscaped(a.value, "&");
    out.put("\"");
  } else {
    out.put("='");
    out.putEscaped(a.value, "&'");
    out.put("'");
  }
}

/// Whether an attribute name reads back as itself: not empty, and free of blanks, "/", ">" and "=",
/// which end a name or begin its value.
bool isWritableAttributeName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t\n\r\f/>=") == std::string_view::npos;
}

/// Refuses an element HTML cannot carry as it is; what is rendered so far reaches the sink first.
void checkWritable(const Element& e, Output& out) {
  if (isVoidElement(e.tag) && !e.children.empty()) {
    out.flush();
    throw RenderRefusal(RenderRefusal::Of::children, e.tag + " must be empty");
  }
  if (isRawTextElement(e.tag))
    for (const Node& child : e.children)
      if (!std::holds_alternative<Text>(child)) {
        out.flush();
        throw RenderRefusal(RenderRefusal::Of::children, e.tag + " cannot contain child elements or comments");
      }
  for (const Attribute& a : e.attributes)
    if (!isWritableAttributeName(a.name)) {
      out.flush();
      throw RenderRefusal(RenderRefusal::Of::attributeName,
                          "the attribute name \"" + a.name + "\" of " + e.tag + " cannot be written");
    }
}

/// Writes the nodes in document order, keeping the open elements on a stack.
void putNodes(const std::vector<Node>& nodes, Output& out) {
  struct Frame {
    const std::vector<Node>* list;
    std::size_t next;
    const Element* owner;  // null at the top level
  };
  std::vector<Frame> stack{{&nodes, 0, nullptr}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.list->size()) {
      if (f.owner) {
        out.put("</");
        out.put(f.owner->tag);
        out.put(">");
      }
      stack.pop_back();
      continue;
    }
    const Node& n = (*f.list)[f.next++];
    const bool raw = f.owner && isRawTextElement(f.owner->tag);
    if (const Text* t = std::get_if<Text>(&n)) {
      std::string_view text = t->text;
      if (out.atStart() && text.starts_with(byteOrderMark)) {
        out.put("&#xFEFF;");  // as a character it would be taken for a byte-order mark and dropped
        text.remove_prefix(byteOrderMark.size());
      }
      if (raw) out.put(text);
      else out.putEscaped(text, "&<>");
    } else if (const Comment* c = std::get_if<Comment>(&n)) {
      out.put("<!--");
      out.put(c->text);
      out.put("-->");
    } else {
      const Element& e = std::get<Element>(n);
      checkWritable(e, out);
      out.put("<");
      out.put(e.tag);
      for (const Attribute& a : e.attributes) putAttribute(e, a, out);
      out.put(">");
      if (!isVoidElement(e.tag)) stack.push_back({&e.children, 0, &e});
    }
  }
}

}  // namespace

void renderHtml(const Document& d, const ByteSink& sink) {
  Output out(sink);
  if (d.doctype) {
    out.put("<!DOCTYPE");
    if (!d.doctype->empty()) {
      out.put(" ");
      out.put(*d.doctype);
    }
    out.put(">\n");
  }
  putNodes(d.nodes, out);
  out.flush();
}

std::string renderedHtml(const Document& d) {
  std::string bytes;
  renderHtml(d, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

}  // namespace bp::doc
