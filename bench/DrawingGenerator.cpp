#include "DrawingGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace bp::bench {

namespace {

// ---- The story plan: shapes and connectors, before any XML is written ----

/// A shape's frame on the page, in centimetres.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

/// A piece of a paragraph, optionally inside a text span of the named style.
struct Run {
  std::string text;
  std::string spanStyle;
};

/// One `text:p` inside a shape.
using Paragraph = std::vector<Run>;

/// One shape element as LibreOffice writes it; texts are raw and escaped when written.
struct Shape {
  std::string element;  // draw:rect or draw:ellipse
  std::string name;
  std::string id;
  std::string style;
  std::string textStyle;
  Box box;
  bool rotated = false;  // placed by draw:transform instead of svg:x and svg:y
  std::optional<std::string> title;
  std::optional<std::string> desc;
  std::vector<Paragraph> paragraphs;
};

/// One connector from a start shape to an end shape; a loose connector has no end.
struct Connector {
  const Shape* start = nullptr;
  const Shape* end = nullptr;
};

/// Everything drawn on the page, in document order: shapes first, connectors after them.
struct Story {
  std::deque<Shape> shapes;  // growing at the back keeps the shapes in place for the connectors
  std::vector<Connector> connectors;
  std::size_t pictureBytes = 0;
  DrawingCounts counts;
};

/// A small deterministic random source (splitmix64), the same on every platform.
struct Random {
  std::uint64_t state;

  /// The next 64 random bits.
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A number in [0, n).
  int below(int n) { return int(next() % std::uint64_t(n)); }
  /// True in `percent` of the calls.
  bool chance(int percent) { return below(100) < percent; }
};

/// The story's text fill-ins: placeholder name and replacement.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFillIns{
    {{"playerName", "Anna"}, {"companion", "Brann"}, {"shipName", "the Albatross"}, {"town", "Gull Point"}}};

/// Sentences a scene's description is made of, with a little HTML typed as text.
constexpr std::array<std::string_view, 12> kSentences{
    "The wind tears at your coat as you step outside.",
    "Somewhere below, a bell rings <i>three times</i>.",
    "The old map is useless here \u2014 the coast has changed since it was drawn.",
    "A gull watches you from the railing, unimpressed.",
    "\"Nobody comes here after dark,\" the fisherman says, and looks away.",
    "You find a note pinned to the door: <b>Do not trust the keeper.</b>",
    "Rain drums on the roof of the boathouse.",
    "The lantern flickers; its oil is nearly gone.",
    "Footprints lead away across the wet sand, towards the caf\u00e9 by the harbour.",
    "The ship's horn sounds again, closer now.",
    "<p>A door creaks open.</p><p>Behind it there is only darkness.</p>",
    "It's colder than you expected, and the tide is turning."};

/// One sentence per fill-in, using its placeholder.
constexpr std::array<std::string_view, 4> kFillInSentences{
    "${playerName}, you are not alone up here.", "${companion} points towards the cliffs and frowns.",
    "The lights of ${shipName} drift closer to the reef.", "Everyone in ${town} knows how this story ends."};

/// Option texts of gotos.
constexpr std::array<std::string_view, 10> kOptions{
    "Go on",          "Climb the stairs", "Open the door",     "Search the wrecked boat",  "Follow the footprints",
    "Wait for the tide", "Light the lantern", "Ask the keeper", "Run back to the shore", "Read the logbook"};

/// Alternative contents shown when the reader waits too long.
constexpr std::array<std::string_view, 3> kAltContents{
    "You hesitate too long, and the moment passes.", "The tide comes in while you think. <i>Too late.</i>",
    "Someone else decides for you. <b>Too slow.</b>"};

/// The index of the fill-in used by goto options that name one.
constexpr std::size_t kOptionFillIn = 1;

/// Builds the plan of a story with `drawing.branchNodes` scenes.
class StoryPlanner {
 public:
  explicit StoryPlanner(const GeneratedDrawing& drawing) : n_(drawing.branchNodes), random_{0x5EEDull + std::uint64_t(n_)} {
    story_.pictureBytes = drawing.pictureBytes;
    canonical_.assign(std::size_t(n_), false);
  }

  /// The finished plan.
  Story plan() {
    for (int i = 0; i < n_; ++i) nodeIds_.push_back("id" + std::to_string(i + 1));
    nextId_ = n_ + 1;
    std::vector<const Shape*> scenes;
    // Each scene is followed by its gotos and other shapes; the fill-ins follow the cover, as in a
    // drawing whose author set up the names first. Connectors come after all shapes.
    for (int i = 0; i < n_; ++i) {
      if (i == 1) addFillIns();
      scenes.push_back(&addScene(i));
      addLeadsOn(*scenes.back(), i);
    }
    if (n_ == 1) addFillIns();
    for (const auto& [from, to] : plannedLinks_) story_.connectors.push_back({from, to});
    if (n_ > 1) story_.connectors.push_back({scenes[0], scenes[1]});  // the cover leads straight on
    for (const auto& [goto_, target] : gotoTargets_)
      story_.connectors.push_back({goto_, scenes[std::size_t(target)]});
    return std::move(story_);
  }

 private:
  int n_;
  Random random_;
  Story story_;
  std::vector<std::string> nodeIds_;
  int nextId_ = 1;
  std::vector<bool> canonical_;                                 // whether a scene has its connected goto
  std::vector<const Shape*> fillIns_;
  std::vector<std::pair<const Shape*, const Shape*>> plannedLinks_;  // connectors between placed shapes
  std::vector<std::pair<const Shape*, int>> gotoTargets_;       // goto to the scene it leads to

  /// A fresh shape id.
  std::string freshId() { return "id" + std::to_string(nextId_++); }

  /// The scene's grid frame: forty scenes a row.
  static Box sceneBox(int i) { return {1.0 + (i % 40) * 16.0, 8.0 + (i / 40) * 18.0, 6, 3}; }

  /// Adds a shape and returns it.
  Shape& add(Shape s) { return story_.shapes.emplace_back(std::move(s)); }

  /// A one-paragraph text, with its whole content in a span of `spanStyle` when given.
  static std::vector<Paragraph> oneParagraph(std::string text, std::string spanStyle = {}) {
    return {Paragraph{Run{std::move(text), std::move(spanStyle)}}};
  }

  /// The four text fill-ins, in a row above the scenes.
  void addFillIns() {
    for (std::size_t f = 0; f < kFillIns.size(); ++f) {
      Shape s{"draw:rect", std::string(kFillIns[f].first), freshId(), "gr2", "P2",
              Box{1.0 + double(f) * 6.0, 1.0, 4.5, 2}, false, "text", std::nullopt,
              oneParagraph(std::string(kFillIns[f].second))};
      fillIns_.push_back(&add(std::move(s)));
      ++story_.counts.otherShapes;
    }
  }

  /// The description of scene `i`; a placeholder in it connects the scene to that fill-in.
  std::string sceneDescription(int i, std::optional<std::size_t>& fillIn) {
    if (i == 0)
      return "<h1>The Long Night at Gull Point</h1><p>A generated story in " + std::to_string(n_) + " scenes.</p>";
    std::string desc;
    for (int k = 0, count = 1 + random_.below(3); k < count; ++k) {
      if (k) desc += ' ';
      desc += kSentences[std::size_t(random_.below(int(kSentences.size())))];
    }
    if (random_.chance(25)) {
      fillIn = std::size_t(random_.below(int(kFillIns.size())));
      desc += ' ';
      desc += kFillInSentences[*fillIn];
    }
    if (isEnding(i)) desc += " <b>The end.</b>";
    return desc;
  }

  /// Whether scene `i` ends the story (every fiftieth, and the last).
  bool isEnding(int i) const { return i > 0 && (i % 50 == 49 || i == n_ - 1); }

  /// Scene `i`: a rectangle titled "node" whose description is its content.
  const Shape& addScene(int i) {
    std::optional<std::size_t> fillIn;
    std::string desc = sceneDescription(i, fillIn);
    std::vector<Paragraph> label;
    if (i == 0) label = oneParagraph("Cover");
    else if (random_.chance(30)) label = {Paragraph{Run{"Scene ", ""}, Run{std::to_string(i), "T1"}}};
    else label = oneParagraph("Scene " + std::to_string(i));
    if (i > 0 && random_.chance(10)) label.push_back(Paragraph{Run{"draft", "T2"}});
    const Shape& scene = add(Shape{"draw:rect", "scene_" + std::to_string(i), nodeIds_[std::size_t(i)], "gr1", "P1",
                                   sceneBox(i), false, "node", std::move(desc), std::move(label)});
    ++story_.counts.branchNodes;
    if (fillIn) {  // only scenes after the cover use fill-ins, and those are placed by then
      const Shape* f = fillIns_[*fillIn];
      // The author drew these connectors either way round.
      if (random_.chance(50)) plannedLinks_.push_back({f, &scene});
      else plannedLinks_.push_back({&scene, f});
    }
    return scene;
  }

  /// The scenes that scene `i` leads to over gotos: the next one first, then jumps forward or back.
  std::vector<int> gotoTargets(int i) {
    if (isEnding(i)) return {n_ > 1 ? 1 : 0};
    std::vector<int> targets{i + 1};
    for (int k = 1, count = 1 + random_.below(3); k < count; ++k) {
      int t = random_.chance(70) ? i + 2 + random_.below(30) : 1 + random_.below(std::max(1, i));
      if (t >= n_) t = n_ - 1;
      bool seen = false;
      for (int u : targets) seen = seen || u == t;
      if (!seen && t != i) targets.push_back(t);
    }
    return targets;
  }

  /// The gotos, other shapes and stray pieces that follow scene `i` (the cover has none).
  void addLeadsOn(const Shape& scene, int i) {
    if (i == 0) return;
    std::vector<int> targets = gotoTargets(i);
    for (std::size_t k = 0; k < targets.size(); ++k) addGoto(scene, i, int(k), targets[k]);
    addExtras(scene, i);
    if (i % 500 == 250) addCaption(i);
    if (i % 1000 == 500) story_.connectors.push_back({&scene, nullptr});  // a connector left loose
  }

  /// Goto `k` of scene `i`, leading to scene `target`: the first goto to a scene is connected to it,
  /// the later ones are its copies (same mark, mostly the same option) left unconnected on that side.
  void addGoto(const Shape& scene, int i, int k, int target) {
    const Box s = sceneBox(i);
    std::string option = target == 1 ? "Play again" : std::string(kOptions[std::size_t(target) % kOptions.size()]);
    const bool namesFillIn = target != 1 && random_.chance(5);
    if (namesFillIn) option = "Call out to ${companion}";
    std::string mark = "scene_" + std::to_string(target);
    const bool rotated = random_.chance(12);
    Shape g{"draw:ellipse", "g_" + std::to_string(i) + "_" + std::to_string(k), freshId(), "gr3", "P3",
            Box{s.x + k * 5.0, s.y + 5.0, 4.5, 2.2}, rotated, "goto", std::move(option),
            random_.chance(20) ? oneParagraph(mark, "T2") : oneParagraph(mark)};
    const Shape& placed = add(std::move(g));
    ++story_.counts.gotos;
    plannedLinks_.push_back({&scene, &placed});
    if (namesFillIn) plannedLinks_.push_back({fillIns_[kOptionFillIn], &placed});
    if (!canonical_[std::size_t(target)]) {
      canonical_[std::size_t(target)] = true;
      gotoTargets_.push_back({&placed, target});
    }
  }

  /// The alternative content, auto-continue and marker shapes of scene `i`, when it has them.
  void addExtras(const Shape& scene, int i) {
    const Box s = sceneBox(i);
    int slot = 0;
    auto box = [&] { return Box{s.x + 5.0 * slot++, s.y + 9.0, 4, 1.8}; };
    if (i % 23 == 5) {
      std::string seconds = std::to_string(10 + i % 50);
      std::vector<Paragraph> text = random_.chance(30)
                                        ? std::vector<Paragraph>{Paragraph{Run{"Wait ", ""}, Run{seconds, "T1"}, Run{" s", ""}}}
                                        : oneParagraph("Wait " + seconds + " s");
      const Shape& alt = add(Shape{"draw:rect", "alt_" + std::to_string(i), freshId(), "gr4", "P4", box(), false,
                                   "altContent", std::string(kAltContents[std::size_t(i % 3)]), std::move(text)});
      plannedLinks_.push_back({&scene, &alt});
      ++story_.counts.otherShapes;
    }
    if (i % 37 == 7) {
      const Shape& auc = add(Shape{"draw:rect", "auto_" + std::to_string(i), freshId(), "gr6", "P5", box(), false,
                                   "autoContinue", std::nullopt,
                                   oneParagraph("Continue after " + std::to_string(5 + i % 20) + " s")});
      plannedLinks_.push_back({&scene, &auc});
      ++story_.counts.otherShapes;
    }
    if (i % 41 == 3) {
      const Shape& page = add(Shape{"draw:rect", "page_" + std::to_string(i), freshId(), "gr7", "P1", box(), false,
                                    "displayOnNewPage", std::nullopt, oneParagraph("new page")});
      plannedLinks_.push_back({&page, &scene});
      ++story_.counts.otherShapes;
    }
    if (i % 53 == 11) {
      const Shape& rnd = add(Shape{"draw:rect", "random_" + std::to_string(i), freshId(), "gr7", "P1", box(), false,
                                   "randomNext", std::nullopt, oneParagraph("random")});
      plannedLinks_.push_back({&scene, &rnd});
      ++story_.counts.otherShapes;
    }
  }

  /// A chapter caption no connector touches.
  void addCaption(int i) {
    const Box s = sceneBox(i);
    add(Shape{"draw:rect", "", freshId(), "gr7", "P6", Box{s.x, s.y - 4.0, 10, 2}, false, std::nullopt, std::nullopt,
              oneParagraph("Chapter " + std::to_string(i / 500 + 1), "T1")});
    ++story_.counts.otherShapes;
  }
};

// ---- Writing the plan as XML ----

/// Collects the document's text and hands it to the stream in large pieces.
class XmlWriter {
 public:
  explicit XmlWriter(std::ostream& out) : out_(out) { buffer_.reserve(kFlushAt + 4096); }
  ~XmlWriter() { flush(); }
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  /// Appends markup unchanged.
  XmlWriter& raw(std::string_view s) {
    buffer_ += s;
    if (buffer_.size() >= kFlushAt) flush();
    return *this;
  }
  /// Appends text with the five XML special characters escaped, as LibreOffice escapes them.
  XmlWriter& escaped(std::string_view s) {
    for (char c : s) {
      switch (c) {
        case '&': buffer_ += "&amp;"; break;
        case '<': buffer_ += "&lt;"; break;
        case '>': buffer_ += "&gt;"; break;
        case '"': buffer_ += "&quot;"; break;
        case '\'': buffer_ += "&apos;"; break;
        default: buffer_ += c;
      }
    }
    if (buffer_.size() >= kFlushAt) flush();
    return *this;
  }
  /// Appends ` name="value"` with the value escaped.
  XmlWriter& attr(std::string_view name, std::string_view value) {
    raw(" ").raw(name).raw("=\"");
    return escaped(value).raw("\"");
  }
  /// Hands everything collected so far to the stream.
  void flush() {
    out_.write(buffer_.data(), std::streamsize(buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushAt = std::size_t{1} << 20;
  std::ostream& out_;
  std::string buffer_;
};

/// A length in centimetres as LibreOffice writes it: at most three decimals, no trailing zeros.
std::string cm(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s + "cm";
}

/// A length in hundredths of a millimetre, the unit of connector paths.
long hmm(double centimetres) { return std::lround(centimetres * 1000.0); }

/// Writes the paragraphs of a shape, one line each.
void writeParagraphs(XmlWriter& w, const std::vector<Paragraph>& paragraphs, std::string_view indent) {
  for (const Paragraph& p : paragraphs) {
    w.raw(indent).raw("<text:p>");
    for (const Run& r : p) {
      if (r.spanStyle.empty()) {
        w.escaped(r.text);
      } else {
        w.raw("<text:span").attr("text:style-name", r.spanStyle).raw(">").escaped(r.text).raw("</text:span>");
      }
    }
    w.raw("</text:p>\n");
  }
}

/// Writes one shape with every attribute LibreOffice gives it.
void writeShape(XmlWriter& w, const Shape& s) {
  w.raw("    <").raw(s.element);
  if (!s.name.empty()) w.attr("draw:name", s.name);
  w.attr("draw:style-name", s.style).attr("draw:text-style-name", s.textStyle);
  w.attr("xml:id", s.id).attr("draw:id", s.id).attr("draw:layer", "layout");
  w.attr("svg:width", cm(s.box.width)).attr("svg:height", cm(s.box.height));
  if (s.rotated) {
    w.attr("draw:transform", "rotate (0.174532925199433) translate (" + cm(s.box.x) + " " + cm(s.box.y + s.box.height) + ")");
  } else {
    w.attr("svg:x", cm(s.box.x)).attr("svg:y", cm(s.box.y));
  }
  w.raw(">\n");
  if (s.title) w.raw("     <svg:title>").escaped(*s.title).raw("</svg:title>\n");
  if (s.desc) w.raw("     <svg:desc>").escaped(*s.desc).raw("</svg:desc>\n");
  writeParagraphs(w, s.paragraphs, "     ");
  w.raw("    </").raw(s.element).raw(">\n");
}

/// Writes one connector from the bottom of its start shape to the top of its end shape.
void writeConnector(XmlWriter& w, const Connector& c) {
  const Box& a = c.start->box;
  const double x1 = a.x + a.width / 2, y1 = a.y + a.height;
  double x2 = x1 + 2.0, y2 = y1 + 2.0;  // a loose end hangs below its start
  if (c.end) {
    const Box& b = c.end->box;
    x2 = b.x + b.width / 2;
    y2 = b.y;
  }
  const long dx = hmm(x2) - hmm(x1), dy = hmm(y2) - hmm(y1);
  const std::string path = "M" + std::to_string(hmm(x1)) + " " + std::to_string(hmm(y1)) + "v" + std::to_string(dy / 2) +
                           "h" + std::to_string(dx) + "v" + std::to_string(dy - dy / 2);
  w.raw("    <draw:connector").attr("draw:style-name", "gr5").attr("draw:text-style-name", "P1").attr("draw:layer", "layout");
  w.attr("svg:x1", cm(x1)).attr("svg:y1", cm(y1)).attr("svg:x2", cm(x2)).attr("svg:y2", cm(y2));
  w.attr("draw:start-shape", c.start->id).attr("draw:start-glue-point", "2");
  if (c.end) w.attr("draw:end-shape", c.end->id).attr("draw:end-glue-point", "0");
  w.attr("svg:d", path);
  w.attr("svg:viewBox", "0 0 " + std::to_string(std::labs(dx) + 1) + " " + std::to_string(std::labs(dy) + 1));
  w.raw(">\n     <text:p/>\n    </draw:connector>\n");
}

/// Writes an embedded picture of `bytes` bytes: a frame whose image holds the base64 text in lines of
/// 72 characters, as LibreOffice embeds a picture in a flat file. The bytes are a PNG signature and
/// incompressible noise.
void writePicture(XmlWriter& w, std::size_t bytes, Random& random) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  w.raw("    <draw:frame").attr("draw:name", "Map of the coast").attr("draw:style-name", "gr8");
  w.attr("draw:text-style-name", "P1").attr("draw:layer", "layout").attr("svg:width", "24cm").attr("svg:height", "16cm");
  w.attr("svg:x", "9cm").attr("svg:y", "1cm").raw(">\n     <draw:image draw:mime-type=\"image/png\">\n      <office:binary-data>");
  std::string line;
  std::size_t written = 0;
  std::uint64_t noise = 0;
  int noiseLeft = 0;
  auto nextByte = [&]() -> unsigned {
    if (written < sizeof kSignature) return kSignature[written++];
    ++written;
    if (noiseLeft == 0) {
      noise = random.next();
      noiseLeft = 8;
    }
    --noiseLeft;
    unsigned b = unsigned(noise & 0xFF);
    noise >>= 8;
    return b;
  };
  while (written < bytes) {
    line.clear();
    for (int group = 0; group < 18 && written < bytes; ++group) {  // 18 groups of 3 bytes: 72 characters
      const std::size_t have = std::min<std::size_t>(3, bytes - written);
      unsigned v = 0;
      for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < have ? nextByte() : 0u);
      line += kAlphabet[(v >> 18) & 63];
      line += kAlphabet[(v >> 12) & 63];
      line += have > 1 ? kAlphabet[(v >> 6) & 63] : '=';
      line += have > 2 ? kAlphabet[v & 63] : '=';
    }
    w.raw(line);
    if (written < bytes) w.raw("\n      ");
  }
  w.raw("</office:binary-data>\n      <text:p/>\n     </draw:image>\n    </draw:frame>\n");
}

}  // namespace

DrawingCounts writeDrawing(const GeneratedDrawing& drawing, const std::string& prologue, std::ostream& out) {
  Story story = StoryPlanner(drawing).plan();
  story.counts.connectors = int(story.connectors.size());
  if (story.pictureBytes) ++story.counts.otherShapes;
  const int objects = story.counts.branchNodes + story.counts.gotos + story.counts.otherShapes + story.counts.connectors;

  XmlWriter w(out);
  static constexpr std::string_view kCount = "@OBJECT_COUNT@";
  const std::size_t at = prologue.find(kCount);
  if (at == std::string::npos) {
    w.raw(prologue);
  } else {
    w.raw(std::string_view(prologue).substr(0, at)).raw(std::to_string(objects));
    w.raw(std::string_view(prologue).substr(at + kCount.size()));
  }
  w.raw(" <office:body>\n  <office:drawing>\n");
  w.raw("   <draw:page draw:name=\"page1\" draw:style-name=\"dp2\" draw:master-page-name=\"Default\">\n");
  Random pictureNoise{0xC0A57ull};
  for (std::size_t k = 0; k < story.shapes.size(); ++k) {
    writeShape(w, story.shapes[k]);
    if (k == 0 && story.pictureBytes) writePicture(w, story.pictureBytes, pictureNoise);
  }
  for (const Connector& c : story.connectors) writeConnector(w, c);
  w.raw("   </draw:page>\n  </office:drawing>\n </office:body>\n</office:document>");
  w.flush();
  return story.counts;
}

std::string benchTemplate() {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>The Long Night at Gull Point</title>\n"
         "<style>\n  #data { display: none; }\n  #display data { display: block; }\n</style>\n"
         "</head>\n<body>\n<div id=\"data\"></div>\n<div id=\"display\"></div>\n</body>\n</html>\n";
}

std::string benchSettings(const std::string& drawingFile, const std::string& templateFile,
                          const std::string& verbosityJson) {
  // The names come from this harness and hold no character that JSON would need escaped.
  return "{\n  \"inputFile\": \"" + drawingFile + "\",\n  \"templateFile\": \"" + templateFile +
         "\",\n  \"verbosity\": " + verbosityJson + "\n}\n";
}

}  // namespace bp::bench
