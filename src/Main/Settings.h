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

/// The settings path: the last command-line argument; throws Failure when there is none.
std::string settingsPath(const std::vector<std::string>& args);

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
