#include "LibxmlBaselines.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>

namespace bp::bench {

namespace {

/// The options of both yardsticks: nothing fetched, and no limit that a large picture would hit.
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_HUGE;

}  // namespace

bool parseIntoTree(std::string_view bytes) {
  if (bytes.size() > std::size_t(INT_MAX)) return false;
  xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), "drawing.fodg", nullptr, kOptions);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

bool parseWithoutHandlers(std::string_view bytes) {
  if (bytes.size() > std::size_t(INT_MAX)) return false;
  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), int(bytes.size()));
  if (!ctxt) return false;
  // An all-empty SAX2 handler: libxml2 still checks well-formedness and resolves namespaces.
  xmlSAXHandler empty{};
  empty.initialized = XML_SAX2_MAGIC;
  *ctxt->sax = empty;
  ctxt->userData = nullptr;
  xmlCtxtUseOptions(ctxt, kOptions);
  xmlParseDocument(ctxt);
  const bool ok = ctxt->wellFormed != 0;
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  return ok;
}

}  // namespace bp::bench
