// Fuzzes the HTML reader: any bytes give a document or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/Html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bp::doc::ParseOutcome parsed = bp::doc::parseHtml(bytes, "fuzz.html");
  if (const auto* error = std::get_if<bp::doc::ParseError>(&parsed))
    if (!std::string_view(error->message).starts_with("fuzz.html:")) std::abort();  // a message names its source
  return 0;
}
