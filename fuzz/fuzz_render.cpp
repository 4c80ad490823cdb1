// Fuzzes the HTML writer: what the reader accepted is written and read back into the same nodes,
// unless the writer refuses it with a Failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Failure.h"
#include "document/Html.h"
#include "document/HtmlRender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome parsed = bp::doc::parseHtml(bytes, "fuzz.html");
  const auto* document = std::get_if<bp::doc::Document>(&parsed);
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
