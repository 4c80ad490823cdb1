#pragma once
// Queries on the elements of a parsed drawing: titles, descriptions, shape texts and attributes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Node.h"

namespace bp {

/// Whether the node is an element tagged "svg:title".
bool isTitle(const doc::Node& node);
/// Whether the node is an element tagged "svg:desc".
bool isDesc(const doc::Node& node);
/// The texts of the text nodes among `nodes`, in order; comments and elements are skipped unsearched.
std::vector<std::string> textNodeTexts(const std::vector<doc::Node>& nodes);
/// The first text node of the node's first "svg:title" child; null when there is none.
const std::string* titleText(const doc::Node& node);
/// Whether the first text node of the node's first "svg:title" child equals `keyword`.
bool hasTitle(std::string_view keyword, const doc::Node& node);
/// The first text node of the first "svg:desc" among `children`, or absent when there is none.
std::optional<std::string> optionalDescText(const std::vector<doc::Node>& children);
/// The first text node of the first "svg:desc" among `children`, or the empty text.
std::string descText(const std::vector<doc::Node>& children);
/// The texts of the node's direct child elements whose tag begins with `prefix`, joined.
std::string childTextByPrefix(std::string_view prefix, const doc::Node& node);
/// The text written inside a shape: its child elements whose tag begins with "text", joined.
std::string shapeText(const doc::Node& node);
/// The prefix of the tags of the elements whose text is a document's body text.
inline constexpr std::string_view bodyPrefix = "body";
/// The text of the node's child elements whose tag begins with `bodyPrefix`, joined.
std::string bodyText(const doc::Node& node);
/// The value of the first attribute named exactly `name`, unchanged.
std::optional<std::string_view> lookupAttribute(std::string_view name, const std::vector<doc::Attribute>& attributes);
/// The value of the element's first attribute named exactly `name`; absent for a node that is no element.
std::optional<std::string_view> lookupAttribute(std::string_view name, const doc::Node& node);

}  // namespace bp
