/*
 * Cuts a story drawing into a head, the page's child elements and a tail, and builds larger or odd
 * drawings from these pieces by editing their XML as plain text. splitStory comes first, and the
 * builders read what it returns: scaledStory repeats the whole page under shifted ids, while the
 * others take single sample elements, largely through StoryElements, and give them new ids, texts
 * and ends. The finished page goes back between head and tail, with the object count in the head
 * set to match. A piece the story lacks ends in std::runtime_error.
 */
#include "StoryScaling.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace bp::bench {

namespace {

/// The attributes that hold a shape's id or name one.
constexpr std::array<std::string_view, 4> kIdAttributes{"draw:id", "xml:id", "draw:start-shape", "draw:end-shape"};

/// The position just after the tag that starts at `from` (a '<'), quoted values skipped.
std::size_t afterTag(std::string_view text, std::size_t from) {
  // Holds the quote character that opened the current value, or 0 outside a value. A '>' inside a
  // value is thus passed over, and an apostrophe within double quotes does not close them.
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  throw std::runtime_error("story: unterminated tag");
}

/// The position just after the element that starts at `from` (a '<').
std::size_t afterElement(std::string_view text, std::size_t from) {
  // Counts the open elements: a start tag adds one, an end tag takes one off, and a self-closed
  // tag, known by the '/' before its '>', changes nothing. For an element holding one self-closed
  // child the depth goes 1, 1, 0.
  int depth = 0;
  std::size_t i = from;
  do {
    i = text.find('<', i);
    if (i == std::string_view::npos) throw std::runtime_error("story: unterminated element");
    // Tags inside a comment must not count, so it is skipped whole. `continue` still tests the
    // depth, so a comment met between two children, at depth 0, comes back as an element of its
    // own.
    if (text.substr(i, 4) == "<!--") {
      i = text.find("-->", i);
      if (i == std::string_view::npos) throw std::runtime_error("story: unterminated comment");
      i += 3;
      continue;
    }
    const std::size_t end = afterTag(text, i);
    if (text[i + 1] == '/') --depth;
    else if (text[end - 2] != '/') ++depth;
    i = end;
  } while (depth > 0);
  return i;
}

/// Whether the element's text holds the title `keyword`.
bool titled(std::string_view element, std::string_view keyword) {
  return element.find("<svg:title>" + std::string(keyword) + "</svg:title>") != std::string_view::npos;
}

/// The element with every value of the attribute `name` (anywhere in it) passed through `change`.
template <class F>
std::string rewriteAttribute(std::string element, std::string_view name, F change) {
  // The leading space keeps the key from matching the end of a longer attribute name. A value has
  // to stand in double quotes to be found.
  const std::string key = " " + std::string(name) + "=\"";
  for (std::size_t at = element.find(key); at != std::string::npos; at = element.find(key, at)) {
    const std::size_t from = at + key.size();
    const std::size_t to = element.find('"', from);
    const std::string value = change(element.substr(from, to - from));
    element.replace(from, to - from, value);
    // Goes on behind the new value, so that its text is not searched again, whatever its length.
    at = from + value.size();
  }
  return element;
}

/// The element with the attribute `name` of its start tag set to `value`.
std::string withAttribute(std::string element, std::string_view name, const std::string& value) {
  const std::size_t tagEnd = afterTag(element, element.find('<'));
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = element.find(key);
  // An attribute found past the start tag belongs to a nested element and counts as missing,
  // rather than being changed there.
  if (at == std::string::npos || at > tagEnd) throw std::runtime_error("story: no attribute " + std::string(name));
  const std::size_t from = at + key.size();
  element.replace(from, element.find('"', from) - from, value);
  return element;
}

/// The number N of an id "idN", or -1 for any other id.
long idNumber(std::string_view id) {
  // The shortest match is "id" and one digit: "id12" gives 12, while "id", "id1a" and "start" give
  // -1. Callers tell the two kinds apart by the sign.
  if (id.size() < 3 || !id.starts_with("id")) return -1;
  long n = 0;
  for (char c : id.substr(2)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

/// The element with the text of its first paragraph replaced by `text` (a mark, for a goto).
std::string withParagraph(std::string element, const std::string& text) {
  const std::size_t open = element.find("<text:p");
  if (open == std::string::npos) throw std::runtime_error("story: a goto without a paragraph");
  const std::size_t from = afterTag(element, open);
  // A self-closed paragraph has no end tag to write in front of, so a full one replaces it and its
  // attributes go. Otherwise the start tag stays, and what follows it up to the first paragraph
  // end is replaced, spans included.
  if (element[from - 2] == '/') {
    element.replace(open, from - open, "<text:p>" + text + "</text:p>");
    return element;
  }
  element.replace(from, element.find("</text:p>", from) - from, text);
  return element;
}

/// The element with its description set to `text`, added after its title when it has none.
std::string withDescription(std::string element, const std::string& text) {
  // `text` goes in as it stands, so it must be valid XML content already. The 10 and 12 below are
  // the lengths of the description's start tag and the title's end tag.
  const std::size_t open = element.find("<svg:desc>");
  if (open != std::string::npos) {
    const std::size_t from = open + 10;
    element.replace(from, element.find("</svg:desc>", from) - from, text);
    return element;
  }
  const std::size_t title = element.find("</svg:title>");
  if (title == std::string::npos) throw std::runtime_error("story: a shape without a title");
  element.insert(title + 12, "<svg:desc>" + text + "</svg:desc>");
  return element;
}

/// The element with `suffix` added to the text of its first paragraph.
std::string withParagraphSuffix(std::string element, const std::string& suffix) {
  const std::size_t open = element.find("<text:p");
  if (open == std::string::npos) return element;
  const std::size_t from = afterTag(element, open);
  if (element[from - 2] == '/') return element;  // no mark: stays without one
  element.insert(element.find("</text:p>", from), suffix);
  return element;
}

/// The head with its object count set to `count`.
std::string withObjectCount(std::string head, std::size_t count) {
  return rewriteAttribute(std::move(head), "meta:object-count", [&](const std::string&) { return std::to_string(count); });
}

/// The first child for which `pick` holds; throws with `what` when there is none.
template <class F>
const std::string& firstChild(const StoryParts& story, F pick, const char* what) {
  // The result refers into `story.children`, so it is valid no longer than the story is.
  auto it = std::ranges::find_if(story.children, pick);
  if (it == story.children.end()) throw std::runtime_error(std::string("story: no ") + what);
  return *it;
}

/// The largest N of the ids "idN" in the story.
long largestIdNumber(const StoryParts& story) {
  // rewriteAttribute serves as a reader here: the callback hands each value back unchanged, and
  // the rewritten copy is dropped. Other ids give -1 and leave the 0 alone, so a story without
  // numbered ids gives 0.
  long largest = 0;
  for (const std::string& child : story.children)
    for (std::string_view name : kIdAttributes)
      rewriteAttribute(child, name, [&](const std::string& v) {
        largest = std::max(largest, idNumber(v));
        return v;
      });
  return largest;
}

}  // namespace

StoryParts splitStory(std::string_view fodg) {
  // The space after the name keeps out elements whose names merely begin with draw:page.
  const std::size_t page = fodg.find("<draw:page ");
  if (page == std::string_view::npos) throw std::runtime_error("story: no draw:page");
  std::size_t at = afterTag(fodg, page);
  StoryParts parts;
  parts.head = std::string(fodg.substr(0, at));
  while (true) {
    const std::size_t start = fodg.find('<', at);
    if (start == std::string_view::npos) throw std::runtime_error("story: unterminated draw:page");
    if (fodg.substr(start, 12) == "</draw:page>") break;
    const std::size_t end = afterElement(fodg, start);
    // A child takes along the text before it, such as line breaks, and the tail starts right after
    // the last child. Head, children and tail in a row therefore give the input back byte for
    // byte.
    parts.children.emplace_back(fodg.substr(at, end - at));
    if (titled(parts.children.back(), "node")) ++parts.scenes;
    at = end;
  }
  parts.tail = std::string(fodg.substr(at));
  return parts;
}

std::string scaledStory(const StoryParts& story, int copies) {
  // One more than the largest number, so the numbered ids of two copies cannot meet. With a
  // largest id of 40 the stride is 41, and id3 becomes id85 in copy 2 (3 + 2 x 41); an id such as
  // "start" becomes "start-2".
  const long stride = largestIdNumber(story) + 1;
  std::string page;
  for (int k = 0; k < copies; ++k) {
    const std::string suffix = " " + std::to_string(k);
    for (std::string child : story.children) {
      // Copy 0 keeps the story's ids and marks. In a later copy the ids and the connectors' ends
      // change in the same way, so a connector stays within its copy.
      if (k > 0) {
        for (std::string_view name : kIdAttributes)
          child = rewriteAttribute(std::move(child), name, [&](const std::string& v) {
            const long n = idNumber(v);
            return n < 0 ? v + "-" + std::to_string(k) : "id" + std::to_string(n + k * stride);
          });
        // Tells a goto's mark from the same mark in other copies: "again" becomes "again 2" in
        // copy 2.
        if (titled(child, "goto")) child = withParagraphSuffix(std::move(child), suffix);
      }
      page += child;
    }
  }
  return withObjectCount(story.head, story.children.size() * std::size_t(copies)) + page + story.tail;
}

int copiesForScenes(const StoryParts& story, int scenes) {
  if (story.scenes == 0) throw std::runtime_error("story: no scenes");
  // Rounds up: with 7 scenes in the story, 50 wanted scenes give (50 + 6) / 7 = 8 copies, which
  // hold 56.
  return (scenes + story.scenes - 1) / story.scenes;
}

int copiesForSize(const StoryParts& story, std::size_t bytes) {
  std::size_t page = 0;
  for (const std::string& child : story.children) page += child.size();
  const std::size_t frame = story.head.size() + story.tail.size();
  // Later copies' ids are a few digits longer; ten copies' worth of pages settles that.
  const std::size_t perCopy = (scaledStory(story, 11).size() - scaledStory(story, 1).size()) / 10;
  // A size that one copy reaches already gives 1, which also keeps the unsigned subtraction below
  // from wrapping.
  if (bytes <= frame + page) return 1;
  // Half a copy is added to round to the nearest count. With a frame of 1,000 bytes and 10,000
  // bytes per copy, a target of 44,000 gives 1 + (33,000 + 5,000) / 10,000 = 4 copies, or 41,000
  // bytes.
  return int(1 + (bytes - frame - page + perCopy / 2) / perCopy);
}

std::vector<Shape> allShapes() {
  return {Shape::GotosOneMark, Shape::GotosDistinctMarks, Shape::SameConnectors, Shape::DirectFanOut, Shape::SharedId};
}

std::string shapeName(Shape s) {
  // Without a default label a compiler can point out an enumerator that was added but not named
  // here. The "?" below is left for a value outside the enumeration.
  switch (s) {
    case Shape::GotosOneMark: return "gotos-one-mark";
    case Shape::GotosDistinctMarks: return "gotos-distinct-marks";
    case Shape::SameConnectors: return "same-connectors";
    case Shape::DirectFanOut: return "direct-fan-out";
    case Shape::SharedId: return "shared-id";
  }
  return "?";
}

std::string shapeDescription(Shape s) {
  switch (s) {
    case Shape::GotosOneMark: return "N gotos with one mark between two scenes";
    case Shape::GotosDistinctMarks: return "N gotos with distinct marks from a scene into itself";
    case Shape::SameConnectors: return "N identical connectors between two scenes";
    case Shape::DirectFanOut: return "one scene leading directly to N scenes";
    case Shape::SharedId: return "N scenes sharing one id, leading to one more scene";
  }
  return "?";
}

// Takes the first fitting child of each kind and throws when the story lacks one. The scene must
// hold no "${", since sceneWith(id) keeps the story's own text, and a placeholder in it would be
// one the drawing did not ask for.
StoryElements::StoryElements(const StoryParts& story)
    : scene(firstChild(story, [](const std::string& c) { return titled(c, "node") && c.find("${") == std::string::npos; },
                       "scene")),
      gotoShape(firstChild(story, [](const std::string& c) { return titled(c, "goto"); }, "goto")),
      fillIn(firstChild(story, [](const std::string& c) { return titled(c, "text"); }, "fill-in")),
      connector(firstChild(story, [](const std::string& c) { return c.find("<draw:connector ") != std::string::npos; },
                           "connector")) {}

std::string StoryElements::sceneWith(const std::string& sceneId) const {
  return withAttribute(withAttribute(scene, "draw:id", sceneId), "xml:id", sceneId);
}

std::string StoryElements::sceneWith(const std::string& sceneId, const std::string& text) const {
  return withDescription(sceneWith(sceneId), text);
}

std::string StoryElements::gotoWith(const std::string& gotoId, const std::string& mark) const {
  return withParagraph(withAttribute(withAttribute(gotoShape, "draw:id", gotoId), "xml:id", gotoId), mark);
}

// The name goes into draw:name, the text into the first paragraph and the link into the
// description. An empty link leaves the description that the story's element has.
std::string StoryElements::fillInWith(const std::string& fillInId, const std::string& name, const std::string& text,
                                      const std::string& link) const {
  std::string e = withParagraph(
      withAttribute(withAttribute(withAttribute(fillIn, "draw:id", fillInId), "xml:id", fillInId), "draw:name", name), text);
  return link.empty() ? e : withDescription(std::move(e), link);
}

// Changes just the two ends, so connectors made with the same arguments are identical text.
std::string StoryElements::connect(const std::string& from, const std::string& to) const {
  return withAttribute(withAttribute(connector, "draw:start-shape", from), "draw:end-shape", to);
}

std::string PageBuilder::drawing() const { return withObjectCount(story_.head, objects_) + shapes_ + connectors_ + story_.tail; }

// One scene, id1, leads to itself and is joined to `n` fill-ins, which take id2 to id(n + 1).
std::string fillingDrawing(const StoryParts& story, Filling f, int n, const std::string& link) {
  const StoryElements e(story);
  const std::string scene = StoryElements::id(1);
  std::string text, shapes, connectors = e.connect(scene, scene);
  for (int i = 0; i < n; ++i) {
    const std::string fillInId = StoryElements::id(2 + i), name = "p" + std::to_string(i);
    switch (f) {
      // The fill-ins share one name and one linked file, and the scene's text names them once.
      case Filling::Links:
        shapes += e.fillInWith(fillInId, "linked", "its own text", link);
        break;
      case Filling::OwnTexts:
        text += "${" + name + "} ";
        shapes += e.fillInWith(fillInId, name, "value " + std::to_string(i), "");
        break;
      case Filling::Doubling:
        // Gathers the text that both the scene and the fill-ins are to hold. For n = 2 it is
        // "${p0}${p0}${p1}${p1}", so one placeholder filled in brings four new ones.
        text += "${" + name + "}${" + name + "}";
        break;
    }
    connectors += e.connect(fillInId, scene);
  }
  if (f == Filling::Links) text = "Linked: ${linked}";
  // The Doubling fill-ins are made here because their content is the finished text, which the loop
  // above was still building.
  if (f == Filling::Doubling)
    for (int i = 0; i < n; ++i) shapes += e.fillInWith(StoryElements::id(2 + i), "p" + std::to_string(i), text, "");
  const std::string all = withDescription(e.sceneWith(scene), text) + shapes + connectors;
  // The scene, its connector to itself, n fill-ins and their n connectors: 8 objects for n = 3.
  return withObjectCount(story.head, std::size_t(2 * n + 2)) + all + story.tail;
}

// Uses the story's first shape titled `title` as the model and retitles it `as`, so a kind of node
// that the story lacks can be made from one it has.
std::string storyShape(const StoryParts& story, const std::string& title, const std::string& as, const std::string& id,
                       const std::string& text) {
  const std::string& shape = firstChild(story, [&](const std::string& c) { return titled(c, title); }, "shape of that title");
  std::string e = withDescription(withAttribute(withAttribute(shape, "draw:id", id), "xml:id", id), text);
  const std::string from = "<svg:title>" + title + "</svg:title>";
  return e.replace(e.find(from), from.size(), "<svg:title>" + as + "</svg:title>");
}

// Looks the sample elements up anew at each call, and so needs a scene, a goto and a fill-in in
// the story besides the connector. For many equal connectors it is cheaper to call it once and
// repeat the string.
std::string storyConnector(const StoryParts& story, const std::string& from, const std::string& to) {
  return StoryElements(story).connect(from, to);
}

// `objects` is written as given, so the caller has to count the shapes and connectors in `page`.
std::string storyDrawing(const StoryParts& story, const std::string& page, std::size_t objects) {
  return withObjectCount(story.head, objects) + page + story.tail;
}

std::string unusualDrawing(const StoryParts& story, Shape s, int n) {
  PageBuilder page(story);
  const StoryElements& e = page.elements();
  const auto id = StoryElements::id;
  auto addShape = [&](const std::string& element) { page.addShape(element); };
  auto addConnector = [&](const std::string& from, const std::string& to) { page.addConnector(from, to); };
  switch (s) {
    case Shape::GotosOneMark:
      addShape(e.sceneWith(id(1)));
      addShape(e.sceneWith(id(2)));
      // For n = 2 the scene id1 leads over id3 and id4 to id2, and both gotos carry the mark
      // "again".
      for (int i = 0; i < n; ++i) addShape(e.gotoWith(id(3 + i), "again"));
      for (int i = 0; i < n; ++i) addConnector(id(1), id(3 + i)), addConnector(id(3 + i), id(2));
      break;
    case Shape::GotosDistinctMarks:
      addShape(e.sceneWith(id(1)));
      for (int i = 0; i < n; ++i) addShape(e.gotoWith(id(2 + i), "mark " + std::to_string(i)));
      // Leads out and back again: for n = 2, id1 goes to id2 and id3, and both go to id1.
      for (int i = 0; i < n; ++i) addConnector(id(1), id(2 + i)), addConnector(id(2 + i), id(1));
      break;
    case Shape::SameConnectors:
      addShape(e.sceneWith(id(1)));
      addShape(e.sceneWith(id(2)));
      for (int i = 0; i < n; ++i) addConnector(id(1), id(2));
      break;
    case Shape::DirectFanOut:
      addShape(e.sceneWith(id(1)));
      for (int i = 0; i < n; ++i) addShape(e.sceneWith(id(2 + i)));
      for (int i = 0; i < n; ++i) addConnector(id(1), id(2 + i));
      break;
    case Shape::SharedId:
      // The n scenes share id1, so the single connector below starts from the whole group.
      for (int i = 0; i < n; ++i) addShape(e.sceneWith(id(1)));
      addShape(e.sceneWith(id(2)));
      addConnector(id(1), id(2));
      break;
  }
  return page.drawing();
}

std::string sceneWithFillIns(const StoryParts& story, const std::string& text, const std::vector<FillIn>& fills,
                             bool leadsToItself) {
  const StoryElements e(story);
  const std::string scene = StoryElements::id(1);
  // A scene that leads to itself gives the page a branch; without that connector it is joined to
  // its fill-ins alone.
  std::string shapes, connectors = leadsToItself ? e.connect(scene, scene) : "";
  for (std::size_t i = 0; i < fills.size(); ++i)
    shapes += e.fillInWith(StoryElements::id(2 + long(i)), fills[i].name, fills[i].text, fills[i].link);
  // The fill-in whose connector comes last is applied first, so connecting them backwards makes
  // fills[0] the first one applied. The test before the decrement also ends the loop at once for
  // an empty list.
  for (std::size_t i = fills.size(); i-- > 0;) connectors += e.connect(StoryElements::id(2 + long(i)), scene);
  const std::string all = withDescription(e.sceneWith(scene), text) + shapes + connectors;
  // Two objects per fill-in, its shape and its connector, plus the scene and, where it has one,
  // its connector to itself: 3 fill-ins give 8 or 7.
  return withObjectCount(story.head, 2 * fills.size() + (leadsToItself ? 2 : 1)) + all + story.tail;
}

std::string placeholder(const std::string& name) { return "${" + name + "}"; }

namespace {

/// `text` repeated until it holds at least `bytes` bytes.
std::string repeatedTo(const std::string& text, std::size_t bytes) {
  // Adds whole repeats, so the result can run over: 4 bytes repeated to 10 give 12. `text` must
  // not be empty, or a size above 0 is not reached.
  std::string out;
  while (out.size() < bytes) out += text;
  return out;
}

/// The description of the element, as the file holds it; empty when it has none.
std::string descriptionOf(const std::string& element) {
  // The content comes back as raw XML, entities included, so it can go in again through
  // withDescription as it is.
  const std::size_t open = element.find("<svg:desc>");
  if (open == std::string::npos) return "";
  return element.substr(open + 10, element.find("</svg:desc>", open) - open - 10);
}

/// The name "n$k" of the k-th fill-in whose name holds a '$'.
std::string dollarName(int k) { return "n$" + std::to_string(k); }

/// The fill-ins "n$1" to "n$n", fill-in k holding "v k".
std::vector<FillIn> dollarFillIns(int n) {
  // k runs from 1, so fills[0] is "n$1". The drawings with dollar names count on this when they
  // match numbers to ids and placeholders.
  std::vector<FillIn> fills;
  for (int k = 1; k <= n; ++k) fills.push_back({dollarName(k), "v " + std::to_string(k), ""});
  return fills;
}

/// The drawings of one text naming the placeholders of `n` fill-ins, p0 applied first; `nested(i)` is
/// the index of the fill-in whose placeholder fill-in i's content holds, or -1 for none.
template <class F>
std::string namedPlaceholders(const StoryParts& story, int n, F nested) {
  // The text names p0 to p(n - 1) once each. In the forward chain with n = 3, p0 holds "value 0
  // ${p1}", p1 holds "value 1 ${p2}" and p2 holds "value 2", so a placeholder comes in just before
  // its own fill-in is applied.
  std::string text;
  std::vector<FillIn> fills;
  for (int i = 0; i < n; ++i) {
    const std::string name = "p" + std::to_string(i);
    const int other = nested(i);
    text += placeholder(name) + " ";
    const std::string held = other < 0 ? "" : " " + placeholder("p" + std::to_string(other));
    fills.push_back({name, "value " + std::to_string(i) + held, ""});
  }
  return sceneWithFillIns(story, text, fills);
}

}  // namespace

std::vector<Bounded> allBounded() {
  return {Bounded::GotosOneMarkFillIn, Bounded::ConnectorsToGoto,   Bounded::FillInsSharingId,   Bounded::GotosIntoLongScene,
          Bounded::OneIdScenes,        Bounded::OneIdScenesFilled,  Bounded::OneNested,          Bounded::ChainForward,
          Bounded::ChainBackward,      Bounded::DoublingThenUnused, Bounded::BraceName,          Bounded::LongScenesUnused,
          Bounded::DollarNamesUnused,  Bounded::DollarNamesHeld,    Bounded::DollarNamesShared,  Bounded::LinkedPlaceholders,
          Bounded::DoublingThenDollar, Bounded::UnusedLinks};
}

std::string boundedName(Bounded b) {
  switch (b) {
    case Bounded::GotosOneMarkFillIn: return "one-mark-fill-in";
    case Bounded::ConnectorsToGoto: return "connectors-to-goto";
    case Bounded::FillInsSharingId: return "fill-ins-one-id";
    case Bounded::GotosIntoLongScene: return "long-scene";
    case Bounded::OneIdScenes: return "one-id-scenes";
    case Bounded::OneIdScenesFilled: return "one-id-scenes-filled";
    case Bounded::OneNested: return "one-nested";
    case Bounded::ChainForward: return "chain-forward";
    case Bounded::ChainBackward: return "chain-backward";
    case Bounded::DoublingThenUnused: return "doubling-then-unused";
    case Bounded::BraceName: return "brace-name";
    case Bounded::LongScenesUnused: return "long-scenes-unused";
    case Bounded::DollarNamesUnused: return "dollar-names-unused";
    case Bounded::DollarNamesHeld: return "dollar-names-held";
    case Bounded::DollarNamesShared: return "dollar-names-shared";
    case Bounded::LinkedPlaceholders: return "linked-placeholders";
    case Bounded::DoublingThenDollar: return "doubling-then-dollar";
    case Bounded::UnusedLinks: return "unused-links";
  }
  return "?";
}

std::string boundedDescription(Bounded b) {
  switch (b) {
    case Bounded::GotosOneMarkFillIn: return "N gotos with one mark from scene A to B, each connected to the same fill-in";
    case Bounded::ConnectorsToGoto: return "one goto, N identical connectors from its scene and N from a fill-in";
    case Bounded::FillInsSharingId: return "N fill-ins sharing one draw:id, one connector to a scene";
    case Bounded::GotosIntoLongScene: return "one scene with a 4 MB content, N gotos into it";
    case Bounded::OneIdScenes: return "N fill-ins under one draw:id, N scenes each joined to that id";
    case Bounded::OneIdScenesFilled: return "the same, each scene holding the fill-ins' placeholder `${f}`";
    case Bounded::OneNested: return "a text naming N placeholders, one fill-in's content holding another's";
    case Bounded::ChainForward: return "a text naming N placeholders, each content holding the next applied one's";
    case Bounded::ChainBackward: return "a text naming N placeholders, each content holding the one applied before's";
    case Bounded::DoublingThenUnused: return "26 fill-ins doubling a text to 64 MiB, then N fill-ins no text names";
    case Bounded::BraceName: return "a fill-in named `${` x N, a text `${` x 2N";
    case Bounded::LongScenesUnused: return "N scenes of 128 KB holding `${x}`, each joined to one fill-in no text names";
    case Bounded::DollarNamesUnused: return "a 1 MB scene holding `${x}`, N fill-ins `n$k` it does not hold";
    case Bounded::DollarNamesHeld: return "the same scene holding 600 placeholders `${n$k}` once each, N fill-ins `n$k`";
    case Bounded::DollarNamesShared: return "N scenes of 2 KB holding `${x}`, each joined to the same 100 fill-ins `n$k`";
    case Bounded::LinkedPlaceholders: return "N scenes `Scene i ${a}`, `a` linking a file of `${b}` repeated, `b` empty";
    case Bounded::DoublingThenDollar:
      return "25 fill-ins making 2^24 `${z}` (64 MiB), then N fill-ins `o$k`, each followed by an unused plain one";
    case Bounded::UnusedLinks: return "N fill-ins no text names, each linking a file of 1,000,000,014 bytes";
  }
  return "?";
}

// boundedDrawing links this name from fill-in i, so the file on disk has to carry it too: "big"
// and 2 give "big-2.html".
std::string unusedLinkFile(const std::string& link, int i) { return link + "-" + std::to_string(i) + ".html"; }

std::string placeholderLinkFile(const std::string& link) { return "placeholders-" + link + ".html"; }

std::string placeholderPage(std::size_t bytes) {
  // `bytes` counts the placeholders alone, 4 bytes each, and a remainder is dropped: 10 gives two
  // of them, or 8 bytes, and the tags around them add 26.
  std::string page = "<html><body>";
  page.reserve(bytes + 32);
  for (std::size_t i = 0; i < bytes / 4; ++i) page += "${b}";
  return page + "</body></html>";
}

// Builds a drawing in one of two ways. Cases with several scenes, or with shapes sharing an id,
// gather shapes and connectors in `page`; those with one scene and a list of fill-ins go through
// sceneWithFillIns and leave `page` unused. `link` matters to LinkedPlaceholders and UnusedLinks
// alone.
std::string boundedDrawing(const StoryParts& story, Bounded b, int n, const std::string& link) {
  PageBuilder page(story);
  const StoryElements& e = page.elements();
  const auto id = StoryElements::id;
  const std::string fillInName = "playerName", filledOption = "Play again, ${playerName}";
  const std::string longContentLine = "The storm has passed, and the lamp of the lighthouse is dark. ";

  auto addShape = [&](const std::string& element) { page.addShape(element); };
  auto addConnector = [&](const std::string& from, const std::string& to) { page.addConnector(from, to); };
  auto drawing = [&] { return page.drawing(); };
  // Scene i of the scenes id(first) to id(first + n - 1) leads to the next one, the last to the first.
  auto ring = [&](long first) {
    // For n = 3 and first = 2 this joins id2 to id3, id3 to id4 and id4 to id2, so each scene has
    // one way in. A single scene leads to itself.
    for (int i = 0; i < n; ++i) addConnector(id(first + i), id(first + (i + 1) % n));
  };
  switch (b) {
    // A, the scene the gotos leave, is led into from a start scene, so that its branch lists them.
    case Bounded::GotosOneMarkFillIn:
      addShape(e.sceneWith(id(1)));
      addShape(e.sceneWith(id(2)));
      addShape(e.sceneWith(id(3)));
      addShape(e.fillInWith(id(4), fillInName, "Anna", ""));
      for (int i = 0; i < n; ++i) addShape(withDescription(e.gotoWith(id(5 + i), "again"), filledOption));
      addConnector(id(1), id(2));
      // Three connectors per goto: in from A (id2), on to B (id3), and one from the fill-in. With
      // the one from the start scene, n = 100 makes 301 connectors.
      for (int i = 0; i < n; ++i)
        addConnector(id(2), id(5 + i)), addConnector(id(5 + i), id(3)), addConnector(id(4), id(5 + i));
      return drawing();
    case Bounded::ConnectorsToGoto:
      addShape(e.sceneWith(id(1)));
      addShape(e.sceneWith(id(2)));
      addShape(withDescription(e.gotoWith(id(3), "again"), filledOption));
      addShape(e.sceneWith(id(4)));
      addShape(e.fillInWith(id(5), fillInName, "Anna", ""));
      addConnector(id(1), id(2));
      addConnector(id(3), id(4));
      // The goto id3 gets n equal ways in from its scene and then n equal connectors from its
      // fill-in, so the shapes stay at five whatever n is.
      for (int i = 0; i < n; ++i) addConnector(id(2), id(3));
      for (int i = 0; i < n; ++i) addConnector(id(5), id(3));
      return drawing();
    // The scene is led into by nothing: the page holds no branch.
    case Bounded::FillInsSharingId:
      // The fill-ins are equal to the last byte, name and content included, and the one connector
      // from id1 stands for the whole group.
      for (int i = 0; i < n; ++i) addShape(e.fillInWith(id(1), fillInName, "Anna", ""));
      addShape(withDescription(e.sceneWith(id(2)), "Welcome, ${playerName}."));
      addConnector(id(1), id(2));
      return drawing();
    case Bounded::GotosIntoLongScene:
      addShape(e.sceneWith(id(1)));
      addShape(e.sceneWith(id(2)));
      addShape(withDescription(e.sceneWith(id(3)), repeatedTo(longContentLine, kLongContentBytes)));
      for (int i = 0; i < n; ++i) addShape(e.gotoWith(id(4 + i), "mark " + std::to_string(i)));
      // Gives id2, the scene the gotos leave, a way in that it would otherwise lack.
      addConnector(id(1), id(2));
      for (int i = 0; i < n; ++i) addConnector(id(2), id(4 + i)), addConnector(id(4 + i), id(3));
      return drawing();
    // No scene leads to another: the page holds no branch.
    case Bounded::OneIdScenes:
    case Bounded::OneIdScenesFilled: {
      const std::string held = b == Bounded::OneIdScenesFilled ? " " + placeholder("f") : "";
      for (int i = 0; i < n; ++i) addShape(e.fillInWith(id(1), "f", "F " + std::to_string(i), ""));
      for (int i = 0; i < n; ++i) addShape(withDescription(e.sceneWith(id(2 + i)), "Scene " + std::to_string(i) + held));
      // id1 means n fill-ins, so n connectors make n x n pairs of fill-in and scene: 1,000
      // connectors stand for a million pairs.
      for (int i = 0; i < n; ++i) addConnector(id(1), id(2 + i));
      return drawing();
    }
    // p0's content holds "${p1}", and p1 is applied next, so the text then holds that placeholder
    // twice.
    case Bounded::OneNested: return namedPlaceholders(story, n, [](int i) { return i == 0 ? 1 : -1; });
    case Bounded::ChainForward: return namedPlaceholders(story, n, [n](int i) { return i + 1 < n ? i + 1 : -1; });
    // p1 holds "${p0}" and p2 holds "${p1}", so a placeholder comes in after its own fill-in had
    // its turn. For i = 0 the index is -1, and p0 holds none.
    case Bounded::ChainBackward: return namedPlaceholders(story, n, [](int i) { return i - 1; });
    case Bounded::DoublingThenUnused: {
      // "${a}" becomes "${b}${b}", then four of "${c}", ..., then 2^26 of "$": a text that a search for
      // a placeholder meets a mark in at every byte.
      std::vector<FillIn> fills;
      for (int k = 0; k < kDoublingSteps; ++k) {
        const std::string next(1, char('a' + k + 1));
        // The last step ends the doubling with a single "$". With three steps, "a" would give two
        // "${b}", "b" four "${c}" and "c" four "$".
        const std::string text = k + 1 < kDoublingSteps ? placeholder(next) + placeholder(next) : "$";
        fills.push_back({std::string(1, char('a' + k)), text, ""});
      }
      // These follow the doubling in the list, so they are applied to the fully grown text, in
      // which their names do not occur.
      for (int i = 0; i < n; ++i) fills.push_back({"u" + std::to_string(i), "unused " + std::to_string(i), ""});
      return sceneWithFillIns(story, placeholder("a"), fills);
    }
    case Bounded::BraceName: {
      std::string name, text;
      // For n = 2 the name is "${${" and its placeholder "${${${}", while the text is "${${${${".
      // The text has no "}", so nothing can match, yet a comparison from its first mark agrees for
      // six characters before it fails.
      for (int i = 0; i < n; ++i) name += "${";
      for (int i = 0; i < 2 * n; ++i) text += "${";
      return sceneWithFillIns(story, text, {{name, "x", ""}});
    }
    case Bounded::LongScenesUnused: {
      // The scenes hold "${x}" while the one fill-in is named "unused", so there is a mark to look
      // at in each text and nothing to fill it.
      const std::string text = repeatedTo(longContentLine, kLongScenesBytes) + placeholder("x");
      addShape(e.fillInWith(id(1), "unused", "never shown", ""));
      for (int i = 0; i < n; ++i) addShape(withDescription(e.sceneWith(id(2 + i)), text));
      ring(2);
      for (int i = 0; i < n; ++i) addConnector(id(1), id(2 + i));
      return drawing();
    }
    case Bounded::DollarNamesUnused:
      return sceneWithFillIns(story, repeatedTo(longContentLine, kDollarSceneBytes) + placeholder("x"), dollarFillIns(n));
    case Bounded::DollarNamesHeld: {
      // The placeholders stand at even steps through the text.
      const std::string plain = repeatedTo(longContentLine, kDollarSceneBytes);
      // Whole division, so a few bytes at the end of `plain` can be left out: 1,000 bytes for 300
      // placeholders give steps of 3, and 900 bytes are used.
      const std::size_t step = plain.size() / kDollarPlaceholders;
      std::string text;
      for (int k = 1; k <= kDollarPlaceholders; ++k) text += plain.substr((k - 1) * step, step) + placeholder(dollarName(k));
      // Fill-ins numbered above kDollarPlaceholders find no placeholder of theirs; an n below it
      // leaves some placeholders without a fill-in.
      return sceneWithFillIns(story, text + placeholder("x"), dollarFillIns(n));
    }
    case Bounded::DollarNamesShared: {
      const std::string text = repeatedTo(longContentLine, kSharedDollarSceneBytes) + placeholder("x");
      const std::vector<FillIn> fills = dollarFillIns(kSharedDollarFillIns);
      // Fill-in k stands under id(k + 1) and carries the same number in its name: id3 is "n$3".
      // The scenes' ids start right after these.
      for (int k = 0; k < kSharedDollarFillIns; ++k) addShape(e.fillInWith(id(1 + k), fills[k].name, fills[k].text, ""));
      const long first = kSharedDollarFillIns + 1;
      for (int i = 0; i < n; ++i) addShape(withDescription(e.sceneWith(id(first + i)), text));
      ring(first);
      // The scenes share the fill-ins' shapes but not the connectors, so these grow to n x 100,
      // grouped by scene.
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < kSharedDollarFillIns; ++k) addConnector(id(1 + k), id(first + i));
      return drawing();
    }
    // Each scene meets the connector of "a" last, so "a" is applied first and "b" then fills its text.
    case Bounded::LinkedPlaceholders:
      addShape(e.fillInWith(id(1), "a", "its own text", placeholderLinkFile(link)));
      // The content is empty, so filling "b" takes the linked file's placeholders out of the text.
      addShape(e.fillInWith(id(2), "b", "", ""));
      for (int i = 0; i < n; ++i)
        addShape(withDescription(e.sceneWith(id(3 + i)), "Scene " + std::to_string(i) + " " + placeholder("a")));
      ring(3);
      for (int i = 0; i < n; ++i) addConnector(id(2), id(3 + i)), addConnector(id(1), id(3 + i));
      return drawing();
    // "${d0}" becomes "${d1}${d1}", ..., 2^24 of "${d24}", then 2^24 of "${z}", a name no fill-in has.
    // The scene is joined only to its fill-ins: the page holds no branch.
    case Bounded::DoublingThenDollar: {
      std::vector<FillIn> fills;
      for (int k = 0; k < kDoublingToPlaceholders; ++k) {
        // With two doubling steps, d0 would give two "${d1}" and d1 four "${d2}", which the
        // fill-in added after the loop would turn into four "${z}".
        const std::string next = placeholder("d" + std::to_string(k + 1));
        fills.push_back({"d" + std::to_string(k), next + next, ""});
      }
      fills.push_back({"d" + std::to_string(kDoublingToPlaceholders), placeholder("z"), ""});
      // Names with and without a "$" take turns, and none of them stands in the text, which holds
      // just "${z}" by then.
      for (int k = 1; k <= n; ++k) {
        fills.push_back({"o$" + std::to_string(k), "x", ""});
        fills.push_back({"u" + std::to_string(k), "y", ""});
      }
      return sceneWithFillIns(story, placeholder("d0"), fills, false);
    }
    case Bounded::UnusedLinks: {
      std::vector<FillIn> fills;
      for (int i = 0; i < n; ++i) fills.push_back({"linked", "its own text", unusedLinkFile(link, i)});
      // The scene keeps the story's own text. It names no fill-in, because StoryElements picks a
      // scene without "${".
      return sceneWithFillIns(story, descriptionOf(e.scene), fills);
    }
  }
  // Reached just for a value outside the enumeration, since the cases above return.
  throw std::runtime_error("no such drawing");
}

}  // namespace bp::bench
