#pragma once
// Classification of drawing shapes into story nodes by their title keyword.

#include <optional>

#include "document/Node.h"
#include "model/Nodes.h"

namespace bp {

/// A branch node from a shape titled "node" with a "draw:id"; its description is the content.
std::optional<BNode> getBNode(const doc::Node& node);
/// A goto from a shape titled "goto" with a "draw:id"; its position is read when first needed.
std::optional<Goto> getGoto(const doc::Node& node);
/// A text fill-in from a shape titled "text" with "draw:id" and "draw:name"; its description is the link.
std::optional<TextFillIn> getTextFillIn(const doc::Node& node);
/// A display-on-new-page marker from a shape titled "displayOnNewPage" with a "draw:id".
std::optional<DisplayOnNewPageNode> getDisplayOnNewPage(const doc::Node& node);
/// An alternative content from a shape titled "altContent" with a "draw:id"; its shape text's digits are the timeout.
std::optional<AltContent> getAltContent(const doc::Node& node);
/// A random-next marker from a shape titled "randomNext" with a "draw:id".
std::optional<RandomNext> getRandomNext(const doc::Node& node);
/// An auto-continue node from a shape titled "autoContinue" with a "draw:id"; its shape text's digits are the timeout.
std::optional<AutoContinue> getAutoContinue(const doc::Node& node);

/// The story node that the node is, trying the kinds in the order "node", "goto", "text",
/// "displayOnNewPage", "altContent", "randomNext", "autoContinue"; absent when it is none.
std::optional<Meaningfull> getMeaningfull(const doc::Node& node);

}  // namespace bp
