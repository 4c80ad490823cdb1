/*
 * Classifies a drawing element by the text of its title and builds the matching model value from
 * its id, description, shape text and attributes. Each reader returns absent unless the title
 * matches and the element has an id. The general classifier reads the title once, picks the single
 * reader for it and wraps the result in the variant.
 */
#include "FromXmlHtmlNodes/Shapes.h"

#include <string>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "FromXmlHtmlNodes/GotoPosition.h"
#include "FromXmlHtmlNodes/Numbers.h"

namespace bp {

namespace {

/// The element's "draw:id" when the node is an element titled `keyword` that has one.
std::optional<std::string> idOfTitled(std::string_view keyword, const doc::Node& node) {
  // This test also proves that the node is an element, because a node of another sort has no
  // title; callers rely on that once they hold an id.
  if (!hasTitle(keyword, node)) return std::nullopt;
  std::optional<std::string_view> id = lookupAttribute("draw:id", node);
  if (!id) return std::nullopt;
  return std::string(*id);
}

/// The children of a node known to be an element.
const std::vector<doc::Node>& childrenOf(const doc::Node& node) { return std::get<doc::Element>(node).children; }

}  // namespace

std::optional<BNode> getBNode(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("node", node);
  if (!id) return std::nullopt;
  return BN(std::move(*id), {}, {}, descText(childrenOf(node)), false, std::nullopt, false, std::nullopt);
}

std::optional<Goto> getGoto(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("goto", node);
  if (!id) return std::nullopt;
  // The position is deferred: an unreadable coordinate raises no failure here, only when the
  // position or coordinate is first read.
  return G(descText(childrenOf(node)), {}, std::move(*id), gotoMark(node),
           shapePosition(std::get<doc::Element>(node).attributes));
}

std::optional<TextFillIn> getTextFillIn(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("text", node);
  if (!id) return std::nullopt;
  std::optional<std::string_view> name = lookupAttribute("draw:name", node);
  // A text needs a name as well as an id; without one it is not classified at all.
  if (!name) return std::nullopt;
  // The description stays optional here, unlike in the other readers, so a missing one is not
  // turned into an empty text.
  return Tx(shapeText(node), std::string(*name), std::move(*id), optionalDescText(childrenOf(node)));
}

std::optional<DisplayOnNewPageNode> getDisplayOnNewPage(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("displayOnNewPage", node);
  if (!id) return std::nullopt;
  return DisplayOnNewPageNode{std::move(*id)};
}

std::optional<AltContent> getAltContent(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("altContent", node);
  if (!id) return std::nullopt;
  // All digits of the shape text run together into one number: "wait 15 s" gives 15, but "1 min
  // 30" gives 130. Text without digits gives an absent value.
  return AC(std::move(*id), {}, descText(childrenOf(node)), digitsToWord(shapeText(node)));
}

std::optional<RandomNext> getRandomNext(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("randomNext", node);
  if (!id) return std::nullopt;
  return RandomNext{std::move(*id)};
}

std::optional<AutoContinue> getAutoContinue(const doc::Node& node) {
  std::optional<std::string> id = idOfTitled("autoContinue", node);
  if (!id) return std::nullopt;
  return AUC(std::move(*id), digitsToWord(shapeText(node)));
}

std::optional<Meaningfull> getMeaningfull(const doc::Node& node) {
  // A node has one title, so at most one kind's keyword matches it: only that kind is tried.
  const std::string* title = titleText(node);
  if (!title) return std::nullopt;
  // Moves a reader's result into the variant through the given wrapper; an absent result stays
  // absent, as when the title matches but the id is missing.
  auto as = [](auto n, auto wrap) -> std::optional<Meaningfull> {
    if (!n) return std::nullopt;
    return wrap(std::move(*n));
  };
  if (*title == "node") return as(getBNode(node), IsBNode);
  if (*title == "goto") return as(getGoto(node), IsGoto);
  if (*title == "text") return as(getTextFillIn(node), IsTextFillIn);
  if (*title == "displayOnNewPage") return as(getDisplayOnNewPage(node), IsDisplayOnNewPageNode);
  if (*title == "altContent") return as(getAltContent(node), IsAltContentNode);
  if (*title == "randomNext") return as(getRandomNext(node), IsRandomNext);
  if (*title == "autoContinue") return as(getAutoContinue(node), IsAutoContinue);
  return std::nullopt;
}

}  // namespace bp
