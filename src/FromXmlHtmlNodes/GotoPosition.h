#pragma once
// The mark and the position of a goto shape.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "document/Node.h"
#include "model/Deferred.h"
#include "model/Nodes.h"

namespace bp {

/// The byte length of the blank that starts at `text[i]`, or 0 when none does. The blanks are
/// U+0009 to U+000D, U+0020, U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F and U+3000.
std::size_t blankLengthAt(std::string_view text, std::size_t i);

/// The maximal runs of non-blank characters of `text`, in order.
std::vector<std::string> splitAtBlanks(std::string_view text);

/// The goto's mark: its whole shape text, blanks at the ends kept; absent when it is empty or all blanks.
std::optional<std::string> gotoMark(const doc::Node& node);

/// The words after the first word "translate" of a lower-cased transform, at most two; absent when
/// there is no transform or it does not contain "translate" at all.
std::optional<std::vector<std::string>> translateArguments(std::optional<std::string_view> transform);

/// A goto position that cannot be read. Its message names the goto but not the drawing, which the
/// reader does not know; the run adds the drawing's name.
struct UnreadablePosition : Failure {
  using Failure::Failure;
};

/// The position of a shape from "svg:x", "svg:y" and "draw:transform", worked out when first read; each
/// coordinate is read as a number when first read. Failures are UnreadablePosition naming the
/// shape's "draw:id".
Deferred<std::optional<Point>> shapePosition(const std::vector<doc::Attribute>& attributes);

}  // namespace bp
