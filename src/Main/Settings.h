#pragma once
// The settings file: where it is, how it is read, and the three values taken from it.

#include <string>
#include <string_view>
#include <vector>

#include "model/Settings.h"

namespace bp {

/// The drawing read when the settings name none.
inline constexpr std::string_view defaultInputFile = "input.fodg";
/// The template read when the settings name none.
inline constexpr std::string_view defaultTemplateFile = "tmp.html";
/// The verbosity list used when the settings give no valid one: just "all".
std::vector<std::string> defaultVerbosity();

/// The three values a settings file gives, each already fallen back to its default.
struct Settings {
  std::string inputFileSetting{defaultInputFile};
  std::string templateFileSetting{defaultTemplateFile};
  std::vector<std::string> verbositySetting = defaultVerbosity();
  friend bool operator==(const Settings&, const Settings&) = default;
};

/// The settings path: the last command-line argument; throws Failure when there is none.
std::string settingsPath(const std::vector<std::string>& args);

/// The settings from a UTF-8 text: the first JSON value's "inputFile", "templateFile" and
/// "verbosity", each replaced by its default when missing, mistyped or unparsable.
/// Throws Failure when the text is not valid UTF-8.
Settings settingsFromText(std::string_view text);

/// Reads the settings file at `path` whole and takes the settings from it; throws Failure naming
/// the file when it cannot be opened or read, or is not valid UTF-8.
Settings readSettings(const std::string& path);

/// Whether the verbosity list switches all debug dumps and notes on.
bool showAllDumps(const std::vector<std::string>& verbosity);

/// The settings record handed to the stages.
TolvarConfig tolvarConfig(const Settings& s);

}  // namespace bp
