#pragma once
// Checking that bytes are well-formed UTF-8.

#include <cstddef>
#include <optional>
#include <string_view>

namespace bp::doc {

/// The offset of the first byte that does not belong to a well-formed UTF-8 sequence, if any.
/// Overlong forms, encoded surrogates and code points above U+10FFFF are not well-formed.
std::optional<std::size_t> firstInvalidUtf8(std::string_view s);

}  // namespace bp::doc
