#include "base/Failure.h"

#include <system_error>

namespace bp {

// The generic category takes `err` as a POSIX errno value.
std::string systemReason(int err) { return std::error_code(err, std::generic_category()).message(); }

namespace {

/// Appends `prefix` and the two hexadecimal digits of `c`.
void appendHex(std::string& out, const char* prefix, unsigned char c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += prefix;
  out += hex[c >> 4];
  out += hex[c & 0xF];
}

/// Appends the escape of the control character `c` (below U+0020, or U+007F).
void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: appendHex(out, "\\x", c);
  }
}

}  // namespace

std::string shownInMessage(std::string_view value) {
  // Cut at a character boundary: never inside a UTF-8 sequence.
  std::size_t shown = value.size();
  if (shown > shownValueBytes) {
    shown = shownValueBytes;
    while (shown > 0 && (static_cast<unsigned char>(value[shown]) & 0xC0) == 0x80) --shown;
  }
  std::string out;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) {
      appendEscape(out, c);
    } else if (c == 0xC2 && i + 1 < shown && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9F) {
      // A C1 control character, which terminals act on as they do on the C0 ones.
      appendHex(out, "\\u00", static_cast<unsigned char>(value[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  if (shown < value.size()) out += "...";
  return out;
}

std::string quotedInMessage(std::string_view value, char quote) {
  std::string out = quote + shownInMessage(value) + quote;
  if (value.size() > shownValueBytes) out += " (" + std::to_string(value.size()) + " bytes)";
  return out;
}

Failure fileFailure(std::string_view verb, std::string_view what, std::string_view file, std::string_view reason) {
  std::string message = "cannot ";
  message.append(verb).append(" ").append(what).append(" ").append(quotedInMessage(file)).append(": ").append(reason);
  return Failure(message);
}

}  // namespace bp
