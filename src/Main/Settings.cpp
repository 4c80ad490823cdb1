#include "Main/Settings.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/Failure.h"
#include "document/Files.h"
#include "document/Utf8.h"

namespace bp {

namespace {

/// The text of a settings byte sequence that is not UTF-8, telling the offset of the first bad byte.
std::string notUtf8(std::size_t at) { return "not valid UTF-8 (byte " + std::to_string(at) + ")"; }

// ---- reading the first JSON value ----

using Kind = JsonValue::Kind;

/// Walks the first JSON value and keeps what a JsonValue holds of it: the value, the members of a
/// top-level object and the elements of an array that is the value or one of those members.
/// Nothing deeper is stored, so any depth of nesting costs no more than the parser's own bit per level.
class SettingsSax {
 public:
  using json = nlohmann::json;

  /// The value walked; meaningful only when the parse as a whole succeeded.
  JsonValue take() && { return std::move(top_); }
  /// The parser's message when it failed.
  const std::string& error() const { return error_; }

  bool null() { return leaf(Kind::other); }
  bool boolean(bool) { return leaf(Kind::other); }
  bool number_integer(json::number_integer_t) { return leaf(Kind::other); }
  bool number_unsigned(json::number_unsigned_t) { return leaf(Kind::other); }
  bool number_float(json::number_float_t, const json::string_t&) { return leaf(Kind::other); }
  bool binary(json::binary_t&) { return leaf(Kind::other); }
  bool string(json::string_t& val) { return leaf(Kind::string, &val); }

  bool start_object(std::size_t) { return open(Kind::object); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Kind::array); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    // Only the first occurrence of a key counts; later ones are walked and forgotten.
    if (depth_ == 1) member_ = top_.members.contains(name) ? nullptr : &top_.members[name];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

 private:
  /// Records a value of `kind` that starts at the current depth, where it is kept.
  bool leaf(Kind kind, const std::string* text = nullptr) {
    if (JsonValue* v = valueHere()) {
      v->kind = kind;
      if (text) v->text = *text;
    } else if (std::vector<std::optional<std::string>>* list = elementsHere()) {
      list->push_back(text ? std::optional<std::string>(*text) : std::nullopt);
    }
    return true;
  }
  /// Enters an object or array.
  bool open(Kind kind) {
    leaf(kind);
    ++depth_;
    return true;
  }
  /// Leaves an object or array.
  bool close() {
    --depth_;
    return true;
  }
  /// The value kept for what starts at the current depth: the top value or a member's; none when it is not kept.
  JsonValue* valueHere() {
    if (depth_ == 0) return &top_;
    return depth_ == 1 && top_.kind == Kind::object ? member_ : nullptr;
  }
  /// The element list that what starts at the current depth belongs to; none when it is not kept.
  std::vector<std::optional<std::string>>* elementsHere() {
    if (depth_ == 1 && top_.kind == Kind::array) return &top_.elements;
    if (depth_ == 2 && top_.kind == Kind::object && member_ && member_->kind == Kind::array) return &member_->elements;
    return nullptr;
  }

  std::size_t depth_ = 0;
  JsonValue top_;
  JsonValue* member_ = nullptr;  // the member whose value is being walked; none for a repeated key
  std::string error_;
};

/// Whether the text opens with a UTF-8 byte-order mark, which is no JSON blank.
bool startsWithByteOrderMark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF"); }

// ---- reading the keys ----

/// The value under `key` in a top-level object; none when the value is no object or lacks the key.
const JsonValue* memberOf(const JsonValue& settings, std::string_view key) {
  if (settings.kind != Kind::object) return nullptr;
  const auto at = settings.members.find(key);
  return at == settings.members.end() ? nullptr : &at->second;
}

/// The string under `key` in a top-level object, else `fallback`.
std::string stringUnder(const JsonValue& settings, std::string_view key, std::string_view fallback) {
  const JsonValue* v = memberOf(settings, key);
  return v && v->kind == Kind::string ? v->text : std::string(fallback);
}

/// The value decoded as a list of strings in array order; a failure at `path` when it is no
/// array or an element is no string.
JsonResult<std::vector<std::string>> stringListFromJson(const JsonValue& v, const std::string& path) {
  if (v.kind != Kind::array) return jsonErrorResult(path, "not an array");
  std::vector<std::string> list;
  list.reserve(v.elements.size());
  for (std::size_t i = 0; i < v.elements.size(); ++i) {
    if (!v.elements[i]) return jsonErrorResult(path + "[" + std::to_string(i) + "]", "not a string");
    list.push_back(*v.elements[i]);
  }
  return list;
}

/// The settings that give every key its default.
TolvarConfig defaultSettings() {
  return TolvarConfig{std::string(defaultInputFile), std::string(defaultTemplateFile), defaultVerbosity()};
}

/// The settings from a text known to be UTF-8.
TolvarConfig settingsFromUtf8(std::string_view text) {
  const std::string packed = packSettingsText(text);
  const JsonResult<JsonValue> parsed = packed.empty() ? emptySettingsParse() : parseSettingsJson(packed);
  const JsonValue* value = std::get_if<JsonValue>(&parsed);
  if (!value) return defaultSettings();
  return TolvarConfig{inputFileFromJson(*value), templateFileFromJson(*value), verbosityFromJson(*value)};
}

}  // namespace

std::vector<std::string> defaultVerbosity() { return {verbosityAll}; }

std::string packSettingsText(std::string_view text) {
  std::string packed(text);
  // U+D800 to U+DFFF are encoded as ED A0 80 to ED BF BF.
  for (std::size_t at = packed.find('\xED'); at != std::string::npos; at = packed.find('\xED', at + 1)) {
    if (at + 2 < packed.size() && static_cast<unsigned char>(packed[at + 1]) >= 0xA0 &&
        static_cast<unsigned char>(packed[at + 1]) <= 0xBF)
      packed.replace(at, 3, "\xEF\xBF\xBD");
  }
  return packed;
}

const JsonResult<JsonValue>& emptySettingsParse() {
  static const JsonResult<JsonValue> outcome = parseSettingsJson("");
  return outcome;
}

JsonResult<JsonValue> parseSettingsJson(std::string_view utf8) {
  // The JSON reader would skip a byte-order mark by itself; here it is no blank, so no value follows.
  if (startsWithByteOrderMark(utf8)) return JsonError{"", "a byte-order mark before the value"};
  SettingsSax sax;
  // Not strict: whatever follows the first complete value is never examined.
  const bool parsed = nlohmann::json::sax_parse(utf8.begin(), utf8.end(), &sax, nlohmann::json::input_format_t::json,
                                                /*strict=*/false);
  if (!parsed) return JsonError{"", sax.error()};
  return std::move(sax).take();
}

std::string inputFileFromJson(const JsonValue& settings) {
  return stringUnder(settings, "inputFile", defaultInputFile);
}

std::string templateFileFromJson(const JsonValue& settings) {
  return stringUnder(settings, "templateFile", defaultTemplateFile);
}

std::vector<std::string> verbosityFromJson(const JsonValue& settings) {
  const JsonValue* v = memberOf(settings, "verbosity");
  if (!v) return defaultVerbosity();
  JsonResult<std::vector<std::string>> decoded = stringListFromJson(*v, "verbosity");
  // The decoder's message is dropped: a list that does not decode gives the default.
  if (std::vector<std::string>* list = std::get_if<std::vector<std::string>>(&decoded)) return std::move(*list);
  return defaultVerbosity();
}

JsonResult<std::vector<std::string>> jsonErrorResult(std::string path, std::string message) {
  return JsonError{std::move(path), std::move(message)};
}

std::string settingsPath(const std::vector<std::string>& args) {
  if (args.empty()) throw Failure("no settings file given: the last command-line argument names it");
  return args.back();
}

TolvarConfig settingsFromText(std::string_view text) {
  if (const std::optional<std::size_t> at = doc::firstInvalidUtf8(text)) throw Failure("the settings text is " + notUtf8(*at));
  return settingsFromUtf8(text);
}

TolvarConfig readSettingsFile(const std::string& path) {
  const std::string bytes = doc::readFileBytes(path, "settings file");
  if (const std::optional<std::size_t> at = doc::firstInvalidUtf8(bytes))
    throw fileFailure("read", "settings file", path, notUtf8(*at));
  return settingsFromUtf8(bytes);
}

}  // namespace bp
