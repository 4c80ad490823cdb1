// Fuzzes the HTML reader: any bytes give a document or a message, never a crash. Without its bound
// on the nesting, the reader gives what it gives with it, unless the bound is what it rejected; the
// body text read in place is the one the nodes of the reader without the bound hold, and a
// rejection is the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "document/Html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome bounded = bp::doc::parseHtml(bytes, "fuzz.html");
  const bp::doc::ParseOutcome parsed = bp::doc::parseHtml(bytes, "fuzz.html", std::numeric_limits<std::size_t>::max());
  if (const auto* error = std::get_if<bp::doc::ParseError>(&bounded)) {
    if (!std::string_view(error->message).starts_with("fuzz.html:")) std::abort();  // a message names its source
    const auto* unbounded = std::get_if<bp::doc::ParseError>(&parsed);
    const bool tooDeep = error->message.ends_with(": elements nested more than " + std::to_string(bp::doc::maxHtmlDepth) + " deep");
    if (!tooDeep && (!unbounded || unbounded->message != error->message)) std::abort();
  } else if (!std::holds_alternative<bp::doc::Document>(parsed) ||
             std::get<bp::doc::Document>(parsed) != std::get<bp::doc::Document>(bounded)) {
    std::abort();
  }
  const bp::doc::HtmlTextOutcome body = bp::doc::childTextOfTopElements(std::string(bytes), bp::bodyPrefix);
  if (const auto* error = std::get_if<bp::doc::ParseError>(&parsed)) {
    const auto* rejection = std::get_if<bp::doc::HtmlRejection>(&body);
    if (!rejection || rejection->message("fuzz.html") != error->message) std::abort();
    return 0;
  }
  std::string expected;
  for (const bp::doc::Node& node : std::get<bp::doc::Document>(parsed).nodes) expected += bp::bodyText(node);
  const auto* text = std::get_if<std::string>(&body);
  if (!text || *text != expected) std::abort();
  return 0;
}
