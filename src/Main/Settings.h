#pragma once
// The settings file: where it is, how it is read, and the three values taken from it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Settings.h"

namespace bp {

/// The drawing read when the settings name none.
inline constexpr std::string_view defaultInputFile = "input.fodg";
/// The template read when the settings name none.
inline constexpr std::string_view defaultTemplateFile = "tmp.html";
/// The verbosity list used when the settings give no valid one: just "all".
std::vector<std::string> defaultVerbosity();

/// The settings path: the last command-line argument; throws Failure when there is none.
std::string settingsPath(const std::vector<std::string>& args);

// ---- the JSON the settings are read from ----

/// A JSON value as the settings look into it: its kind, a string's characters, an array's
/// elements (each a string's characters, or nothing for an element of another kind), and an
/// object's members (the first occurrence of each key; their own members are not kept).
struct JsonValue {
  enum class Kind { object, array, string, other };
  Kind kind = Kind::other;
  std::string text;
  std::vector<std::optional<std::string>> elements;
  std::map<std::string, JsonValue, std::less<>> members;
};

/// A failure of reading or decoding JSON: where inside the value it was met, and its message.
struct JsonError {
  std::string path;
  std::string message;
};

/// What reading or decoding JSON gives: the value, or the failure.
template <class T>
using JsonResult = std::variant<T, JsonError>;

/// The settings text as the UTF-8 bytes that the JSON reader reads: every character unchanged,
/// except that an encoded surrogate (U+D800 to U+DFFF) becomes U+FFFD, each on its own. Text that
/// passed the UTF-8 check holds no surrogate, so for it this is the text itself.
std::string packSettingsText(std::string_view text);

/// What the JSON reader gives for empty input: always a failure. Made once and shared.
const JsonResult<JsonValue>& emptySettingsParse();

/// The first JSON value of the UTF-8 bytes, or the reader's failure. Only space, tab, line feed and
/// carriage return are skipped before it; what follows it is never read; a value still open at the
/// end of the bytes is a failure; nested values are walked but not kept.
JsonResult<JsonValue> parseSettingsJson(std::string_view utf8);

/// The drawing's file name in a parsed settings value: the string under "inputFile", else
/// `defaultInputFile`.
std::string inputFileFromJson(const JsonValue& settings);
/// The template's file name in a parsed settings value: the string under "templateFile", else
/// `defaultTemplateFile`.
std::string templateFileFromJson(const JsonValue& settings);
/// The verbosity list in a parsed settings value: the list of strings under "verbosity", else
/// `defaultVerbosity`, also when that value does not decode as a list of strings.
std::vector<std::string> verbosityFromJson(const JsonValue& settings);
/// The failed outcome of decoding a list of strings: the failure at `path`, with `message`.
JsonResult<std::vector<std::string>> jsonErrorResult(std::string path, std::string message);

// ---- the settings ----

/// The settings from a UTF-8 text: the first JSON value's "inputFile", "templateFile" and
/// "verbosity", each replaced by its default when missing, mistyped or unparsable.
/// Throws Failure when the text is not valid UTF-8.
TolvarConfig settingsFromText(std::string_view text);

/// Reads the settings file at `path` whole and takes the settings from it; throws Failure naming
/// the file when it cannot be opened or read, or is not valid UTF-8.
TolvarConfig readSettingsFile(const std::string& path);

/// The drawing's file name: the setting "inputFile".
inline const std::string& inputFileSetting(const TolvarConfig& s) { return s._inputFile; }
/// The template's file name: the setting "templateFile".
inline const std::string& templateFileSetting(const TolvarConfig& s) { return s._templateFile; }
/// The verbosity list: the setting "verbosity".
inline const std::vector<std::string>& verbositySetting(const TolvarConfig& s) { return s._verbosity; }

}  // namespace bp
