#pragma once
// Drawings made from a real LibreOffice file: its page copied many times with fresh ids, and
// drawings of unusual shape built from its own scene, goto and connector elements.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bp::bench {

/// A flat drawing split around its page: what comes before the page's children, the children
/// themselves (one text per element, in document order), and what comes after them.
struct StoryParts {
  std::string head;
  std::vector<std::string> children;
  std::string tail;
  int scenes = 0;  // children titled "node"
};

/// Splits the drawing `fodg` around its first "draw:page"; throws when it has none.
StoryParts splitStory(std::string_view fodg);

/// The page copied `copies` times: copy k > 0 has every id "idN" turned into "id(N + k * stride)"
/// (any other id gains the suffix "-k") and every goto mark the suffix " k"; styles, geometry,
/// names and texts stay as they are. The object count in the head is updated.
std::string scaledStory(const StoryParts& story, int copies);

/// How many copies of the page give at least `scenes` scenes.
int copiesForScenes(const StoryParts& story, int scenes);

/// How many copies of the page make a drawing of about `bytes` bytes.
int copiesForSize(const StoryParts& story, std::size_t bytes);

/// The drawings of unusual shape, each with `n` repeated elements.
enum class Shape {
  GotosOneMark,        ///< n gotos with one mark between two scenes
  GotosDistinctMarks,  ///< n gotos with distinct marks, each from a scene back into it
  SameConnectors,      ///< n identical connectors between two scenes
  DirectFanOut,        ///< one scene leading directly to n scenes
  SharedId,            ///< n scenes sharing one id, connected to one more scene
};

/// Every shape, in the order the report lists them.
std::vector<Shape> allShapes();
/// A short file-name-friendly name of the shape.
std::string shapeName(Shape s);
/// What the shape is, in words.
std::string shapeDescription(Shape s);

/// The drawing of shape `s` with `n` repeated elements, made of the story's own head, tail,
/// scene, goto and connector elements.
std::string unusualDrawing(const StoryParts& story, Shape s, int n);

/// The story's elements that the generated drawings are made of, with their ids and texts set.
struct StoryElements {
  const std::string& scene;
  const std::string& gotoShape;
  const std::string& fillIn;
  const std::string& connector;

  /// The first scene without a placeholder, goto, fill-in and connector of `story`.
  explicit StoryElements(const StoryParts& story);

  /// The id "idK".
  static std::string id(long k) { return "id" + std::to_string(k); }
  /// The scene with the id `sceneId`.
  std::string sceneWith(const std::string& sceneId) const;
  /// The scene with the id `sceneId` and the description `text` (as the file holds it: escaped).
  std::string sceneWith(const std::string& sceneId, const std::string& text) const;
  /// The goto with the id `gotoId` and the mark `mark`.
  std::string gotoWith(const std::string& gotoId, const std::string& mark) const;
  /// A fill-in named `name` with the text `text`, linking `link` unless it is empty.
  std::string fillInWith(const std::string& fillInId, const std::string& name, const std::string& text,
                         const std::string& link) const;
  /// A connector from `from` to `to`.
  std::string connect(const std::string& from, const std::string& to) const;
};

/// A page of the story's elements being built: its shapes, then its connectors, counted.
class PageBuilder {
 public:
  explicit PageBuilder(const StoryParts& story) : story_(story), elements_(story) {}
  /// The story's elements.
  const StoryElements& elements() const { return elements_; }
  /// Adds the shape `element`.
  void addShape(const std::string& element) { shapes_ += element, ++objects_; }
  /// Adds a connector from `from` to `to`.
  void addConnector(const std::string& from, const std::string& to) { connectors_ += elements_.connect(from, to), ++objects_; }
  /// The drawing: the story's head and tail around the shapes and connectors.
  std::string drawing() const;

 private:
  const StoryParts& story_;
  StoryElements elements_;
  std::string shapes_, connectors_;
  std::size_t objects_ = 0;
};

/// The drawings of linked files and placeholder filling, each with `n` fill-ins connected to one
/// scene that leads to itself.
enum class Filling {
  Links,     ///< n fill-ins linking one file, the scene showing the first one's placeholder
  OwnTexts,  ///< the scene naming n placeholders, each filled by a fill-in of its own
  Doubling,  ///< n fill-ins each holding every placeholder twice, as the scene does: each doubles the text
};

/// The drawing of filling `f` with `n` fill-ins, linking `link` (for Links), made of the story's own
/// head, tail, scene, fill-in and connector elements.
std::string fillingDrawing(const StoryParts& story, Filling f, int n, const std::string& link = "");

/// A fill-in of a filling drawing: its placeholder's name, its text (as the file holds it), the file
/// it links ("" for none).
struct FillIn {
  std::string name, text, link;
};

/// One scene leading to itself (unless `leadsToItself` is false), with the text `text` (as the file
/// holds it) and the fill-ins `fills` connected to it, applied in the order given: a scene's
/// fill-ins are applied from the connector met last to the first.
std::string sceneWithFillIns(const StoryParts& story, const std::string& text, const std::vector<FillIn>& fills,
                             bool leadsToItself = true);

/// The story's first shape titled `title`, titled `as` instead, with the id `id` and the description
/// `text`: a shape of another kind that LibreOffice would save as it saves that one.
std::string storyShape(const StoryParts& story, const std::string& title, const std::string& as, const std::string& id,
                       const std::string& text);
/// The story's first connector, from the shape `from` to the shape `to`.
std::string storyConnector(const StoryParts& story, const std::string& from, const std::string& to);
/// The story's head and tail around the page's children `page`, `objects` of them.
std::string storyDrawing(const StoryParts& story, const std::string& page, std::size_t objects);

/// The drawings of the bounds the program keeps, each with `n` repeated elements: what a drawing
/// repeats is held once, filling ends in bounded time, linked files are counted as they are read.
enum class Bounded {
  GotosOneMarkFillIn,  ///< n gotos with one mark from scene A to B, each connected to the same fill-in
  ConnectorsToGoto,    ///< one goto, n identical connectors from its scene and n from a fill-in
  FillInsSharingId,    ///< n fill-ins sharing one draw:id, one connector to a scene
  GotosIntoLongScene,  ///< one scene with a 4 MB content, n gotos into it
  OneIdScenes,         ///< n fill-ins under one draw:id, n scenes each joined to that id by one connector
  OneIdScenesFilled,   ///< the same, each scene holding the fill-ins' placeholder
  OneNested,           ///< a text naming n placeholders of n fill-ins, one of whose contents holds the next one's
  ChainForward,        ///< the same, each fill-in's content holding the placeholder of the one applied after it
  ChainBackward,       ///< the same, each fill-in's content holding the placeholder of the one applied before it
  DoublingThenUnused,  ///< 26 fill-ins doubling a text to 64 MiB, then n fill-ins that no text names
  BraceName,           ///< a fill-in named "${" n times, and a text of "${" 2n times
  LongScenesUnused,    ///< n scenes of 128 KB in a ring, each holding "${x}" and joined to one fill-in no text names
  DollarNamesUnused,   ///< a 1 MB scene holding "${x}", n fill-ins named "n$k" that it does not hold
  DollarNamesHeld,     ///< the same scene holding the placeholders of 600 such names once each
  DollarNamesShared,   ///< n scenes of 2 KB in a ring, each holding "${x}" and joined to the same 100 such fill-ins
  LinkedPlaceholders,  ///< n scenes in a ring, each "Scene i ${a}", "a" linking a file of "${b}" repeated, "b" empty
  DoublingThenDollar,  ///< 25 fill-ins making a text of 2^24 "${z}", then n named with '$', each followed by a plain one
  UnusedLinks,         ///< n fill-ins that no text names, fill-in i linking the file LINK-i.html
};

/// Every such drawing, in the order the report lists them.
std::vector<Bounded> allBounded();
/// A short file-name-friendly name of the drawing.
std::string boundedName(Bounded b);
/// What the drawing is, in words.
std::string boundedDescription(Bounded b);

/// The bytes of the long content of GotosIntoLongScene.
inline constexpr std::size_t kLongContentBytes = 4000000;
/// The fill-ins of DoublingThenUnused that double the text: 2^26 bytes, 64 MiB.
inline constexpr int kDoublingSteps = 26;
/// The bytes of each scene of LongScenesUnused: the 4N drawing is larger than 256 MiB.
inline constexpr std::size_t kLongScenesBytes = 128 * 1024;
/// The bytes of the scene of DollarNamesUnused and DollarNamesHeld, and the placeholders the latter holds.
inline constexpr std::size_t kDollarSceneBytes = 1 << 20;
inline constexpr int kDollarPlaceholders = 600;
/// The bytes of each scene of DollarNamesShared, and the fill-ins each is joined to.
inline constexpr std::size_t kSharedDollarSceneBytes = 2048;
inline constexpr int kSharedDollarFillIns = 100;
/// The fill-ins of DoublingThenDollar that double the text, to 2^24 placeholders of 4 bytes: 64 MiB.
inline constexpr int kDoublingToPlaceholders = 24;

/// "${name}", the placeholder of the fill-in named `name`.
std::string placeholder(const std::string& name);

/// The file linked by fill-in `i` of an UnusedLinks drawing whose links start with `link`.
std::string unusedLinkFile(const std::string& link, int i);

/// The file linked by the fill-in "a" of a LinkedPlaceholders drawing whose link is `link`.
std::string placeholderLinkFile(const std::string& link);
/// The page such a fill-in links: a body of "${b}" repeated to `bytes` bytes.
std::string placeholderPage(std::size_t bytes);

/// The drawing `b` with `n` repeated elements (for UnusedLinks and LinkedPlaceholders, linking files named after `link`),
/// made of the story's own head, tail, scene, goto, fill-in and connector elements. In the filling
/// drawings the fill-ins are applied in the order of their names' numbers (p0 first).
std::string boundedDrawing(const StoryParts& story, Bounded b, int n, const std::string& link = "");

}  // namespace bp::bench
