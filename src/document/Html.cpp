#include "document/Html.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/Failure.h"
#include "document/HtmlRender.h"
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
template <class Out>
void appendUtf8(std::uint32_t c, Out& out) {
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

/// Appends `raw` to `out` with its character references replaced; others stay as written. What is
/// appended is never longer than what has been read of `raw` so far, and a reference is read
/// whole before its character is appended, so `out` may write over `raw` behind the reading.
template <class Out>
void appendDecoded(std::string_view raw, Out& out) {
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

/// Why a text is rejected: the offset of the offending place and what is wrong there, in the
/// words around the name it quotes.
struct Rejection {
  std::size_t at;
  std::string before, name = {}, after = {};
};

/// Counts the lines and columns of a text up to an offset, going on from where it stopped, so
/// that the bytes counted may be written over afterwards.
class LineCount {
 public:
  explicit LineCount(std::string_view text) : text_(text) {}

  /// Counts the bytes before `offset`, if not counted yet.
  void countTo(std::size_t offset) {
    const std::size_t end = std::min(offset, text_.size());
    if (end <= counted_) return;
    std::string_view part = text_.substr(counted_, end - counted_);
    counted_ = end;
    // Whole runs at once: the line breaks, then the characters after the last of them.
    if (const auto breaks = static_cast<std::size_t>(std::ranges::count(part, '\n')); breaks > 0) {
      line_ += breaks;
      column_ = 1;
      part.remove_prefix(part.rfind('\n') + 1);
    }
    column_ += static_cast<std::size_t>(
        std::ranges::count_if(part, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  /// The 1-based line and column (in characters) of the byte at `offset`, which lies at or after
  /// the bytes counted so far.
  std::pair<std::size_t, std::size_t> at(std::size_t offset) {
    countTo(offset);
    return {line_, column_};
  }

 private:
  std::string_view text_;
  std::size_t counted_ = 0, line_ = 1, column_ = 1;
};

/// The rejection `r` located in the text counted by `lines`.
HtmlRejection located(const Rejection& r, LineCount& lines) {
  const auto [line, column] = lines.at(r.at);
  return HtmlRejection{line, column, r.before, r.name, r.after};
}

/// The names of the open elements, outermost first, copied out of the text read: each followed by
/// ">", which no name holds. They take fewer bytes than the tags that opened them.
class OpenNames {
 public:
  /// The innermost open elements, to be closed: how many, and where the first of their names starts.
  struct Innermost {
    std::size_t count, start;
  };

  /// How many elements are open.
  std::size_t depth() const { return depth_; }

  /// Opens an element named `name` (not empty) inside the innermost one.
  void push(std::string_view name) {
    names_.append(name);
    names_ += '>';
    ++depth_;
  }

  /// The elements that an end tag named `name` closes: those opened inside the nearest open element
  /// of that name (ASCII case ignored) and that element; none when no such element is open. It
  /// passes only names that the end tag closes, or, when it closes none, that the reading ends on.
  std::optional<Innermost> closedBy(std::string_view name) const {
    std::size_t count = 0;
    // From the innermost name on: each ends at the ">" just before `end`, and starts after the one before.
    for (std::size_t end = names_.size(); end > 0;) {
      const std::size_t previous = names_.rfind('>', end - 2);
      const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
      ++count;
      if (sameName(std::string_view(names_).substr(start, end - 1 - start), name)) return Innermost{count, start};
      end = start;
    }
    return std::nullopt;
  }

  /// All the open elements.
  Innermost all() const { return Innermost{depth_, 0}; }

  /// The name of the innermost open element; empty when none is open.
  std::string_view innermost() const {
    if (names_.empty()) return {};
    const std::size_t previous = names_.rfind('>', names_.size() - 2);
    const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
    return std::string_view(names_).substr(start, names_.size() - 1 - start);
  }

  /// Closes the innermost open element.
  void pop() { close(Innermost{1, names_.size() - innermost().size() - 1}); }

  /// Closes the innermost elements `closed`.
  void close(const Innermost& closed) {
    names_.resize(closed.start);
    depth_ -= closed.count;
  }

 private:
  std::string names_;
  std::size_t depth_ = 0;
};

/// Reads one HTML text and tells `Receiver` what it reads: text (with references to replace, or
/// as written), comments, the document type, start tags with their attributes, and the opening and
/// closing of elements. The reader keeps the names of the open elements, so a receiver may write
/// over the text behind the reading.
template <class Receiver>
class Reader {
 public:
  /// Reads `in` into `receiver`, rejecting elements nested deeper than `maxDepth`.
  Reader(std::string_view in, Receiver& receiver, std::size_t maxDepth) : in_(in), r_(receiver), maxDepth_(maxDepth) {}

  /// Reads the whole text, and closes the elements still open; throws Rejection.
  void read() {
    readDoctype();
    while (pos_ < in_.size()) {
      const std::size_t lt = in_.find('<', pos_);
      r_.text(in_.substr(pos_, lt - pos_));
      if (lt == std::string_view::npos) break;
      pos_ = lt;
      const char next = at(lt + 1);
      if (isLetter(next)) readStartTag();
      else if (next == '/' && isLetter(at(lt + 2))) readEndTag();
      else if (next == '!') readDeclaration();
      else {
        r_.literal("<");  // no markup starts here
        ++pos_;
      }
    }
    closeElements(open_.all());
  }

 private:
  std::string_view in_;
  Receiver& r_;
  std::size_t maxDepth_;
  OpenNames open_;
  std::size_t pos_ = 0;

  /// Closes the innermost open elements `closed`.
  void closeElements(const OpenNames::Innermost& closed) {
    open_.close(closed);
    for (std::size_t i = 0; i < closed.count; ++i) r_.close();
  }

  /// The byte at `i`, or NUL past the end.
  char at(std::size_t i) const { return i < in_.size() ? in_[i] : '\0'; }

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
    r_.doctype(body);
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
    r_.comment(in_.substr(textStart, textEnd - textStart));
    pos_ = after;
  }

  /// Reads a start tag with its attributes, and the content of a raw-text element.
  void readStartTag() {
    const std::size_t start = pos_;
    const std::size_t end = nameEnd(pos_ + 1);
    const std::string_view tag = in_.substr(pos_ + 1, end - pos_ - 1);
    r_.startTag(tag);
    pos_ = end;
    const auto stillOpen = [&] { return Rejection{start, "tag <", std::string(tag), "> still open at the end of the input"}; };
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
      r_.attribute(in_.substr(pos_, nameStop - pos_));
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
        r_.attributeValue(in_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
      } else {
        const std::size_t valueStart = pos_;
        while (pos_ < in_.size() && !isSpace(in_[pos_]) && in_[pos_] != '>') ++pos_;
        r_.attributeValue(in_.substr(valueStart, pos_ - valueStart));
      }
    }
    // Void and self-closed elements count too: written back, a self-closed one opens and closes.
    if (open_.depth() >= maxDepth_)
      throw Rejection{start, "elements nested more than " + std::to_string(maxDepth_) + " deep"};
    if (selfClosing || isVoidElement(tag)) {
      r_.empty();
      return;
    }
    open_.push(tag);
    r_.open();
    if (isRawTextElement(tag)) readRawText(tag);
  }

  /// Reads the content of the innermost element, a script or style tagged `tag`, up to its end
  /// tag, or to the end.
  void readRawText(std::string_view tag) {
    std::size_t close = pos_;
    while ((close = in_.find("</", close)) != std::string_view::npos) {
      const std::size_t end = close + 2 + tag.size();
      if (sameName(in_.substr(close + 2, tag.size()), tag) && (end >= in_.size() || nameEnd(end) == end)) break;
      close += 2;
    }
    r_.literal(in_.substr(pos_, close - pos_));
    pos_ = close == std::string_view::npos ? in_.size() : close;
  }

  /// Reads an end tag and closes the nearest open element of its name.
  void readEndTag() {
    const std::size_t start = pos_;
    const std::size_t end = nameEnd(pos_ + 2);
    const std::string_view name = in_.substr(pos_ + 2, end - pos_ - 2);
    const std::size_t close = in_.find('>', end);
    if (close == std::string_view::npos)
      throw Rejection{start, "end tag </", std::string(name), "> still open at the end of the input"};
    const std::optional<OpenNames::Innermost> closed = open_.closedBy(name);
    if (!closed) throw Rejection{start, "end tag </", std::string(name), "> closes no open element"};
    closeElements(*closed);
    pos_ = close + 1;
  }
};

/// Builds the nodes of what the reader reads: the document.
class TreeBuilder {
 public:
  void text(std::string_view raw) { appendDecoded(raw, text_); }
  void literal(std::string_view raw) { text_.append(raw); }
  void comment(std::string_view text) { add(Comment{std::string(text)}); }
  void doctype(std::string_view text) { doctype_ = std::string(text); }
  void startTag(std::string_view tag) { started_ = Element{std::string(tag), {}, {}}; }
  void attribute(std::string_view name) { started_.attributes.push_back(Attribute{std::string(name), {}}); }
  void attributeValue(std::string_view raw) { appendDecoded(raw, started_.attributes.back().value); }
  /// The started element, complete: it has no content.
  void empty() { add(std::move(started_)); }
  /// The started element opens: what follows is its content.
  void open() {
    flushText();
    open_.push_back(std::move(started_));
  }
  /// Closes the innermost open element, which joins its parent.
  void close() {
    flushText();
    Element e = std::move(open_.back());
    open_.pop_back();
    current().push_back(std::move(e));
  }

  /// The document read.
  Document finish() {
    flushText();
    return Document{"UTF-8", std::move(doctype_), std::move(top_)};
  }

 private:
  std::optional<std::string> doctype_;
  std::vector<Node> top_;
  std::vector<Element> open_;
  Element started_;
  std::string text_;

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
};

/// Keeps nothing of what the reader reads: a reading that only checks the text.
class NothingKept {
 public:
  void text(std::string_view) {}
  void literal(std::string_view) {}
  void comment(std::string_view) {}
  void doctype(std::string_view) {}
  void startTag(std::string_view) {}
  void attribute(std::string_view) {}
  void attributeValue(std::string_view) {}
  void empty() {}
  void open() {}
  void close() {}
};

/// Writes what the reader reads into a page as it is read, the bytes that writing the nodes of
/// TreeBuilder would give: of the markup it holds only the start tag being read and the names of
/// the open elements. The document type is not written.
class NodeWriter {
 public:
  explicit NodeWriter(HtmlWriter& out) : out_(out) {}

  void text(std::string_view raw) {
    TextPieces pieces{out_, raw_};
    appendDecoded(raw, pieces);
  }
  void literal(std::string_view raw) { out_.text(raw, raw_); }
  void comment(std::string_view text) { out_.comment(text); }
  void doctype(std::string_view) {}
  void startTag(std::string_view tag) {
    started_.tag.assign(tag);
    started_.attributes.clear();
  }
  void attribute(std::string_view name) { started_.attributes.push_back(Attribute{std::string(name), {}}); }
  void attributeValue(std::string_view raw) { appendDecoded(raw, started_.attributes.back().value); }
  // What the reader builds never makes the renderer refuse its children: a void element has none,
  // and a script or style holds text alone. Its attribute names are checked as the tree's would be.
  void empty() {
    out_.open(started_, ChildKinds{});
    out_.close(started_);
  }
  void open() {
    out_.open(started_, ChildKinds{});
    open_.push(started_.tag);
    raw_ = isRawTextElement(started_.tag);
  }
  void close() {
    out_.close(open_.innermost());
    open_.pop();
    raw_ = isRawTextElement(open_.innermost());
  }

 private:
  /// Decoded text, written piece by piece.
  struct TextPieces {
    HtmlWriter& out;
    bool raw;
    void append(std::string_view s) { out.text(s, raw); }
    void operator+=(char c) { out.text(std::string_view(&c, 1), raw); }
  };

  HtmlWriter& out_;
  Element started_;
  OpenNames open_;
  bool raw_ = false;  // the innermost open element is a script or style
};

/// Keeps of what the reader reads only the text of the top-level elements' children whose tag
/// begins with a prefix, written over the bytes already read from the start of their buffer: what
/// is written never outruns what is read. Before bytes are written over, their lines are counted.
class ChildTextInPlace {
 public:
  /// Reads `in`, which lies inside `buffer` (at its start, or after a byte-order mark).
  ChildTextInPlace(std::string& buffer, std::string_view in, std::string_view prefix)
      : buffer_(buffer), prefix_(prefix), lines_(in) {}

  void text(std::string_view raw) {
    if (inside()) appendDecoded(raw, *this);
  }
  void literal(std::string_view raw) {
    if (inside()) append(raw);
  }
  void comment(std::string_view) {}
  void doctype(std::string_view) {}
  void startTag(std::string_view tag) { started_ = tag; }
  void attribute(std::string_view) {}
  void attributeValue(std::string_view) {}
  void empty() {}
  void open() {
    if (depth_ == 1) keptChildOpen_ = started_.starts_with(prefix_);
    ++depth_;
  }
  void close() { --depth_; }

  /// Appends `s`, read at or after where it is written.
  void append(std::string_view s) {
    lines_.countTo(written_ + s.size());
    std::memmove(buffer_.data() + written_, s.data(), s.size());
    written_ += s.size();
  }
  /// Appends `c`, read at or after where it is written.
  void operator+=(char c) {
    lines_.countTo(written_ + 1);
    buffer_[written_++] = c;
  }

  /// The count of the input's lines, kept ahead of the bytes written over, which locates a rejection.
  LineCount& lines() { return lines_; }

  /// The text kept: the buffer itself when the text fills more than half of it, otherwise a copy,
  /// and the buffer let go.
  std::string finish() {
    if (written_ > buffer_.size() / 2) {
      buffer_.resize(written_);
      return std::move(buffer_);
    }
    std::string text(buffer_.data(), written_);
    std::string().swap(buffer_);
    return text;
  }

 private:
  std::string& buffer_;
  std::string_view prefix_;
  // Counts by offsets in the input, which starts at or after the buffer: counted up to an offset
  // written, every byte before it in the buffer is counted, and none past the reading, since what
  // is written never outruns what is read.
  LineCount lines_;
  std::string_view started_;
  std::size_t depth_ = 0;
  bool keptChildOpen_ = false;  // the open child of a top-level element has a tag beginning with the prefix
  std::size_t written_ = 0;

  /// Whether the text read now is kept: it lies in a kept child of a top-level element.
  bool inside() const { return depth_ >= 2 && keptChildOpen_; }
};

/// Reads `bytes` (UTF-8, after any byte-order mark) into `receiver`, nested at most `maxDepth`
/// deep; the rejection, if any.
template <class Receiver>
std::optional<HtmlRejection> readInto(std::string_view bytes, Receiver& receiver, LineCount& lines, std::size_t maxDepth) {
  if (const std::optional<std::size_t> bad = firstInvalidUtf8(bytes)) return located(Rejection{*bad, "bytes that are not UTF-8"}, lines);
  try {
    Reader(bytes, receiver, maxDepth).read();
    return std::nullopt;
  } catch (const Rejection& r) {
    return located(r, lines);
  }
}

/// Whether `bytes` are UTF-8 without markup and references, which the reader reads as one text
/// node (most branch texts). A plain scan: find_first_of would search the set of two characters
/// once per byte.
bool isPlainText(std::string_view bytes) {
  return std::ranges::none_of(bytes, [](char c) { return c == '<' || c == '&'; }) && !firstInvalidUtf8(bytes);
}

/// `bytes` without a leading byte-order mark.
std::string_view withoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

/// The rejection's message, the source and the name passed through `show`.
template <class Show>
std::string rejectionMessage(const HtmlRejection& r, std::string_view source, Show show) {
  return show(source) + ":" + std::to_string(r.line) + ":" + std::to_string(r.column) + ": " + r.before + show(r.name) + r.after;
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

std::string HtmlRejection::message(std::string_view source) const {
  return rejectionMessage(*this, source, [](std::string_view v) { return std::string(v); });
}

std::string HtmlRejection::shownMessage(std::string_view source) const {
  return rejectionMessage(*this, source, shownInMessage);
}

ParseOutcome parseHtml(std::string_view bytes, const std::string& source, std::size_t maxDepth) {
  bytes = withoutByteOrderMark(bytes);
  if (isPlainText(bytes)) {
    Document d{"UTF-8", std::nullopt, {}};
    if (!bytes.empty()) d.nodes.push_back(Text{std::string(bytes)});
    return d;
  }
  TreeBuilder tree;
  LineCount lines(bytes);
  if (std::optional<HtmlRejection> rejection = readInto(bytes, tree, lines, maxDepth)) return ParseError{rejection->message(source)};
  return tree.finish();
}

std::optional<ParseError> writeHtmlNodes(std::string_view bytes, const std::string& source, HtmlWriter& out,
                                         std::size_t maxDepth) {
  bytes = withoutByteOrderMark(bytes);
  if (isPlainText(bytes)) {
    out.text(bytes, false);
    return std::nullopt;
  }
  NothingKept check;
  LineCount lines(bytes);
  if (std::optional<HtmlRejection> rejection = readInto(bytes, check, lines, maxDepth)) return ParseError{rejection->message(source)};
  // The same reading again: what it checked it meets again, so it rejects nothing.
  NodeWriter writer(out);
  Reader(bytes, writer, maxDepth).read();
  return std::nullopt;
}

HtmlTextOutcome childTextOfTopElements(std::string bytes, std::string_view prefix) {
  const std::string_view in = withoutByteOrderMark(bytes);
  ChildTextInPlace kept(bytes, in, prefix);
  // No nodes are built, so no nesting is too deep.
  if (std::optional<HtmlRejection> rejection = readInto(in, kept, kept.lines(), std::numeric_limits<std::size_t>::max()))
    return std::move(*rejection);
  return kept.finish();
}

}  // namespace bp::doc
