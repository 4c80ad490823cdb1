// Fuzzes the HTML reader: any bytes give a document or a message, never a crash; the body text
// read in place is the one the document's nodes hold, and a rejection is the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "document/Html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome parsed = bp::doc::parseHtml(bytes, "fuzz.html");
  const bp::doc::HtmlTextOutcome body = bp::doc::childTextOfTopElements(std::string(bytes), bp::bodyPrefix);
  if (const auto* error = std::get_if<bp::doc::ParseError>(&parsed)) {
    if (!std::string_view(error->message).starts_with("fuzz.html:")) std::abort();  // a message names its source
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
