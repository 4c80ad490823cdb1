#include "Main/Settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/Failure.h"
#include "document/Files.h"
#include "document/Utf8.h"

namespace bp {

namespace {

/// The text of a settings byte sequence that is not UTF-8, telling the offset of the first bad byte.
std::string notUtf8(std::size_t at) { return "not valid UTF-8 (byte " + std::to_string(at) + ")"; }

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

  /// The values gathered, each key's default where it gave none; meaningful only when the parse
  /// as a whole succeeded.
  TolvarConfig result() const {
    return TolvarConfig{inputFile_.value_or(std::string(defaultInputFile)),
                        templateFile_.value_or(std::string(defaultTemplateFile)), verbosity_.value_or(defaultVerbosity())};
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

/// The settings that give every key its default.
TolvarConfig defaultSettings() {
  return TolvarConfig{std::string(defaultInputFile), std::string(defaultTemplateFile), defaultVerbosity()};
}

/// The settings from a text known to be UTF-8.
TolvarConfig settingsFromUtf8(std::string_view text) {
  // The JSON reader would skip a byte-order mark by itself; here it is no blank, so no value follows.
  if (text.empty() || startsWithByteOrderMark(text)) return defaultSettings();
  SettingsSax sax;
  // Not strict: whatever follows the first complete value is never examined.
  const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                                /*strict=*/false);
  return parsed ? sax.result() : defaultSettings();
}

}  // namespace

std::vector<std::string> defaultVerbosity() { return {verbosityAll}; }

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
