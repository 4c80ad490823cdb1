#include "document/Html.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "document/Utf8.h"

namespace bp::doc {
namespace {

/// Whether `c` is an ASCII letter.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
/// Whether `c` is an ASCII digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
/// Whether `c` is blank space between the parts of a tag.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
/// The ASCII lower case of `c`.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Whether two names are equal ignoring ASCII case.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

/// Appends the UTF-8 form of the code point `c` to `out`.
void appendUtf8(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// The code point of a numeric reference's digits ("233" or "xE9"), if it is a Unicode scalar value.
std::optional<std::uint32_t> numericReference(std::string_view digits) {
  const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    unsigned d;
    if (isDigit(c)) d = static_cast<unsigned>(c - '0');
    else if (hex && lower(c) >= 'a' && lower(c) <= 'f') d = static_cast<unsigned>(lower(c) - 'a' + 10);
    else return std::nullopt;
    value = value * (hex ? 16 : 10) + d;
    if (value > 0x10FFFF) return std::nullopt;
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

/// Appends `raw` to `out` with its character references replaced; others stay as written.
void appendDecoded(std::string_view raw, std::string& out) {
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const std::size_t amp = raw.find('&', pos);
    out.append(raw.substr(pos, amp - pos));
    if (amp == std::string_view::npos) return;
    pos = amp + 1;
    // The longest reference name is short; a ";" far away ends no reference.
    std::size_t end = amp + 1;
    while (end < raw.size() && end - amp <= 32 && (isLetter(raw[end]) || isDigit(raw[end]) || (end == amp + 1 && raw[end] == '#')))
      ++end;
    if (end >= raw.size() || raw[end] != ';' || end == amp + 1) {
      out += '&';
      continue;
    }
    const std::string name(raw.substr(amp + 1, end - amp - 1));
    std::optional<std::uint32_t> code;
    if (name[0] == '#') code = numericReference(std::string_view(name).substr(1));
    else if (const htmlEntityDesc* e = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()))) code = e->value;
    if (!code) {
      out += '&';
      continue;
    }
    appendUtf8(*code, out);
    pos = end + 1;
  }
}

/// Why a text is rejected: the offset of the offending place and what is wrong there.
struct Rejection {
  std::size_t at;
  std::string what;
};

/// Reads one HTML text into nodes, keeping the open elements on a stack.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  /// The document the text writes; throws Rejection.
  Document read() {
    readDoctype();
    while (pos_ < in_.size()) {
      const std::size_t lt = in_.find('<', pos_);
      appendDecoded(in_.substr(pos_, lt - pos_), text_);
      if (lt == std::string_view::npos) break;
      pos_ = lt;
      const char next = at(lt + 1);
      if (isLetter(next)) readStartTag();
      else if (next == '/' && isLetter(at(lt + 2))) readEndTag();
      else if (next == '!') readDeclaration();
      else {
        text_ += '<';  // no markup starts here
        ++pos_;
      }
    }
    flushText();
    while (!open_.empty()) closeInnermost();
    return Document{"UTF-8", std::move(doctype_), std::move(top_)};
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  std::optional<std::string> doctype_;
  std::vector<Node> top_;
  std::vector<Element> open_;
  std::string text_;

  /// The byte at `i`, or NUL past the end.
  char at(std::size_t i) const { return i < in_.size() ? in_[i] : '\0'; }

  /// The list that receives the next node.
  std::vector<Node>& current() { return open_.empty() ? top_ : open_.back().children; }

  /// Turns the text gathered so far into one text node.
  void flushText() {
    if (text_.empty()) return;
    current().push_back(Text{std::move(text_)});
    text_.clear();
  }

  /// Adds a finished node after the pending text.
  void add(Node n) {
    flushText();
    current().push_back(std::move(n));
  }

  /// Closes the innermost open element, which joins its parent.
  void closeInnermost() {
    flushText();
    Element e = std::move(open_.back());
    open_.pop_back();
    current().push_back(std::move(e));
  }

  /// The end of the name starting at `i`: a name runs up to a blank, "/", ">" or `stop`.
  std::size_t nameEnd(std::size_t i, char stop = '\0') const {
    while (i < in_.size() && !isSpace(in_[i]) && in_[i] != '/' && in_[i] != '>' && (stop == '\0' || in_[i] != stop)) ++i;
    return i;
  }

  /// Moves past blanks.
  void skipSpace() {
    while (pos_ < in_.size() && isSpace(in_[pos_])) ++pos_;
  }

  /// Reads a document type declaration that only blanks precede, dropping those blanks, and the
  /// line break after it.
  void readDoctype() {
    constexpr std::string_view keyword = "<!DOCTYPE";
    std::size_t start = 0;
    while (start < in_.size() && isSpace(in_[start])) ++start;
    if (!sameName(in_.substr(start, keyword.size()), keyword)) return;
    const std::size_t close = in_.find('>', start + keyword.size());
    if (close == std::string_view::npos)
      throw Rejection{start, "document type declaration still open at the end of the input"};
    std::string_view body = in_.substr(start + keyword.size(), close - start - keyword.size());
    while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
    doctype_ = std::string(body);
    pos_ = close + 1;
    if (at(pos_) == '\r' && at(pos_ + 1) == '\n') pos_ += 2;
    else if (at(pos_) == '\n') ++pos_;
  }

  /// Reads "<!--...-->" or another "<!...>" as a comment.
  void readDeclaration() {
    const std::size_t start = pos_;
    std::size_t textStart, textEnd, after;
    if (in_.substr(pos_, 4) == "<!--") {
      textStart = pos_ + 4;
      textEnd = in_.find("-->", textStart);
      after = textEnd + 3;
    } else {
      textStart = pos_ + 2;
      textEnd = in_.find('>', textStart);
      after = textEnd + 1;
    }
    if (textEnd == std::string_view::npos) throw Rejection{start, "comment still open at the end of the input"};
    add(Comment{std::string(in_.substr(textStart, textEnd - textStart))});
    pos_ = after;
  }

  /// Reads a start tag with its attributes, and the content of a raw-text element.
  void readStartTag() {
    const std::size_t start = pos_;
    const std::size_t end = nameEnd(pos_ + 1);
    Element e{std::string(in_.substr(pos_ + 1, end - pos_ - 1)), {}, {}};
    pos_ = end;
    const auto stillOpen = [&] { return Rejection{start, "tag <" + e.tag + "> still open at the end of the input"}; };
    bool selfClosing = false;
    for (;;) {
      skipSpace();
      if (pos_ >= in_.size()) throw stillOpen();
      if (in_[pos_] == '>') {
        ++pos_;
        break;
      }
      if (in_[pos_] == '/') {
        ++pos_;
        if (at(pos_) == '>') {
          ++pos_;
          selfClosing = true;
          break;
        }
        continue;
      }
      const std::size_t nameStop = nameEnd(pos_ + 1, '=');
      Attribute& a = e.attributes.emplace_back(Attribute{std::string(in_.substr(pos_, nameStop - pos_)), {}});
      pos_ = nameStop;
      skipSpace();
      if (at(pos_) != '=') continue;
      ++pos_;
      skipSpace();
      if (pos_ >= in_.size()) throw stillOpen();
      const char quote = in_[pos_];
      if (quote == '"' || quote == '\'') {
        const std::size_t close = in_.find(quote, pos_ + 1);
        if (close == std::string_view::npos) throw Rejection{pos_, "quoted value still open at the end of the input"};
        appendDecoded(in_.substr(pos_ + 1, close - pos_ - 1), a.value);
        pos_ = close + 1;
      } else {
        const std::size_t valueStart = pos_;
        while (pos_ < in_.size() && !isSpace(in_[pos_]) && in_[pos_] != '>') ++pos_;
        appendDecoded(in_.substr(valueStart, pos_ - valueStart), a.value);
      }
    }
    // Void and self-closed elements count too: written back, a self-closed one opens and closes.
    if (open_.size() >= maxHtmlDepth)
      throw Rejection{start, "elements nested more than " + std::to_string(maxHtmlDepth) + " deep"};
    if (selfClosing || isVoidElement(e.tag)) {
      add(std::move(e));
      return;
    }
    flushText();
    const bool raw = isRawTextElement(e.tag);
    open_.push_back(std::move(e));
    if (raw) readRawText();
  }

  /// Reads the content of the innermost (script or style) element up to its end tag, or to the end.
  void readRawText() {
    const std::string& tag = open_.back().tag;
    std::size_t close = pos_;
    while ((close = in_.find("</", close)) != std::string_view::npos) {
      const std::size_t end = close + 2 + tag.size();
      if (sameName(in_.substr(close + 2, tag.size()), tag) && (end >= in_.size() || nameEnd(end) == end)) break;
      close += 2;
    }
    text_.append(in_.substr(pos_, close - pos_));
    pos_ = close == std::string_view::npos ? in_.size() : close;
  }

  /// Reads an end tag and closes the nearest open element of its name.
  void readEndTag() {
    const std::size_t start = pos_;
    const std::size_t end = nameEnd(pos_ + 2);
    const std::string_view name = in_.substr(pos_ + 2, end - pos_ - 2);
    const std::size_t close = in_.find('>', end);
    if (close == std::string_view::npos)
      throw Rejection{start, "end tag </" + std::string(name) + "> still open at the end of the input"};
    auto match = std::find_if(open_.rbegin(), open_.rend(), [&](const Element& e) { return sameName(e.tag, name); });
    if (match == open_.rend()) throw Rejection{start, "end tag </" + std::string(name) + "> closes no open element"};
    const std::size_t keep = static_cast<std::size_t>(open_.rend() - match) - 1;
    while (open_.size() > keep) closeInnermost();
    pos_ = close + 1;
  }
};

/// The 1-based line and column (in characters) of the byte at `offset`.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return {line, column};
}

}  // namespace

bool isVoidElement(std::string_view tag) {
  static constexpr std::array<std::string_view, 14> voids = {"area", "base",  "br",    "col",    "embed",
                                                             "hr",   "img",   "input", "link",   "meta",
                                                             "param", "source", "track", "wbr"};
  if (tag.size() < 2 || tag.size() > 6) return false;  // the lengths of the void elements' names
  const char first = lower(tag[0]);
  return std::ranges::any_of(voids, [&](std::string_view v) { return v[0] == first && sameName(v, tag); });
}

bool isRawTextElement(std::string_view tag) { return sameName(tag, "script") || sameName(tag, "style"); }

ParseOutcome parseHtml(std::string_view bytes, const std::string& source) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const auto rejected = [&](std::size_t at, const std::string& what) {
    auto [line, column] = lineAndColumn(bytes, at);
    return ParseError{source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what};
  };
  if (const std::optional<std::size_t> bad = firstInvalidUtf8(bytes)) return rejected(*bad, "bytes that are not UTF-8");
  // Without markup and references (most branch texts) the reader would find one text node. A plain
  // scan: find_first_of would search the set of two characters once per byte.
  if (std::ranges::none_of(bytes, [](char c) { return c == '<' || c == '&'; })) {
    Document d{"UTF-8", std::nullopt, {}};
    if (!bytes.empty()) d.nodes.push_back(Text{std::string(bytes)});
    return d;
  }
  try {
    return Reader(bytes).read();
  } catch (const Rejection& r) {
    return rejected(r.at, r.what);
  }
}

}  // namespace bp::doc
