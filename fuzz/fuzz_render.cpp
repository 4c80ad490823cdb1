// Fuzzes the HTML writer: what the reader accepted is written and read back into the same nodes,
// unless the writer refuses it with a Failure; and the input written into an element of a page as it
// is read gives the bytes of its nodes written there, or the same rejection, or the same refusal
// after the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"
#include "document/Html.h"
#include "document/HtmlRender.h"

namespace {

/// What writing into a page's element gave: the bytes, and the reader's or the renderer's message.
struct Written {
  std::string bytes, message;
  bool operator==(const Written&) const = default;
};

/// Writes into a "data" element what `write` writes; its rejection, if any, ends the writing.
template <class Write>
Written inElement(Write write) {
  Written w;
  const bp::doc::Element holder{"data", {{"value", "content"}}, {}};
  const bp::doc::ByteSink sink = [&](std::string_view piece) { w.bytes += piece; };
  try {
    bp::doc::HtmlWriter out(sink);
    out.open(holder, {});
    if (const std::optional<std::string> rejection = write(out)) {
      w.message = "rejected: " + *rejection;
      return w;
    }
    out.close(holder);
    out.flush();
  } catch (const bp::doc::RenderRefusal& r) {
    w.message = std::string("refused: ") + r.what();
  }
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome parsed = bp::doc::parseHtml(bytes, "fuzz.html");
  const auto* document = std::get_if<bp::doc::Document>(&parsed);

  const Written whole = inElement([&](bp::doc::HtmlWriter& out) -> std::optional<std::string> {
    if (!document) return std::get<bp::doc::ParseError>(parsed).message;
    for (const bp::doc::Node& n : document->nodes) out.node(n);
    return std::nullopt;
  });
  const Written streamed = inElement([&](bp::doc::HtmlWriter& out) -> std::optional<std::string> {
    if (auto rejected = bp::doc::writeHtmlNodes(bytes, "fuzz.html", out)) return rejected->message;
    return std::nullopt;
  });
  if (streamed != whole) {
    std::fprintf(stderr, "written as read:\n%s\n%s\nfrom the nodes:\n%s\n%s\n", streamed.bytes.c_str(),
                 streamed.message.c_str(), whole.bytes.c_str(), whole.message.c_str());
    std::abort();
  }

  if (!document) return 0;
  std::string rendered;
  try {
    rendered = bp::doc::renderedHtml(*document);
  } catch (const bp::Failure&) {
    return 0;  // a refusal of the writer is a normal outcome
  }
  const bp::doc::ParseOutcome reread = bp::doc::parseHtml(rendered, "rendered.html");
  if (const auto* error = std::get_if<bp::doc::ParseError>(&reread)) {
    std::fprintf(stderr, "the rendered page does not read back: %s\n", error->message.c_str());
    std::abort();
  }
  if (std::get<bp::doc::Document>(reread) != *document) {
    std::fprintf(stderr, "the rendered page reads back into other nodes:\n%s\n", rendered.c_str());
    std::abort();
  }
  return 0;
}
