#include "Main/Settings.h"

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "document/Files.h"
#include "model/Failure.h"

namespace bp {

namespace {

// ---- reading the file ----

/// The offset of the first byte that does not belong to a well-formed UTF-8 sequence, if any.
/// Overlong forms, encoded surrogates and code points above U+10FFFF are not well-formed.
std::optional<std::size_t> firstInvalidUtf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = byte(i);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (b < 0x80) length = 1;
    else if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b == 0xE0) length = 3, low = 0xA0;
    else if (b == 0xED) length = 3, high = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF) length = 3;
    else if (b == 0xF0) length = 4, low = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) length = 4;
    else if (b == 0xF4) length = 4, high = 0x8F;
    else return i;
    if (length > 1 && (i + 1 >= s.size() || byte(i + 1) < low || byte(i + 1) > high)) return i;
    for (std::size_t k = 2; k < length; ++k)
      if (!continuation(i + k)) return i;
    i += length;
  }
  return std::nullopt;
}

/// Throws Failure, naming `what`, when `text` is not well-formed UTF-8.
void requireUtf8(std::string_view text, const std::string& what) {
  if (const auto at = firstInvalidUtf8(text))
    throw Failure(what + " is not valid UTF-8 (byte " + std::to_string(*at) + ")");
}

// ---- parsing the first JSON value ----

/// The keys read from the top-level object, in the order of the record's fields.
enum class Key { inputFile, templateFile, verbosity, other };

/// Which settings key a member name of the top-level object is.
Key keyOf(const std::string& name) {
  if (name == "inputFile") return Key::inputFile;
  if (name == "templateFile") return Key::templateFile;
  if (name == "verbosity") return Key::verbosity;
  return Key::other;
}

/// Walks the first JSON value and keeps, for each settings key, the first occurrence's value when
/// it has the expected type. Nothing below the top-level object's values is stored, so any depth
/// of nesting costs no more than the parser's own bit per level.
class SettingsSax {
 public:
  using json = nlohmann::json;

  /// The values gathered; meaningful only when the parse as a whole succeeded.
  Settings result() const {
    Settings s;
    if (inputFile_) s.inputFileSetting = *inputFile_;
    if (templateFile_) s.templateFileSetting = *templateFile_;
    if (verbosity_) s.verbositySetting = *verbosity_;
    return s;
  }

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(json::number_integer_t) { return scalar(); }
  bool number_unsigned(json::number_unsigned_t) { return scalar(); }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
  bool binary(json::binary_t&) { return scalar(); }

  bool string(json::string_t& val) {
    if (depth_ == 1) {
      // A string as a member value of the top-level object.
      if (current_ == Key::inputFile) inputFile_ = val;
      else if (current_ == Key::templateFile) templateFile_ = val;
    } else if (depth_ == 2 && inVerbosityList_) {
      list_.push_back(val);
    }
    return true;
  }

  bool start_object(std::size_t) { return open(); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    if (depth_ == 1 && current_ == Key::verbosity) {
      inVerbosityList_ = true;
      list_.clear();
      listIsStrings_ = true;
    }
    return open();
  }
  bool end_array() {
    if (depth_ == 2 && inVerbosityList_) {
      if (listIsStrings_) verbosity_ = list_;
      inVerbosityList_ = false;
    }
    return close();
  }

  bool key(json::string_t& name) {
    if (depth_ == 1) {
      const Key k = keyOf(name);
      // Only the first occurrence of a key counts; later ones are walked and forgotten.
      current_ = seen(k) ? Key::other : k;
      markSeen(k);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  /// A number, boolean or null: counts against a verbosity list; any other key keeps its default.
  bool scalar() {
    if (depth_ == 2 && inVerbosityList_) listIsStrings_ = false;
    return true;
  }
  /// Enters an object or array; one inside a verbosity list makes the list invalid.
  bool open() {
    if (depth_ == 2 && inVerbosityList_) listIsStrings_ = false;
    ++depth_;
    return true;
  }
  /// Leaves an object or array.
  bool close() {
    --depth_;
    return true;
  }
  bool seen(Key k) const { return k != Key::other && seen_[static_cast<int>(k)]; }
  void markSeen(Key k) {
    if (k != Key::other) seen_[static_cast<int>(k)] = true;
  }

  std::size_t depth_ = 0;
  Key current_ = Key::other;
  bool seen_[3] = {false, false, false};
  bool inVerbosityList_ = false;
  bool listIsStrings_ = true;
  std::vector<std::string> list_;
  std::optional<std::string> inputFile_;
  std::optional<std::string> templateFile_;
  std::optional<std::vector<std::string>> verbosity_;
};

/// Whether the text opens with a UTF-8 byte-order mark, which is no JSON blank.
bool startsWithByteOrderMark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF"); }

}  // namespace

std::vector<std::string> defaultVerbosity() { return {verbosityAll}; }

std::string settingsPath(const std::vector<std::string>& args) {
  if (args.empty()) throw Failure("no settings file given: the last command-line argument names it");
  return args.back();
}

Settings settingsFromText(std::string_view text) {
  requireUtf8(text, "the settings text");
  // The JSON reader would skip a byte-order mark by itself; here it is no blank, so no value follows.
  if (text.empty() || startsWithByteOrderMark(text)) return Settings{};
  SettingsSax sax;
  // Not strict: whatever follows the first complete value is never examined.
  const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                                /*strict=*/false);
  return parsed ? sax.result() : Settings{};
}

Settings readSettings(const std::string& path) {
  const std::string bytes = doc::readFileBytes(path, "settings file");
  requireUtf8(bytes, "settings file '" + path + "'");
  return settingsFromText(bytes);
}

bool showAllDumps(const std::vector<std::string>& verbosity) { return holdsAll(verbosity); }

TolvarConfig tolvarConfig(const Settings& s) {
  return TolvarConfig{s.inputFileSetting, s.templateFileSetting, s.verbositySetting};
}

}  // namespace bp
