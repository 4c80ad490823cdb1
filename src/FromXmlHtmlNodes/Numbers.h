#pragma once
// Numbers written in shape texts: coordinates and timeouts.

#include <optional>
#include <string_view>

#include "model/Nodes.h"

namespace bp {

/// Reads a coordinate from the digits, full stops and commas of `text`, everything else dropped.
/// What is kept must be digits, optionally a full stop and more digits; it is rounded to the nearest
/// double (ties to even), infinity when too large. Any other kept text is a `Failure`.
double textToDouble(std::string_view text);

/// The number that the ASCII digits of `text` spell, modulo 2^32; absent when there is no digit.
std::optional<Word> digitsToWord(std::string_view text);

}  // namespace bp
