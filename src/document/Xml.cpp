#include "document/Xml.h"

#include "base/Failure.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace bp::doc {
namespace {

/// An element being read.
struct Frame {
  Element element;
  bool holdsChildren;  // the element is kept, holding the nodes kept inside it
  bool keepsAll;       // everything inside is kept as it stands
};

/// Collects the parser's events into the node model; open elements wait on a stack.
struct TreeBuilder {
  const std::string& source;
  xmlParserCtxtPtr document;   // the context of the document itself, not of an entity's text
  std::size_t budget;          // bytes the parser may still hand over, kept or not: entity expansion
                               // can blow up neither memory nor time
  const ElementFilter* filter;  // null: everything is kept
  const KeptNodeSink* sink;     // null: the nodes inside the top-level element are kept there
  std::vector<Node> topLevel{};
  std::vector<Frame> open{};
  std::vector<std::size_t> holders{};  // positions in `open` of the frames that hold children
  // The children read so far of each holding frame, by its place in `holders`; the lists are
  // reused from element to element, so that each element's children take one allocation, made
  // when it closes.
  std::vector<std::vector<Node>> childrenOf{};
  std::string pendingText{};

  /// A qualified name as the parser's dictionary gives it, and whether it is kept as an attribute.
  struct Name {
    std::string text;
    bool keptAsAttribute;
  };
  struct PointerPairHash {
    std::size_t operator()(const std::pair<const xmlChar*, const xmlChar*>& p) const {
      return std::hash<const void*>{}(p.first) * 31 + std::hash<const void*>{}(p.second);
    }
  };
  // The parser hands every name as the same interned pointers, so each is built and judged once.
  std::unordered_map<std::pair<const xmlChar*, const xmlChar*>, Name, PointerPairHash> names{};

  /// The qualified name of a prefix and a local name: "prefix:local", or the local name alone.
  const Name& nameOf(const xmlChar* prefix, const xmlChar* localname);
  std::vector<const Name*> attributeNames{};  // those of the element being opened, reused
  std::optional<std::string> error{};

  /// The list that receives the next kept node: the children of the innermost holding element.
  std::vector<Node>& current() { return holders.empty() ? topLevel : childrenOf[holders.size() - 1]; }

  /// Keeps a node read whole: in the innermost holding element, or handed to the sink when that is
  /// the top-level element.
  void keep(Node&& n) {
    if (sink && holders.size() == 1) (*sink)(std::move(n));
    else current().push_back(std::move(n));
  }

  /// Whether text and comments read now are kept.
  bool keepsText() const { return open.empty() || open.back().keepsAll; }

  /// Ends the run of character data read so far, making it one text node.
  void flushText() {
    if (pendingText.empty()) return;
    keep(Text{std::move(pendingText)});
    pendingText.clear();
  }

  /// Places the element just opened, the innermost frame: kept whole, kept alone, or left out with
  /// its content offered on.
  void placeOpened() {
    Frame& f = open.back();
    f.holdsChildren = f.keepsAll = true;
    if (open.size() == 1) {
      f.keepsAll = filter == nullptr;
    } else if (!open[open.size() - 2].keepsAll) {
      const Keep what = filter->keep(f.element);
      f.holdsChildren = f.keepsAll = what == Keep::Subtree;
      if (what == Keep::Element) keep(std::move(f.element));
    }
    if (f.holdsChildren) {
      holders.push_back(open.size() - 1);
      if (childrenOf.size() < holders.size()) childrenOf.emplace_back();
    }
  }

  /// Closes the innermost element; a holding element takes its children and joins the list around it.
  void closeElement() {
    Frame& f = open.back();
    if (f.holdsChildren) {
      std::vector<Node>& children = childrenOf[holders.size() - 1];
      f.element.children.assign(std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
      children.clear();
      holders.pop_back();
      keep(std::move(f.element));
    }
    open.pop_back();
  }

  /// Charges `bytes` of node content against the budget; false, with the parse stopped, once it is spent.
  bool charge(void* ctx, std::size_t bytes) {
    if (bytes <= budget) {
      budget -= bytes;
      return true;
    }
    failHere("entity references expand to too much text");
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    if (ctx != document) xmlStopParser(document);
    return false;
  }

  /// Keeps the first error, placed where the document is being read.
  void failHere(std::string_view message) {
    fail(xmlSAX2GetLineNumber(document), xmlSAX2GetColumnNumber(document), message);
  }

  /// Keeps the first error as "SOURCE:LINE:COLUMN: message".
  void fail(int line, int column, std::string_view message) {
    if (error) return;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.remove_suffix(1);
    error = source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + std::string(message);
  }
};

/// The text of a libxml2 string.
std::string_view view(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }

/// The builder behind a parser context (nested entity contexts share it).
TreeBuilder& builderOf(void* ctx) { return *static_cast<TreeBuilder*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

const TreeBuilder::Name& TreeBuilder::nameOf(const xmlChar* prefix, const xmlChar* localname) {
  auto [it, fresh] = names.try_emplace({prefix, localname});
  if (fresh) {
    std::string& text = it->second.text;
    if (prefix) (text += view(prefix)) += ':';
    text += view(localname);
    it->second.keptAsAttribute = !filter || filter->keepsAttribute(text);
  }
  return it->second;
}

/// An element starts: names as written, attributes in document order.
void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes) {
  TreeBuilder& b = builderOf(ctx);
  if (b.error) return;
  b.flushText();
  const bool topLevel = b.open.empty();  // its attributes are all kept
  const TreeBuilder::Name& tag = b.nameOf(prefix, localname);
  std::size_t size = tag.text.size() + 1;
  // The names first, to size the attribute list once.
  std::vector<const TreeBuilder::Name*>& names = b.attributeNames;
  names.clear();
  std::size_t kept = 0;
  for (int i = 0; i < attributeCount; ++i) {
    const xmlChar* const* a = attributes + 5 * i;  // local name, prefix, URI, value start, value end
    const TreeBuilder::Name& name = b.nameOf(a[1], a[0]);
    names.push_back(&name);
    size += name.text.size() + static_cast<std::size_t>(a[4] - a[3]) + 1;  // charged even when left out:
                                                                           // expanding it took the time
    kept += name.keptAsAttribute || topLevel;
  }
  if (!b.charge(ctx, size)) return;
  // The element is built in its frame.
  Element& e = b.open.emplace_back().element;
  e.tag = tag.text;
  e.attributes.reserve(kept);
  for (int i = 0; i < attributeCount; ++i) {
    if (!names[i]->keptAsAttribute && !topLevel) continue;
    const xmlChar* const* a = attributes + 5 * i;
    Attribute& attribute = e.attributes.emplace_back();
    attribute.name = names[i]->text;
    attribute.value.assign(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
  }
  b.placeOpened();
}

/// The innermost open element ends and joins its parent.
void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  TreeBuilder& b = builderOf(ctx);
  if (b.error || b.open.empty()) return;
  b.flushText();
  b.closeElement();
}

/// Character data, CDATA and references' replacement text all extend the current run; text left
/// out is charged too.
void onCharacters(void* ctx, const xmlChar* chars, int len) {
  TreeBuilder& b = builderOf(ctx);
  if (b.error || !b.charge(ctx, static_cast<std::size_t>(len)) || !b.keepsText()) return;
  b.pendingText.append(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(len));
}

/// A comment becomes a node and ends the current run of text; a comment left out is charged too.
void onComment(void* ctx, const xmlChar* value) {
  TreeBuilder& b = builderOf(ctx);
  if (b.error || !b.charge(ctx, view(value).size() + 1) || !b.keepsText()) return;
  b.flushText();
  b.keep(Comment{std::string(view(value))});
}

/// What the structured error handler receives: libxml2 2.12 made the error constant.
#if LIBXML_VERSION >= 21200
using ParserError = const xmlError*;
#else
using ParserError = xmlErrorPtr;
#endif

/// Keeps the parser's first error; warnings, and namespace complaints (names are not resolved), are ignored.
void onError(void* ctx, ParserError err) {
  if (!ctx || !static_cast<xmlParserCtxtPtr>(ctx)->_private || !err || err->level < XML_ERR_ERROR ||
      err->domain == XML_FROM_NAMESPACE)
    return;
  builderOf(ctx).fail(err->line, err->int2, view(reinterpret_cast<const xmlChar*>(err->message)));
}

/// Whether an entity lives outside the document.
bool isExternal(const xmlEntity* e) {
  return e && (e->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY || e->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY ||
               e->etype == XML_EXTERNAL_PARAMETER_ENTITY);
}

/// Refuses an external entity before the parser would fetch it.
xmlEntityPtr refuseExternal(void* ctx, xmlEntityPtr e) {
  if (!isExternal(e)) return e;
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  builderOf(ctx).failHere("external entity '" + std::string(view(e->name)) + "' is not loaded");
  ctxt->wellFormed = 0;
  return nullptr;
}

/// Looks up a general entity: the predefined ones, then those the document declares.
xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (ctxt->inSubset == 0)
    if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name)) return predefined;
  return refuseExternal(ctx, xmlGetDocEntity(ctxt->myDoc, name));
}

/// Looks up a parameter entity that the document declares.
xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name) {
  return refuseExternal(ctx, xmlGetParameterEntity(static_cast<xmlParserCtxtPtr>(ctx)->myDoc, name));
}

/// The loader behind every external resource libxml2 might still try to open: it opens none.
xmlParserInputPtr refuseToLoad(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

/// The event handler: element, text and comment events build nodes; the document type
/// declaration is kept by libxml2's own handlers so that internal entities resolve.
xmlSAXHandler makeHandler() {
  xmlSAXHandler h;
  xmlSAXVersion(&h, 2);
  h.startElementNs = onStartElement;
  h.endElementNs = onEndElement;
  h.characters = onCharacters;
  h.ignorableWhitespace = onCharacters;
  h.cdataBlock = onCharacters;
  h.comment = onComment;
  h.processingInstruction = nullptr;
  h.reference = nullptr;
  h.getEntity = onGetEntity;
  h.getParameterEntity = onGetParameterEntity;
  h.resolveEntity = nullptr;
  h.externalSubset = nullptr;
  h.warning = nullptr;
  h.error = nullptr;
  h.fatalError = nullptr;
  h.serror = onError;
  return h;
}

/// Drops a message that libxml2 would print on standard error by itself.
void discardMessage(void*, const char*, ...) {}

/// While it lives, libxml2's messages that no parser context receives (those of its encoding
/// converters) are dropped instead of printed; the parse reports its errors through onError alone.
struct GenericErrorsSilenced {
  xmlGenericErrorFunc handler = xmlGenericError;
  void* context = xmlGenericErrorContext;
  GenericErrorsSilenced() { xmlSetGenericErrorFunc(nullptr, discardMessage); }
  GenericErrorsSilenced(const GenericErrorsSilenced&) = delete;
  GenericErrorsSilenced& operator=(const GenericErrorsSilenced&) = delete;
  ~GenericErrorsSilenced() { xmlSetGenericErrorFunc(context, handler); }
};

/// Frees a parser context together with the document type libxml2 kept in it.
struct ContextDeleter {
  void operator()(xmlParserCtxtPtr ctxt) const {
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
  }
};

/// Hands libxml2 the input piece by piece, so that it never holds a copy of the whole.
struct ByteReader {
  std::string_view rest;
  static int read(void* self, char* buffer, int len) {
    auto& r = *static_cast<ByteReader*>(self);
    const std::size_t n = std::min(r.rest.size(), static_cast<std::size_t>(len));
    std::memcpy(buffer, r.rest.data(), n);
    r.rest.remove_prefix(n);
    return static_cast<int>(n);
  }
  static int close(void*) { return 0; }
};

ParseOutcome read(std::string_view bytes, const std::string& source, const ElementFilter* filter,
                  const KeptNodeSink* sink) {
  // libxml2's loader is process-wide; it is set once, to the one that loads nothing, as a second
  // guard behind the entity lookups above.
  static const bool loaderInstalled = (xmlInitParser(), xmlSetExternalEntityLoader(refuseToLoad), true);
  (void)loaderInstalled;

  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return ParseError{source + ":1:1: input too large"};
  std::unique_ptr<xmlParserCtxt, ContextDeleter> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw fileFailure("parse", "XML document", source, "out of memory");

  // Without entities the nodes take less than twice the input (a single-byte encoding can double
  // in UTF-8); the budget leaves room for that and for modest use of entities.
  TreeBuilder builder{source, ctxt.get(), 4 * bytes.size() + (std::size_t{1} << 20), filter, sink};
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NOENT | XML_PARSE_NONET);
  *ctxt->sax = makeHandler();
  ctxt->_private = &builder;

  ByteReader reader{bytes};
  xmlParserInputBufferPtr buffer =
      xmlParserInputBufferCreateIO(ByteReader::read, ByteReader::close, &reader, XML_CHAR_ENCODING_NONE);
  xmlParserInputPtr input = buffer ? xmlNewIOInputStream(ctxt.get(), buffer, XML_CHAR_ENCODING_NONE) : nullptr;
  if (!input) {
    if (buffer) xmlFreeParserInputBuffer(buffer);
    throw fileFailure("parse", "XML document", source, "out of memory");
  }
  inputPush(ctxt.get(), input);

  {
    const GenericErrorsSilenced silenced;
    xmlParseDocument(ctxt.get());
  }

  if (!builder.error && !ctxt->wellFormed) builder.failHere("not well-formed");
  // libxml2 takes a NUL character for the end of its input, so one after the root element would end
  // the document there, the rest unread: the parse must have reached the end.
  if (!builder.error && (!reader.rest.empty() || (ctxt->input && ctxt->input->cur < ctxt->input->end)))
    builder.failHere("a NUL character");
  if (builder.error) return ParseError{*builder.error};

  std::string encoding = "UTF-8";
  if (ctxt->myDoc && ctxt->myDoc->encoding) encoding = std::string(view(ctxt->myDoc->encoding));
  else if (ctxt->encoding) encoding = std::string(view(ctxt->encoding));
  return Document{std::move(encoding), std::nullopt, std::move(builder.topLevel)};
}

}  // namespace

ParseOutcome parseXml(std::string_view bytes, const std::string& source) { return read(bytes, source, nullptr, nullptr); }

ParseOutcome parseXml(std::string_view bytes, const std::string& source, const ElementFilter& filter) {
  return read(bytes, source, &filter, nullptr);
}

ParseOutcome parseXml(std::string_view bytes, const std::string& source, const ElementFilter& filter,
                      const KeptNodeSink& sink) {
  return read(bytes, source, &filter, &sink);
}

}  // namespace bp::doc
